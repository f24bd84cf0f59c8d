/*
 * Points a node at a symbolic link and reads the text stored in it. The constructors hand over to
 * SetTo and return nothing, so a failure shows only in InitCheck. ReadLink, MakeLinkedPath and
 * IsAbsolute share ReadContents, which asks the file system anew on each call, so a link replaced
 * in the meantime is seen.
 */
#include "SymLink.h"

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

BSymLink::BSymLink() = default;

BSymLink::BSymLink(const char* path)
{
	SetTo(path);
}

BSymLink::BSymLink(const entry_ref* ref)
{
	SetTo(ref);
}

BSymLink::BSymLink(const BEntry* entry)
{
	SetTo(entry);
}

BSymLink::BSymLink(const BDirectory* dir, const char* path)
{
	SetTo(dir, path);
}

BSymLink::BSymLink(const BSymLink& other) = default;

BSymLink::~BSymLink() = default;

status_t BSymLink::SetTo(const char* path)
{
	return BNode::SetTo(path);
}

status_t BSymLink::SetTo(const entry_ref* ref)
{
	return BNode::SetTo(ref);
}

status_t BSymLink::SetTo(const BEntry* entry)
{
	return BNode::SetTo(entry);
}

status_t BSymLink::SetTo(const BDirectory* dir, const char* path)
{
	// The old node is dropped before the error is recorded, so a failed call does not leave the
	// previous link in use.
	if (dir == nullptr || path == nullptr) {
		Unset();
		return _SetStatus(B_BAD_VALUE);
	}
	BEntry entry;
	status_t status = entry.SetTo(dir, path);
	if (status != B_OK) {
		Unset();
		return _SetStatus(status);
	}
	return BNode::SetTo(&entry);
}

// The link's contents, or an error.
static status_t ReadContents(const char* path, std::string* contents)
{
	if (path == nullptr)
		return B_FILE_ERROR;
	std::vector<char> target(PATH_MAX + 1);
	// readlink adds no NUL and returns the byte count, so the string is built from that length.
	ssize_t length = readlink(path, target.data(), PATH_MAX);
	// EINVAL is how readlink reports a path that is not a link.
	if (length < 0)
		return errno == EINVAL ? B_BAD_VALUE : status_from_errno(errno);
	contents->assign(target.data(), length);
	return B_OK;
}

ssize_t BSymLink::ReadLink(char* buffer, size_t size)
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	std::string contents;
	status_t status = ReadContents(HostPath(), &contents);
	if (status != B_OK)
		return status;
	// With `size` 0 nothing is written and only the length is returned. Contents of 8 bytes and a
	// `size` of 5 give 4 bytes and a NUL, yet 8 is returned: a result of `size` or more means the
	// text was cut.
	if (size > 0) {
		size_t copied = std::min(contents.size(), size - 1);
		memcpy(buffer, contents.data(), copied);
		buffer[copied] = '\0';
	}
	return static_cast<ssize_t>(contents.size());
}

ssize_t BSymLink::MakeLinkedPath(const char* dirPath, BPath* path)
{
	if (dirPath == nullptr || path == nullptr)
		return B_BAD_VALUE;
	std::string contents;
	status_t status = ReadContents(HostPath(), &contents);
	if (status != B_OK)
		return status;
	status = contents[0] == '/' ? path->SetTo(contents.c_str())
		: path->SetTo(dirPath, contents.c_str());
	if (status != B_OK)
		return status;
	return static_cast<ssize_t>(strlen(path->Path()));
}

ssize_t BSymLink::MakeLinkedPath(const BDirectory* dir, BPath* path)
{
	if (dir == nullptr || path == nullptr || dir->InitCheck() != B_OK)
		return B_BAD_VALUE;
	return MakeLinkedPath(dir->HostPath(), path);
}

bool BSymLink::IsAbsolute()
{
	std::string contents;
	// An unset node or one that is not a link also gives false.
	return ReadContents(HostPath(), &contents) == B_OK && contents[0] == '/';
}

BSymLink& BSymLink::operator=(const BSymLink& other)
{
	BNode::operator=(other);
	return *this;
}
