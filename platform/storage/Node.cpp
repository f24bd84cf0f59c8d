/*
 * Gives access to a file, folder or link and its attributes through a stored canonical path. The
 * SetTo() calls lead to the one taking a path, which resolves it and checks that the entry exists.
 * Later operations go to the file system by fPath again, so a node whose entry is renamed keeps
 * the old path; the only descriptor kept open is the one that holds a lock. Attribute writes and
 * removals also bring the stored type and then the attribute index up to date.
 */
#include "Node.h"

#include <Entry.h>
#include <EntryRef.h>
#include <String.h>
#include <TypeConstants.h>

#include "AttributeIndex.h"
#include "ListingShortcuts.h"
#include "NodePath.h"
#include "WellKnownFolders.h"
#include "Xattr.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

BNode::BNode()
	:
	fStatus(B_NO_INIT),
	fAttrCursor(0),
	fAttrsListed(false)
{
}

BNode::BNode(const char* path)
	:
	BNode()
{
	SetTo(path);
}

BNode::BNode(const entry_ref* ref)
	:
	BNode()
{
	SetTo(ref);
}

BNode::BNode(const BEntry* entry)
	:
	BNode()
{
	SetTo(entry);
}

// The copy shares neither the lock nor the place in the attribute list: it starts unlocked, at the
// first name.
BNode::BNode(const BNode& other)
	:
	BStatable(),
	fPath(other.fPath),
	fStatus(other.fStatus),
	fAttrCursor(0),
	fAttrsListed(false)
{
}

BNode::~BNode()
{
	if (fLockFD >= 0)
		close(fLockFD);
}

// Takes the path as it is, without any check. It leaves fLockFD alone, so callers run Unset()
// first; otherwise a lock on the previous node would be carried over to the new one.
void BNode::_SetNode(const std::string& canonicalPath)
{
	fPath = canonicalPath;
	fStatus = B_OK;
	fAttrNames.clear();
	fAttrCursor = 0;
	fAttrsListed = false;
}

status_t BNode::SetTo(const char* path)
{
	BNode::Unset();
	if (path == nullptr || path[0] == '\0')
		return fStatus = B_BAD_VALUE;
	std::string canonical;
	// The last component is not resolved, and lstat() below does not follow it either, so a path
	// naming a link sets the node to the link itself, even a dangling one.
	status_t status = bekit::CanonicalEntryPath(
		bekit::MapWellKnownPath(path), false, &canonical);
	if (status != B_OK)
		return fStatus = status;
	struct stat st;
	if (lstat(canonical.c_str(), &st) != 0)
		return fStatus = status_from_errno(errno);
	_SetNode(canonical);
	return B_OK;
}

status_t BNode::SetTo(const entry_ref* ref)
{
	BNode::Unset();
	if (ref == nullptr || ref->path() == nullptr)
		return fStatus = B_BAD_VALUE;
	return SetTo(ref->path());
}

status_t BNode::SetTo(const BEntry* entry)
{
	BNode::Unset();
	if (entry == nullptr)
		return fStatus = B_BAD_VALUE;
	if (entry->InitCheck() != B_OK)
		return fStatus = entry->InitCheck();
	return SetTo(entry->HostPath());
}

void BNode::Unset()
{
	if (fLockFD >= 0) {
		close(fLockFD);
		fLockFD = -1;
	}
	fPath.clear();
	fStatus = B_NO_INIT;
	fAttrNames.clear();
	fAttrCursor = 0;
	fAttrsListed = false;
}

status_t BNode::GetStat(struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (lstat(fPath.c_str(), st) != 0)
		return status_from_errno(errno);
	return B_OK;
}

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset,
	void* buffer, size_t length) const
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	if (offset < 0 || (buffer == nullptr && length > 0))
		return B_BAD_VALUE;
	std::string xattrName;
	status_t status = bekit::XattrName(name, &xattrName);
	if (status != B_OK)
		return status;
	std::string value;
	status = bekit::ReadXattr(fPath, xattrName, &value);
	if (status != B_OK)
		return status;
	// Tested before the subtraction below, which is unsigned and would wrap around for an offset
	// past the end. With a value of 10 bytes, offset 8 and length 5 read 2 bytes, and offset 10
	// reads 0.
	if (static_cast<uint64>(offset) >= value.size())
		return 0;
	size_t count = std::min(length, value.size() - static_cast<size_t>(offset));
	if (count > 0)
		memcpy(buffer, value.data() + offset, count);
	return static_cast<ssize_t>(count);
}

