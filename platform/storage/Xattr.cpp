/*
 * Keeps attribute values in extended attributes under "user." and their type codes in companion
 * entries beside them. A type is recorded only when guessing from the name and bytes would give a
 * different one. The record carries the value's size and checksum, so StoredAttrType goes back to
 * the guess once the value no longer matches it. The calls on files are the "l" variants, which
 * act on a symbolic link itself, and nothing is cached between calls.
 */
#include "Xattr.h"

#include <TypeConstants.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/xattr.h>

namespace bekit {

static const char kUserPrefix[] = "user.";
static const size_t kUserPrefixLength = sizeof(kUserPrefix) - 1;
static const char kTypePrefix[] = "bekit:type:";
static const size_t kTypePrefixLength = sizeof(kTypePrefix) - 1;

static bool IsCompanionName(const char* name, size_t length)
{
	return length >= kTypePrefixLength
		&& memcmp(name, kTypePrefix, kTypePrefixLength) == 0;
}

// Refuses names that begin like a companion, since writing one would land on another attribute's
// type record. The limit counts the prefix: of the 255 bytes Linux allows, 250 are left for the
// name.
status_t XattrName(const char* name, std::string* xattrName)
{
	if (name == nullptr || name[0] == '\0'
		|| IsCompanionName(name, strlen(name)))
		return B_BAD_VALUE;
	std::string full = std::string(kUserPrefix) + name;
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
	if (errno != ERANGE)
		return XattrError(errno);
	// The value can grow between asking for its length and reading it, which gives ERANGE again;
	// after eight such rounds the answer is B_BUSY.
	for (int attempt = 0; attempt < 8; attempt++) {
		length = lgetxattr(path.c_str(), xattrName.c_str(), nullptr, 0);
		if (length < 0)
			return XattrError(errno);
		value->resize(length);
		length = lgetxattr(path.c_str(), xattrName.c_str(), value->data(),
			value->size());
		if (length >= 0) {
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
	// The list holds names that each end in a NUL: "user.a", "security.b" and "user.bekit:type:a"
	// together yield just "a".
	size_t start = 0;
	while (start < list.size()) {
		size_t end = list.find('\0', start);
		if (end == std::string::npos)
			end = list.size();
		if (end - start > kUserPrefixLength
			&& list.compare(start, kUserPrefixLength, kUserPrefix) == 0
			&& !IsCompanionName(list.data() + start + kUserPrefixLength,
				end - start - kUserPrefixLength))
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
	if (name == "BEOS:TYPE" || name == "BEOS:APP_SIG" || name == "BEOS:PREF_APP"
		|| name == "BEOS:PPATH")
		return B_MIME_STRING_TYPE;
	if (bytes.empty())
		return B_RAW_TYPE;
	// One closing NUL is allowed, so "ab\0" is text but "ab\0\0" is raw. Bytes from 0x80 up pass
	// the test below, so UTF-8 counts as text.
	size_t length = bytes.size();
	if (bytes[length - 1] == '\0')
		length--;
	for (size_t i = 0; i < length; i++) {
		unsigned char c = bytes[i];
		if (c == '\0' || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
			|| c == 0x7f)
			return B_RAW_TYPE;
	}
	return B_STRING_TYPE;
}

static uint32 Checksum(const std::string& bytes)
{
	uint32 hash = 2166136261u;
	for (unsigned char c : bytes) {
		hash ^= c;
		hash *= 16777619u;
	}
	return hash;
}

// A space is refused too, because ReadTypeRecord splits the record at whitespace.
static bool PrintableCode(type_code type)
{
	for (int shift = 24; shift >= 0; shift -= 8) {
		unsigned char c = (type >> shift) & 0xff;
		if (c <= ' ' || c >= 0x7f)
			return false;
	}
	return true;
}

// A printable code is written as its four characters, high byte first, any other in hex: type 1
// with a three-byte value gives "0x00000001 3 " and eight checksum digits.
std::string TypeRecord(type_code type, const std::string& bytes)
{
	char code[16];
	if (PrintableCode(type)) {
		for (int i = 0; i < 4; i++)
			code[i] = char((type >> (24 - 8 * i)) & 0xff);
		code[4] = '\0';
	} else
		snprintf(code, sizeof(code), "0x%08x", unsigned(type));
	char record[64];
	snprintf(record, sizeof(record), "%s %zu %08x", code, bytes.size(),
		unsigned(Checksum(bytes)));
	return record;
}

bool ReadTypeRecord(const std::string& record, const std::string& bytes,
	type_code* type)
{
	char code[16];
	size_t size = 0;
	unsigned checksum = 0;
	char extra = 0;
	// Exactly three fields must be filled; a fourth means trailing text. The NUL is looked for
	// first because sscanf would stop there and miss what follows.
	if (record.find('\0') != std::string::npos
		|| sscanf(record.c_str(), "%11s %zu %8x %c", code, &size, &checksum,
			&extra) != 3)
		return false;
	if (size != bytes.size() || checksum != Checksum(bytes))
		return false;
	type_code parsed = 0;
	if (strlen(code) == 4) {
		for (int i = 0; i < 4; i++)
			parsed = (parsed << 8) | static_cast<unsigned char>(code[i]);
		if (!PrintableCode(parsed))
			return false;
	} else if (strlen(code) == 10 && code[0] == '0' && code[1] == 'x') {
		char* end = nullptr;
		unsigned long value = strtoul(code + 2, &end, 16);
		if (end != code + 10)
			return false;
		parsed = static_cast<type_code>(value);
	} else
		return false;
	*type = parsed;
	return true;
}

static std::string CompanionName(const std::string& name)
{
	return std::string(kUserPrefix) + kTypePrefix + name;
}

type_code StoredAttrType(const std::string& path, const std::string& name,
	const std::string& bytes)
{
	std::string record;
	type_code type;
	if (ReadXattr(path, CompanionName(name), &record) == B_OK
		&& ReadTypeRecord(record, bytes, &type))
		return type;
	return InferAttrType(name, bytes);
}

// "user.bekit:type:" takes 16 bytes, which leaves 239 for the name, fewer than XattrName accepts.
bool CanKeepAttrType(const std::string& name)
{
	return CompanionName(name).size() <= XATTR_NAME_MAX;
}

status_t StoreAttrType(const std::string& path, const std::string& name,
	type_code type, const std::string& bytes)
{
	std::string companion = CompanionName(name);
	// An older record has to go here: if its size and checksum still matched, StoredAttrType would
	// prefer it to the guess.
	if (type == InferAttrType(name, bytes)) {
		RemoveAttrType(path, name);
		return B_OK;
	}
	if (!CanKeepAttrType(name))
		return B_NAME_TOO_LONG;
	std::string record = TypeRecord(type, bytes);
	if (lsetxattr(path.c_str(), companion.c_str(), record.data(), record.size(),
			0) != 0)
		return status_from_errno(errno);
	return B_OK;
}

void RemoveAttrType(const std::string& path, const std::string& name)
{
	lremovexattr(path.c_str(), CompanionName(name).c_str());
}

}  // namespace bekit
