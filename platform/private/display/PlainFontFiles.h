// PlainFontFiles: where the layer's own fonts (the faces of be_plain_font,
// be_bold_font and be_fixed_font) were last found, kept in the user's cache
// folder (UserCache.h: $XDG_CACHE_HOME/bekit/fonts), so that
// a later process can measure text in them without loading fontconfig's
// whole configuration (parsing its XML files is most of the time a short
// headless run spends on text).
//
// The files are found with the full configuration, as pango would pick
// them, and kept with stamps (modification time and size, or absence) of
// everything that could make the choice another: the configuration files
// and folders fontconfig read, the font folders it scanned, the user's own
// configuration and font folders (whether they exist or not) and the font
// files themselves. A kept choice is only given back when every stamp still
// holds and no user configuration or font folder has appeared since. With
// FONTCONFIG_FILE, FONTCONFIG_PATH or FONTCONFIG_SYSROOT set, nothing is
// kept or given back. The cache is an optimisation only: any failure to
// read or write it is silent.
#pragma once

#include <string>
#include <vector>

namespace bekit {

class PlainFontFiles {
public:
	struct Face {
		std::string family;
		std::string style;
		std::string file;

		bool operator==(const Face& other) const = default;
	};

	// The faces kept, when every stamp still holds; false otherwise.
	// `contents` (if given) receives the whole cache file read.
	static bool Read(std::vector<Face>* faces, std::string* contents = nullptr);
	// Keeps the faces, found by a configuration that read the files and
	// folders `read` (its configuration files, its font folders), with
	// their stamps; returns the cache file written ("" when none was).
	static std::string Write(const std::vector<Face>& faces,
		const std::vector<std::string>& read);
	// The cache file ("" when there is no cache folder).
	static std::string Path();
};

}  // namespace bekit
