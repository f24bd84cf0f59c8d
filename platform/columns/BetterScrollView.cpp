#include "BetterScrollView.h"

namespace {

BRect
frameOf(BView* target)
{
	return target != nullptr ? target->Frame() : BRect(0, 0, 0, 0);
}

}  // namespace

BetterScrollView::BetterScrollView(const char* name, BView* target,
	uint32 resizingMode, uint32 flags, bool horizontal, bool vertical,
	bool scroll_view_corner, border_style border)
	:
	BView(FrameFor(frameOf(target), horizontal, vertical, border), name,
		resizingMode, flags),
	fTarget(target),
	fBorder(border),
	fHorizontal(horizontal),
	fVertical(vertical),
	fCorner(scroll_view_corner)
{
	if (fTarget == nullptr)
		return;
	float inset = BorderSize(border);
	fTarget->MoveTo(inset, inset);
	AddChild(fTarget);
}

BetterScrollView::~BetterScrollView()
{
}

float
BetterScrollView::BorderSize(border_style border)
{
	switch (border) {
		case B_FANCY_BORDER:
			return 2.0f;
		case B_PLAIN_BORDER:
			return 1.0f;
		default:
			return 0.0f;
	}
}

BRect
BetterScrollView::FrameFor(BRect targetFrame, bool horizontal, bool vertical,
	border_style border)
{
	float inset = BorderSize(border);
	BRect frame = targetFrame;
	if (vertical)
		frame.right += kScrollBarThickness;
	if (horizontal)
		frame.bottom += kScrollBarThickness;
	frame.left -= inset;
	frame.top -= inset;
	frame.right += inset;
	frame.bottom += inset;
	return frame;
}
