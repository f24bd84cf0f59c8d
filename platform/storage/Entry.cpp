/*
 * Holds a canonical path and a status, and works out everything else about the entry from these
 * two. The SetTo variants lead to the one taking a path, which maps and canonicalises it; a
 * failure leaves the path empty and the error in fStatus. The file system is asked anew by Exists,
 * GetStat and Remove, so an entry can be validly set while nothing exists at its path.
 */
#include "Entry.h"

#include <Directory.h>
#include <Path.h>

#include "NodePath.h"
#include "WellKnownFolders.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

BEntry::BEntry()
	:
	fStatus(B_NO_INIT)
{
}

BEntry::BEntry(const char* path, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}

BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(dir, path, traverse);
}

BEntry::BEntry(const BEntry& other)
	:
	BStatable(),
	fPath(other.fPath),
	fStatus(other.fStatus)
{
}

BEntry::~BEntry() = default;

bool BEntry::Exists() const
{
	if (fStatus != B_OK)
		return false;
	struct stat st;
	// lstat does not follow links, so a link whose target is gone still counts as existing.
	return lstat(fPath.c_str(), &st) == 0;
}

status_t BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	if (path == nullptr || path[0] == '\0')
		return fStatus = B_BAD_VALUE;
	std::string canonical;
	status_t status = bekit::CanonicalEntryPath(
		bekit::MapWellKnownPath(path), traverse, &canonical);
	if (status != B_OK)
		return fStatus = status;
	fPath = canonical;
	return fStatus = B_OK;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	Unset();
	if (ref == nullptr || ref->path() == nullptr)
		return fStatus = B_BAD_VALUE;
	return SetTo(ref->path(), traverse);
}

status_t BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
	Unset();
	if (dir == nullptr || path == nullptr)
		return fStatus = B_BAD_VALUE;
	// An absolute path does not need the folder, so even an unset dir will do here; a null one has
	// already been refused.
	if (path[0] == '/')
		return SetTo(path, traverse);
	BEntry folder;
	status_t status = dir->GetEntry(&folder);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(bekit::JoinPath(folder.fPath, path).c_str(), traverse);
}

// Nothing is checked here. Equality compares path strings, so a path that is not canonical could
// make two entries for the same place unequal.
void BEntry::_SetToCanonical(const std::string& path)
{
	fPath = path;
	fStatus = B_OK;
}

void BEntry::Unset()
{
	fPath.clear();
	fStatus = B_NO_INIT;
}

status_t BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK) {
		path->Unset();
		return fStatus;
	}
	return path->SetTo(fPath.c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	// On an error the ref keeps its old contents, whereas GetPath unsets its target.
	if (fStatus != B_OK)
		return fStatus;
	return ref->set_path(fPath.c_str());
}

status_t BEntry::GetName(char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	std::string leaf = fPath == "/" ? "/" : bekit::LeafOf(fPath);
	// The closing NUL needs room too, so a leaf of exactly B_FILE_NAME_LENGTH bytes is already too
	// long.
	if (leaf.size() >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	memcpy(buffer, leaf.c_str(), leaf.size() + 1);
	return B_OK;
}

status_t BEntry::GetParent(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (fPath == "/")
		return B_ENTRY_NOT_FOUND;
	std::string parent = bekit::ParentOf(fPath);
	// The fields are set directly, without resolving the path again. On the error returns above,
	// the caller's entry is left untouched.
	entry->fPath = parent;
	entry->fStatus = B_OK;
	return B_OK;
}

status_t BEntry::GetParent(BDirectory* dir) const
{
	if (dir == nullptr)
		return B_BAD_VALUE;
	BEntry parent;
	status_t status = GetParent(&parent);
	if (status != B_OK)
		return status;
	return dir->SetTo(&parent);
}

status_t BEntry::GetStat(struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (lstat(fPath.c_str(), st) != 0)
		return status_from_errno(errno);
	return B_OK;
}

status_t BEntry::Remove()
{
	if (fStatus != B_OK)
		return fStatus;
	struct stat st;
	if (lstat(fPath.c_str(), &st) != 0)
		return status_from_errno(errno);
	// The type comes from lstat, so a link to a folder is unlinked and the folder itself stays.
	// The object remains set after the removal.
	int result = S_ISDIR(st.st_mode) ? rmdir(fPath.c_str()) : unlink(fPath.c_str());
	return result == 0 ? B_OK : status_from_errno(errno);
}

BEntry& BEntry::operator=(const BEntry& other)
{
	fPath = other.fPath;
	fStatus = other.fStatus;
	return *this;
}

bool BEntry::operator==(const BEntry& other) const
{
	// Two entries that are not set are equal whatever their error codes; a set one never equals
	// one that is not.
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	return fPath == other.fPath;
}

const char* BEntry::HostPath() const
{
	// The pointer refers to fPath's own storage, so it must not be used after the entry is set
	// again, unset, assigned to or destroyed.
	return fStatus == B_OK ? fPath.c_str() : nullptr;
}
