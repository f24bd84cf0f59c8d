// PangoTextShaping: one text laid out by the text module's engine on a
// pango layout (TextBackend.h), for TextLayout, which owns it, keeps the
// text and holds TextEngine::Lock() around every call.
//
// Pango breaks the lines and places the characters; the lines are stacked
// at whole-pixel steps (see TextLayout.h). The layout follows the engine
// onto a new font map by being made again from the text, the font and the
// width last applied.
//
// Part of the text module only.
#pragma once

#include "TextBackend.h"

#include <pango/pango.h>

namespace bekit {

class PangoTextEngine;

class PangoTextShaping final : public TextShaping {
public:
	explicit PangoTextShaping(PangoTextEngine& engine) : fEngine(engine) {}
	~PangoTextShaping() override;

	void Apply(const TextFont& font, const std::string& text, float wrapWidth) override;
	int32 CountLines() override;
	TextLayout::Line LineAt(int32 index) override;
	int32 LineForOffset(int32 offset) override;
	float LineHeight() override;
	float Ascent() override;
	float Width() override;
	int32 OffsetAt(TextPoint point) override;
	TextPoint CaretAt(int32 offset) override;
	int32 NextOffset(int32 offset) override;
	int32 PreviousOffset(int32 offset) override;
	void WordAt(int32 offset, int32* start, int32* end) override;
	PangoLayout* Pango() override;

private:
	// Font, text, width and line steps given to the pango layout.
	void _Set();
	int32 _Clamp(int32 offset) const;

	PangoTextEngine& fEngine;
	TextFont fFont;
	const std::string* fText = nullptr;
	float fWrapWidth = -1;
	PangoLayout* fLayout = nullptr;
	uint64 fGeneration = 0;
	float fAscent = 0;
	float fLineHeight = 0;
};

}  // namespace bekit
