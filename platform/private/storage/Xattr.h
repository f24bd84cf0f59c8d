// The storage kit's attributes on Linux: an attribute named N is the
// extended attribute "user.N" of the node itself. Every call here works on
// the path without following a link in its last component (the l* calls),
// so a link's attributes are the link's own; Linux allows a link no user
// attributes at all.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace bekit {

// "user." + name; B_BAD_VALUE for an empty name, B_NAME_TOO_LONG past the
// host's limit.
status_t XattrName(const char* name, std::string* xattrName);

// The whole value of the extended attribute `xattrName` of `path`.
// B_ENTRY_NOT_FOUND when the node has no such attribute.
status_t ReadXattr(const std::string& path, const std::string& xattrName,
	std::string* value);

// The names (without "user.") of the node's attributes, in the order the
// host lists them.
status_t ListAttrNames(const std::string& path, std::vector<std::string>* names);

// What queries compare: the bytes of a value up to its first NUL, so a
// string written with its terminator and one written without it (as by
// setfattr) match alike.
std::string QueryValueOf(const std::string& bytes);

// The type reported for an attribute: MIME strings for the platform's
// type and signature attributes, a string for text, raw data otherwise.
type_code InferAttrType(const std::string& name, const std::string& bytes);

}  // namespace bekit
