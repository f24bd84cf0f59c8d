// TextBackend: the text engine itself (pango on fontconfig, FreeType and
// HarfBuzz), kept out of what a program loads until text must really be
// measured or drawn. It lives in a module of its own (bekit_text.so, built
// from every source of the layer that includes pango's or fontconfig's
// headers); TextEngine.h loads it and is what the rest of the layer calls.
// Every call below is made with TextEngine::Lock() held.
//
// The engine measures on pango's FreeType font map, on the plain font set
// when it can (see TextEngine.h), until the painting backend hands over
// its cairo font map (UsePaintingFonts, PaintBackend.h). A TextShaping is one text laid
// out by the engine, for TextLayout, which owns it and keeps the text.
//
// Internal to the layer; not for the program.
#pragma once

#include "TextFont.h"
#include "TextLayout.h"

#include <SupportDefs.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace bekit {

// The options an engine measures with (Options()); an engine built with
// others gives other answers.
inline constexpr char kTextEngineOptions[] = "bekit text engine 1: pango, FreeType"
	" font map until painting; glyph positions rounded to whole pixels; left to"
	" right; unhinted metrics; font metrics of language en";

// One text laid out in one font: what TextLayout asks, answered by the
// engine. Apply lays it out again; the text is the owner's (kept by
// reference, so it must be the same string object on every call).
class TextShaping {
public:
	virtual ~TextShaping() = default;

	virtual void Apply(const TextFont& font, const std::string& text, float wrapWidth) = 0;
	virtual int32 CountLines() = 0;
	virtual TextLayout::Line LineAt(int32 index) = 0;
	virtual int32 LineForOffset(int32 offset) = 0;
	virtual float LineHeight() = 0;
	virtual float Ascent() = 0;
	virtual float Width() = 0;
	virtual int32 OffsetAt(TextPoint point) = 0;
	virtual TextPoint CaretAt(int32 offset) = 0;
	virtual int32 NextOffset(int32 offset) = 0;
	virtual int32 PreviousOffset(int32 offset) = 0;
	virtual void WordAt(int32 offset, int32* start, int32* end) = 0;
	// The pango layout, on the engine's font map of now.
	virtual PangoLayout* Pango() = 0;
};

class TextBackend {
public:
	// The fonts text is measured with: the global fonts' faces alone, all
	// installed fonts, or the painting backend's map (all fonts).
	enum class FontSet { kPlain, kAll, kPainting };

	virtual ~TextBackend() = default;

	virtual FontSet Fonts() = 0;
	// Counts up from 1 at each change of font map.
	virtual uint64 Generation() = 0;

	// Ascent, descent and leading of the font.
	virtual TextMetrics Metrics(const TextFont& font) = 0;
	// Width of valid UTF-8 text laid out on one line.
	virtual float StringWidth(const TextFont& font, const std::string& text) = 0;
	// The style `style` of `family` as installed (compared without case,
	// the asked-for name given back), "" when there is none; a null style
	// picks the family's regular one.
	virtual std::string FindStyle(const char* family, const char* style) = 0;
	// The installed style of `family` nearest to the weight and slant.
	virtual std::string BestStyle(const char* family, bool bold, bool italic) = 0;
	// Whether the font's face is bold (semibold or heavier) and slanted.
	virtual void FaceOf(const TextFont& font, bool* bold, bool* italic) = 0;
	virtual std::unique_ptr<TextShaping> NewShaping() = 0;

	// For the painting backend's drawing of strings.
	virtual PangoContext* Context() = 0;
	// A new description (free it with pango_font_description_free).
	virtual PangoFontDescription* Describe(const TextFont& font) = 0;
	// Moves text onto the painting backend's font map (taking it), on a
	// context that `setUp` gives the painting's font options.
	virtual void UsePaintingFonts(PangoFontMap* map,
		const std::function<void(PangoContext*)>& setUp) = 0;

	// What a measure depends on beyond the fonts and libraries: the
	// context's options (kTextEngineOptions).
	virtual std::string Options() = 0;
	// The files of the engine's code: the module and the text libraries
	// it mapped.
	virtual std::vector<std::string> Libraries() = 0;
	// The plain font files' cache (PlainFontFiles.h) as this engine read
	// or wrote it at its start, "" when it used none.
	virtual std::string FontFilesKept() = 0;

	// For tests: starts again as a new process would (false, and nothing
	// done, once the painting backend's map is in use).
	virtual bool Restart() = 0;
};

}  // namespace bekit
