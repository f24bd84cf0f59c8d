// CLVContainerView: the scroll container that a ColumnListView builds
// around itself and hands back to its creator, who adds the container (not
// the list) to the view tree.
//
// It is a BetterScrollView around the frame the list was given: its frame
// is that frame grown by the border on every side and by the scroll bars
// where asked for, exactly as a scroll view's around a target of that
// frame. Inside it, the list's header of column labels
// (bekit::ColumnHeaderView) takes the top ColumnListView::HeaderHeight()
// pixels of that frame and the list the rest; the header follows the
// container's left, right and top edges, the list all four. The container
// owns both (and destroys them with itself).
#pragma once

#include <BetterScrollView.h>

class ColumnListView;

namespace bekit {
class ColumnHeaderView;
}

class CLVContainerView : public BetterScrollView {
public:
	CLVContainerView(ColumnListView* target, uint32 resizingMode,
		uint32 flags, bool horizontal, bool vertical, bool scroll_view_corner,
		border_style border);
	~CLVContainerView() override;

	// nullptr once the list has been deleted on its own.
	ColumnListView* List() const { return fList; }
	bekit::ColumnHeaderView* Header() const { return fHeader; }

private:
	friend class ColumnListView;

	// bekit: the list is going away.
	void _ListGone();

	ColumnListView* fList;
	bekit::ColumnHeaderView* fHeader = nullptr;
};
