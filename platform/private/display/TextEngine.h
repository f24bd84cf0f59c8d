// The text engine as the layer sees it: one lock for all text, and the
// measures the views ask for, answered from the text metrics cache while
// the engine itself is not loaded.
//
// The engine (pango on fontconfig, FreeType and HarfBuzz: TextBackend.h)
// is a module, bekit_text.so, loaded the first time something must really
// be measured or laid out, or when the painting backend is loaded (which
// draws with it). Until then a height, a width or a family's style that an
// earlier process measured is taken from the cache (TextMetricsCache.h),
// which holds the engine's exact answers and is used only while the
// engine, its libraries, its fonts and its options are those that gave
// them. A question the cache cannot answer loads the engine; from then on
// every question goes to the engine, and what it answers on its FreeType
// font map is added to the cache, written when the process ends. So a
// program whose windows are never shown (a headless run) loads no text
// library at all once it has run once. Programs that show windows load the
// painting backend before they build their views (ApplyScreenTextScale)
// and measure on the engine directly.
//
// Fonts. Until anything is painted the engine measures on pango's FreeType
// font map, on the plain font set (the global fonts' three faces, where
// PlainFontFiles.h last found them) as long as the text is in them, on all
// installed fonts otherwise; once the painting backend is loaded, on its
// cairo font map. All three give the same widths, heights and line breaks
// for text the fonts cover (the layer checks it in its tests); only the
// boxes drawn for characters no font has may differ in width. Each change
// of font map is a new generation of the engine: layouts made on the old
// one are made again.
//
// The module cannot be loaded: "cannot load the text module PATH (nor
// PATH2): why" is said once on the standard error and text measures 0;
// painting, which needs it, fails with that reason (a window cannot show).
//
// Hold Lock() around any use of the engine, of a shaping it made, of its
// context and font descriptions, and of pango's drawing calls. Text
// drawing in two windows therefore takes turns.
//
// Internal to the layer; not for the program.
#pragma once

#include "TextBackend.h"
#include "TextFont.h"

#include <SupportDefs.h>

#include <memory>
#include <mutex>
#include <string>

namespace bekit {

class TextEngine {
public:
	using FontSet = TextBackend::FontSet;

	static std::unique_lock<std::recursive_mutex> Lock();
	// The engine, loaded on the first call; null when the module cannot be
	// loaded, with `error` (if given) saying why (the same on every call).
	// Call it with the lock held.
	static TextBackend* Backend(std::string* error = nullptr);

	// Each takes the lock itself.
	static TextMetrics Metrics(const TextFont& font);
	// Width of valid UTF-8 text (Sanitize) on one line.
	static float StringWidth(const TextFont& font, const std::string& text);
	// See TextBackend::FindStyle.
	static std::string FindStyle(const char* family, const char* style);
	static std::string BestStyle(const char* family, bool bold, bool italic);
	static void FaceOf(const TextFont& font, bool* bold, bool* italic);
	// A new shaping (null without the engine); call it with the lock held.
	static std::unique_ptr<TextShaping> NewShaping();
	// The cache's answer to `key` (TextMetricsCache.h), of `size` bytes
	// (any size for 0), while the engine is not loaded; false otherwise.
	// With the lock held.
	static bool Kept(const std::string& key, size_t size, std::string* value);
	// Whether the engine's answers are kept now: it is loaded and measures
	// as a later process's engine would before anything is painted.
	static bool Keeping();
	// Keeps the engine's answer to `key` (when Keeping()); the cache is
	// written when the process ends. With the lock held.
	static void Keep(const std::string& key, const std::string& value);
	// The engine's fonts (loads it).
	static FontSet Fonts();
	// Whether the engine has been loaded (it is never unloaded).
	static bool Loaded();

	// Valid UTF-8 of the first `length` bytes of `text` (all of it when
	// length < 0): invalid bytes become U+FFFD, a sequence cut at the end is
	// dropped. Needs no lock.
	static std::string Sanitize(const char* text, int32 length);

	// For tests: the engine starts again as a new process would (false, and
	// nothing done, once the painting backend's map is in use).
	static bool _Restart();
	// For tests: how many questions the cache answered.
	static uint64 _CacheAnswers();
};

}  // namespace bekit
