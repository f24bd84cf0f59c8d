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
// A layout may be used from any thread, one thread at a time. It follows
// the text engine onto a new font map (see TextEngine.h) by laying itself
// out again.
#pragma once

#include "TextFont.h"

#include <SupportDefs.h>

#include <string>

typedef struct _PangoLayout PangoLayout;

namespace bekit {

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
	// lock while using it).
	PangoLayout* _Layout() const;

private:
	void _Update();
	// Font, text, width and line steps given to the pango layout.
	void _Apply() const;
	int32 _Clamp(int32 offset) const;

	TextFont fFont;
	std::string fText;
	float fWrapWidth = -1;
	mutable PangoLayout* fLayout = nullptr;
	mutable uint64 fGeneration = 0;
	mutable float fAscent = 0;
	mutable float fLineHeight = 0;
};

}  // namespace bekit
