// entry_ref on bekit: the absolute host path is what identifies the entry;
// device and directory (st_dev and inode of the entry's folder) are filled
// from the file system when that folder exists, and are -1 otherwise.
#include <EntryRef.h>

#include <Entry.h>

#include "ListingShortcuts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The copy is malloc memory that the ref must free(). Null for a non-null text means that memory
// ran out.
char*
copy_string(const char* text)
{
	return text != nullptr ? strdup(text) : nullptr;
}

const dev_t kNoDevice = static_cast<dev_t>(-1);
const ino_t kNoNode = static_cast<ino_t>(-1);

}	// namespace

entry_ref::entry_ref()
	:
	device(kNoDevice),
	directory(kNoNode),
	name(nullptr),
	fPath(nullptr)
{
}

// A ref made from its parts carries no path: path() is null, and BEntry::SetTo and BFile::SetTo
// refuse it with B_BAD_VALUE.
entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
	:
	device(device),
	directory(directory),
	name(copy_string(name)),
	fPath(nullptr)
{
}

// Both strings are duplicated because each destructor frees its own; shared pointers would be
// freed twice.
entry_ref::entry_ref(const entry_ref& other)
	:
	device(other.device),
	directory(other.directory),
	name(copy_string(other.name)),
	fPath(copy_string(other.fPath))
{
}

entry_ref::~entry_ref()
{
	free(name);
	free(fPath);
}

entry_ref&
entry_ref::operator=(const entry_ref& other)
{
	if (this == &other)
		return *this;
	char* newName = copy_string(other.name);
	char* newPath = copy_string(other.fPath);
	free(name);
	free(fPath);
	name = newName;
	fPath = newPath;
	device = other.device;
	directory = other.directory;
	return *this;
}

bool
entry_ref::operator<(const entry_ref& other) const
{
	// The same order as operator== draws its lines: refs with a path by
	// the path (and after those without one), others by their three parts.
	if (fPath != nullptr || other.fPath != nullptr) {
		// With one path between the two, the ref lacking it comes first: true if that is this ref,
		// false if it is the other.
		if (fPath == nullptr || other.fPath == nullptr)
			return fPath == nullptr;
		return strcmp(fPath, other.fPath) < 0;
	}
	if (device != other.device)
		return device < other.device;
	if (directory != other.directory)
		return directory < other.directory;
	// A null name sorts before any other. Two null names give false, as a strict order needs for
	// equal elements.
	if (name == nullptr || other.name == nullptr)
		return name == nullptr && other.name != nullptr;
	return strcmp(name, other.name) < 0;
}

status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	if (path == nullptr || path[0] == '\0' || ref == nullptr)
		return B_BAD_VALUE;
	// Going through BEntry gives the ref a canonical path, with a link at its end not followed. If
	// the entry cannot be set, `ref` is left as it was.
	BEntry entry(path);
	if (entry.InitCheck() != B_OK)
		return entry.InitCheck();
	return entry.GetRef(ref);
}

bool
entry_ref::operator==(const entry_ref& other) const
{
	if (fPath != nullptr || other.fPath != nullptr) {
		// A ref with a path never equals one without, even when device, directory and name all
		// match.
		return fPath != nullptr && other.fPath != nullptr
			&& strcmp(fPath, other.fPath) == 0;
	}
	if (device != other.device || directory != other.directory)
		return false;
	if (name == nullptr || other.name == nullptr)
		return name == other.name;
	return strcmp(name, other.name) == 0;
}

