#include "CLVContainerView.h"

#include "ColumnListView.h"

CLVContainerView::CLVContainerView(ColumnListView* target,
	uint32 resizingMode, uint32 flags, bool horizontal, bool vertical,
	bool scroll_view_corner, border_style border)
	:
	BetterScrollView(nullptr, target, resizingMode, flags, horizontal,
		vertical, scroll_view_corner, border),
	fList(target)
{
}

CLVContainerView::~CLVContainerView()
{
}
