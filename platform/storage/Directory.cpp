#include "Directory.h"

#include <SymLink.h>

#include <unistd.h>

#include <Entry.h>
#include <EntryRef.h>
#include <File.h>

#include "NodePath.h"
#include "WellKnownFolders.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

BDirectory::BDirectory()
	:
	fDir(nullptr)
{
}

// Delegation sets fDir to null before SetTo() runs, which matters because SetTo() begins with
// Unset() and that reads fDir. A failure shows up only through InitCheck().
BDirectory::BDirectory(const char* path)
	:
	BDirectory()
{
	SetTo(path);
}

BDirectory::BDirectory(const entry_ref* ref)
	:
	BDirectory()
{
	SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry)
	:
	BDirectory()
{
	SetTo(entry);
}

// The copy gets its own binding to the same path but not the other object's stream, so its
// iteration starts from the beginning. An uninitialized source leaves the copy uninitialized.
BDirectory::BDirectory(const BDirectory& other)
	:
	BDirectory()
{
	if (other.InitCheck() == B_OK)
		SetTo(other.HostPath());
}

BDirectory& BDirectory::operator=(const BDirectory& other)
{
	if (this != &other) {
		if (other.InitCheck() == B_OK) {
			std::string path = other.HostPath();
			SetTo(path.c_str());
		} else
			Unset();
	}
	return *this;
}

BDirectory::~BDirectory()
{
	Unset();
}

void BDirectory::Unset()
{
	if (fDir != nullptr)
		closedir(fDir);
	// Clearing the pointer keeps a later Unset(), such as the destructor's, from closing the
	// stream twice.
	fDir = nullptr;
	BNode::Unset();
}

status_t BDirectory::SetTo(const char* path)
{
	Unset();
	if (path == nullptr || path[0] == '\0')
		return _SetStatus(B_BAD_VALUE);
	std::string canonical;
	status_t status = bekit::CanonicalEntryPath(bekit::MapWellKnownPath(path),
		true, &canonical);
	if (status != B_OK)
		return _SetStatus(status);
	struct stat st;
	// lstat() doesn't follow a final symbolic link, so a link still at the end of the canonical
	// path is refused as not a directory.
	if (lstat(canonical.c_str(), &st) != 0)
		return _SetStatus(status_from_errno(errno));
	if (!S_ISDIR(st.st_mode))
		return _SetStatus(B_NOT_A_DIRECTORY);
	_SetNode(canonical);
	return B_OK;
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == nullptr || ref->path() == nullptr)
		return _SetStatus(B_BAD_VALUE);
	return SetTo(ref->path());
}

status_t BDirectory::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == nullptr)
		return _SetStatus(B_BAD_VALUE);
	if (entry->InitCheck() != B_OK)
		return _SetStatus(entry->InitCheck());
	return SetTo(entry->HostPath());
}

status_t BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK) {
		entry->Unset();
		return InitCheck();
	}
	return entry->SetTo(HostPath());
}

bool BDirectory::IsRootDirectory() const
{
	return InitCheck() == B_OK && strcmp(HostPath(), "/") == 0;
}

// Only builds a path and doesn't check that it exists. An absolute result works even on an
// uninitialized directory; a relative one needs a base and otherwise gives B_NO_INIT.
status_t BDirectory::_Resolve(const char* path, std::string* hostPath) const
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;
	std::string mapped = bekit::MapWellKnownPath(path);
	if (mapped[0] == '/') {
		*hostPath = mapped;
		return B_OK;
	}
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	*hostPath = bekit::JoinPath(HostPath(), mapped);
	return B_OK;
}

