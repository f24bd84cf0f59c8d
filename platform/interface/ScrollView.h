// BScrollView: a frame around a target view, with a border and scroll bars
// that scroll the target.
//
// The scroll view takes the target's frame and grows around it: by the
// border on every side (B_FANCY_BORDER 2 px, B_PLAIN_BORDER 1 px,
// B_NO_BORDER 0), plus B_V_SCROLL_BAR_WIDTH (14) on the right for a vertical
// bar and B_H_SCROLL_BAR_HEIGHT (14) at the bottom for a horizontal one. The
// target keeps its size, moves just inside the border and becomes the
// scroll view's child (so the scroll view destroys it). A target at
// (7, 7, 293, 148) with both bars and the fancy border gives a scroll view
// at (5, 5, 309, 164).
//
// Inside the scroll view's bounds (0, 0, W, H), with border size b:
//   target          (b, b, W - b - 14v, H - b - 14h)
//   vertical bar    (W - b - 13, b, W - b, H - b - 14h)
//   horizontal bar  (b, H - b - 13, W - b - 14v, H - b)
//   corner          (W - b - 13, H - b - 13, W - b, H - b), both bars only
// where 14v is 14 with a vertical bar and 0 without (14h likewise): each
// bar covers 14 pixels next to the target. The bars follow the scroll
// view's right and bottom edges when it is resized; the target keeps its
// own resizing mode (B_FOLLOW_ALL makes it fill the space between).
//
// The border is drawn in the classic look; while the target has the focus,
// the border's inner line shows the keyboard-navigation colour
// (SetBorderHighlighted; a BListView target sets it itself). A mouse wheel
// turned anywhere over the scroll view that reaches it scrolls the vertical
// bar (the horizontal one when there is no vertical bar).
//
// The static helpers are the geometry, shared with containers built the
// same way (the column list's).
#pragma once

#include <InterfaceDefs.h>
#include <ScrollBar.h>
#include <View.h>

class BScrollView : public BView {
public:
	BScrollView(const char* name, BView* target,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = 0,
		bool horizontal = false, bool vertical = false,
		border_style border = B_FANCY_BORDER);
	~BScrollView() override;

	// The bar of that orientation; nullptr when the scroll view has none.
	BScrollBar* ScrollBar(orientation direction) const;
	BView* Target() const { return fTarget; }

	void SetBorder(border_style border);
	border_style Border() const { return fBorder; }
	// Shows the focus in the border; false when there is no border to show
	// it in.
	bool SetBorderHighlighted(bool highlighted);
	bool IsBorderHighlighted() const { return fHighlighted; }

	void Draw(BRect updateRect) override;
	void MessageReceived(BMessage* message) override;

	// Geometry. BorderSize: 2 fancy, 1 plain, 0 none.
	static float BorderSize(border_style border);
	// The scroll view's frame for a target at targetFrame (both in the
	// parent's coordinates).
	static BRect FrameFor(BRect targetFrame, bool horizontal, bool vertical,
		border_style border);
	// The parts inside a scroll view with these bounds (its own
	// coordinates); see the table above. CornerFrame is invalid unless both
	// bars are there.
	static BRect TargetFrame(BRect bounds, bool horizontal, bool vertical,
		border_style border);
	static BRect BarFrame(BRect bounds, orientation direction,
		bool horizontal, bool vertical, border_style border);
	static BRect CornerFrame(BRect bounds, bool horizontal, bool vertical,
		border_style border);

private:
	BView* fTarget;
	BScrollBar* fHorizontalBar = nullptr;
	BScrollBar* fVerticalBar = nullptr;
	border_style fBorder;
	bool fHighlighted = false;
};
