/*
 * Turns a directory_which constant into a host path by way of a fixed table of base folders and
 * suffixes. Both find_directory forms call FolderPath, which resolves the base and, when asked and
 * the row allows it, has MakeFolders create the folder. They differ in how they hand out the
 * result: in a BPath, or in a caller's buffer of limited length. TMPDIR and user-dirs.dirs are
 * read afresh when needed, so a change shows at the next call. The volume and device arguments
 * have no effect.
 */
#include "FindDirectory.h"

#include <Path.h>

#include "WellKnownFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// What a row's path is added to. A new value needs its own case in FolderPath, whose switch has no
// default and would leave the path as it was.
enum Base {
	kAbsolute,   // the path as it is
	kHome,
	kConfig,
	kData,
	kTemp,
	kDesktop,
	kNone,       // no counterpart on this host
};

struct Folder {
	directory_which which;
	Base base;
	// Null in kNone rows, and not used for kTemp and kDesktop.
	const char* path;  // below the base, or absolute
	// Where this is false, a request to create is passed over and the call still gives B_OK,
	// whether the folder exists or not.
	bool user;         // made when missing and asked to
};

// Searched from the top, and the first match counts. A constant without a row gives B_BAD_VALUE,
// one listed as kNone gives B_UNSUPPORTED.
const Folder kFolders[] = {
	{B_DESKTOP_DIRECTORY, kDesktop, "", true},
	{B_TRASH_DIRECTORY, kData, "/Trash/files", true},

	{B_BEOS_DIRECTORY, kAbsolute, "/usr", false},
	{B_BEOS_SYSTEM_DIRECTORY, kAbsolute, "/usr/lib", false},
	{B_BEOS_ADDONS_DIRECTORY, kAbsolute, "/usr/lib/bekit/add-ons", false},
	{B_BEOS_BOOT_DIRECTORY, kNone, nullptr, false},
	{B_BEOS_FONTS_DIRECTORY, kAbsolute, "/usr/share/fonts", false},
	{B_BEOS_LIB_DIRECTORY, kAbsolute, "/usr/lib", false},
	{B_BEOS_SERVERS_DIRECTORY, kNone, nullptr, false},
	{B_BEOS_APPS_DIRECTORY, kAbsolute, "/usr/bin", false},
	{B_BEOS_BIN_DIRECTORY, kAbsolute, "/usr/bin", false},
	{B_BEOS_ETC_DIRECTORY, kAbsolute, "/etc", false},
	{B_BEOS_DOCUMENTATION_DIRECTORY, kAbsolute, "/usr/share/doc", false},
	{B_BEOS_PREFERENCES_DIRECTORY, kAbsolute, "/usr/bin", false},
	{B_BEOS_TRANSLATORS_DIRECTORY, kAbsolute, "/usr/lib/bekit/translators", false},
	{B_BEOS_MEDIA_NODES_DIRECTORY, kAbsolute, "/usr/lib/bekit/media", false},
	{B_BEOS_SOUNDS_DIRECTORY, kAbsolute, "/usr/share/sounds", false},

	{B_COMMON_DIRECTORY, kAbsolute, "/usr/local", false},
	{B_COMMON_SYSTEM_DIRECTORY, kAbsolute, "/usr/local/lib", false},
	{B_COMMON_ADDONS_DIRECTORY, kAbsolute, "/usr/local/lib/bekit/add-ons", false},
	{B_COMMON_BOOT_DIRECTORY, kNone, nullptr, false},
	{B_COMMON_FONTS_DIRECTORY, kAbsolute, "/usr/local/share/fonts", false},
	{B_COMMON_LIB_DIRECTORY, kAbsolute, "/usr/local/lib", false},
	{B_COMMON_SERVERS_DIRECTORY, kNone, nullptr, false},
	{B_COMMON_BIN_DIRECTORY, kAbsolute, "/usr/local/bin", false},
	{B_COMMON_ETC_DIRECTORY, kAbsolute, "/etc", false},
	{B_COMMON_DOCUMENTATION_DIRECTORY, kAbsolute, "/usr/local/share/doc", false},
	{B_COMMON_SETTINGS_DIRECTORY, kAbsolute, "/etc", false},
	{B_COMMON_DEVELOP_DIRECTORY, kAbsolute, "/usr/include", false},
	{B_COMMON_LOG_DIRECTORY, kAbsolute, "/var/log", false},
	{B_COMMON_SPOOL_DIRECTORY, kAbsolute, "/var/spool", false},
	{B_COMMON_TEMP_DIRECTORY, kTemp, "", false},
	{B_COMMON_VAR_DIRECTORY, kAbsolute, "/var", false},
	{B_COMMON_TRANSLATORS_DIRECTORY, kAbsolute, "/usr/local/lib/bekit/translators",
		false},
	{B_COMMON_MEDIA_NODES_DIRECTORY, kAbsolute, "/usr/local/lib/bekit/media",
		false},
	{B_COMMON_SOUNDS_DIRECTORY, kAbsolute, "/usr/local/share/sounds", false},

	{B_USER_DIRECTORY, kHome, "", true},
	{B_USER_CONFIG_DIRECTORY, kConfig, "", true},
	{B_USER_ADDONS_DIRECTORY, kData, "/bekit/add-ons", true},
	{B_USER_BOOT_DIRECTORY, kConfig, "/autostart", true},
	{B_USER_FONTS_DIRECTORY, kData, "/fonts", true},
	{B_USER_LIB_DIRECTORY, kHome, "/.local/lib", true},
	{B_USER_SETTINGS_DIRECTORY, kConfig, "", true},
	{B_USER_DESKBAR_DIRECTORY, kData, "/applications", true},
	{B_USER_TRANSLATORS_DIRECTORY, kData, "/bekit/translators", true},
	{B_USER_MEDIA_NODES_DIRECTORY, kData, "/bekit/media", true},
	{B_USER_SOUNDS_DIRECTORY, kData, "/sounds", true},

	{B_APPS_DIRECTORY, kAbsolute, "/usr/bin", false},
	{B_PREFERENCES_DIRECTORY, kAbsolute, "/usr/bin", false},
	{B_UTILITIES_DIRECTORY, kAbsolute, "/usr/bin", false},
};

