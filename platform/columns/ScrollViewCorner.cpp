/*
 * Takes both its background colour and its grip from ControlLook, painting its whole bounds
 * whichever part needs updating.
 */
#include "ScrollViewCorner.h"

#include <ControlLook.h>

ScrollViewCorner::ScrollViewCorner(BRect frame)
	:
	BView(frame, "_corner_", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW)
{
	SetViewColor(bekit::ControlLook::PanelBackground());
}

ScrollViewCorner::~ScrollViewCorner()
{
}

void
ScrollViewCorner::Draw(BRect)
{
	SetDrawingMode(B_OP_COPY);
	bekit::ControlLook::DrawResizeCorner(this, Bounds());
}
