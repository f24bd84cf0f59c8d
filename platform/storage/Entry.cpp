/*
 * Keeps one canonical host path and runs file system calls on it. The SetTo forms for refs and
 * folders end in the path form, which maps well-known folders and canonicalises. fPath is usable
 * just when fStatus is B_OK, and the operations test that before touching the disk. Nothing is
 * held open, so an entry may vanish between two calls. Rename and MoveTo work out a target and
 * leave the move to _MoveTo, which updates the object only after the disk has changed.
 */
#include "Entry.h"

#include <Directory.h>
#include <Path.h>

#include "NodePath.h"
#include "WellKnownFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
	// The result is dropped here but stays in fStatus, so callers learn of a failure from
	// InitCheck().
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
	// lstat does not follow links, so a link whose target is gone still exists.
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
	// Written only on success: after a failure the path stays empty and fStatus holds the error.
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
	// An absolute path makes the folder irrelevant, so `dir` may be unset here, though not null.
	if (path[0] == '/')
		return SetTo(path, traverse);
	BEntry folder;
	status_t status = dir->GetEntry(&folder);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(bekit::JoinPath(folder.fPath, path).c_str(), traverse);
}

// Takes the path unchecked. A path that is not canonical would break operator==, which compares
// the strings.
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
		// Clears the caller's path too, so that no earlier value is mistaken for the answer.
		path->Unset();
		return B_NO_INIT;
	}
	return path->SetTo(fPath.c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	return ref->set_path(fPath.c_str());
}

status_t BEntry::GetName(char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string leaf = fPath == "/" ? "/" : bekit::LeafOf(fPath);
	// The limit counts the terminating zero, so a leaf of exactly B_FILE_NAME_LENGTH bytes is
	// refused.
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
		return B_NO_INIT;
	if (fPath == "/")
		return B_ENTRY_NOT_FOUND;
	// Worked out in a local string before anything is written, so `entry` may be this very object.
	std::string parent = bekit::ParentOf(fPath);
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
		return B_NO_INIT;
	if (lstat(fPath.c_str(), st) != 0)
		return status_from_errno(errno);
	return B_OK;
}

status_t BEntry::Remove()
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	struct stat st;
	if (lstat(fPath.c_str(), &st) != 0)
		return status_from_errno(errno);
	// The type comes from lstat, so a link to a folder is unlinked and the folder stays. The
	// object keeps its path and B_OK status after the removal.
	int result = S_ISDIR(st.st_mode) ? rmdir(fPath.c_str()) : unlink(fPath.c_str());
	return result == 0 ? B_OK : status_from_errno(errno);
}

status_t BEntry::Rename(const char* path, bool clobber)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	// A relative path names an entry of the same folder.
	std::string target = path[0] == '/' ? bekit::MapWellKnownPath(path)
		: bekit::JoinPath(bekit::ParentOf(fPath), path);
	return _MoveTo(target, clobber);
}

status_t BEntry::MoveTo(BDirectory* dir, const char* path, bool clobber)
{
	if (dir == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	// The folder must be set even when `path` is absolute and the folder is not used for the
	// target.
	if (dir->InitCheck() != B_OK)
		return B_BAD_VALUE;
	std::string target;
	if (path != nullptr && path[0] == '/')
		target = bekit::MapWellKnownPath(path);
	else
		target = bekit::JoinPath(dir->HostPath(), path != nullptr && path[0] != '\0'
			? std::string(path) : bekit::LeafOf(fPath));
	return _MoveTo(target, clobber);
}

status_t BEntry::_MoveTo(const std::string& target, bool clobber)
{
	std::string canonical;
	// Not traversed, so a link at the target is itself what gets replaced, not the file it leads
	// to.
	status_t status = bekit::CanonicalEntryPath(target, false, &canonical);
	if (status != B_OK)
		return status;
	// A move onto itself succeeds without looking at the disk, even without `clobber`.
	if (canonical == fPath)
		return B_OK;
	struct stat st;
	if (lstat(fPath.c_str(), &st) != 0)
		return status_from_errno(errno);
	// Without clobbering, an entry already there is kept (renameat2 with
	// RENAME_NOREPLACE decides atomically).
	if (renameat2(AT_FDCWD, fPath.c_str(), AT_FDCWD, canonical.c_str(),
			clobber ? 0 : RENAME_NOREPLACE) != 0)
		return status_from_errno(errno);
	fPath = canonical;
	return B_OK;
}

const char* BEntry::_StatPath() const
{
	return HostPath();
}

BEntry& BEntry::operator=(const BEntry& other)
{
	fPath = other.fPath;
	fStatus = other.fStatus;
	return *this;
}

bool BEntry::operator==(const BEntry& other) const
{
	// Two entries that are not set are equal whatever their errors; a set one never equals one
	// that is not.
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	return fPath == other.fPath;
}

const char* BEntry::HostPath() const
{
	// The pointer belongs to fPath and is good only until the entry is changed or destroyed.
	return fStatus == B_OK ? fPath.c_str() : nullptr;
}
