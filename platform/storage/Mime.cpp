/*
 * Checks the spelling of MIME types and compares them as plain text. SetTo() lets in only what the
 * static IsValid() accepts, so while fStatus is B_OK, fType is well formed and has at most one
 * slash; the other methods test fStatus first and then rely on that. A refused type leaves the
 * text empty.
 */
#include "Mime.h"

#include <cstring>
#include <strings.h>

namespace {

bool IsTypeCharacter(unsigned char c)
{
	// The comparison with ' ' also keeps out NUL, which strchr() would otherwise find at the end
	// of its string.
	return c > ' ' && c < 0x7f && strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}

}  // namespace

BMimeType::BMimeType()
	:
	fStatus(B_NO_INIT)
{
}

BMimeType::BMimeType(const char* type)
	:
	fStatus(B_NO_INIT)
{
	SetTo(type);
}

BMimeType::~BMimeType() = default;

bool BMimeType::IsValid(const char* type)
{
	if (type == nullptr)
		return false;
	size_t length = strlen(type);
	if (length == 0 || length >= B_MIME_TYPE_LENGTH)
		return false;
	const char* slash = strchr(type, '/');
	size_t superLength = slash != nullptr ? size_t(slash - type) : length;
	if (superLength == 0 || (slash != nullptr && slash[1] == '\0'))
		return false;
	for (size_t i = 0; i < length; i++) {
		// Only the first slash is let through: in "text/plain/x" the second counts as a special
		// character and the type is refused.
		if (type + i != slash && !IsTypeCharacter(type[i]))
			return false;
	}
	return true;
}

status_t BMimeType::SetTo(const char* type)
{
	Unset();
	if (!IsValid(type))
		return fStatus = B_BAD_VALUE;
	fType = type;
	return fStatus = B_OK;
}

void BMimeType::Unset()
{
	fType.clear();
	fStatus = B_NO_INIT;
}

const char* BMimeType::Type() const
{
	return fStatus == B_OK ? fType.c_str() : nullptr;
}

bool BMimeType::IsValid() const
{
	return fStatus == B_OK;
}

bool BMimeType::IsSupertypeOnly() const
{
	return fStatus == B_OK && fType.find('/') == std::string::npos;
}

status_t BMimeType::GetSupertype(BMimeType* supertype) const
{
	if (supertype == nullptr)
		return B_BAD_VALUE;
	supertype->Unset();
	if (fStatus != B_OK)
		return B_NO_INIT;
	size_t slash = fType.find('/');
	if (slash == std::string::npos)
		return B_BAD_VALUE;
	return supertype->SetTo(fType.substr(0, slash).c_str());
}

bool BMimeType::Contains(const BMimeType* type) const
{
	if (type == nullptr || fStatus != B_OK || type->fStatus != B_OK)
		return false;
	if (*this == *type)
		return true;
	// "text" contains "TEXT/plain", but "text/plain" does not contain "text".
	if (!IsSupertypeOnly())
		return false;
	BMimeType super;
	return type->GetSupertype(&super) == B_OK && *this == super;
}

bool BMimeType::operator==(const BMimeType& type) const
{
	// Two objects without a type are equal, even if one holds B_NO_INIT and the other B_BAD_VALUE.
	if (fStatus != B_OK || type.fStatus != B_OK)
		return fStatus != B_OK && type.fStatus != B_OK;
	return strcasecmp(fType.c_str(), type.fType.c_str()) == 0;
}

bool BMimeType::operator==(const char* type) const
{
	if (type == nullptr)
		return fStatus != B_OK;
	BMimeType other(type);
	return *this == other;
}
