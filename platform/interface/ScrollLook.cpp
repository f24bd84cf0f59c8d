/*
 * Paints the parts of scroll bars and scroll borders into a view the caller passes in, with
 * colours taken from ControlLook. Raised and sunken boxes share one bevel helper, and triangles,
 * grips and ridges go on top of its fill. Nothing is kept between calls, and an invalid frame
 * draws nothing. The drawing mode and high colour are left changed, so a caller that draws
 * afterwards must set its own.
 */
#include <ScrollLook.h>

#include <ControlLook.h>
#include <View.h>

#include <algorithm>
#include <cmath>

namespace bekit::scroll_look {

namespace {

// The colours are asked for at each use, not stored, so drawing follows whatever ControlLook
// returns at that moment.
rgb_color panel_color() { return ControlLook::PanelBackground(); }
rgb_color shine_color() { return ControlLook::Shine(); }
rgb_color shadow_color() { return ControlLook::Shadow(); }
rgb_color outline_color() { return ControlLook::FrameColor(); }
rgb_color focus_color() { return ControlLook::NavigationColor(); }

// A box raised (light top-left, dark bottom-right) or sunken.
void
bevel(BView* view, BRect frame, bool raised, rgb_color fill)
{
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(fill);
	view->FillRect(frame);
	view->SetHighColor(raised ? shine_color() : shadow_color());
	view->StrokeLine(frame.LeftBottom(), frame.LeftTop());
	view->StrokeLine(frame.LeftTop(), frame.RightTop());
	// The order settles the corners: these two lines come last, so the top-right and bottom-left
	// pixels take their colour.
	view->SetHighColor(raised ? shadow_color() : shine_color());
	view->StrokeLine(frame.RightTop(), frame.RightBottom());
	view->StrokeLine(frame.RightBottom(), frame.LeftBottom());
}

}  // namespace

rgb_color
Panel()
{
	return ControlLook::PanelBackground();
}

void
DrawTrough(BView* view, BRect frame, bool enabled)
{
	if (!frame.IsValid())
		return;
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(ControlLook::ScrollTrough(enabled));
	view->FillRect(frame);
	view->SetHighColor(shadow_color());
	// A shadow along the top and left, as if the trough were sunken.
	view->StrokeLine(frame.LeftTop(), frame.RightTop());
	view->StrokeLine(frame.LeftTop(), frame.LeftBottom());
}

void
DrawArrow(BView* view, BRect frame, ArrowDirection direction, bool enabled,
	bool pressed)
{
	if (!frame.IsValid())
		return;
	// A disabled arrow stays raised even when pressed is set. This call also sets B_OP_COPY, which
	// the triangle below relies on.
	bevel(view, frame, !(pressed && enabled), pressed && enabled
		? ControlLook::ScrollArrowPressed() : panel_color());

	// A triangle in the middle: its base a third of the box plus one, odd,
	// so the tip sits on a pixel centre.
	float size = std::min(frame.Width(), frame.Height()) + 1;
	// In a 14-pixel box size is 14, so base is 4 * 2 + 1 = 9 and half is 4. The minimum of 3 keeps
	// a triangle in tiny boxes.
	float base = std::max(3.0f, std::floor(size / 3) * 2 + 1);
	float half = (base - 1) / 2;
	float cx = std::floor((frame.left + frame.right) / 2);
	float cy = std::floor((frame.top + frame.bottom) / 2);
	BPoint points[3];
	switch (direction) {
		case kArrowUp:
			// In the frame (0, 0, 13, 13) cx and cy are 6 and half is 4: the tip is at (6, 3) and
			// the base runs from (2, 8) to (10, 8). The other directions mirror or turn these
			// points.
			points[0] = BPoint(cx, cy - half / 2 - 1);
			points[1] = BPoint(cx - half, cy + half / 2);
			points[2] = BPoint(cx + half, cy + half / 2);
			break;
		case kArrowDown:
			points[0] = BPoint(cx, cy + half / 2 + 1);
			points[1] = BPoint(cx - half, cy - half / 2);
			points[2] = BPoint(cx + half, cy - half / 2);
			break;
		case kArrowLeft:
			points[0] = BPoint(cx - half / 2 - 1, cy);
			points[1] = BPoint(cx + half / 2, cy - half);
			points[2] = BPoint(cx + half / 2, cy + half);
			break;
		case kArrowRight:
			points[0] = BPoint(cx + half / 2 + 1, cy);
			points[1] = BPoint(cx - half / 2, cy - half);
			points[2] = BPoint(cx - half / 2, cy + half);
			break;
	}
	view->SetHighColor(ControlLook::ScrollArrow(enabled));
	view->FillPolygon(points, 3);
}

void
DrawThumb(BView* view, BRect frame, bool vertical)
{
	if (!frame.IsValid())
		return;
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(outline_color());
	view->StrokeRect(frame);
	BRect inside = frame;
	inside.InsetBy(1, 1);
	// A thumb under three pixels in either direction has no inside and stays a bare outline.
	if (inside.IsValid())
		bevel(view, inside, true, panel_color());

	// Three grip lines across the middle when the thumb is long enough.
	float length = vertical ? frame.Height() + 1 : frame.Width() + 1;
	if (length < 14 || !inside.IsValid())
		return;
	float middle = vertical ? std::floor((frame.top + frame.bottom) / 2)
		: std::floor((frame.left + frame.right) / 2);
	// A thumb from 0 to 13 has middle 6, giving dark lines at 3, 6 and 9 with light ones at 4, 7
	// and 10, all within the bevel.
	for (int i = -1; i <= 1; i++) {
		float at = middle + 3 * i;
		if (vertical) {
			view->SetHighColor(shadow_color());
			view->StrokeLine(BPoint(inside.left + 3, at),
				BPoint(inside.right - 3, at));
			view->SetHighColor(shine_color());
			view->StrokeLine(BPoint(inside.left + 3, at + 1),
				BPoint(inside.right - 3, at + 1));
		} else {
			view->SetHighColor(shadow_color());
			view->StrokeLine(BPoint(at, inside.top + 3),
				BPoint(at, inside.bottom - 3));
			view->SetHighColor(shine_color());
			view->StrokeLine(BPoint(at + 1, inside.top + 3),
				BPoint(at + 1, inside.bottom - 3));
		}
	}
}

void
DrawBorder(BView* view, BRect bounds, border_style border, bool highlighted)
{
	// Only lines are stroked from here on, so what lies inside the border is left as it was.
	if (border == B_NO_BORDER || !bounds.IsValid())
		return;
	view->SetDrawingMode(B_OP_COPY);
	if (border == B_PLAIN_BORDER) {
		view->SetHighColor(highlighted ? focus_color() : shadow_color());
		view->StrokeRect(bounds);
		return;
	}
	// Fancy: two sunken rings, the inner one dark (or the focus colour).
	view->SetHighColor(shadow_color());
	view->StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
	view->StrokeLine(bounds.LeftTop(), bounds.RightTop());
	view->SetHighColor(shine_color());
	view->StrokeLine(bounds.RightTop(), bounds.RightBottom());
	view->StrokeLine(bounds.RightBottom(), bounds.LeftBottom());
	BRect inner = bounds;
	inner.InsetBy(1, 1);
	if (!inner.IsValid())
		return;
	if (highlighted) {
		view->SetHighColor(focus_color());
		view->StrokeRect(inner);
		return;
	}
	view->SetHighColor(outline_color());
	view->StrokeLine(inner.LeftBottom(), inner.LeftTop());
	view->StrokeLine(inner.LeftTop(), inner.RightTop());
	view->SetHighColor(panel_color());
	view->StrokeLine(inner.RightTop(), inner.RightBottom());
	view->StrokeLine(inner.RightBottom(), inner.LeftBottom());
}

void
DrawCorner(BView* view, BRect frame)
{
	if (!frame.IsValid())
		return;
	bevel(view, frame, true, panel_color());
}

void
DrawResizeCorner(BView* view, BRect frame)
{
	if (!frame.IsValid())
		return;
	DrawCorner(view, frame);
	// Three ridges, each a shadow line with a highlight line below it.
	float right = frame.right - 2;
	float bottom = frame.bottom - 2;
	// The check keeps the ridges clear of the top and left bevel. A 14-pixel box has Width() 13,
	// so offsets 3, 6 and 9 all fit (9 + 1 is not above 10), while a 12-pixel box stops after 6.
	for (float offset = 3; offset <= 9; offset += 3) {
		if (offset + 1 > frame.Width() - 3 || offset + 1 > frame.Height() - 3)
			break;
		view->SetHighColor(shadow_color());
		view->StrokeLine(BPoint(right - offset, bottom),
			BPoint(right, bottom - offset));
		view->SetHighColor(shine_color());
		view->StrokeLine(BPoint(right - offset + 1, bottom),
			BPoint(right, bottom - offset + 1));
	}
}

}  // namespace bekit::scroll_look

