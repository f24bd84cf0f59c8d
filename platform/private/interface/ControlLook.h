// ControlLook: the classic look of the controls, in one place.
//
// Every colour, bevel, border, mark and size that the controls draw with is
// here: the palette (the colour roles below) and the painter of controls,
// list rows, the column header, menus and the Open panel's rows; the scroll
// bars draw here too. The views themselves only
// decide what state they are in and ask ControlLook to draw it. The drawing functions draw into a view through
// its own drawing calls (inside the view's Draw), in the view's coordinates;
// they change the view's high and low colour, drawing mode and pen size, and
// leave them changed.
//
// Sizes follow from the font: h is the line height ceil(ascent) +
// ceil(descent) (13 for be_plain_font). Sizes below are BRect sizes
// (pixels - 1) where they say "height" or "width" of a frame, and pixel
// counts where they say "pixels".
//
// The look. Panels are grey 216, 216, 216. A button is a face of light grey
// in a dark frame with rounded corners, lit from the left-top (a white bevel
// inside the frame on the left and top, a grey one on the right and bottom);
// pressed, its face darkens and the bevel turns round. The default button
// has a second, darker frame ring. The keyboard focus is shown as a line of
// the navigation blue under the label. A disabled control draws its frame,
// face and text mixed half-way towards its background. A box border of the
// fancy style is etched: a grey line with a white one inside it, 2 pixels.
#pragma once

#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BView;

namespace bekit {

class ControlLook {
public:
	// State bits of the drawing functions.
	enum {
		kDisabled = 0x01,
		// Held down by the user (also: a menu field whose menu is open, a
		// header label held, the highlighted entry of a menu).
		kPressed = 0x02,
		kFocused = 0x04,   // draws the focus mark
		kDefault = 0x08,   // the window's default button
		// A radio button or check box that is on (also: a selected row, a
		// marked menu entry).
		kOn = 0x10,
		// A text field whose text is not valid: its label and its inner
		// frame in the invalid colour.
		kInvalid = 0x20,
	};

	// Alert icons (alert_type values).
	enum {
		kEmptyIcon = 0,
		kInfoIcon = 1,
		kIdeaIcon = 2,
		kWarningIcon = 3,
		kStopIcon = 4,
	};

	// Colours.
	static rgb_color PanelBackground();        // 216, 216, 216
	// The colour a control, box or label stands on when it is attached:
	// its parent's view colour made opaque, or the panel grey for a view
	// added to the window itself or to a parent with no background.
	static rgb_color BackgroundUnder(const BView* view);
	// Gives `view` that colour as its view and low colour.
	static void StandOnParent(BView* view);
	static rgb_color PanelText();              // black
	static rgb_color NavigationColor();        // the focus mark's blue
	static rgb_color ButtonFace();
	static rgb_color FrameColor();             // dark outline of controls
	static rgb_color DefaultRingColor();
	static rgb_color Shine();                  // white bevel
	static rgb_color Shadow();                 // grey bevel
	static rgb_color DocumentBackground();     // white (text fields, lists)
	static rgb_color AlertStripColor();        // the band behind an alert's icon
	static rgb_color TextSelectionColor();     // behind selected text
	static rgb_color CaretColor();             // black
	// Rows of lists (BListView, column lists, the Open panel): the
	// background of a selected row (178 grey) and the text of a row,
	// enabled (black) or not (128 grey).
	static rgb_color RowSelectionBackground();
	static rgb_color RowText(bool enabled);
	// Menus: the background of an open menu (the panel grey) and of its
	// highlighted entry (one tint darker, 1.3).
	static rgb_color MenuBackground();
	static rgb_color MenuHighlight();
	// Scroll bars: the trough (192 grey, 228 when the bar is disabled), an
	// arrow box held down (176 grey) and the arrow itself (black, 160 grey
	// when disabled).
	static rgb_color ScrollTrough(bool enabled);
	static rgb_color ScrollArrowPressed();
	static rgb_color ScrollArrow(bool enabled);
	// The column header: a label held down (the panel one tint darker,
	// 1.147), and the triangle of the first sort key (black) and of the
	// further ones (1.588).
	static rgb_color HeaderPressed();
	static rgb_color SortKeyColor(bool first);
	// `color` mixed towards `other` by `amount` (0: color, 1: other).
	static rgb_color Mix(rgb_color color, rgb_color other, float amount);
	// Darker (> 1) or lighter (< 1), as the classic tint factors: 1.0 leaves
	// the colour, 2.0 is black, 0.0 white.
	static rgb_color Tint(rgb_color color, float tint);
	// The colour a disabled control draws `color` with, on `background`.
	static rgb_color Disabled(rgb_color color, rgb_color background);