// Writes the value anew in one piece. What lay at or after the offset is dropped: "XY" at offset 4
// of "abcdefgh" leaves "abcdXY", and at offset 0 it leaves just "XY". A negative answer does not
// prove that nothing changed, since keeping the type can fail after the value is written.
ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset,
	const void* buffer, size_t length)
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	if (offset < 0 || (buffer == nullptr && length > 0))
		return B_BAD_VALUE;
	std::string xattrName;
	status_t status = bekit::XattrName(name, &xattrName);
	if (status != B_OK)
		return status;

	std::string value;
	if (offset > 0) {
		// An attribute that does not exist yet counts as empty, and the resize fills the gap with
		// zero bytes: "XY" at offset 3 becomes three zeros and "XY".
		status = bekit::ReadXattr(fPath, xattrName, &value);
		if (status != B_OK && status != B_ENTRY_NOT_FOUND)
			return status;
		value.resize(offset, '\0');
	}
	if (length > 0)
		value.append(static_cast<const char*>(buffer), length);
	// A type that has to be kept needs room for its companion's name.
	if (type != bekit::InferAttrType(name, value)
		&& !bekit::CanKeepAttrType(name))
		return B_NAME_TOO_LONG;

	if (lsetxattr(fPath.c_str(), xattrName.c_str(), value.data(), value.size(),
			0) != 0) {
		struct stat st;
		// Linux refuses user attributes on symbolic links with EPERM; that case gets its own
		// error, apart from a plain lack of permission.
		if (errno == EPERM && lstat(fPath.c_str(), &st) == 0
			&& S_ISLNK(st.st_mode))
			return B_NOT_ALLOWED;
		return status_from_errno(errno);
	}
	status = bekit::StoreAttrType(fPath, name, type, value);
	// Runs even when storing the type failed, because the value is already on the file and the
	// index has to follow it.
	bekit::IndexAttrWritten(fPath, name, value);
	if (status != B_OK)
		return status;
	return static_cast<ssize_t>(length);
}

status_t BNode::RemoveAttr(const char* name)
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	std::string xattrName;
	status_t status = bekit::XattrName(name, &xattrName);
	if (status != B_OK)
		return status;
	status = B_OK;
	if (lremovexattr(fPath.c_str(), xattrName.c_str()) != 0)
		status = errno == ENODATA ? B_ENTRY_NOT_FOUND : status_from_errno(errno);
	// An attribute that is already gone still has its stored type and index row cleared, so
	// leftovers do not outlive it; the caller is told B_ENTRY_NOT_FOUND all the same.
	if (status == B_OK || status == B_ENTRY_NOT_FOUND) {
		bekit::RemoveAttrType(fPath, name);
		bekit::IndexAttrRemoved(fPath, name);
	}
	return status;
}

namespace {

// The whole value of attribute NAME of the node at PATH, for the calls that
// read it at once; B_FILE_ERROR when the node is not set.
status_t
readAttrValue(status_t nodeStatus, const std::string& path, const char* name,
	std::string* value)
{
	if (nodeStatus != B_OK)
		return B_FILE_ERROR;
	std::string xattrName;
	status_t status = bekit::XattrName(name, &xattrName);
	if (status != B_OK)
		return status;
	return bekit::ReadXattr(path, xattrName, value);
}

}  // namespace

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (info == nullptr)
		return B_BAD_VALUE;
	std::string value;
	status_t status = readAttrValue(fStatus, fPath, name, &value);
	if (status != B_OK)
		return status;
	info->size = static_cast<off_t>(value.size());
	info->type = bekit::StoredAttrType(fPath, name, value);
	return B_OK;
}

status_t BNode::ReadAttrString(const char* name, BString* result) const
{
	if (name == nullptr || result == nullptr)
		return B_BAD_VALUE;
	std::string value;
	status_t status = readAttrValue(fStatus, fPath, name, &value);
	if (status != B_OK)
		return status;
	// c_str() ends the result at the first NUL, if the text has one. On an error above, the
	// caller's string is left untouched.
	result->SetTo(bekit::QueryValueOf(value).c_str());
	return B_OK;
}

status_t BNode::WriteAttrString(const char* name, const BString* data)
{
	if (name == nullptr || data == nullptr)
		return B_BAD_VALUE;
	// The closing NUL is stored as well: "abc" takes 4 bytes.
	ssize_t written = WriteAttr(name, B_STRING_TYPE, 0, data->String(),
		data->Length() + 1);
	return written < 0 ? static_cast<status_t>(written) : B_OK;
}

