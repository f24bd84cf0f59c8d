// BMimeType: a MIME type string ("text/plain", "application/x-vnd.Foo")
// and what can be told of it without a type database: whether it is
// valid, its supertype, whether one type contains another. A type is
// valid when it is a supertype alone or a supertype, "/" and a subtype,
// each at least one character of printable ASCII other than a space and
// the MIME specials ()<>@,;:\"/[]?=, the whole shorter than
// B_MIME_TYPE_LENGTH. Types compare without regard to ASCII case, as MIME
// types do. Type() gives the text as it was set.
//
// The icon sizes and icon attribute types of the platform come with it
// (B_LARGE_ICON, B_MINI_ICON; B_LARGE_ICON_TYPE, B_MINI_ICON_TYPE and
// B_VECTOR_ICON_TYPE are in TypeConstants.h). The MIME database
// (descriptions, icons, preferred applications of types, sniffing) is not
// offered.
#pragma once

#include <StorageDefs.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include <string>

enum icon_size {
	B_LARGE_ICON = 32,
	B_MINI_ICON = 16
};

class BMimeType {
public:
	BMimeType();
	BMimeType(const char* type);
	virtual ~BMimeType();

	// B_BAD_VALUE for a type that is not valid (the object is then unset).
	status_t SetTo(const char* type);
	void Unset();
	status_t InitCheck() const { return fStatus; }

	// nullptr while unset.
	const char* Type() const;
	bool IsValid() const;
	bool IsSupertypeOnly() const;
	// The supertype of a type with a subtype; B_BAD_VALUE for a supertype
	// alone, B_NO_INIT while unset.
	status_t GetSupertype(BMimeType* supertype) const;
	// Whether `type` is this type or, for a supertype alone, one of its
	// subtypes.
	bool Contains(const BMimeType* type) const;

	bool operator==(const BMimeType& type) const;
	bool operator==(const char* type) const;

	static bool IsValid(const char* type);

private:
	std::string fType;
	status_t fStatus;
};
