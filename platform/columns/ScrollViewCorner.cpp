#include "ScrollViewCorner.h"

#include <ScrollLook.h>

ScrollViewCorner::ScrollViewCorner(BRect frame)
	:
	BView(frame, "_corner_", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW)
{
	SetViewColor(bekit::scroll_look::kPanel);
}

ScrollViewCorner::~ScrollViewCorner()
{
}

void
ScrollViewCorner::Draw(BRect)
{
	BRect bounds = Bounds();
	SetDrawingMode(B_OP_COPY);
	bekit::scroll_look::DrawCorner(this, bounds);
	// Three ridges across the lower right, each a shadow line with a
	// highlight line below it.
	float right = bounds.right - 2;
	float bottom = bounds.bottom - 2;
	for (float offset = 3; offset <= 9; offset += 3) {
		if (offset + 1 > bounds.Width() - 3 || offset + 1 > bounds.Height() - 3)
			break;
		SetHighColor(bekit::scroll_look::kShadow);
		StrokeLine(BPoint(right - offset, bottom),
			BPoint(right, bottom - offset));
		SetHighColor(bekit::scroll_look::kHighlight);
		StrokeLine(BPoint(right - offset + 1, bottom),
			BPoint(right, bottom - offset + 1));
	}
}
