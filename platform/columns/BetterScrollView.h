// BetterScrollView: a BScrollView that can fill the square between its two
// bars with a corner piece (ScrollViewCorner) instead of leaving it bare.
//
// Everything else is the BScrollView's: the frame is the target's frame
// grown by the border on every side, by 14 on the right for a vertical bar
// and by 14 at the bottom for a horizontal one; the target moves just
// inside the border and becomes the scroll view's child (so the scroll view
// destroys it). The corner piece exists when scroll_view_corner is set and
// both bars are there (only then is there a square between them); it lies
// at BScrollView::CornerFrame and follows the right and bottom edges.
#pragma once

#include <InterfaceDefs.h>
#include <ScrollView.h>

class ScrollViewCorner;

class BetterScrollView : public BScrollView {
public:
	BetterScrollView(const char* name, BView* target,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS, bool horizontal = false,
		bool vertical = false, bool scroll_view_corner = false,
		border_style border = B_FANCY_BORDER);
	~BetterScrollView() override;

	bool HasHorizontalScrollBar() const
	{
		return ScrollBar(B_HORIZONTAL) != nullptr;
	}
	bool HasVerticalScrollBar() const
	{
		return ScrollBar(B_VERTICAL) != nullptr;
	}
	// The corner piece, or nullptr when there is none.
	ScrollViewCorner* Corner() const { return fCorner; }
	bool HasCorner() const { return fCorner != nullptr; }

	// The thickness of a scroll bar.
	static constexpr float kScrollBarThickness = B_V_SCROLL_BAR_WIDTH;

private:
	ScrollViewCorner* fCorner = nullptr;
};
