/*
 * Builds one absolute path text from a string, a ref, an entry or a folder, with an optional leaf.
 * Apart from the entry form, which has the entry fill the object, the SetTo overloads end in the
 * one taking text; it joins, maps, makes absolute, tidies and, where needed, normalises, in that
 * order. fPath counts only while fStatus is B_OK, so a failed SetTo leaves the path unset with its
 * error in InitCheck.
 */
#include "Path.h"

#include <Directory.h>
#include <Entry.h>
#include <EntryRef.h>

#include "NodePath.h"
#include "WellKnownFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

BPath::BPath()
	:
	fStatus(B_NO_INIT)
{
}

BPath::BPath(const BPath& other)
	:
	fPath(other.fPath),
	fStatus(other.fStatus)
{
}

BPath::BPath(const entry_ref* ref)
	:
	fStatus(B_NO_INIT)
{
	SetTo(ref);
}

BPath::BPath(const BEntry* entry)
	:
	fStatus(B_NO_INIT)
{
	SetTo(entry);
}

BPath::BPath(const char* dir, const char* leaf, bool normalize)
	:
	fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
	:
	fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::~BPath() = default;

void BPath::Unset()
{
	fPath.clear();
	fStatus = B_NO_INIT;
}

status_t BPath::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == nullptr || ref->path() == nullptr)
		return fStatus = B_BAD_VALUE;
	return SetTo(ref->path());
}

status_t BPath::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == nullptr)
		return fStatus = B_BAD_VALUE;
	// The entry is given this very object to fill; its answer then becomes the status.
	return fStatus = entry->GetPath(this);
}

status_t BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
	Unset();
	if (dir == nullptr)
		return fStatus = B_BAD_VALUE;
	BEntry entry;
	status_t status = dir->GetEntry(&entry);
	if (status != B_OK)
		return fStatus = status;
	BPath folder;
	status = entry.GetPath(&folder);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(folder.Path(), leaf, normalize);
}

// Drops trailing slashes (but keeps "/") and turns runs of slashes into one.
static std::string TidySlashes(const std::string& path)
{
	// For example, "//a///b/" becomes "/a/b" and "///" becomes "/".
	std::string tidy;
	tidy.reserve(path.size());
	for (char c : path) {
		if (c == '/' && !tidy.empty() && tidy.back() == '/')
			continue;
		tidy += c;
	}
	while (tidy.size() > 1 && tidy.back() == '/')
		tidy.pop_back();
	return tidy;
}

// Resolves ".", ".." and links in the folder part against the file
// system (as the host resolves them), keeping the last component.
static status_t Normalize(const std::string& path, std::string* normalized)
{
	return bekit::CanonicalEntryPath(path, false, normalized);
}

// Whether the text has components the file system must resolve: ".",
// "..", an empty one (a doubled slash) or a trailing slash.
static bool NeedsNormalizing(const std::string& path)
{
	if (path.size() > 1 && path.back() == '/')
		return true;
	size_t start = 0;
	while (start <= path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		std::string part = path.substr(start, end - start);
		// The empty part before a leading slash starts at 0 and is let through, and the end test
		// lets "/" alone pass. In "/a//b" the empty part has start 3 and end 3, below the size 5,
		// so it counts.
		if (part == "." || part == ".." || (part.empty() && start > 0
				&& end < path.size()))
			return true;
		start = end + 1;
	}
	return false;
}

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
	// The arguments may point into this path's own text (SetTo(Path(),
	// "..")): they are read before anything is cleared.
	std::string full = path != nullptr ? path : "";
	std::string leafText = leaf != nullptr ? leaf : "";
	Unset();
	if (full.empty())
		return fStatus = B_BAD_VALUE;
	if (leaf != nullptr) {
		// For an empty leaf this reads the string's terminating NUL, so only an absolute leaf is
		// refused.
		if (leafText[0] == '/')
			return fStatus = B_BAD_VALUE;
		full = bekit::JoinPath(full, leafText);
	}
	full = bekit::MapWellKnownPath(full);
	if (full[0] != '/') {
		// With a null buffer getcwd allocates the text itself, hence the free below.
		char* cwd = getcwd(nullptr, 0);
		if (cwd == nullptr)
			return fStatus = status_from_errno(errno);
		full = bekit::JoinPath(cwd, full);
		free(cwd);
	}
	// Text with ".", ".." or doubled or trailing slashes is normalised as
	// if asked, so a path never keeps them.
	if (NeedsNormalizing(full))
		normalize = true;
	// Tidying has to follow the test above, which looks for the very slashes removed here: "/a/b/"
	// becomes "/a/b" but is still resolved against the file system.
	full = TidySlashes(full);
	if (normalize) {
		std::string normalized;
		status_t status = Normalize(full, &normalized);
		if (status != B_OK)
			return fStatus = status;
		full = normalized;
	}
	fPath = full;
	return fStatus = B_OK;
}

status_t BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return B_BAD_VALUE;
	if (path == nullptr || path[0] == '/')
		return B_BAD_VALUE;
	std::string base = fPath;
	// If this fails, the path ends up unset and its old text is lost, whereas the refusals above
	// leave it unchanged.
	return SetTo(base.c_str(), path, normalize);
}

const char* BPath::Path() const
{
	return fStatus == B_OK ? fPath.c_str() : nullptr;
}

const char* BPath::Leaf() const
{
	if (fStatus != B_OK)
		return nullptr;
	// A set path is absolute, so rfind always finds a slash: in "/a/b" it is at 2, and the leaf
	// starts at 3. The pointer leads into fPath and is good only until the path changes.
	return fPath.c_str() + fPath.rfind('/') + 1;
}

status_t BPath::GetParent(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (fPath == "/")
		return B_ENTRY_NOT_FOUND;
	// The parent is worked out before anything is assigned, so `path` may be this object.
	std::string parent = bekit::ParentOf(fPath);
	path->fPath = parent;
	path->fStatus = B_OK;
	return B_OK;
}

BPath& BPath::operator=(const BPath& other)
{
	fPath = other.fPath;
	fStatus = other.fStatus;
	return *this;
}

BPath& BPath::operator=(const char* path)
{
	// The operator cannot return an error, so callers learn of a failure from InitCheck.
	if (path == nullptr)
		Unset();
	else
		SetTo(path);
	return *this;
}

bool BPath::operator==(const BPath& other) const
{
	// Two unset paths are equal even if their errors differ; a set and an unset one never are.
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	return fPath == other.fPath;
}

bool BPath::operator==(const char* path) const
{
	if (fStatus != B_OK || path == nullptr)
		return fStatus != B_OK && path == nullptr;
	// The argument is compared as it stands, without mapping or tidying: "/a/b/" does not equal a
	// held "/a/b".
	return fPath == path;
}
