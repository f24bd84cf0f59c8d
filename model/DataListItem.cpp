/*
 * Holds a value as text beside its type code and copies both, with the name, into the row's three
 * columns whenever updateColumns is called.
 */
#include "DataListItem.h"

#include "DataTypes.h"

DataListItem::DataListItem(int32 type, const char* name, const char* value,
	bool removable, bool editable)
	:
	CLVEasyItem(0, false, false, 0),
	removable(removable),
	editable(editable),
	dataType(type),
	dataName(name != nullptr ? name : ""),
	dataValue(value != nullptr ? value : "")
{
	// Reads the type, name and value, so it runs after they are initialised.
	updateColumns();
}

DataListItem::~DataListItem()
{
}

void
DataListItem::updateColumns()
{
	// Shortened to fit the column, drawn from the column's left edge.
	const char* const texts[] = {dataTypeName(dataType), dataName.String(),
		dataValue.String()};
	SetColumnContents(texts, 3, true, false);
}
