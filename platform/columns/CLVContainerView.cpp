#include "CLVContainerView.h"

#include "ColumnHeaderView.h"
#include "ColumnListView.h"

#include <algorithm>

CLVContainerView::CLVContainerView(ColumnListView* target,
	uint32 resizingMode, uint32 flags, bool horizontal, bool vertical,
	bool scroll_view_corner, border_style border)
	:
	BetterScrollView(nullptr, target, resizingMode, flags, horizontal,
		vertical, scroll_view_corner, border),
	fList(target)
{
	if (fList == nullptr)
		return;
	// The scroll view has placed the list at the whole frame it was given;
	// the header takes the top of it.
	BRect given = fList->Frame();
	float headerHeight = fList->HeaderHeight();
	BRect headerFrame(given.left, given.top, given.right,
		given.top + headerHeight - 1);
	// A frame lower than the header leaves the list one row at its bottom.
	float listTop = std::min(given.top + headerHeight, given.bottom);
	fList->MoveTo(given.left, listTop);
	fList->ResizeTo(given.Width(), given.bottom - listTop);
	fHeader = new bekit::ColumnHeaderView(headerFrame, fList);
	AddChild(fHeader);
}

CLVContainerView::~CLVContainerView()
{
	// The children go when the base view is destroyed; by then this part
	// of the object is gone, so the list must not reach back for it.
	if (fList != nullptr)
		fList->_ContainerGone();
}

void
CLVContainerView::_ListGone()
{
	fList = nullptr;
}
