#include "ColumnListView.h"

#include "CLVContainerView.h"

#include <algorithm>

ColumnListView::ColumnListView(BRect frame, CLVContainerView** containerView,
	const char* name, uint32 resizingMode, uint32 flags, list_view_type type,
	bool hierarchical, bool horizontal, bool vertical,
	bool scroll_view_corner, border_style border, const BFont* /*labelFont*/)
	:
	BListView(frame, name, type, B_FOLLOW_ALL_SIDES, flags),
	fContainer(nullptr),
	fHierarchical(hierarchical)
{
	fContainer = new CLVContainerView(this, resizingMode,
		B_WILL_DRAW | B_FRAME_EVENTS, horizontal, vertical,
		scroll_view_corner, border);
	if (containerView != nullptr)
		*containerView = fContainer;
}

ColumnListView::~ColumnListView()
{
	for (CLVColumn* column : fColumns)
		delete column;
}

bool
ColumnListView::AddColumn(CLVColumn* column)
{
	if (column == nullptr || column->fList != nullptr)
		return false;
	column->fList = this;
	fColumns.push_back(column);
	Invalidate();
	return true;
}

bool
ColumnListView::RemoveColumn(CLVColumn* column)
{
	auto found = std::find(fColumns.begin(), fColumns.end(), column);
	if (column == nullptr || found == fColumns.end())
		return false;
	fColumns.erase(found);
	column->fList = nullptr;
	Invalidate();
	return true;
}

CLVColumn*
ColumnListView::ColumnAt(int32 index) const
{
	if (index < 0 || index >= CountColumns())
		return nullptr;
	return fColumns[index];
}

int32
ColumnListView::IndexOfColumn(CLVColumn* column) const
{
	auto found = std::find(fColumns.begin(), fColumns.end(), column);
	if (column == nullptr || found == fColumns.end())
		return -1;
	return static_cast<int32>(found - fColumns.begin());
}

bool
ColumnListView::AddItem(BListItem* item)
{
	return BListView::AddItem(item);
}

bool
ColumnListView::AddItem(BListItem* item, int32 index)
{
	return BListView::AddItem(item, index);
}

bool
ColumnListView::AddList(BList* items)
{
	return BListView::AddList(items);
}

bool
ColumnListView::AddList(BList* items, int32 index)
{
	return BListView::AddList(items, index);
}

BListItem*
ColumnListView::RemoveItem(int32 index)
{
	return BListView::RemoveItem(index);
}

bool
ColumnListView::RemoveItem(BListItem* item)
{
	return BListView::RemoveItem(item);
}

bool
ColumnListView::RemoveItems(int32 index, int32 count)
{
	return BListView::RemoveItems(index, count);
}

void
ColumnListView::MakeEmpty()
{
	BListView::MakeEmpty();
}
