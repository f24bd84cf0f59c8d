/*
 * Keeps a column's width at or above its minimum and tells its list of changes.
 */
#include "CLVColumn.h"

#include "ColumnListView.h"

#include <algorithm>

CLVColumn::CLVColumn(const char* label, float width, uint32 flags,
	float minWidth)
	:
	fLabel(label != nullptr ? label : ""),
	fWidth(0),
	fMinWidth(std::max(minWidth, 0.0f)),
	fFlags(flags)
{
	fWidth = std::max(width, fMinWidth);
}

CLVColumn::~CLVColumn()
{
}

void
CLVColumn::SetWidth(float width)
{
	width = std::max(width, fMinWidth);
	if (width == fWidth)
		return;
	// Stored before the call, so the list already reads the new width.
	fWidth = width;
	if (fList != nullptr)
		fList->_ColumnWidthChanged(this);
}