// XDG_DESKTOP_DIR from user-dirs.dirs ("$HOME/..." or an absolute path),
// else ~/Desktop.
std::string DesktopFolder()
{
	std::string home = bekit::HomeFolder();
	// If the file is missing the loop never runs and the default below applies.
	std::ifstream in(bekit::ConfigHome() + "/user-dirs.dirs");
	std::string line;
	const std::string key = "XDG_DESKTOP_DIR=\"";
	while (std::getline(in, line)) {
		// An empty line already fails the comparison, so back() is never called on an empty
		// string.
		if (line.compare(0, key.size(), key) != 0 || line.back() != '"')
			continue;
		// The key has 17 characters. A line that goes on with $HOME/Work and a closing quote has
		// 28, so 28 - 17 - 1 = 10 characters remain: $HOME/Work. With the home folder /home/u this
		// becomes /home/u/Work.
		std::string value = line.substr(key.size(), line.size() - key.size() - 1);
		if (value.compare(0, 5, "$HOME") == 0)
			value = (home == "/" ? "" : home) + value.substr(5);
		// A value that is relative, empty or has a quote inside is passed over, and the search
		// goes on with the next line.
		if (!value.empty() && value[0] == '/' && value.find('"') == std::string::npos)
			return value;
	}
	return (home == "/" ? "" : home) + "/Desktop";
}

std::string TempFolder()
{
	const char* temp = getenv("TMPDIR");
	// A relative TMPDIR is ignored, since its meaning would change with the working folder.
	return temp != nullptr && temp[0] == '/' ? temp : "/tmp";
}

// Makes `folder` and what is missing above it, owner-only.
status_t MakeFolders(const std::string& folder)
{
	// For "/a/b/c" the slash found is at 2, then 4, then none, which makes "/a", "/a/b" and last
	// the whole path. The search starts past the leading slash, so no empty part is tried.
	for (size_t slash = 1; slash != std::string::npos;) {
		slash = folder.find('/', slash + 1);
		std::string part = folder.substr(0, slash);
		// EEXIST is fine for the parts already there, and also when another process makes one at
		// the same moment.
		if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
			return status_from_errno(errno);
	}
	struct stat st;
	// EEXIST does not tell a folder from a file, so the type is checked at the end. stat follows
	// links, so a link to a folder passes.
	if (stat(folder.c_str(), &st) != 0)
		return status_from_errno(errno);
	return S_ISDIR(st.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}

status_t FolderPath(directory_which which, bool create, std::string* path)
{
	for (const Folder& folder : kFolders) {
		if (folder.which != which)
			continue;
		switch (folder.base) {
			case kAbsolute: *path = folder.path; break;
			case kHome: *path = bekit::HomeFolder() + folder.path; break;
			case kConfig: *path = bekit::ConfigHome() + folder.path; break;
			case kData: *path = bekit::DataHome() + folder.path; break;
			case kTemp: *path = TempFolder(); break;
			case kDesktop: *path = DesktopFolder(); break;
			case kNone: return B_UNSUPPORTED;
		}
		// A home folder of "/" plus "/.local/lib" gives "//.local/lib"; dropping one slash makes
		// it "/.local/lib".
		if (path->size() > 1 && path->compare(0, 2, "//") == 0)
			path->erase(0, 1);
		if (create && folder.user)
			return MakeFolders(*path);
		// The path is given without a check that anything exists there.
		return B_OK;
	}
	return B_BAD_VALUE;
}

}  // namespace

status_t find_directory(directory_which which, BPath* path, bool create,
	BVolume*)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	std::string folder;
	status_t status = FolderPath(which, create, &folder);
	if (status != B_OK)
		return status;
	return path->SetTo(folder.c_str());
}

status_t find_directory(directory_which which, dev_t, bool create, char* path,
	int32 length)
{
	if (path == nullptr || length <= 0)
		return B_BAD_VALUE;
	std::string folder;
	status_t status = FolderPath(which, create, &folder);
	if (status != B_OK)
		return status;
	// The length includes the terminating zero: "/tmp" needs 5 bytes, and 4 gives B_NAME_TOO_LONG
	// with the buffer untouched. A folder made on request stays even then.
	if (folder.size() >= static_cast<size_t>(length))
		return B_NAME_TOO_LONG;
	memcpy(path, folder.c_str(), folder.size() + 1);
	return B_OK;
}