	// Sizes.
	// ceil(ascent) + ceil(descent) of the font.
	static float LineHeight(const BFont& font);
	// The smallest frame height of a button (BRect height): the line height
	// plus 5 pixels above and below for frame, bevel and padding.
	static float ButtonMinHeight(const BFont& font);
	// The smallest width (BRect width) that shows a button's label whole.
	static float ButtonPreferredWidth(const BFont& font, const char* label);
	// Radio buttons and check boxes: the mark's size in pixels, the gap
	// between mark and label, and the preferred frame size (BRect sizes).
	static float MarkSize(const BFont& font);
	static float MarkLabelGap();
	static void MarkControlPreferredSize(const BFont& font, const char* label,
		float* width, float* height);
	// Where the mark of a radio button or check box lies in its bounds.
	static BRect MarkFrame(BRect bounds, const BFont& font);
	// Where its label's baseline starts.
	static BPoint MarkLabelOrigin(BRect bounds, const BFont& font);
	// Thickness of a box border in pixels.
	static float BorderThickness(border_style border);
	// The area inside a box's border (and below its label).
	static BRect BoxInnerFrame(BRect bounds, border_style border,
		const BFont& font, bool hasLabel);
	// Baseline of one line of text centred vertically in `rect`.
	static float CenteredBaseline(BRect rect, const BFont& font);
	// Text fields (the editor of a text control): a sunken frame of two
	// rings around one line with a pixel of padding above and below it.
	// The smallest frame height (BRect height): the line height plus
	// 3 pixels above and below.
	static float TextFieldMinHeight(const BFont& font);
	// Thickness of the frame, each side, in pixels; the editor lies inside.
	static float TextFieldEdge();
	// Padding between the frame and the line, above and below, in pixels.
	static float TextFieldPadding();

	// Drawing. `background` is the colour the control stands on (its view
	// colour); `flags` combines the state bits above.
	static void DrawButton(BView* view, BRect bounds, const char* label,
		rgb_color background, uint32 flags);
	static void DrawRadioButton(BView* view, BRect bounds, const char* label,
		rgb_color background, uint32 flags);
	static void DrawCheckBox(BView* view, BRect bounds, const char* label,
		rgb_color background, uint32 flags);
	// Text of one line, left end of the baseline at `baseline`, in the
	// panel text colour (disabled: mixed towards `background`).
	static void DrawLabel(BView* view, const char* label, BPoint baseline,
		rgb_color background, uint32 flags);
	// The focus mark: a line under a label of `width` pixels whose baseline
	// starts at `baseline`.
	static void DrawFocusMark(BView* view, BPoint baseline, float width);
	// A box border around `bounds`, broken at the top for the label, which
	// is drawn there (nullptr or "": no label).
	static void DrawBox(BView* view, BRect bounds, border_style border,
		const char* label, rgb_color background);
	// The label's place in a box's top border: left end of the baseline.
	static BPoint BoxLabelOrigin(BRect bounds, const BFont& font);
	// The sunken frame of a text field along the edges of `frame`: the outer
	// ring lit from the right-bottom, the inner one dark on the left and top;
	// with kFocused the inner ring is the focus mark in the navigation
	// colour. The inside is left as it is.
	static void DrawTextFieldFrame(BView* view, BRect frame,
		rgb_color background, uint32 flags);
	// An alert icon filling `rect` (32 x 32 pixels is its own size).
	static void DrawAlertIcon(BView* view, BRect rect, int32 type);
	// The control of a menu field: a raised face in a dark frame, lit from
	// the left-top, with the shown text at `textOrigin` and the pop-up
	// marker, a triangle pointing down, across the top of `marker`. Open
	// (kPressed) the face darkens and the bevel turns round; disabled,
	// every colour is mixed towards the background.
	static void DrawPopUpControl(BView* view, BRect frame, const char* text,
		BPoint textOrigin, BRect marker, rgb_color background,
		uint32 flags);

