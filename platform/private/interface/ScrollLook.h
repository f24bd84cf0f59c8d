// The classic look of scroll bars and scroll views, in one place beside the
// controls' ControlLook, whose colours it shares: the bevelled arrow boxes, the trough, the thumb, the border
// styles and the corner piece between two bars. Everything draws through a
// view's ordinary drawing calls into the rectangle it is given (the view's
// own coordinates) and leaves the view's high colour and drawing mode as it
// set them.
#pragma once

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BView;

namespace bekit::scroll_look {

// The panel, bevel, outline and focus colours are the controls' own
// (ControlLook's, which the drawing below takes), here as constants for
// code that needs them at compile time; the rest are the scroll bar's.
inline constexpr rgb_color kPanel = {216, 216, 216, 255};
inline constexpr rgb_color kHighlight = {255, 255, 255, 255};
inline constexpr rgb_color kShadow = {152, 152, 152, 255};
inline constexpr rgb_color kDarkShadow = {96, 96, 96, 255};
inline constexpr rgb_color kFocus = {0, 0, 229, 255};
inline constexpr rgb_color kTrough = {192, 192, 192, 255};
inline constexpr rgb_color kTroughDisabled = {228, 228, 228, 255};
inline constexpr rgb_color kPressed = {176, 176, 176, 255};
inline constexpr rgb_color kArrow = {0, 0, 0, 255};
inline constexpr rgb_color kArrowDisabled = {160, 160, 160, 255};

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

}  // namespace bekit::scroll_look
