/*
 * Stores and reads named attributes as Linux extended attributes in the "user." namespace.
 * XattrName adds that prefix on the way in and ListAttrNames strips it on the way out, so
 * ReadXattr expects a name that already carries it. The l-variants of the system calls are used,
 * so a symbolic link is examined itself rather than followed. No type is read from the file here:
 * InferAttrType derives one from the name and the bytes.
 */
#include "Xattr.h"

#include <TypeConstants.h>

#include <cerrno>
#include <climits>
#include <sys/xattr.h>

namespace bekit {

static const char kUserPrefix[] = "user.";
static const size_t kUserPrefixLength = sizeof(kUserPrefix) - 1;

status_t XattrName(const char* name, std::string* xattrName)
{
	if (name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;
	std::string full = std::string(kUserPrefix) + name;
	// The kernel's limit covers the whole name, so the prefix takes 5 bytes of it.
	if (full.size() > XATTR_NAME_MAX)
		return B_NAME_TOO_LONG;
	*xattrName = full;
	return B_OK;
}

static status_t XattrError(int error)
{
	if (error == ENODATA)
		return B_ENTRY_NOT_FOUND;
	return status_from_errno(error);
}

status_t ReadXattr(const std::string& path, const std::string& xattrName,
	std::string* value)
{
	// Most values are short: one call into a small buffer usually does.
	char small[256];
	ssize_t length = lgetxattr(path.c_str(), xattrName.c_str(), small,
		sizeof(small));
	if (length >= 0) {
		value->assign(small, length);
		return B_OK;
	}
	// ERANGE means that the value exceeds 256 bytes; any other error is final.
	if (errno != ERANGE)
		return XattrError(errno);
	// The size is asked for first and the value read second, and another process may enlarge the
	// value in between. Each such ERANGE starts over with a fresh size, and after eight rounds the
	// caller gets B_BUSY.
	for (int attempt = 0; attempt < 8; attempt++) {
		length = lgetxattr(path.c_str(), xattrName.c_str(), nullptr, 0);
		if (length < 0)
			return XattrError(errno);
		value->resize(length);
		length = lgetxattr(path.c_str(), xattrName.c_str(), value->data(),
			value->size());
		if (length >= 0) {
			// The value may also have shrunk since its size was asked.
			value->resize(length);
			return B_OK;
		}
		if (errno != ERANGE)
			return XattrError(errno);
	}
	return B_BUSY;
}

status_t ListAttrNames(const std::string& path, std::vector<std::string>* names)
{
	names->clear();
	std::string list;
	for (int attempt = 0;; attempt++) {
		ssize_t length = llistxattr(path.c_str(), nullptr, 0);
		if (length < 0)
			return XattrError(errno);
		list.resize(length);
		if (length == 0)
			break;
		length = llistxattr(path.c_str(), list.data(), list.size());
		if (length >= 0) {
			list.resize(length);
			break;
		}
		if (errno != ERANGE || attempt == 8)
			return XattrError(errno);
	}
	size_t start = 0;
	while (start < list.size()) {
		size_t end = list.find('\0', start);
		if (end == std::string::npos)
			end = list.size();
		// The list is a run of NUL-terminated names. "user.BEOS:TYPE" is 14 bytes long and yields
		// the 9 bytes "BEOS:TYPE"; names in other namespaces and a bare "user." are skipped.
		if (end - start > kUserPrefixLength
			&& list.compare(start, kUserPrefixLength, kUserPrefix) == 0)
			names->push_back(list.substr(start + kUserPrefixLength,
				end - start - kUserPrefixLength));
		start = end + 1;
	}
	return B_OK;
}

std::string QueryValueOf(const std::string& bytes)
{
	size_t nul = bytes.find('\0');
	return nul == std::string::npos ? bytes : bytes.substr(0, nul);
}

type_code InferAttrType(const std::string& name, const std::string& bytes)
{
	if (name == "BEOS:TYPE" || name == "BEOS:APP_SIG")
		return B_MIME_STRING_TYPE;
	if (bytes.empty())
		return B_RAW_TYPE;
	size_t length = bytes.size();
	// One final NUL is allowed as a string terminator; a NUL anywhere before it makes the value
	// raw.
	if (bytes[length - 1] == '\0')
		length--;
	for (size_t i = 0; i < length; i++) {
		// The byte must be unsigned: as a negative char, a UTF-8 byte from 0x80 up would count as
		// a control character.
		unsigned char c = bytes[i];
		if (c == '\0' || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
			|| c == 0x7f)
			return B_RAW_TYPE;
	}
	return B_STRING_TYPE;
}

}  // namespace bekit
