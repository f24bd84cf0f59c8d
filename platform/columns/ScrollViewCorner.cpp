#include "ScrollViewCorner.h"

#include <ScrollLook.h>

ScrollViewCorner::ScrollViewCorner(BRect frame)
	:
	BView(frame, "_corner_", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW)
{
	SetViewColor(bekit::scroll_look::Panel());
}

ScrollViewCorner::~ScrollViewCorner()
{
}

void
ScrollViewCorner::Draw(BRect)
{
	SetDrawingMode(B_OP_COPY);
	bekit::scroll_look::DrawResizeCorner(this, Bounds());
}
