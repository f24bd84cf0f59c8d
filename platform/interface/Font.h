// BFont: a family, a style and a size, and the measurements of text set in
// it. Sizes are in pixels: be_plain_font is "DejaVu Sans" in its "Book"
// style at 10 px (the pango description "DejaVu Sans 10px").
//
// Text scale. On a screen whose text resolution is set above 96 dpi
// (Xft.dpi, see ScreenDpi.h) the three global fonts are that much larger:
// 10 px x dpi / 96 (20 px at 192 dpi), and so is every size derived from
// them (control heights, rows, menus). The scale is decided once, the
// first time the screen is asked about: a program that will show windows
// calls bekit::ApplyScreenTextScale before it builds their views; at the
// latest the first BWindow::Show decides it. Fonts copied before that, and
// views built before it, keep 10 px. Making a window asks nothing of the
// screen, so a program whose windows are never shown (a headless run)
// never reaches the X server. At 96 dpi, with the offscreen display
// (tests) and without a display nothing changes.
//
// Text is measured with pango through the layer's one shared font map (see
// TextEngine.h), with unhinted metrics, so widths and heights are the same
// on every machine with the same fonts and are exactly what the Painter
// draws. A BFont is plain data; copying one is cheap and nothing is loaded
// until text is measured: the text engine is a module loaded on first need,
// and a measure that an earlier process made with the same engine, fonts
// and libraries is answered from a cache without loading it.
#pragma once

#include <SupportDefs.h>

#define B_FONT_FAMILY_LENGTH 63
#define B_FONT_STYLE_LENGTH 63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

// Faces: the style of a font as bits.
enum {
	B_ITALIC_FACE = 0x0001,
	B_BOLD_FACE = 0x0020,
	B_REGULAR_FACE = 0x0040,
};

// Where a text too wide for its place loses characters to an ellipsis
// (BStringView::SetTruncation); B_TRUNCATE_SMART is taken as the middle.
enum {
	B_TRUNCATE_END = 0,
	B_TRUNCATE_BEGINNING = 1,
	B_TRUNCATE_MIDDLE = 2,
	B_TRUNCATE_SMART = 3,
};
// A text that is never shortened: it is cut off where its place ends.
inline constexpr uint32 B_NO_TRUNCATION = ~0u;

// Which parts of a font BView::SetFont takes.
enum {
	B_FONT_FAMILY_AND_STYLE = 0x0001,
	B_FONT_SIZE = 0x0002,
	B_FONT_ALL = 0x00ff,
};

struct font_height {
	float ascent;
	float descent;
	float leading;
};

class BFont {
public:
	// A copy of be_plain_font.
	BFont();
	BFont(const BFont& font) = default;
	explicit BFont(const BFont* font);
	BFont& operator=(const BFont& font) = default;

	// B_NAME_NOT_FOUND, and the font unchanged, when the family (or the
	// style of that family) is not installed. A null style picks the
	// family's regular style ("Book", "Regular", "Roman" or "Medium").
	status_t SetFamilyAndStyle(const char* family, const char* style);
	void GetFamilyAndStyle(font_family* family, font_style* style) const;
	const char* Family() const { return fFamily; }
	const char* Style() const { return fStyle; }

	// Picks the family's style with these faces (bold, italic, regular).
	void SetFace(uint16 face);
	uint16 Face() const;

	// In pixels; sizes below 1 are taken as 1, above 10000 as 10000.
	void SetSize(float size);
	float Size() const { return fSize; }

	// Width of the first `length` bytes (all of them for a negative length)
	// of UTF-8 text laid out on one line; a character cut by `length` does
	// not count, invalid bytes count as U+FFFD.
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetStringWidths(const char* strings[], const int32 lengths[],
		int32 count, float widths[]) const;
	// Ascent and descent of the font, and the leading that the font adds
	// between lines; line height is their sum.
	void GetHeight(font_height* height) const;

	bool operator==(const BFont& other) const;
	bool operator!=(const BFont& other) const { return !(*this == other); }

	void PrintToStream() const;

private:
	// Constant-initialised, so the global fonts are there before any static
	// constructor can ask for them.
	constexpr BFont(const char* family, const char* style, float size)
		: fFamily{}, fStyle{}, fSize(size)
	{
		for (int i = 0; family[i] != '\0' && i < B_FONT_FAMILY_LENGTH; i++)
			fFamily[i] = family[i];
		for (int i = 0; style[i] != '\0' && i < B_FONT_STYLE_LENGTH; i++)
			fStyle[i] = style[i];
	}
	friend struct BFontGlobals;

	font_family fFamily;
	font_style fStyle;
	float fSize;
};

namespace bekit {
// Scales the global fonts for the screen's text resolution, the first
// time only (see the top of this file); returns the scale (1 at 96 dpi).
// Being the call of a program that will show windows, it also loads the
// painting backend, so that text is measured from then on with the fonts
// it is drawn with (see TextEngine.h).
float ApplyScreenTextScale();
// The scale in force: 1 until ApplyScreenTextScale found another.
float TextScale();
// For tests: sets the global fonts' scale (and marks it decided).
void _SetTextScale(float scale);
}  // namespace bekit

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;
