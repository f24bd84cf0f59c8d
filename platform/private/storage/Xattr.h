// The storage kit's attributes on Linux: an attribute named N is the
// extended attribute "user.N" of the node itself. Every call here works on
// the path without following a link in its last component (the l* calls),
// so a link's attributes are the link's own; Linux allows a link no user
// attributes at all.
//
// Extended attributes carry no type. The type an attribute was written
// with is kept beside it, in the companion attribute "user.bekit:type:N",
// whose value is text: the type (its four characters when they are
// printable, else 0x and eight hex digits), the value's size and a
// checksum of the value (FNV-1a, eight hex digits), separated by spaces,
// e.g. "LONG 4 6d8e2c1a". A companion whose size or checksum does not
// match the value (the value was rewritten behind the kit's back) is
// ignored. No companion is written when the type is the one InferAttrType
// gives the bytes anyway, so values written as text, like BEOS:APP_SIG set
// by setfattr, carry none. Companions are never listed as attributes of
// their own; names that begin with "bekit:type:" are refused.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace bekit {

// "user." + name; B_BAD_VALUE for an empty name or one of the companions'
// names, B_NAME_TOO_LONG past the host's limit.
status_t XattrName(const char* name, std::string* xattrName);

// The whole value of the extended attribute `xattrName` of `path`.
// B_ENTRY_NOT_FOUND when the node has no such attribute.
status_t ReadXattr(const std::string& path, const std::string& xattrName,
	std::string* value);

// The names (without "user.") of the node's attributes, in the order the
// host lists them, companions left out.
status_t ListAttrNames(const std::string& path, std::vector<std::string>* names);

// What queries compare: the bytes of a value up to its first NUL, so a
// string written with its terminator and one written without it (as by
// setfattr) match alike.
std::string QueryValueOf(const std::string& bytes);

// The type reported for an attribute: MIME strings for the platform's
// type and signature attributes, a string for text, raw data otherwise.
type_code InferAttrType(const std::string& name, const std::string& bytes);

// The type of the attribute `name` of `path` whose value is `bytes`: the
// one its companion keeps when it matches the value, else the inferred one.
type_code StoredAttrType(const std::string& path, const std::string& name,
	const std::string& bytes);

// Records `type` as the type of the attribute `name` of `path`, which now
// holds `bytes`: writes its companion, or removes one when the type is the
// inferred one. B_NAME_TOO_LONG when a companion is needed and its name
// would pass the host's limit.
status_t StoreAttrType(const std::string& path, const std::string& name,
	type_code type, const std::string& bytes);
// Whether the companion of the attribute `name` fits the host's limit.
bool CanKeepAttrType(const std::string& name);
// Removes the companion of the attribute `name` of `path`, if any.
void RemoveAttrType(const std::string& path, const std::string& name);

// The text a companion holds for `type` and `bytes`, and its reading.
std::string TypeRecord(type_code type, const std::string& bytes);
bool ReadTypeRecord(const std::string& record, const std::string& bytes,
	type_code* type);

}  // namespace bekit
