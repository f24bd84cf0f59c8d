// BFlattenable: an object that writes itself into bytes and reads itself
// back from them, with a type code saying what the bytes are. A message
// keeps such an object as a field of that type (BMessage::AddFlat,
// FindFlat, ReplaceFlat). FlattenedSize is the exact size Flatten writes;
// Flatten fails when the buffer is smaller; Unflatten refuses a type code
// the class does not allow and bytes that are not a whole value.
#pragma once

#include <SupportDefs.h>

class BFlattenable {
public:
	virtual ~BFlattenable();

	// Whether every object of the class flattens into the same size.
	virtual bool IsFixedSize() const = 0;
	virtual type_code TypeCode() const = 0;
	virtual ssize_t FlattenedSize() const = 0;
	virtual status_t Flatten(void* buffer, ssize_t size) const = 0;
	// TypeCode() alone, unless the class takes others too.
	virtual bool AllowsTypeCode(type_code code) const;
	virtual status_t Unflatten(type_code code, const void* buffer,
		ssize_t size) = 0;
};
