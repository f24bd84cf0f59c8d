// The text engine: the one pango font map and context of the process.
//
// Pango's cairo font maps are not safe to share between threads, and the
// default one is made per thread, which would load and cache every font
// once per window thread. bekit keeps one font map and one context for the
// whole process instead and serialises every pango call on one lock: hold
// TextEngine::Lock() around any use of the context, of a layout made from
// it, of font descriptions handed out here and of pango_cairo_show_layout.
// Text drawing in two windows therefore takes turns; measuring and drawing
// see exactly the same fonts and metrics.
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

#include <pango/pangocairo.h>

#include <mutex>
#include <string>

namespace bekit {

class TextEngine {
public:
	static std::unique_lock<std::recursive_mutex> Lock();
	// Both need the lock held.
	static PangoContext* Context();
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
};

}  // namespace bekit