status_t BNode::RenameAttr(const char* oldName, const char* newName)
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	std::string oldXattr;
	std::string newXattr;
	status_t status = bekit::XattrName(oldName, &oldXattr);
	if (status == B_OK)
		status = bekit::XattrName(newName, &newXattr);
	if (status != B_OK)
		return status;
	// Without this, the removal at the end would delete the attribute that was just written under
	// the same name.
	if (oldXattr == newXattr)
		return B_OK;
	std::string value;
	status = bekit::ReadXattr(fPath, oldXattr, &value);
	if (status != B_OK)
		return status;
	type_code type = bekit::StoredAttrType(fPath, oldName, value);
	// The new name is written before the old one is removed, so a failure in between leaves both
	// rather than neither. An attribute that already has the new name is replaced.
	ssize_t written = WriteAttr(newName, type, 0, value.data(), value.size());
	if (written < 0)
		return static_cast<status_t>(written);
	return RemoveAttr(oldName);
}

status_t BNode::Sync()
{
	if (fStatus != B_OK)
		return fStatus;
	struct stat st;
	if (lstat(fPath.c_str(), &st) != 0)
		return status_from_errno(errno);
	// A link cannot be opened itself: the folder that holds it is synced.
	std::string target = S_ISLNK(st.st_mode) ? bekit::ParentOf(fPath) : fPath;
	// O_NOFOLLOW makes the open fail if the entry was replaced by a link after the lstat() above.
	int fd = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return status_from_errno(errno);
	status_t status = fsync(fd) == 0 ? B_OK : status_from_errno(errno);
	close(fd);
	return status;
}

// Takes an exclusive flock(), which is advisory: it holds back only those who ask for the lock
// too. It belongs to this open of the file, so a second BNode on the same file gets B_BUSY even
// within one process.
status_t BNode::Lock()
{
	if (fStatus != B_OK)
		return fStatus;
	if (fLockFD >= 0)
		return B_BUSY;
	// O_NONBLOCK keeps the open from waiting for a writer when the node is a FIFO.
	int fd = open(fPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC
		| O_NONBLOCK | O_NOCTTY);
	if (fd < 0)
		return errno == ELOOP ? B_NOT_ALLOWED : status_from_errno(errno);
	if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
		status_t status = errno == EWOULDBLOCK ? B_BUSY : status_from_errno(errno);
		close(fd);
		return status;
	}
	fLockFD = fd;
	return B_OK;
}

status_t BNode::Unlock()
{
	if (fStatus != B_OK)
		return fStatus;
	if (fLockFD < 0)
		return B_BAD_VALUE;
	// Closing the descriptor is what gives up the lock.
	close(fLockFD);
	fLockFD = -1;
	return B_OK;
}

status_t BNode::GetNextAttrName(char* buffer)
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	// The names are read once, on the first call, so attributes added or removed later show only
	// after RewindAttrs(). A failed listing is tried again on the next call.
	if (!fAttrsListed) {
		status_t status = bekit::ListAttrNames(fPath, &fAttrNames);
		if (status != B_OK)
			return status;
		fAttrsListed = true;
		fAttrCursor = 0;
	}
	if (fAttrCursor >= fAttrNames.size())
		return B_ENTRY_NOT_FOUND;
	// The cursor moves on before the length check, so a name that is too long is reported once and
	// the next call goes on with the one after it. The caller's buffer needs B_ATTR_NAME_LENGTH
	// bytes.
	const std::string& name = fAttrNames[fAttrCursor++];
	if (name.size() >= B_ATTR_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	memcpy(buffer, name.c_str(), name.size() + 1);
	return B_OK;
}

status_t BNode::RewindAttrs()
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	fAttrNames.clear();
	fAttrCursor = 0;
	fAttrsListed = false;
	return B_OK;
}

BNode& BNode::operator=(const BNode& other)
{
	if (this != &other) {
		// Gives up this node's own lock and attribute list; the other node's lock stays with it.
		BNode::Unset();
		fPath = other.fPath;
		fStatus = other.fStatus;
	}
	return *this;
}

bool BNode::operator==(const BNode& other) const
{
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	// Compares paths, not inodes: two hard links to one file are different nodes.
	return fPath == other.fPath;
}

const char* BNode::HostPath() const
{
	return fStatus == B_OK ? fPath.c_str() : nullptr;
}

namespace bekit {

void
ListingShortcuts::SetNode(BNode* node, const char* canonicalPath)
{
	// Skips the resolving and the lstat() of SetTo(), so the caller must pass a path that is
	// already canonical and not null. Unset() comes first to release a lock, which _SetNode()
	// would not do.
	node->Unset();
	node->_SetNode(canonicalPath);
}

}  // namespace bekit
