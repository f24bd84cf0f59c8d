// DataListItem: one typed, named value of a message entry, held as text.
// It is a row of the data list (a ColumnListView) while its entry is loaded
// in the editor; its three columns show the type's name, the name and the
// value. The kit keeps its own copy of each column text, so after changing
// a field the owner calls updateColumns and has the row redrawn.
#pragma once

#include <CLVEasyItem.h>
#include <String.h>

class DataListItem : public CLVEasyItem {
public:
	// type code, name, value text, then the removable and editable flags.
	// Texts are copied; null counts as "".
	DataListItem(int32 type, const char* name, const char* value,
		bool removable, bool editable);
	~DataListItem() override;

	// Sets column 0 to the type's name ("" for a code outside 0..7),
	// column 1 to dataName and column 2 to dataValue.
	void updateColumns();

	bool removable;
	bool editable;
	int32 dataType;
	BString dataName;
	BString dataValue;
};
