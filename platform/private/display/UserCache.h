// UserCache: the layer's files in the user's cache folder
// ($XDG_CACHE_HOME/bekit, else ~/.cache/bekit): what a later process may
// reuse instead of finding it again (where the plain fonts are, the text
// metrics measured). A cache only: a file that is missing, unreadable or
// damaged costs one slower start, and any failure to write is silent.
//
// Files are written whole and atomically (a temporary file beside, mode
// 0600, renamed over the old one) in a folder of mode 0700, so a reader
// sees either the old file or the new one, never part of one, whichever
// processes write at once.
#pragma once

#include <cstddef>
#include <string>

namespace bekit {

class UserCache {
public:
	// The file `name` of the cache folder ("" without a cache folder:
	// neither XDG_CACHE_HOME nor HOME an absolute path).
	static std::string Path(const char* name);
	// An XDG folder: the variable when it names an absolute path, else the
	// folder under HOME ("" without one).
	static std::string XdgFolder(const char* variable, const char* underHome);
	static std::string Home();

	// The whole file, when it is a regular file of at most `limit` bytes.
	static bool Read(const std::string& path, size_t limit, std::string* contents);
	// Replaces the file (and makes its folders); false on any failure,
	// leaving the old file as it was.
	static bool Write(const std::string& path, const std::string& contents);
};

}  // namespace bekit
