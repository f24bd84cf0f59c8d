// The classic look of scroll bars and scroll views beside the controls'
// ControlLook, whose palette gives every colour: the bevelled arrow boxes,
// the trough, the thumb, the border styles and the corner piece between two
// bars. Everything draws through a view's ordinary drawing calls into the
// rectangle it is given (the view's own coordinates) and leaves the view's
// high colour and drawing mode as it set them.
#pragma once

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BView;

namespace bekit::scroll_look {

enum ArrowDirection { kArrowUp, kArrowDown, kArrowLeft, kArrowRight };

// The background of bars and scroll views: the panel colour.
rgb_color Panel();

void DrawTrough(BView* view, BRect frame, bool enabled);
void DrawArrow(BView* view, BRect frame, ArrowDirection direction,
	bool enabled, bool pressed);
void DrawThumb(BView* view, BRect frame, bool vertical);
// The border of a view with these bounds: fancy (2 px, sunken), plain
// (1 px) or none. With `highlighted` the inner line shows the focus.
void DrawBorder(BView* view, BRect bounds, border_style border,
	bool highlighted);
// The square between a vertical and a horizontal bar.
void DrawCorner(BView* view, BRect frame);
// The same square with three ridges across its lower right, as a grip.
void DrawResizeCorner(BView* view, BRect frame);

}  // namespace bekit::scroll_look