status_t BDirectory::FindEntry(const char* path, BEntry* entry,
	bool traverse) const
{
	if (entry == nullptr || path == nullptr)
		return B_BAD_VALUE;
	entry->Unset();
	// An unset folder takes a relative path from the working folder.
	std::string hostPath;
	status_t status = InitCheck() == B_OK ? _Resolve(path, &hostPath)
		: (path[0] == '\0' ? B_BAD_VALUE : B_OK);
	if (status != B_OK)
		return status;
	if (InitCheck() != B_OK)
		hostPath = path;
	status = entry->SetTo(hostPath.c_str(), traverse);
	if (status != B_OK)
		return status;
	if (!entry->Exists()) {
		entry->Unset();
		return B_ENTRY_NOT_FOUND;
	}
	return B_OK;
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (fDir == nullptr) {
		fDir = opendir(HostPath());
		if (fDir == nullptr)
			return status_from_errno(errno);
	}
	for (;;) {
		errno = 0;
		struct dirent* item = readdir(fDir);
		if (item == nullptr)
			return errno != 0 ? status_from_errno(errno) : B_ENTRY_NOT_FOUND;
		if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
			continue;
		return entry->SetTo(bekit::JoinPath(HostPath(), item->d_name).c_str(),
			traverse);
	}
}

status_t BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	BEntry entry;
	status_t status = GetNextEntry(&entry);
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}

status_t BDirectory::Rewind()
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (fDir != nullptr)
		rewinddir(fDir);
	return B_OK;
}

int32 BDirectory::CountEntries() const
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	DIR* dir = opendir(HostPath());
	if (dir == nullptr)
		return status_from_errno(errno);
	int32 count = 0;
	while (struct dirent* item = readdir(dir)) {
		if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0)
			count++;
	}
	closedir(dir);
	return count;
}

// Makes the user's configuration folder (and what is missing above it)
// with owner-only access, as the folder's conventions ask.
static void MakeConfigHome()
{
	std::string config = bekit::ConfigHome();
	// Each pass cuts the path at the next slash: "/home/u/cfg" yields "/home", "/home/u", then the
	// whole string once find() returns npos. Existing folders make mkdir() fail harmlessly and
	// keep their permissions.
	for (size_t slash = 1; slash != std::string::npos;) {
		slash = config.find('/', slash + 1);
		std::string part = config.substr(0, slash);
		mkdir(part.c_str(), 0700);
	}
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
	std::string hostPath;
	status_t status = _Resolve(path, &hostPath);
	if (status != B_OK)
		return status;
	int result = mkdir(hostPath.c_str(), 0777);
	// ENOENT means a parent is missing. Only the configuration folder and its parents are made
	// before the single retry, so a missing folder deeper down still fails. The configuration
	// folder itself is excluded because MakeConfigHome() would create it and the retry would then
	// fail with EEXIST.
	if (result != 0 && errno == ENOENT
		&& bekit::PathIsInside(hostPath, bekit::ConfigHome())
		&& hostPath != bekit::ConfigHome()) {
		MakeConfigHome();
		result = mkdir(hostPath.c_str(), 0777);
	}
	if (result != 0)
		return status_from_errno(errno);
	if (dir != nullptr)
		return dir->SetTo(hostPath.c_str());
	return B_OK;
}

status_t BDirectory::CreateSymLink(const char* path, const char* linkToPath,
	BSymLink* link)
{
	if (link != nullptr)
		link->Unset();
	if (linkToPath == nullptr || linkToPath[0] == '\0')
		return B_BAD_VALUE;
	std::string hostPath;
	status_t status = _Resolve(path, &hostPath);
	if (status != B_OK)
		return status;
	if (symlink(linkToPath, hostPath.c_str()) != 0)
		return status_from_errno(errno);
	if (link != nullptr)
		return link->SetTo(hostPath.c_str());
	return B_OK;
}

status_t BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
	// A file given is left unset when nothing could be tried.
	if (file != nullptr)
		file->Unset();
	std::string hostPath;
	status_t status = _Resolve(path, &hostPath);
	if (status != B_OK)
		return status;
	uint32 mode = B_READ_WRITE | B_CREATE_FILE
		| (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
	BFile local;
	BFile* target = file != nullptr ? file : &local;
	return target->SetTo(hostPath.c_str(), mode);
}
