// The text engine: the one pango font map and context of the process.
//
// Pango's font maps are not safe to share between threads, and the default
// one is made per thread, which would load and cache every font once per
// window thread. bekit keeps one font map and one context for the whole
// process instead and serialises every pango call on one lock: hold
// TextEngine::Lock() around any use of the context, of a layout made from
// it, of font descriptions handed out here and of pango's drawing calls.
// Text drawing in two windows therefore takes turns.
//
// Two font maps, one at a time. Until anything is painted, text is measured
// on pango's FreeType font map, which needs neither cairo nor a display: a
// program whose windows are never shown lays its views out on it. That map
// starts on the plain font set when it can: a fontconfig configuration of
// the engine's own holding only the files of the global fonts' faces, where
// the full configuration last found them (PlainFontFiles.h), which spares
// the parsing of fontconfig's whole configuration. Text in another font, or
// with a character its face lacks (Cover), moves the engine to all fonts
// before it is measured, so every measure is the one all fonts give. The
// painting backend (PaintBackend.h), once loaded, hands over pango's cairo
// font map, and from then on text is measured and drawn on the very same
// fonts. Both give the same widths, heights and line breaks for text the
// fonts cover (the layer checks it in its tests); only the boxes drawn for
// characters no font has may differ in width. Each change of font map is a
// new Generation(): layouts made on the old one are made again.
//
// The context has fixed font options: grey antialiasing, slight hinting,
// unhinted metrics and unrounded glyph positions. Widths are thus the
// font's own advances, the same on every machine that has the same fonts
// (fonts-dejavu-core), whatever its fontconfig settings for the screen.
//
// Internal to the layer (it includes pango); not for the program.
#pragma once

#include "TextFont.h"

#include <SupportDefs.h>

#include <pango/pango.h>

#include <mutex>
#include <string>

namespace bekit {

class TextEngine {
public:
	static std::unique_lock<std::recursive_mutex> Lock();
	// Both need the lock held.
	static PangoContext* Context();
	// Which font map the context is on (counts up from 1).
	static uint64 Generation();

	// The fonts text is measured with: the global fonts' faces alone, all
	// installed fonts, or the painting backend's map (all fonts).
	enum class FontSet { kPlain, kAll, kPainting };
	static FontSet Fonts();
	// Makes sure `text` in `font` is measured as it would be on all fonts:
	// leaves the plain set for all fonts when the font is not one of its
	// faces or the face lacks a character of the text. Call it (under the
	// lock) before laying text out.
	static void Cover(const std::string& text, const TextFont& font);
	// Leaves the plain set for all fonts (for choices among all installed
	// faces).
	static void UseAllFonts();
	// A new description of the font (free it with
	// pango_font_description_free).
	static PangoFontDescription* Describe(const TextFont& font);
	// The font's ascent, descent and leading (kept once measured; takes
	// the lock itself).
	static TextMetrics Metrics(const TextFont& font);

	// Valid UTF-8 of the first `length` bytes of `text` (all of it when
	// length < 0): invalid bytes become U+FFFD, a sequence cut at the end is
	// dropped. Needs no lock.
	static std::string Sanitize(const char* text, int32 length);
	// Whether a family and style exist (under the lock).
	static bool HasFamily(const char* family);
	static bool HasStyle(const char* family, const char* style);

	// Moves text onto another font map, with a context made from it and set
	// up by its owner (the painting backend's); takes both references and
	// the lock.
	static void _UseFontMap(PangoFontMap* map, PangoContext* context);
	// For tests: starts again as a new process would (false, and nothing
	// done, once the painting backend's map is in use).
	static bool _Restart();
};

}  // namespace bekit
