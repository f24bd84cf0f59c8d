/*
 * Translates path constants under /boot/home into host paths by working on the text alone; the
 * paths themselves are not looked up on disk. MapWellKnownPath tests its argument against two
 * fixed prefixes with PathIsInside, and Rebase then swaps the matched prefix for the folder that
 * ConfigHome or HomeFolder works out at that moment. The XDG lookups fall back on JoinHome, which
 * builds on HomeFolder.
 */
#include "WellKnownFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace bekit {

static const char kBootHome[] = "/boot/home";
static const char kBootSettings[] = "/boot/home/config/settings";

static bool IsAbsolute(const char* value)
{
	return value != nullptr && value[0] == '/';
}

std::string HomeFolder()
{
	const char* home = getenv("HOME");
	if (IsAbsolute(home))
		return home;
	// The strings of the passwd entry live in this buffer, so pw_dir must be copied into the
	// returned string before the buffer goes away. An entry too big for it makes getpwuid_r fail,
	// and the result is "/".
	std::vector<char> buffer(16384);
	struct passwd entry;
	struct passwd* result = nullptr;
	if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0
		&& result != nullptr && IsAbsolute(result->pw_dir))
		return result->pw_dir;
	return "/";
}

static std::string JoinHome(const char* tail)
{
	std::string home = HomeFolder();
	// Every tail starts with a slash, so one at the end of home is dropped: "/home/u/" gives
	// "/home/u/.config".
	if (home.size() > 1 && home.back() == '/')
		home.pop_back();
	return home == "/" ? std::string(tail) : home + tail;
}

std::string ConfigHome()
{
	const char* config = getenv("XDG_CONFIG_HOME");
	if (IsAbsolute(config))
		return config;
	return JoinHome("/.config");
}

std::string DataHome()
{
	const char* data = getenv("XDG_DATA_HOME");
	if (IsAbsolute(data))
		return data;
	return JoinHome("/.local/share");
}

bool PathIsInside(const std::string& path, const std::string& folder)
{
	if (folder == "/")
		return !path.empty() && path[0] == '/';
	if (path.compare(0, folder.size(), folder) != 0)
		return false;
	// For "/boot/homework" the byte at index 10 is 'w', not a slash, so it is outside
	// "/boot/home".
	return path.size() == folder.size() || path[folder.size()] == '/';
}

// Replaces the leading `prefix` of `path` by `base`; the rest, with its
// leading slash, is kept as it is.
static std::string Rebase(const std::string& path, size_t prefixLength,
	std::string base)
{
	std::string rest = path.substr(prefixLength);
	if (base.size() > 1 && base.back() == '/' && !rest.empty())
		base.pop_back();
	if (base == "/" && !rest.empty())
		return rest;
	return base + rest;
}

std::string MapWellKnownPath(const std::string& path)
{
	// The settings folder lies inside /boot/home, so it must be tested first; otherwise its paths
	// would land in $HOME/config/settings.
	if (PathIsInside(path, kBootSettings))
		return Rebase(path, sizeof(kBootSettings) - 1, ConfigHome());
	if (PathIsInside(path, kBootHome))
		return Rebase(path, sizeof(kBootHome) - 1, HomeFolder());
	return path;
}

}  // namespace bekit
