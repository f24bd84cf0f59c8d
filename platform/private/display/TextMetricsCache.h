// TextMetricsCache: what the text engine measured, kept in the user's cache
// folder (UserCache.h: $XDG_CACHE_HOME/bekit/text-metrics), so that a later
// process that asks the same answers them without loading the engine (a
// headless run lays out the same views with the same fonts every time).
//
// An entry is a question (a font's height, a text's width in a font, a
// family's style) and the engine's exact answer. The file also holds what
// the answers depend on, and is only used when all of it is still so: the
// engine's options, the stamps (path, size, modification time) of its
// module and of the text libraries it mapped (pango, HarfBuzz, FreeType,
// fontconfig, ...) and of the dynamic loader's cache, the variables that
// choose libraries or the locale, and the plain font files' cache it
// started from (PlainFontFiles.h, whose own stamps cover the font
// configuration, the font folders and the font files). Anything else
// (another engine, a library or font touched, a damaged file) makes the
// whole file unused: the engine measures for real and writes it anew.
//
// The file is read with every length checked against what is left and
// against fixed bounds (a damaged or hostile file is ignored, never
// trusted) and written whole and atomically; it holds at most kMaxEntries
// entries and kMaxBytes bytes, this process's answers first.
//
// Not locked: TextEngine holds its lock around every use.
#pragma once

#include "TextFont.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace bekit {

class TextMetricsCache {
public:
	static constexpr size_t kMaxEntries = 4096;
	static constexpr size_t kMaxBytes = 1 << 20;
	static constexpr size_t kMaxKey = 16384;
	static constexpr size_t kMaxValue = 256;

	// The cache file ("" without a cache folder).
	static std::string Path();
	// What the answers of an engine depend on, as kept and compared.
	static std::string Identity(const std::vector<std::string>& libraries,
		const std::string& options, const std::string& fontFiles);

	// Takes the entries of the file at `path` when its identity is the one
	// `options` and `fontFiles` (the plain font files' cache now) give with
	// the libraries it names; false, and no entries, otherwise.
	bool Load(const std::string& path, const std::string& options,
		const std::string& fontFiles);
	// Null when the question was not answered.
	const std::string* Find(const std::string& key) const;
	// An answer of this process (not kept beyond the bounds of a key or
	// value).
	void Add(const std::string& key, const std::string& value);
	// Whether anything was added since Load or Save.
	bool Dirty() const { return !fFresh.empty(); }
	// Writes this process's answers and those loaded, with the identity
	// of the engine that gave them.
	bool Save(const std::string& path, const std::vector<std::string>& libraries,
		const std::string& options, const std::string& fontFiles);
	size_t Count() const { return fEntries.size(); }

	// The questions.
	static std::string MetricsKey(const TextFont& font);
	static std::string WidthKey(const TextFont& font, const std::string& text);
	static std::string StyleKey(const char* family, const char* style);
	// A layout's lines, line height, ascent and width (TextLayout.h).
	static std::string LayoutKey(const TextFont& font, const std::string& text,
		float wrapWidth);

private:
	std::unordered_map<std::string, std::string> fEntries;
	std::vector<std::string> fFresh;
	std::vector<std::string> fLoaded;
	std::string fLoadedIdentity;
};

}  // namespace bekit
