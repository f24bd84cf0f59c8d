// BetterScrollView: the container that a scrolled view sits in, with room
// for a horizontal and a vertical scroll bar and the corner piece between
// them. Its frame is the target's frame grown as a scroll view's: by the
// border on every side, and by a scroll bar's thickness (14) on the right
// when there is a vertical bar and at the bottom when there is a horizontal
// one. The target is moved inside, just within the border, and becomes the
// container's child, so the container destroys it.
//
// This part is the container and its geometry; the scroll bars themselves
// come with the interface kit's scrolling.
#pragma once

#include <InterfaceDefs.h>
#include <View.h>

class BetterScrollView : public BView {
public:
	BetterScrollView(const char* name, BView* target,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS, bool horizontal = false,
		bool vertical = false, bool scroll_view_corner = false,
		border_style border = B_FANCY_BORDER);
	~BetterScrollView() override;

	BView* Target() const { return fTarget; }
	border_style Border() const { return fBorder; }
	bool HasHorizontalScrollBar() const { return fHorizontal; }
	bool HasVerticalScrollBar() const { return fVertical; }
	bool HasCorner() const { return fCorner; }

	// The thickness of a scroll bar.
	static constexpr float kScrollBarThickness = 14.0f;
	// The width of a border of that style: 2 fancy, 1 plain, 0 none.
	static float BorderSize(border_style border);
	// The container's frame for a target at `targetFrame` (both in the
	// parent's coordinates).
	static BRect FrameFor(BRect targetFrame, bool horizontal, bool vertical,
		border_style border);

private:
	BView* fTarget;
	border_style fBorder;
	bool fHorizontal;
	bool fVertical;
	bool fCorner;
};