status_t
entry_ref::set_name(const char* newName)
{
	// Copied before the old name is freed, so `newName` may be this ref's own name.
	char* copy = copy_string(newName);
	if (newName != nullptr && copy == nullptr)
		return B_NO_MEMORY;
	free(name);
	name = copy;

	// Keep the path in step: same folder, new leaf.
	if (fPath != nullptr) {
		// Without a leaf there is no path to keep, so the ref falls back to comparing by its
		// parts.
		if (name == nullptr) {
			free(fPath);
			fPath = nullptr;
		} else {
			std::string path(fPath);
			size_t slash = path.rfind('/');
			// For "/a/b" and the name "c", the slash is at 2, the folder is "/a" and the result
			// "/a/c". For "/b" the folder is empty and the result "/c". The folder stays the same,
			// so device and directory still hold.
			std::string folder = path.substr(0, slash);
			std::string newPath = folder + "/" + name;
			char* pathCopy = strdup(newPath.c_str());
			if (pathCopy == nullptr)
				return B_NO_MEMORY;
			free(fPath);
			fPath = pathCopy;
		}
	}
	return B_OK;
}

status_t
entry_ref::set_path(const char* path)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;

	std::string absolute;
	if (path[0] != '/') {
		std::string cwd(256, '\0');
		// ERANGE means the buffer is too small, so it grows to 512, 1024 and so on; any other
		// error ends the call.
		while (getcwd(cwd.data(), cwd.size()) == nullptr) {
			if (errno != ERANGE)
				return status_from_errno(errno);
			cwd.resize(cwd.size() * 2);
		}
		// Cuts off the unused zero bytes, which would otherwise sit between the folder and the
		// appended path.
		cwd.resize(strlen(cwd.c_str()));
		absolute = cwd;
		if (absolute.empty() || absolute.back() != '/')
			absolute += '/';
		absolute += path;
	} else
		absolute = path;

	// A trailing slash names the same entry; drop it so the leaf is the
	// entry's name.
	while (absolute.size() > 1 && absolute.back() == '/')
		absolute.pop_back();

	std::string leaf;
	std::string folder;
	if (absolute == "/") {
		leaf = "/";
		folder = "/";
	} else {
		// "/a/b" splits into folder "/a" and leaf "b". In "/b" the slash is at 0, so the folder is
		// "/" and not an empty string.
		size_t slash = absolute.rfind('/');
		leaf = absolute.substr(slash + 1);
		folder = slash == 0 ? std::string("/") : absolute.substr(0, slash);
	}

	// Done before device and directory change, so running out of memory leaves the whole ref as it
	// was.
	status_t status = _Assign(absolute.c_str(), leaf.c_str());
	if (status != B_OK)
		return status;

	struct stat folderStat;
	// stat follows links, so a folder reached through a link gives the real folder's numbers. A
	// missing folder is no error.
	if (stat(folder.c_str(), &folderStat) == 0 && S_ISDIR(folderStat.st_mode)) {
		device = folderStat.st_dev;
		directory = folderStat.st_ino;
	} else {
		device = kNoDevice;
		directory = kNoNode;
	}
	return B_OK;
}

status_t
entry_ref::_Assign(const char* path, const char* leaf)
{
	// Both copies must succeed before either old string is freed, so path and name change together
	// or not at all.
	char* newPath = strdup(path);
	char* newName = strdup(leaf);
	if (newPath == nullptr || newName == nullptr) {
		free(newPath);
		free(newName);
		return B_NO_MEMORY;
	}
	free(fPath);
	free(name);
	fPath = newPath;
	name = newName;
	return B_OK;
}

namespace bekit {

// Builds a ref from a folder's stat data that the caller already has, saving the stat call that
// set_path makes. `folderStat` must belong to `folder`, and `folder` must be absolute; neither is
// checked.
status_t
ListingShortcuts::SetRef(entry_ref* ref, const char* folder,
	const struct stat& folderStat, const char* leaf)
{
	if (ref == nullptr || folder == nullptr || leaf == nullptr
		|| leaf[0] == '\0')
		return B_BAD_VALUE;
	std::string path = folder;
	if (path.empty() || path.back() != '/')
		path += '/';
	path += leaf;
	status_t status = ref->_Assign(path.c_str(), leaf);
	if (status != B_OK)
		return status;
	ref->device = folderStat.st_dev;
	ref->directory = folderStat.st_ino;
	return B_OK;
}

}  // namespace bekit
