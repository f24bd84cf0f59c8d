// TextLayout: a piece of UTF-8 text laid out in one font, on one line or
// wrapped at word boundaries within a width, for the text views and the
// text editor of the text controls.
//
// Pango breaks the lines and places the characters; the lines are stacked
// at whole-pixel steps: each line is LineHeight() = ceil(ascent) +
// ceil(descent) + ceil(leading) high and its baseline lies ceil(ascent)
// below its top, so text drawn from a layout sits on whole pixels and a
// single line has the same baseline as DrawString at top + ceil(ascent).
// Offsets are byte offsets into the text, always on character boundaries.
// Coordinates are relative to the layout's top-left corner.
//
// A layout may be used from any thread, one thread at a time. It is only
// laid out (and the text engine loaded, see TextEngine.h) when something
// is first asked of it; setting its text, font or width before costs
// nothing. Its size (CountLines, LineHeight, Ascent, Width, Height) is
// taken from the text metrics cache while the engine is not loaded, when
// an earlier process laid out the same text in the same font and width. It follows the engine onto a new font map by laying itself out
// again. Without the engine it has no lines and measures 0.
#pragma once

#include "TextFont.h"

#include <SupportDefs.h>

#include <memory>
#include <string>

typedef struct _PangoLayout PangoLayout;

namespace bekit {

class TextShaping;

class TextLayout {
public:
	struct Line {
		int32 start = 0;   // first byte
		int32 end = 0;     // one past the last byte, the line break included
		float top = 0;
		float baseline = 0;
		float width = 0;   // logical width of the line's text
	};

	explicit TextLayout(const TextFont& font = TextFont());
	~TextLayout();
	TextLayout(const TextLayout&) = delete;
	TextLayout& operator=(const TextLayout&) = delete;

	void SetFont(const TextFont& font);
	const TextFont& Font() const { return fFont; }
	// Invalid UTF-8 is stored with U+FFFD in place of the bad bytes.
	void SetText(const char* text, int32 length = -1);
	const std::string& Text() const { return fText; }
	// Wraps at word boundaries (inside a word too long for a line) within
	// `width` pixels; a negative width lays out one line per paragraph.
	void SetWrapWidth(float width);
	float WrapWidth() const { return fWrapWidth; }

	int32 CountLines() const;
	Line LineAt(int32 index) const;
	// The line that holds the byte offset (the last line for the end).
	int32 LineForOffset(int32 offset) const;
	float LineHeight() const;
	float Ascent() const;  // ceil(ascent): the baseline below a line's top
	// Width of the widest line, and height of all lines.
	float Width() const;
	float Height() const;

	// The character boundary nearest to `point`; points above the first
	// line or below the last go to that line, left or right of a line to
	// its start or end.
	int32 OffsetAt(TextPoint point) const;
	// Where the caret stands before the byte at `offset`: x, and the top of
	// its line.
	TextPoint CaretAt(int32 offset) const;
	// The boundary after / before `offset` (one character, not one byte).
	int32 NextOffset(int32 offset) const;
	int32 PreviousOffset(int32 offset) const;
	// Word boundaries around `offset`, for double clicks.
	void WordAt(int32 offset, int32* start, int32* end) const;

	// The pango layout, on the engine's font map of now (hold the engine's
	// lock while using it); null without the engine.
	PangoLayout* _Layout() const;

private:
	// What the cache keeps of a layout.
	struct Size {
		int32 lines = 0;
		float lineHeight = 0;
		float ascent = 0;
		float width = 0;
	};
	// The size from the cache while the engine is not loaded; otherwise
	// false, the engine's size kept for later processes (once per text,
	// font and width).
	bool _KeptSize(Size* size) const;
	// The engine's layout of the text as set now (the engine's lock held);
	// null without the engine.
	TextShaping* _Shaping() const;

	TextFont fFont;
	std::string fText;
	float fWrapWidth = -1;
	mutable std::unique_ptr<TextShaping> fShaping;
	mutable bool fApplied = false;
	mutable bool fSizeKept = false;
};

}  // namespace bekit