	// Rows. Fills a row's frame with its background (the selection colour
	// when kOn is set, else the view colour; an unselected row only when
	// `complete`), makes that the low colour and leaves the high colour at
	// the row's text colour (kDisabled: the disabled one) and the drawing
	// mode at B_OP_COPY, for the row's own text.
	static void DrawRowBackground(BView* view, BRect frame, uint32 flags,
		bool complete);

	// The column header. A label's cell, raised (kPressed: held down and
	// sunken) with its label (empty: none) at `labelOrigin`, and, for a
	// sort key, its triangle in `indicator` (an invalid rect: none),
	// pointing up when `ascending`; `firstKey` picks its colour.
	static void DrawHeaderCell(BView* view, BRect cell, const char* label,
		BPoint labelOrigin, BRect indicator, bool ascending, bool firstKey,
		uint32 flags);
	// The raised empty cell after the last column, from x = left on.
	static void DrawHeaderEnd(BView* view, BRect bounds, float left);

	// Menus. The frame of an open menu (a dark outline, lit top-left and
	// shaded bottom-right) over its background, filling `update`.
	static void DrawMenuFrame(BView* view, BRect bounds, BRect update);
	// An entry: its background (highlighted with kPressed), a check mark in
	// the first `markWidth` pixels with kOn, the label from there and the
	// shortcut ending at `shortcutRight`, on the baseline; kDisabled greys
	// the text.
	static void DrawMenuEntry(BView* view, BRect frame, const char* label,
		const char* shortcut, float markWidth, float baseline,
		float shortcutRight, uint32 flags);
	// A separator: an etched line across the middle of `frame`.
	static void DrawMenuSeparator(BView* view, BRect frame);

	// The little pictures of the Open panel's rows, filling `box`.
	enum EntryIcon {
		kFolderIcon,
		kVolumeIcon,
		kFileIcon,
		kBlankPageIcon,  // a link that leads nowhere
	};
	static void DrawEntryIcon(BView* view, BRect box, EntryIcon icon,
		bool linkMark);

	// Scroll bars and scroll views, in the classic look: the bevelled arrow
	// boxes, the trough, the thumb, the border styles and the corner piece
	// between two bars. Each draws into the rectangle it is given (the
	// view's own coordinates) and leaves the view's high colour and drawing
	// mode as it set them; their background is PanelBackground().
	enum ArrowDirection { kArrowUp, kArrowDown, kArrowLeft, kArrowRight };
	static void DrawScrollTrough(BView* view, BRect frame, bool enabled);
	static void DrawScrollArrow(BView* view, BRect frame,
		ArrowDirection direction, bool enabled, bool pressed);
	static void DrawScrollThumb(BView* view, BRect frame, bool vertical);
	// The border of a view with these bounds: fancy (2 px, sunken), plain
	// (1 px) or none. With `highlighted` the inner line shows the focus.
	static void DrawScrollBorder(BView* view, BRect bounds,
		border_style border, bool highlighted);
	// The square between a vertical and a horizontal bar.
	static void DrawScrollCorner(BView* view, BRect frame);
	// The same square with three ridges across its lower right, as a grip.
	static void DrawResizeCorner(BView* view, BRect frame);
};

}  // namespace bekit
