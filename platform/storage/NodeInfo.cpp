/*
 * Reads and writes the string attributes that tell a node's type and applications, and works out a
 * type from the node itself when none is stored. SetTo keeps a borrowed pointer, so the caller's
 * node must outlive its use here. Getters and setters test fStatus before they touch the node,
 * which keeps the null pointer of a failed SetTo from being used. MIME strings go through
 * _ReadString and _WriteString, while the application hint, a path with its own length limit, goes
 * to the node directly.
 */
#include "NodeInfo.h"

#include <EntryRef.h>
#include <String.h>

#include <Node.h>
#include <TypeConstants.h>

#include "VolumeTable.h"
#include "Xattr.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

static const char kTypeAttr[] = "BEOS:TYPE";
static const char kSignatureAttr[] = "BEOS:APP_SIG";

BNodeInfo::BNodeInfo()
	:
	fNode(nullptr),
	fStatus(B_NO_INIT)
{
}

BNodeInfo::BNodeInfo(BNode* node)
	:
	BNodeInfo()
{
	SetTo(node);
}

BNodeInfo::~BNodeInfo() = default;

status_t BNodeInfo::SetTo(BNode* node)
{
	// Cleared first, so a failed SetTo leaves no earlier node behind.
	fNode = nullptr;
	if (node == nullptr)
		return fStatus = B_BAD_VALUE;
	if (node->InitCheck() != B_OK)
		return fStatus = node->InitCheck();
	fNode = node;
	return fStatus = B_OK;
}

status_t BNodeInfo::InitCheck() const
{
	return fStatus;
}

// Reads a string attribute up to its first NUL into a buffer of
// B_MIME_TYPE_LENGTH bytes. B_ENTRY_NOT_FOUND when absent or empty.
status_t BNodeInfo::_ReadString(const char* name, char* buffer) const
{
	std::string xattrName;
	status_t status = bekit::XattrName(name, &xattrName);
	if (status != B_OK)
		return status;
	std::string bytes;
	status = bekit::ReadXattr(fNode->HostPath(), xattrName, &bytes);
	if (status != B_OK)
		return status;
	std::string value = bekit::QueryValueOf(bytes);
	if (value.empty())
		return B_ENTRY_NOT_FOUND;
	// The terminating NUL needs a byte as well, so a value of exactly B_MIME_TYPE_LENGTH bytes is
	// refused, not cut. The buffer is written only on success.
	if (value.size() >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	memcpy(buffer, value.c_str(), value.size() + 1);
	return B_OK;
}

status_t BNodeInfo::_WriteString(const char* name, const char* value)
{
	// A null value means removal, so SetType(nullptr) and the like answer what RemoveAttr does.
	if (value == nullptr)
		return fNode->RemoveAttr(name);
	size_t length = strlen(value);
	if (length >= B_MIME_TYPE_LENGTH)
		return B_BAD_VALUE;
	// The NUL is stored too. Writing at offset 0 replaces the whole value, so a shorter string
	// leaves no tail of a longer one.
	ssize_t written = fNode->WriteAttr(name, B_MIME_STRING_TYPE, 0, value,
		length + 1);
	return written < 0 ? static_cast<status_t>(written) : B_OK;
}

static const char kPreferredAppAttr[] = "BEOS:PREF_APP";
static const char kAppHintAttr[] = "BEOS:PPATH";

static bool IsVolumeRoot(const std::string& path)
{
	// Roots are compared as exact text, which relies on the caller passing a canonical path.
	for (const bekit::VolumeInfo& volume : bekit::ReadVolumeTable()) {
		if (volume.root == path)
			return true;
	}
	return false;
}

static bool HasElfMagic(const char* path)
{
	// The path may have been replaced since the caller's GetStat: O_NONBLOCK keeps the open from
	// waiting on a FIFO, and O_NOFOLLOW refuses a link.
	int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
	if (fd < 0)
		return false;
	unsigned char magic[4];
	ssize_t count = pread(fd, magic, sizeof(magic), 0);
	close(fd);
	// A file shorter than four bytes fails the count test. The literal is split because "\x7fE"
	// would take the E as another hex digit.
	return count == 4 && memcmp(magic, "\x7f" "ELF", 4) == 0;
}

status_t BNodeInfo::GetType(char* type) const
{
	if (type == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	status_t status = _ReadString(kTypeAttr, type);
	// Only an absent or empty attribute, or B_UNSUPPORTED, leads on to the derived type. Other
	// errors, such as B_BAD_DATA for an overlong value, are returned so that a derived type does
	// not hide them.
	if (status == B_OK || (status != B_ENTRY_NOT_FOUND && status != B_UNSUPPORTED))
		return status;

	struct stat st;
	status = fNode->GetStat(&st);
	if (status != B_OK)
		return status;
	const char* implied = nullptr;
	if (S_ISDIR(st.st_mode))
		implied = IsVolumeRoot(fNode->HostPath()) ? B_VOLUME_MIME_TYPE
			: B_DIRECTORY_MIME_TYPE;
	else if (S_ISLNK(st.st_mode))
		implied = B_SYMLINK_MIME_TYPE;
	else if (S_ISREG(st.st_mode) && HasElfMagic(fNode->HostPath()))
		implied = B_APP_MIME_TYPE;
	if (implied == nullptr)
		return B_ENTRY_NOT_FOUND;
	strcpy(type, implied);
	return B_OK;
}

status_t BNodeInfo::SetType(const char* type)
{
	if (fStatus != B_OK)
		return fStatus;
	return _WriteString(kTypeAttr, type);
}

status_t BNodeInfo::GetAppSignature(char* signature) const
{
	if (signature == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return _ReadString(kSignatureAttr, signature);
}

status_t BNodeInfo::SetAppSignature(const char* signature)
{
	if (fStatus != B_OK)
		return fStatus;
	return _WriteString(kSignatureAttr, signature);
}

status_t BNodeInfo::GetPreferredApp(char* signature, app_verb) const
{
	if (signature == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return _ReadString(kPreferredAppAttr, signature);
}

status_t BNodeInfo::SetPreferredApp(const char* signature, app_verb)
{
	if (fStatus != B_OK)
		return fStatus;
	return _WriteString(kPreferredAppAttr, signature);
}

status_t BNodeInfo::GetAppHint(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	BString path;
	status_t status = fNode->ReadAttrString(kAppHintAttr, &path);
	if (status != B_OK)
		return status;
	if (path.Length() == 0 || path.String()[0] != '/')
		return B_BAD_DATA;
	return ref->set_path(path.String());
}

status_t BNodeInfo::SetAppHint(const entry_ref* ref)
{
	if (fStatus != B_OK)
		return fStatus;
	if (ref == nullptr)
		return fNode->RemoveAttr(kAppHintAttr);
	if (ref->path() == nullptr)
		return B_BAD_VALUE;
	size_t length = strlen(ref->path());
	// The limit counts the NUL, and the error differs from the B_BAD_VALUE that _WriteString gives
	// for an overlong string.
	if (length >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	ssize_t written = fNode->WriteAttr(kAppHintAttr, B_MIME_STRING_TYPE, 0,
		ref->path(), length + 1);
	return written < 0 ? static_cast<status_t>(written) : B_OK;
}
