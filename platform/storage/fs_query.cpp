// fs_query.h: a BQuery behind a DIR*.
#include <fs_query.h>

#include <Entry.h>
#include <Query.h>
#include <Volume.h>

#include "PosixStatus.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace {

// The address of `entry` is the key in sOpen, so the object must stay where it was allocated from
// open to close.
struct QueryDirectory {
	static const uint32 kMagic = 0x51525944;  // "QRYD"
	uint32 magic = kMagic;
	BQuery query;
	std::string path;  // of the last hit handed out
	struct dirent entry;
};

// The open queries by the dirent each hands out, so that a dirent that
// is not one of theirs is told apart without reading around it.
std::mutex sOpenLock;
std::map<const struct dirent*, QueryDirectory*> sOpen;

QueryDirectory* DirectoryOf(DIR* dir)
{
	QueryDirectory* directory = reinterpret_cast<QueryDirectory*>(dir);
	if (directory == nullptr || directory->magic != QueryDirectory::kMagic)
		return nullptr;
	return directory;
}

}  // namespace

extern "C" {

DIR* fs_open_query(dev_t device, const char* query, uint32 flags)
{
	// Other flag bits are accepted but have no effect here.
	if (query == nullptr || (flags & B_LIVE_QUERY) != 0) {
		errno = EINVAL;
		return nullptr;
	}
	BVolume volume(device);
	if (volume.InitCheck() != B_OK) {
		errno = ENODEV;
		return nullptr;
	}
	QueryDirectory* directory = new QueryDirectory;
	// Predicate and volume must both be set before Fetch; the first failure skips the remaining
	// steps.
	status_t status = directory->query.SetPredicate(query);
	if (status == B_OK)
		status = directory->query.SetVolume(&volume);
	if (status == B_OK)
		status = directory->query.Fetch();
	if (status != B_OK) {
		delete directory;
		bekit::FailWith(status);
		return nullptr;
	}
	// Registered only once Fetch has succeeded, so a failed open leaves no entry behind in the
	// map.
	std::lock_guard<std::mutex> lock(sOpenLock);
	sOpen[&directory->entry] = directory;
	return reinterpret_cast<DIR*>(directory);
}

int fs_close_query(DIR* dir)
{
	QueryDirectory* directory = DirectoryOf(dir);
	if (directory == nullptr)
		return bekit::FailWith(B_BAD_VALUE);
	{
		// Taken out of the map before the delete, so get_path_for_dirent cannot find a freed query
		// by its dirent.
		std::lock_guard<std::mutex> lock(sOpenLock);
		sOpen.erase(&directory->entry);
	}
	directory->magic = 0;
	delete directory;
	return 0;
}

struct dirent* fs_read_query(DIR* dir)
{
	QueryDirectory* directory = DirectoryOf(dir);
	if (directory == nullptr) {
		errno = EINVAL;
		return nullptr;
	}
	BEntry entry;
	status_t status = directory->query.GetNextEntry(&entry);
	if (status != B_OK) {
		if (status != B_ENTRY_NOT_FOUND)
			bekit::FailWith(status);
		return nullptr;
	}
	// The dirent has room for the last component only, so the whole path is kept here: "/a/b.txt"
	// gives the d_name "b.txt".
	directory->path = entry.HostPath();
	std::string leaf = directory->path.substr(directory->path.rfind('/') + 1);
	struct dirent& result = directory->entry;
	memset(&result, 0, sizeof(result));
	if (leaf.size() >= sizeof(result.d_name)) {
		errno = ENAMETOOLONG;
		return nullptr;
	}
	memcpy(result.d_name, leaf.c_str(), leaf.size() + 1);
	struct stat st;
	// The hit may have vanished since the query ran; it is still returned, with d_ino 0.
	result.d_ino = lstat(directory->path.c_str(), &st) == 0 ? st.st_ino : 0;
	result.d_reclen = sizeof(result);
	result.d_type = DT_UNKNOWN;
	return &result;
}

// Uses the dirent's address alone, never its contents, and returns the status directly instead of
// setting errno. The answer is the latest hit's path, even for a pointer kept from an earlier
// read.
status_t get_path_for_dirent(struct dirent* entry, char* buffer, size_t length)
{
	if (entry == nullptr || buffer == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> lock(sOpenLock);
	auto open = sOpen.find(entry);
	// An empty path means no hit has been read yet.
	if (open == sOpen.end() || open->second->path.empty())
		return B_BAD_VALUE;
	QueryDirectory* directory = open->second;
	// The NUL needs a byte too: a path of 10 characters takes a buffer of 11.
	if (directory->path.size() >= length)
		return B_NAME_TOO_LONG;
	memcpy(buffer, directory->path.c_str(), directory->path.size() + 1);
	return B_OK;
}

}  // extern "C"
