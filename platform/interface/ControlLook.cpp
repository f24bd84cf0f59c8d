// The classic look. Geometry is worked out in whole pixels: a BRect side at
// x covers the pixel column floor(x), and a frame of BRect height H is H + 1
// pixels high.
//
// In this file, in order (search for the name):
//   the palette and the paddings (kPanel ...), then the colours the
//     controls ask for (PanelBackground ... SortKeyColor) and how they are
//     mixed (Mix, Tint, Disabled);
//   sizes: LineHeight, ButtonMinHeight ... TextFieldPadding;
//   text fields, labels and focus marks (DrawTextFieldFrame, DrawLabel,
//     DrawFocusMark);
//   buttons, radio buttons, check boxes and boxes (DrawButton ... DrawBox);
//   the alert icons (DrawAlertIcon);
//   menu fields, list rows, column headers and menus (DrawPopUpControl ...
//     DrawMenuSeparator);
//   the Open panel's pictures (DrawEntryIcon);
//   scroll bars and their corners (DrawScrollTrough ... DrawResizeCorner).
#include "ControlLook.h"

#include <View.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bekit {

namespace {

// Works out control sizes from a font and paints the controls into the view the caller passes,
// keeping no state between calls. The size functions and the drawing functions go through the same
// helpers (LineHeight, MarkFrame, CenteredBaseline), so a size handed out earlier fits what is
// painted later; change a padding or an offset on both sides or not at all. State arrives as flag
// bits, and disabled colours are mixed towards the background the caller names. The drawing
// functions change the view's high colour, and in places its low colour, pen size and drawing
// mode, without putting the earlier values back.
constexpr rgb_color kPanel = {216, 216, 216, 255};
constexpr rgb_color kText = {0, 0, 0, 255};
constexpr rgb_color kNavigation = {0, 0, 229, 255};
// A field whose text is not valid.
constexpr rgb_color kInvalidColor = {200, 0, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kFrame = {96, 96, 96, 255};
constexpr rgb_color kDefaultRing = {48, 48, 48, 255};
constexpr rgb_color kMarkDot = {0, 0, 0, 255};
constexpr rgb_color kTextSelection = {178, 200, 232, 255};
constexpr rgb_color kRowSelection = {178, 178, 178, 255};
constexpr rgb_color kRowDisabledText = {128, 128, 128, 255};
constexpr rgb_color kTrough = {192, 192, 192, 255};
constexpr rgb_color kTroughDisabled = {228, 228, 228, 255};
constexpr rgb_color kArrowPressed = {176, 176, 176, 255};
constexpr rgb_color kArrowDisabled = {160, 160, 160, 255};
// The Open panel's pictures.
constexpr rgb_color kFolderFace = {240, 200, 100, 255};
constexpr rgb_color kFolderEdge = {150, 110, 30, 255};
constexpr rgb_color kVolumeFace = {176, 180, 192, 255};
constexpr rgb_color kVolumeEdge = {80, 84, 96, 255};
constexpr rgb_color kPageEdge = {110, 110, 110, 255};
constexpr rgb_color kPageLines = {170, 170, 170, 255};

// Padding between a button's bevel and its label, each side, in pixels.
constexpr float kButtonVerticalPadding = 3;
constexpr float kButtonHorizontalPadding = 8;
// Frame and bevel of a button, each side.
constexpr float kButtonEdge = 2;
// Pixels left free between a mark and its label. Both MarkControlPreferredSize and MarkLabelOrigin
// add it, so the preferred width and the painted position change together.
constexpr float kMarkLabelGap = 5;
// Distance of a box's label from the box's left side, and the gap left
// in the border around the label's text.
constexpr float kBoxLabelInset = 10;
constexpr float kBoxLabelGap = 3;
// A text field's frame (two rings) and the padding inside it, each side.
constexpr float kTextFieldEdge = 2;
constexpr float kTextFieldPadding = 1;

// Treats nullptr and "" alike, so callers can test a label once before they measure or draw it.
bool
is_empty(const char* text)
{
	return text == nullptr || text[0] == '\0';
}

// Measuring with the view's own font keeps computed widths in step with what DrawString paints in
// that view.
BFont
font_of(BView* view)
{
	BFont font;
	view->GetFont(&font);
	return font;
}

// Whole-pixel copy of a rectangle.
BRect
snap(BRect rect)
{
	// Uses floor, not truncation, so negative coordinates move the same way as positive ones: -0.5
	// becomes -1, while a cast to int would give 0 and make the first column twice as wide.
	return BRect(std::floor(rect.left), std::floor(rect.top),
		std::floor(rect.right), std::floor(rect.bottom));
}

// Leaves `color` as the view's high colour and strokes with whatever pen size and drawing mode are
// set, so callers choose those first.
void
line(BView* view, float x0, float y0, float x1, float y1, rgb_color color)
{
	view->SetHighColor(color);
	view->StrokeLine(BPoint(x0, y0), BPoint(x1, y1));
}

// Leaves `color` as the high colour. DrawEntryIcon relies on this when it fills the folder's body
// straight after its tab.
void
fill(BView* view, BRect rect, rgb_color color)
{
	view->SetHighColor(color);
	view->FillRect(rect);
}

// Returns the bit itself rather than 0 or 1, so callers compare it with 0 or use it as a truth
// value.
uint32
disabled_flag(uint32 flags)
{
	return flags & ControlLook::kDisabled;
}

}  // namespace

// #pragma mark - colours

rgb_color ControlLook::PanelBackground() { return kPanel; }

// Falls back to the panel grey when the view has no parent or the parent's view colour is
// transparent, since neither gives a colour to blend with. The alpha is forced to 255 so that the
// result can be painted as an opaque fill.
rgb_color
ControlLook::BackgroundUnder(const BView* view)
{
	rgb_color color = kPanel;
	if (BView* parent = view->Parent()) {
		rgb_color parentColor = parent->ViewColor();
		if (parentColor != B_TRANSPARENT_COLOR) {
			color = parentColor;
			color.alpha = 255;
		}
	}
	return color;
}

// Copies the colour at the time of the call. A later change of the parent's view colour is not
// followed, and a view that has no parent yet gets the panel grey, so call it once the view is in
// place.
void
ControlLook::StandOnParent(BView* view)
{
	rgb_color color = BackgroundUnder(view);
	view->SetViewColor(color);
	view->SetLowColor(color);
}
rgb_color ControlLook::PanelText() { return kText; }
rgb_color ControlLook::NavigationColor() { return kNavigation; }
// The tint is below 1, so the panel grey moves towards white: 216 + 39 * 0.41 = 231.99, which
// rounds to 232.
rgb_color ControlLook::ButtonFace() { return Tint(kPanel, 0.59f); }
rgb_color ControlLook::FrameColor() { return kFrame; }
rgb_color ControlLook::DefaultRingColor() { return kDefaultRing; }
rgb_color ControlLook::Shine() { return kWhite; }
// The tint is above 1, so the panel grey moves towards black: 216 * (1 - 0.294) = 152.5 less a
// fraction, which rounds to 152. Together with Shine it forms the bevels.
rgb_color ControlLook::Shadow() { return Tint(kPanel, 1.294f); }
rgb_color ControlLook::DocumentBackground() { return kWhite; }
rgb_color ControlLook::AlertStripColor() { return Tint(kPanel, 1.147f); }
rgb_color ControlLook::TextSelectionColor() { return kTextSelection; }
rgb_color ControlLook::CaretColor() { return kText; }
rgb_color ControlLook::RowSelectionBackground() { return kRowSelection; }
rgb_color ControlLook::RowText(bool enabled)
	{ return enabled ? kText : kRowDisabledText; }
rgb_color ControlLook::MenuBackground() { return kPanel; }
rgb_color ControlLook::MenuHighlight() { return Tint(kPanel, 1.3f); }
rgb_color ControlLook::ScrollTrough(bool enabled)
	{ return enabled ? kTrough : kTroughDisabled; }
rgb_color ControlLook::ScrollArrowPressed() { return kArrowPressed; }
rgb_color ControlLook::ScrollArrow(bool enabled)
	{ return enabled ? kText : kArrowDisabled; }
rgb_color ControlLook::HeaderPressed() { return Tint(kPanel, 1.147f); }
// The first sort key is black and further keys are grey: 216 * (1 - 0.588) = 88.99, rounded to 89.
rgb_color ControlLook::SortKeyColor(bool first)
	{ return first ? kText : Tint(kPanel, 1.588f); }

// Moves each channel from `color` towards `other` by `amount`, where 0 gives the first colour and
// 1 the second. Clamping keeps the result between the two inputs, so the cast to uint8 cannot
// overflow. The difference b - a is computed as int and may be negative.
rgb_color
ControlLook::Mix(rgb_color color, rgb_color other, float amount)
{
	amount = std::clamp(amount, 0.0f, 1.0f);
	auto channel = [amount](uint8 a, uint8 b) {
		return static_cast<uint8>(std::lround(a + (b - a) * amount));
	};
	return make_color(channel(color.red, other.red),
		channel(color.green, other.green), channel(color.blue, other.blue),
		channel(color.alpha, other.alpha));
}

// A tint of 1 changes nothing. Between 1 and 2 the colour goes to black, between 1 and 0 to white,
// and the clamp in Mix makes values beyond those ends act like the ends. The black or white mixed
// in carries the colour's own alpha, so the alpha stays as it was.
rgb_color
ControlLook::Tint(rgb_color color, float tint)
{
	rgb_color result = color;
	if (tint > 1.0f)
		result = Mix(color, make_color(0, 0, 0, color.alpha), tint - 1.0f);
	else if (tint < 1.0f)
		result = Mix(color, make_color(255, 255, 255, color.alpha), 1.0f - tint);
	return result;
}

// Goes halfway to the background, so black text on the 216 panel becomes 108. Pass the colour that
// really lies underneath: with another one the faded parts would not seem to sink into their
// surroundings.
rgb_color
ControlLook::Disabled(rgb_color color, rgb_color background)
{
	rgb_color mixed = Mix(color, background, 0.5f);
	mixed.alpha = 255;
	return mixed;
}

// #pragma mark - sizes

float
ControlLook::LineHeight(const BFont& font)
{
	// Ascent and descent are rounded up separately, so that the baseline falls on a whole pixel
	// with room for both parts. An ascent of 9.3 and a descent of 2.4 give 10 + 3 = 13, not
	// ceil(11.7) = 12. The font's leading is left out.
	font_height height;
	font.GetHeight(&height);
	return std::ceil(height.ascent) + std::ceil(height.descent);
}

// For a line of 13 pixels this is 13 + 2 * (2 + 3) - 1 = 22, a BRect height that covers 23 pixel
// rows.
float
ControlLook::ButtonMinHeight(const BFont& font)
{
	// Pixels: frame and bevel, padding, the line, padding, bevel and frame;
	// the BRect height is one less.
	return LineHeight(font) + 2 * (kButtonEdge + kButtonVerticalPadding) - 1;
}

float
ControlLook::ButtonPreferredWidth(const BFont& font, const char* label)
{
	// The text width is rounded up so that a fraction of a pixel cannot eat into the padding. A
	// text of 39.2 counts as 40 and gives 40 + 2 * (2 + 8) - 1 = 59, or 60 pixel columns. Without
	// a label the edges and padding remain.
	float text = is_empty(label) ? 0 : std::ceil(font.StringWidth(label));
	return text + 2 * (kButtonEdge + kButtonHorizontalPadding) - 1;
}

float
ControlLook::MarkSize(const BFont& font)
{
	// The mark is slightly lower than the text line and follows the font: 13 * 0.95 = 12.35 gives
	// 12 pixels. It does not go below 8, which leaves room for the ring and the dot or tick with
	// very small fonts.
	return std::max(8.0f, std::floor(LineHeight(font) * 0.95f));
}

float
ControlLook::MarkLabelGap()
{
	return kMarkLabelGap;
}

void
ControlLook::MarkControlPreferredSize(const BFont& font, const char* label,
	float* width, float* height)
{
	// Pixels: one of margin, the mark, the gap, the label, two of margin
	// (the focus mark runs one pixel past the text); high enough for the
	// line and the focus mark under it.
	float text = is_empty(label) ? 0 : std::ceil(font.StringWidth(label));
	// With a mark of 12 and a text of 40 this is 1 + 12 + 5 + 40 + 2 = 60 pixels, so the width
	// returned is 59. MarkFrame and MarkLabelOrigin place the parts with the same margin and gap.
	float pixelsWide = 1 + MarkSize(font) + kMarkLabelGap + text + 2;
	// For a line of 13 and a mark of 12 this is 16 pixels, a BRect height of 15.
	float pixelsHigh = std::max(LineHeight(font), MarkSize(font)) + 3;
	// Either pointer may be nullptr when the caller wants one of the two sizes.
	if (width != nullptr)
		*width = pixelsWide - 1;
	if (height != nullptr)
		*height = pixelsHigh - 1;
}

// Gives the square of the mark, one pixel in from the left and centred vertically. In bounds 16
// pixels high from row 0, a mark of 12 starts at floor((16 - 12) / 2) = 2 and covers rows 2 to 13
// and columns 1 to 12. It is not clipped, so in bounds lower than the mark it sticks out above and
// below.
BRect
ControlLook::MarkFrame(BRect bounds, const BFont& font)
{
	bounds = snap(bounds);
	float size = MarkSize(font);
	float pixelsHigh = bounds.Height() + 1;
	float top = bounds.top + std::floor((pixelsHigh - size) / 2);
	float left = bounds.left + 1;
	return BRect(left, top, left + size - 1, top + size - 1);
}

// The + 1 steps off the mark's last pixel column: a mark ending at column 12 leaves columns 13 to
// 17 as the gap, and the text starts at 18.
BPoint
ControlLook::MarkLabelOrigin(BRect bounds, const BFont& font)
{
	BRect mark = MarkFrame(bounds, font);
	return BPoint(mark.right + 1 + kMarkLabelGap,
		CenteredBaseline(bounds, font));
}

// Must match the number of rings that DrawBox and DrawScrollBorder paint for the same style,
// because BoxInnerFrame uses it to keep the contents off the border.
float
ControlLook::BorderThickness(border_style border)
{
	switch (border) {
		case B_FANCY_BORDER:
			return 2;
		case B_PLAIN_BORDER:
			return 1;
		default:
			return 0;
	}
}

// The label's line and the border overlap at the top, so the larger of the two counts there
// instead of their sum. With a fancy border, a line of 13 and bounds of (0, 0, 100, 80) the inner
// frame is (2, 13, 98, 78). The bounds are not snapped, and a box too small for its border yields
// an invalid rectangle.
BRect
ControlLook::BoxInnerFrame(BRect bounds, border_style border,
	const BFont& font, bool hasLabel)
{
	float thickness = BorderThickness(border);
	BRect inner = bounds.InsetByCopy(thickness, thickness);
	if (hasLabel)
		inner.top = std::max(inner.top, bounds.top + LineHeight(font));
	return inner;
}

float
ControlLook::CenteredBaseline(BRect rect, const BFont& font)
{
	font_height height;
	font.GetHeight(&height);
	rect = snap(rect);
	float pixelsHigh = rect.Height() + 1;
	float top = rect.top + std::floor((pixelsHigh - LineHeight(font)) / 2);
	return top + std::ceil(height.ascent);
}

// For a line of 13 this is 13 + 2 * (2 + 1) - 1 = 18, or 19 pixel rows.
float
ControlLook::TextFieldMinHeight(const BFont& font)
{
	return LineHeight(font) + 2 * (kTextFieldEdge + kTextFieldPadding) - 1;
}

float
ControlLook::TextFieldEdge()
{
	return kTextFieldEdge;
}

float
ControlLook::TextFieldPadding()
{
	return kTextFieldPadding;
}

// #pragma mark - drawing

void
ControlLook::DrawTextFieldFrame(BView* view, BRect frame,
	rgb_color background, uint32 flags)
{
	// Paints the two rings and leaves the inside alone; filling it is up to the caller.
	// `background` serves to fade the colours of a disabled field.
	frame = snap(frame);
	if (!frame.IsValid())
		return;
	bool disabled = disabled_flag(flags) != 0;
	auto shade = [&](rgb_color color) {
		return disabled ? Disabled(color, background) : color;
	};
	view->SetDrawingMode(B_OP_COPY);
	view->SetPenSize(1);
	BRect outer = frame;
	// The dark left and top lines run the full length, and the white ones below start a pixel
	// later, so the bottom-left and top-right corners stay dark. The inner ring is split the same
	// way.
	line(view, outer.left, outer.bottom, outer.left, outer.top,
		shade(Shadow()));
	line(view, outer.left, outer.top, outer.right, outer.top, shade(Shadow()));
	line(view, outer.left + 1, outer.bottom, outer.right, outer.bottom,
		shade(kWhite));
	line(view, outer.right, outer.bottom, outer.right, outer.top + 1,
		shade(kWhite));
	BRect inner = outer.InsetByCopy(1, 1);
	if (!inner.IsValid())
		return;
	// The focus or error colour replaces the whole inner ring, so the field keeps its size in each
	// state. Invalid wins over focused, and a disabled field shows neither.
	if ((flags & (kFocused | kInvalid)) != 0 && !disabled) {
		view->SetHighColor((flags & kInvalid) != 0 ? kInvalidColor : kNavigation);
		view->StrokeRect(inner);
		return;
	}
	line(view, inner.left, inner.bottom, inner.left, inner.top,
		shade(kFrame));
	line(view, inner.left, inner.top, inner.right, inner.top, shade(kFrame));
	line(view, inner.left + 1, inner.bottom, inner.right, inner.bottom,
		shade(kPanel));
	line(view, inner.right, inner.bottom, inner.right, inner.top + 1,
		shade(kPanel));
}

void
ControlLook::DrawLabel(BView* view, const char* label, BPoint baseline,
	rgb_color background, uint32 flags)
{
	if (is_empty(label))
		return;
	// The colour for invalid text is picked before the fading, so a disabled invalid label is
	// still a faded red.
	rgb_color color = (flags & kInvalid) != 0 ? kInvalidColor : kText;
	if (disabled_flag(flags))
		color = Disabled(color, background);
	// Text is drawn over what is already there, then the mode is set to B_OP_COPY, which need not
	// be the mode the view had on entry.
	view->SetDrawingMode(B_OP_OVER);
	view->SetHighColor(color);
	view->SetLowColor(background);
	view->DrawString(label, baseline);
	view->SetDrawingMode(B_OP_COPY);
}

void
ControlLook::DrawFocusMark(BView* view, BPoint baseline, float width)
{
	if (width <= 0)
		return;
	// The mark is a line two pixels under the baseline, so it crosses the descenders instead of
	// needing a row of its own below them. From x = 18 a text 39.2 wide gives a line from 18 to
	// 58, the extra pixel that MarkControlPreferredSize allows for.
	float y = std::floor(baseline.y) + 2;
	float x = std::floor(baseline.x);
	view->SetPenSize(1);
	line(view, x, y, x + std::ceil(width), y, kNavigation);
}

void
ControlLook::DrawButton(BView* view, BRect bounds, const char* label,
	rgb_color background, uint32 flags)
{
	bounds = snap(bounds);
	if (!bounds.IsValid())
		return;
	bool disabled = disabled_flag(flags) != 0;
	// A disabled button is not shown pressed, whatever the flag says.
	bool pressed = (flags & kPressed) != 0 && !disabled;
	auto shade = [&](rgb_color color) {
		return disabled ? Disabled(color, background) : color;
	};

	view->SetDrawingMode(B_OP_COPY);
	view->SetPenSize(1);
	// The corners stay in the background colour: the frame is rounded.
	fill(view, bounds, background);

	// The four sides stop one pixel short of the corners, which keep the background fill.
	float l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
	rgb_color frame = shade(kFrame);
	line(view, l + 1, t, r - 1, t, frame);
	line(view, l + 1, b, r - 1, b, frame);
	line(view, l, t + 1, l, b - 1, frame);
	line(view, r, t + 1, r, b - 1, frame);
	BRect inner = bounds.InsetByCopy(1, 1);
	// The default ring takes its pixel from the padding inside the frame, so a button becomes the
	// default without changing size or moving its label. Very small buttons go without it, since
	// the ring would use up the face.
	if ((flags & kDefault) != 0 && inner.Width() > 2 && inner.Height() > 2) {
		view->SetHighColor(shade(kDefaultRing));
		view->StrokeRect(inner);
		inner.InsetBy(1, 1);
	}
	if (!inner.IsValid())
		return;

	// Pressing darkens the face from 232 to 174 and turns the bevel round: the top and left become
	// 139, darker than the face, and the bottom and right 198, lighter than it. The names `light`
	// and `dark` fit the raised state.
	rgb_color face = pressed ? Tint(ButtonFace(), 1.25f) : ButtonFace();
	rgb_color light = pressed ? Tint(face, 1.2f) : kWhite;
	rgb_color dark = pressed ? Tint(face, 0.7f) : Shadow();
	fill(view, inner, shade(face));
	line(view, inner.left, inner.top, inner.right, inner.top, shade(light));
	line(view, inner.left, inner.top, inner.left, inner.bottom, shade(light));
	line(view, inner.left + 1, inner.bottom, inner.right, inner.bottom,
		shade(dark));
	line(view, inner.right, inner.top + 1, inner.right, inner.bottom,
		shade(dark));

	if (is_empty(label))
		return;
	BFont font = font_of(view);
	float width = font.StringWidth(label);
	// Centred on the full bounds rather than on the inner rectangle, so the default ring does not
	// shift the text. With 60 pixel columns a label 40 wide starts at 10. A label 80 wide starts
	// at -10 and sticks out equally on both sides.
	BPoint baseline(std::floor(bounds.left + (bounds.Width() + 1 - width) / 2),
		CenteredBaseline(bounds, font));
	// The label fades towards the shaded face, the colour it lies on, not towards the background
	// around the button.
	DrawLabel(view, label, baseline, shade(face), flags);
	if ((flags & kFocused) != 0 && !disabled)
		DrawFocusMark(view, baseline, width);
}

void
ControlLook::DrawRadioButton(BView* view, BRect bounds, const char* label,
	rgb_color background, uint32 flags)
{
	bool disabled = disabled_flag(flags) != 0;
	auto shade = [&](rgb_color color) {
		return disabled ? Disabled(color, background) : color;
	};
	// Nothing here clears the bounds: the caller has to have the background painted, or an old
	// dot, label or focus mark would stay visible under the new one.
	BFont font = font_of(view);
	BRect mark = MarkFrame(bounds, font);

	view->SetDrawingMode(B_OP_COPY);
	view->SetPenSize(1);
	view->SetLowColor(background);
	// An outer ring of the frame colour, a white well (grey while held
	// down), and a dark dot when on.
	view->SetHighColor(shade(kFrame));
	// The ring is what remains of this full disc after the well is painted one pixel inside it, so
	// the order of the two fills matters.
	view->FillEllipse(mark);
	rgb_color well = (flags & kPressed) != 0 && !disabled
		? Tint(kWhite, 1.2f) : kWhite;
	view->SetHighColor(shade(well));
	view->FillEllipse(mark.InsetByCopy(1, 1));
	if ((flags & kOn) != 0) {
		// The dot scales with the mark: a mark 12 pixels wide has a Width() of 11, so the inset is
		// floor(2.75) = 2 and the dot is 8 pixels wide.
		float inset = std::floor(mark.Width() / 4);
		view->SetHighColor(shade(kMarkDot));
		view->FillEllipse(mark.InsetByCopy(inset, inset));
	}

	BPoint origin = MarkLabelOrigin(bounds, font);
	DrawLabel(view, label, origin, background, flags);
	// The focus mark underlines the label, so a control without a label has no place for it.
	if ((flags & kFocused) != 0 && !disabled && !is_empty(label))
		DrawFocusMark(view, origin, font.StringWidth(label));
}

void
ControlLook::DrawCheckBox(BView* view, BRect bounds, const char* label,
	rgb_color background, uint32 flags)
{
	bool disabled = disabled_flag(flags) != 0;
	auto shade = [&](rgb_color color) {
		return disabled ? Disabled(color, background) : color;
	};
	BFont font = font_of(view);
	// Uses the same mark square and label origin as DrawRadioButton, so the two kinds line up when
	// stacked. As there, the background must already be painted.
	BRect mark = MarkFrame(bounds, font);

	view->SetDrawingMode(B_OP_COPY);
	view->SetPenSize(1);
	view->SetHighColor(shade(kFrame));
	view->StrokeRect(mark);
	rgb_color well = (flags & kPressed) != 0 && !disabled
		? Tint(kWhite, 1.2f) : kWhite;
	fill(view, mark.InsetByCopy(1, 1), shade(well));
	if ((flags & kOn) != 0) {
		// A tick from the left middle down to the bottom third and up to
		// the right top.
		BRect in = mark.InsetByCopy(3, 3);
		// In a mark of (1, 2, 12, 13) the tick's area is (4, 5, 9, 10), and the strokes run from
		// (4, 7.75) to (6, 10) and on to (9, 5). The pen goes back to 1 afterwards, so that later
		// strokes are not drawn two pixels wide.
		view->SetPenSize(2);
		view->SetHighColor(shade(kMarkDot));
		BPoint bottom(in.left + in.Width() * 0.4f, in.bottom);
		view->StrokeLine(BPoint(in.left, in.top + in.Height() * 0.55f), bottom);
		view->StrokeLine(bottom, BPoint(in.right, in.top));
		view->SetPenSize(1);
	}

	BPoint origin = MarkLabelOrigin(bounds, font);
	DrawLabel(view, label, origin, background, flags);
	if ((flags & kFocused) != 0 && !disabled && !is_empty(label))
		DrawFocusMark(view, origin, font.StringWidth(label));
}

// The label's line starts at the very top of the box, so the baseline is one rounded ascent below
// it. DrawBox uses this origin for both the text and the gap in the border.
BPoint
ControlLook::BoxLabelOrigin(BRect bounds, const BFont& font)
{
	font_height height;
	font.GetHeight(&height);
	bounds = snap(bounds);
	return BPoint(bounds.left + kBoxLabelInset,
		bounds.top + std::ceil(height.ascent));
}

void
ControlLook::DrawBox(BView* view, BRect bounds, border_style border,
	const char* label, rgb_color background)
{
	bounds = snap(bounds);
	if (!bounds.IsValid())
		return;
	BFont font = font_of(view);
	bool labelled = !is_empty(label);
	// With a label the top side runs through the middle of the label's
	// line.
	BRect edge = bounds;
	if (labelled)
		edge.top = bounds.top + std::floor(LineHeight(font) / 2);

	view->SetDrawingMode(B_OP_COPY);
	view->SetPenSize(1);
	switch (border) {
		case B_FANCY_BORDER:
			// The two rectangles are each one pixel smaller than the edge, so an edge less than a
			// pixel wide or high would turn them inside out.
			if (edge.Width() >= 1 && edge.Height() >= 1) {
				// Etched: a grey rectangle and a white one a pixel
				// further right and down.
				view->SetHighColor(Shadow());
				view->StrokeRect(BRect(edge.left, edge.top, edge.right - 1,
					edge.bottom - 1));
				view->SetHighColor(kWhite);
				view->StrokeRect(BRect(edge.left + 1, edge.top + 1,
					edge.right, edge.bottom));
			}
			break;
		case B_PLAIN_BORDER:
			// The plain border is derived from the box's own background with the same tint that
			// Shadow applies to the panel grey, so it also shows on boxes of another colour. The
			// fancy one uses the fixed panel shades.
			view->SetHighColor(Tint(background, 1.294f));
			view->StrokeRect(edge);
			break;
		case B_NO_BORDER:
			break;
	}

	if (!labelled)
		return;
	BPoint origin = BoxLabelOrigin(bounds, font);
	float width = font.StringWidth(label);
	BRect gap(origin.x - kBoxLabelGap, bounds.top,
		std::ceil(origin.x + width) + kBoxLabelGap - 1,
		bounds.top + LineHeight(font) - 1);
	// The border is painted first and then wiped behind the label. For a label 40 wide at x = 10
	// the gap covers columns 7 to 52. Cutting it to the bounds keeps a long label from erasing
	// pixels outside the box.
	gap = gap & bounds;
	if (border != B_NO_BORDER && gap.IsValid())
		fill(view, gap, background);
	// No flags are passed on, so a box label is drawn in the normal text colour, without a
	// disabled or focus look.
	DrawLabel(view, label, origin, background, 0);
}

void
ControlLook::DrawAlertIcon(BView* view, BRect rect, int32 type)
{
	rect = snap(rect);
	if (!rect.IsValid() || type == kEmptyIcon)
		return;
	// The art is made for 32 x 32 pixels and scaled to the rectangle.
	float sx = (rect.Width() + 1) / 32.0f;
	float sy = (rect.Height() + 1) / 32.0f;
	// Turns a point of the 32 x 32 art into view coordinates. In a rectangle 64 pixels wide sx is
	// 2, so x = 7 lands 14 pixels from the left. The two axes scale separately, so a rectangle
	// that is not square stretches the picture.
	auto p = [&](float x, float y) {
		return BPoint(rect.left + x * sx, rect.top + y * sy);
	};
	auto r = [&](float l, float t, float rr, float b) {
		return BRect(rect.left + l * sx, rect.top + t * sy,
			rect.left + rr * sx, rect.top + b * sy);
	};
	view->SetDrawingMode(B_OP_OVER);
	view->SetPenSize(1);

	switch (type) {
		case kInfoIcon:
		{
			// A blue speech balloon with a white "i".
			rgb_color blue = {40, 96, 200, 255};
			rgb_color rim = {16, 48, 128, 255};
			// The balloon covers most of this triangle, and the tip that shows keeps the rim
			// colour. It has to be filled before the blue ellipse, which would otherwise have a
			// dark wedge across it.
			BPoint tail[3] = {p(7, 21), p(3, 31), p(15, 25)};
			view->SetHighColor(rim);
			view->FillPolygon(tail, 3);
			view->FillEllipse(r(0, 0, 31, 27));
			view->SetHighColor(blue);
			view->FillEllipse(r(1, 1, 30, 26));
			view->SetHighColor(kWhite);
			view->FillEllipse(r(13.5f, 4, 18.5f, 9));
			view->FillRect(r(14, 11, 18, 22));
			view->FillRect(r(12, 11, 14, 12));
			view->FillRect(r(12, 21, 20, 22));
			break;
		}
		case kStopIcon:
		{
			// A red octagon with a white "!".
			rgb_color red = {208, 24, 24, 255};
			rgb_color rim = {120, 0, 0, 255};
			// How far the corners of the square are cut off to make the octagon.
			const float c = 9;
			BPoint outer[8] = {p(c, 0), p(31 - c, 0), p(31, c), p(31, 31 - c),
				p(31 - c, 31), p(c, 31), p(0, 31 - c), p(0, c)};
			// The inner shape lies one unit in on the straight sides. The extra 0.5 does the same
			// for the slanted ones: they move from x + y = 9 to x + y = 10.5, and 1.5 / sqrt(2) is
			// about 1.06 units.
			BPoint inner[8] = {p(c + 0.5f, 1), p(30.5f - c, 1), p(30, c + 0.5f),
				p(30, 30.5f - c), p(30.5f - c, 30), p(c + 0.5f, 30),
				p(1, 30.5f - c), p(1, c + 0.5f)};
			view->SetHighColor(rim);
			view->FillPolygon(outer, 8);
			view->SetHighColor(red);
			view->FillPolygon(inner, 8);
			view->SetHighColor(kWhite);
			view->FillRect(r(14, 6, 17, 19));
			view->FillRect(r(14, 22, 17, 25));
			break;
		}
		case kWarningIcon:
		{
			// A yellow triangle with a black "!".
			rgb_color yellow = {255, 204, 0, 255};
			rgb_color rim = {112, 80, 0, 255};
			BPoint outer[3] = {p(15.5f, 0), p(31, 30), p(0, 30)};
			// The tip is lowered by 3 units, not 1, because the sides are steep: a drop of one
			// unit would leave a rim less than half a unit thick along them.
			BPoint inner[3] = {p(15.5f, 3), p(28.5f, 29), p(2.5f, 29)};
			view->SetHighColor(rim);
			view->FillPolygon(outer, 3);
			view->SetHighColor(yellow);
			view->FillPolygon(inner, 3);
			view->SetHighColor(kText);
			view->FillRect(r(14, 10, 17, 21));
			view->FillRect(r(14, 24, 17, 26));
			break;
		}
		case kIdeaIcon:
		{
			// A light bulb: a yellow glass on a grey screw base.
			rgb_color glass = {255, 230, 64, 255};
			rgb_color rim = {128, 100, 0, 255};
			rgb_color base = {128, 128, 128, 255};
			view->SetHighColor(rim);
			view->FillEllipse(r(5, 0, 26, 21));
			view->FillRect(r(11, 18, 20, 23));
			view->SetHighColor(glass);
			view->FillEllipse(r(6, 1, 25, 20));
			// The neck starts at 17, above the lower end of the yellow ellipse, so it paints over
			// the rim between glass and neck and the two read as one shape.
			view->FillRect(r(12, 17, 19, 22));
			view->SetHighColor(base);
			view->FillRect(r(11, 24, 20, 28));
			view->FillRect(r(13, 29, 18, 31));
			view->SetHighColor(kWhite);
			view->FillEllipse(r(10, 5, 14, 10));
			break;
		}
		default:
			break;
	}
	view->SetDrawingMode(B_OP_COPY);
}

// #pragma mark - menu fields

void
ControlLook::DrawPopUpControl(BView* view, BRect frame, const char* text,
	BPoint textOrigin, BRect marker, rgb_color background, uint32 flags)
{
	// Works on the frame as given, without snapping, and strokes and writes with the drawing mode,
	// pen size and low colour the view already has, so the caller sets those and passes whole
	// pixels.
	bool enabled = !disabled_flag(flags);
	bool open = (flags & kPressed) != 0;
	auto look = [&](rgb_color color) {
		return enabled ? color : Disabled(color, background);
	};
	rgb_color face = ButtonFace();
	if (open)
		face = Tint(face, 1.15f);
	// While the menu is open, light and shadow change places and the face gets darker, so the
	// field looks pushed in.
	rgb_color lit = open ? Shadow() : Shine();
	rgb_color shaded = open ? Shine() : Shadow();

	fill(view, frame.InsetByCopy(1, 1), look(face));
	view->SetHighColor(look(kFrame));
	view->StrokeRect(frame);
	if (frame.Width() >= 3 && frame.Height() >= 3) {
		BRect inner = frame.InsetByCopy(1, 1);
		line(view, inner.left, inner.bottom, inner.left, inner.top, look(lit));
		line(view, inner.left, inner.top, inner.right, inner.top, look(lit));
		// Drawn after the lit sides, so the corners they share take the shaded colour.
		line(view, inner.right, inner.top, inner.right, inner.bottom,
			look(shaded));
		line(view, inner.right, inner.bottom, inner.left, inner.bottom,
			look(shaded));
	}

	view->SetHighColor(look(kText));
	if (!is_empty(text))
		view->DrawString(text, textOrigin);
	// A triangle pointing down, set by the caller's marker rectangle: a marker of (80, 8, 88, 12)
	// has its tip at (84, 12). It uses the text colour set above, so it fades together with the
	// text.
	BPoint points[3] = {marker.LeftTop(), marker.RightTop(),
		BPoint((marker.left + marker.right) / 2, marker.bottom)};
	view->FillPolygon(points, 3);
}

// #pragma mark - rows

void
ControlLook::DrawRowBackground(BView* view, BRect frame, uint32 flags,
	bool complete)
{
	bool selected = (flags & kOn) != 0;
	rgb_color background = selected ? kRowSelection : view->ViewColor();
	view->SetDrawingMode(B_OP_COPY);
	// The low and high colours are left set for the caller, who draws the row's text next. Drawing
	// that text before this call would use the wrong colours.
	view->SetLowColor(background);
	// An unselected row is filled only when `complete` is set. Otherwise its old pixels stay, so
	// the caller must know that they already show the plain background.
	if (selected || complete)
		fill(view, frame, background);
	view->SetHighColor(RowText(!disabled_flag(flags)));
}

// #pragma mark - the column header

void
ControlLook::DrawHeaderCell(BView* view, BRect cell, const char* label,
	BPoint labelOrigin, BRect indicator, bool ascending, bool firstKey,
	uint32 flags)
{
	bool pressed = (flags & kPressed) != 0;
	rgb_color face = pressed ? HeaderPressed() : kPanel;
	fill(view, cell, face);
	// Raised: light top and left, dark bottom and right (the right edge is
	// the separator to the next label).
	line(view, cell.left, cell.top, cell.right - 1, cell.top,
		pressed ? Shadow() : Shine());
	line(view, cell.left, cell.top, cell.left, cell.bottom - 1,
		pressed ? Shadow() : Shine());
	line(view, cell.left, cell.bottom, cell.right, cell.bottom, Shadow());
	line(view, cell.right, cell.top, cell.right, cell.bottom, Shadow());

	view->SetLowColor(face);
	if (!is_empty(label)) {
		view->SetHighColor(kText);
		view->DrawString(label, labelOrigin);
	}
	// An invalid indicator rectangle means that this column is not a sort key, and the cell is
	// finished.
	if (!indicator.IsValid())
		return;
	view->SetHighColor(SortKeyColor(firstKey));
	BPoint points[3];
	// The tip is rounded down to a whole pixel from the indicator's left edge, and points up for
	// ascending order and down for descending.
	float middle = indicator.left + std::floor(indicator.Width() / 2);
	if (ascending) {
		points[0] = BPoint(indicator.left, indicator.bottom);
		points[1] = BPoint(indicator.right, indicator.bottom);
		points[2] = BPoint(middle, indicator.top);
	} else {
		points[0] = BPoint(indicator.left, indicator.top);
		points[1] = BPoint(indicator.right, indicator.top);
		points[2] = BPoint(middle, indicator.bottom);
	}
	view->FillPolygon(points, 3);
}

// Carries the cells' top and bottom lines on from `left` to the end of the header. The face in
// between is not filled here.
void
ControlLook::DrawHeaderEnd(BView* view, BRect bounds, float left)
{
	line(view, left, bounds.top, bounds.right, bounds.top, Shine());
	line(view, left, bounds.bottom, bounds.right, bounds.bottom, Shadow());
}

// #pragma mark - menus

void
ControlLook::DrawMenuFrame(BView* view, BRect bounds, BRect update)
{
	// The fill covers just the area to be updated, but comes before the frame lines, which it
	// would otherwise wipe out where the two overlap.
	fill(view, update, MenuBackground());
	view->SetHighColor(kFrame);
	view->StrokeRect(bounds);
	BRect inner = bounds.InsetByCopy(1, 1);
	line(view, inner.left, inner.bottom, inner.left, inner.top, Shine());
	line(view, inner.left, inner.top, inner.right, inner.top, Shine());
	line(view, inner.right, inner.top, inner.right, inner.bottom, Shadow());
	line(view, inner.right, inner.bottom, inner.left, inner.bottom, Shadow());
}

void
ControlLook::DrawMenuEntry(BView* view, BRect frame, const char* label,
	const char* shortcut, float markWidth, float baseline,
	float shortcutRight, uint32 flags)
{
	// Here kPressed means that the entry is highlighted and kOn that it is checked. Disabled text
	// fades towards the background chosen here, so it stays readable on the highlight as well.
	rgb_color background = (flags & kPressed) != 0 ? MenuHighlight()
		: MenuBackground();
	fill(view, frame, background);
	view->SetLowColor(background);
	rgb_color text = disabled_flag(flags) ? Disabled(kText, background)
		: kText;
	if ((flags & kOn) != 0) {
		// A check in the mark column, centred on the entry's text line.
		float x = frame.left + 4;
		// With a frame from row 0 to 18 and its left side at 0, y is 9 and the check runs from (4,
		// 9) to (7, 12) to (13, 5). Its size is fixed, so markWidth has to leave more than 13
		// pixels or the label runs into it.
		float y = std::floor((frame.top + frame.bottom) / 2);
		view->SetHighColor(text);
		view->SetPenSize(2);
		view->StrokeLine(BPoint(x, y), BPoint(x + 3, y + 3));
		view->StrokeLine(BPoint(x + 3, y + 3), BPoint(x + 9, y - 4));
		view->SetPenSize(1);
	}
	view->SetHighColor(text);
	if (!is_empty(label))
		view->DrawString(label, BPoint(frame.left + markWidth, baseline));
	if (!is_empty(shortcut)) {
		// The shortcut is aligned by its right end: with shortcutRight at 150 and a width of 20 it
		// starts at 130. A long label is not shortened, so the menu has to be wide enough for
		// both.
		float width = view->StringWidth(shortcut);
		view->DrawString(shortcut, BPoint(shortcutRight - width, baseline));
	}
}

void
ControlLook::DrawMenuSeparator(BView* view, BRect frame)
{
	// A dark line with a light one directly below looks engraved. A frame from row 20 to 27 puts
	// them on rows 23 and 24, a pixel in from each side.
	float y = std::floor((frame.top + frame.bottom) / 2);
	line(view, frame.left + 1, y, frame.right - 1, y, Shadow());
	line(view, frame.left + 1, y + 1, frame.right - 1, y + 1, Shine());
}

// #pragma mark - the Open panel's pictures

void
ControlLook::DrawEntryIcon(BView* view, BRect box, EntryIcon icon,
	bool linkMark)
{
	// The offsets are fixed pixels counted from the sides of the box and are not scaled, so the
	// box must be large enough for them, and a larger one stretches the bodies but not the
	// details.
	switch (icon) {
		case kFolderIcon: {
			BRect tab(box.left, box.top + 1, box.left + 5, box.top + 3);
			BRect body(box.left, box.top + 3, box.right, box.bottom - 1);
			fill(view, tab, kFolderFace);
			// Uses the face colour that fill() has just left in the view. The outlines follow
			// after both fills, or the body would paint over the tab's lower edge.
			view->FillRect(body);
			view->SetHighColor(kFolderEdge);
			view->StrokeRect(tab);
			view->StrokeRect(body);
			break;
		}
		case kVolumeIcon: {
			BRect body(box.left, box.top + 3, box.right, box.bottom - 2);
			view->SetHighColor(kVolumeFace);
			view->FillRoundRect(body, 2, 2);
			view->SetHighColor(kVolumeEdge);
			view->StrokeRoundRect(body, 2, 2);
			view->StrokeLine(BPoint(box.right - 4, body.bottom - 3),
				BPoint(box.right - 3, body.bottom - 3));
			break;
		}
		case kFileIcon:
		case kBlankPageIcon: {
			// A page, with lines of text unless it is blank.
			BRect page(box.left + 2, box.top, box.right - 2, box.bottom);
			fill(view, page, kWhite);
			view->SetHighColor(kPageEdge);
			view->StrokeRect(page);
			if (icon == kFileIcon) {
				view->SetHighColor(kPageLines);
				// In a box of 16 pixels from 0 the page covers columns 2 to 13, and the lines fall
				// on rows 3, 5, 7, 9 and 11, two pixels in from each side. A page too low for a
				// line gets none.
				for (float y = page.top + 3; y <= page.bottom - 3; y += 2)
					view->StrokeLine(BPoint(page.left + 2, y),
						BPoint(page.right - 2, y));
			}
			break;
		}
	}
	if (linkMark) {
		// The link mark: a small arrow in the left-bottom corner.
		BRect mark(box.left, box.bottom - 5, box.left + 5, box.bottom);
		// Painted last because it covers part of the picture: a white square of 6 x 6 pixels with
		// its own frame.
		fill(view, mark, kWhite);
		view->SetHighColor(kText);
		view->StrokeRect(mark);
		view->StrokeLine(BPoint(mark.left + 2, mark.bottom - 2),
			BPoint(mark.right - 1, mark.top + 1));
	}
}

// #pragma mark - scroll bars and scroll views

namespace {

// The left and top edges of `frame` in `topLeft`, then the right and
// bottom ones in `bottomRight`, which so takes the two corners they share.
void
two_tone_edges(BView* view, BRect frame, rgb_color topLeft,
	rgb_color bottomRight)
{
	view->SetHighColor(topLeft);
	view->StrokeLine(frame.LeftBottom(), frame.LeftTop());
	view->StrokeLine(frame.LeftTop(), frame.RightTop());
	view->SetHighColor(bottomRight);
	view->StrokeLine(frame.RightTop(), frame.RightBottom());
	view->StrokeLine(frame.RightBottom(), frame.LeftBottom());
}

// A box raised (light top-left, dark bottom-right) or sunken.
void
scroll_bevel(BView* view, BRect frame, bool raised, rgb_color fill)
{
	// The parameter `fill` hides the helper function of that name here, which is why the rectangle
	// is filled through the view directly.
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(fill);
	view->FillRect(frame);
	two_tone_edges(view, frame,
		raised ? ControlLook::Shine() : ControlLook::Shadow(),
		raised ? ControlLook::Shadow() : ControlLook::Shine());
}

}  // namespace

void
ControlLook::DrawScrollTrough(BView* view, BRect frame, bool enabled)
{
	if (!frame.IsValid())
		return;
	view->SetDrawingMode(B_OP_COPY);
	// Disabling changes the trough's fill; the shadow lines keep their colour.
	view->SetHighColor(ControlLook::ScrollTrough(enabled));
	view->FillRect(frame);
	view->SetHighColor(ControlLook::Shadow());
	// A shadow along the top and left, as if the trough were sunken.
	view->StrokeLine(frame.LeftTop(), frame.RightTop());
	view->StrokeLine(frame.LeftTop(), frame.LeftBottom());
}

void
ControlLook::DrawScrollArrow(BView* view, BRect frame, ArrowDirection direction,
	bool enabled, bool pressed)
{
	if (!frame.IsValid())
		return;
	// A disabled arrow keeps the raised box even if `pressed` is set, so it does not seem to
	// react.
	scroll_bevel(view, frame, !(pressed && enabled), pressed && enabled
		? ControlLook::ScrollArrowPressed() : ControlLook::PanelBackground());

	// A triangle in the middle: its base a third of the box plus one, odd,
	// so the tip sits on a pixel centre.
	float size = std::min(frame.Width(), frame.Height()) + 1;
	// The base is odd, so `half` is a whole number and the triangle is symmetrical about its
	// centre. A box of 15 pixels gives 5 * 2 + 1 = 11 and a half of 5; tiny boxes get a base of 3.
	float base = std::max(3.0f, std::floor(size / 3) * 2 + 1);
	float half = (base - 1) / 2;
	float cx = std::floor((frame.left + frame.right) / 2);
	float cy = std::floor((frame.top + frame.bottom) / 2);
	BPoint points[3];
	switch (direction) {
		case kArrowUp:
			// The height is about half the base. With the centre at (7, 7) and a half of 5 the tip
			// is at (7, 3.5) and the base runs from (2, 9.5) to (12, 9.5). The other directions
			// mirror this or swap the axes.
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
ControlLook::DrawScrollThumb(BView* view, BRect frame, bool vertical)
{
	if (!frame.IsValid())
		return;
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(ControlLook::FrameColor());
	view->StrokeRect(frame);
	BRect inside = frame;
	inside.InsetBy(1, 1);
	// A thumb too thin for an inside is just its frame, and the grip lines are skipped as well.
	if (inside.IsValid())
		scroll_bevel(view, inside, true, ControlLook::PanelBackground());

	// Three grip lines across the middle when the thumb is long enough.
	float length = vertical ? frame.Height() + 1 : frame.Width() + 1;
	if (length < 14 || !inside.IsValid())
		return;
	float middle = vertical ? std::floor((frame.top + frame.bottom) / 2)
		: std::floor((frame.left + frame.right) / 2);
	// Lines sit three pixels apart around the middle, each a dark one followed by a light one. A
	// thumb on rows 0 to 19 has its middle at 9, dark lines at 6, 9 and 12 and light ones at 7, 10
	// and 13, so a thumb of 14 pixels still has room for them.
	for (int i = -1; i <= 1; i++) {
		float at = middle + 3 * i;
		if (vertical) {
			view->SetHighColor(ControlLook::Shadow());
			view->StrokeLine(BPoint(inside.left + 3, at),
				BPoint(inside.right - 3, at));
			view->SetHighColor(ControlLook::Shine());
			view->StrokeLine(BPoint(inside.left + 3, at + 1),
				BPoint(inside.right - 3, at + 1));
		} else {
			view->SetHighColor(ControlLook::Shadow());
			view->StrokeLine(BPoint(at, inside.top + 3),
				BPoint(at, inside.bottom - 3));
			view->SetHighColor(ControlLook::Shine());
			view->StrokeLine(BPoint(at + 1, inside.top + 3),
				BPoint(at + 1, inside.bottom - 3));
		}
	}
}

void
ControlLook::DrawScrollBorder(BView* view, BRect bounds, border_style border, bool highlighted)
{
	if (border == B_NO_BORDER || !bounds.IsValid())
		return;
	view->SetDrawingMode(B_OP_COPY);
	if (border == B_PLAIN_BORDER) {
		// With a plain border the single ring itself takes the focus colour; a fancy one keeps its
		// outer ring and colours the inner. The border's thickness stays the same, so gaining the
		// focus does not move the contents.
		view->SetHighColor(highlighted ? ControlLook::NavigationColor() : ControlLook::Shadow());
		view->StrokeRect(bounds);
		return;
	}
	// Fancy: two sunken rings, the inner one dark (or the focus colour).
	two_tone_edges(view, bounds, ControlLook::Shadow(), ControlLook::Shine());
	BRect inner = bounds;
	inner.InsetBy(1, 1);
	if (!inner.IsValid())
		return;
	if (highlighted) {
		view->SetHighColor(ControlLook::NavigationColor());
		view->StrokeRect(inner);
		return;
	}
	two_tone_edges(view, inner, ControlLook::FrameColor(),
		ControlLook::PanelBackground());
}

void
ControlLook::DrawScrollCorner(BView* view, BRect frame)
{
	if (!frame.IsValid())
		return;
	scroll_bevel(view, frame, true, ControlLook::PanelBackground());
}

void
ControlLook::DrawResizeCorner(BView* view, BRect frame)
{
	if (!frame.IsValid())
		return;
	// Paints the raised box first, as the ridges lie on its face.
	DrawScrollCorner(view, frame);
	// Three ridges, each a shadow line with a highlight line below it.
	float right = frame.right - 2;
	float bottom = frame.bottom - 2;
	for (float offset = 3; offset <= 9; offset += 3) {
		// Leaves out the ridges that would reach the bevel. A corner 15 pixels square has a
		// Width() of 14 and takes offsets 3, 6 and 9; one of 12 pixels stops after 6, because 9 +
		// 1 is more than 11 - 3.
		if (offset + 1 > frame.Width() - 3 || offset + 1 > frame.Height() - 3)
			break;
		view->SetHighColor(ControlLook::Shadow());
		// The ridges are diagonals that cut off the bottom-right corner. In a frame of (0, 0, 14,
		// 14) the first runs from (9, 12) to (12, 9), and its light line from (10, 12) to (12,
		// 10).
		view->StrokeLine(BPoint(right - offset, bottom),
			BPoint(right, bottom - offset));
		view->SetHighColor(ControlLook::Shine());
		view->StrokeLine(BPoint(right - offset + 1, bottom),
			BPoint(right, bottom - offset + 1));
	}
}


}  // namespace bekit
