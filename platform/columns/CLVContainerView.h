// CLVContainerView: the container that a ColumnListView builds around
// itself and hands back to its creator, who adds the container (not the
// list) to the view tree. It is the list's scroll container.
#pragma once

#include <BetterScrollView.h>

class ColumnListView;

class CLVContainerView : public BetterScrollView {
public:
	CLVContainerView(ColumnListView* target, uint32 resizingMode,
		uint32 flags, bool horizontal, bool vertical, bool scroll_view_corner,
		border_style border);
	~CLVContainerView() override;

	ColumnListView* List() const { return fList; }

private:
	ColumnListView* fList;
};
