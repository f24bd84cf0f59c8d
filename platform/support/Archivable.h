// BArchivable: an object that can store itself in a message and be made
// again from that message, in this process or another.
//
// Archive() adds the object's class name to the "class" field (the most
// derived class, as the compiler names it); subclasses add their own state
// after calling their base. instantiate_object() reads the "class" field and
// calls that class's static Instantiate(BMessage*), found by its symbol
// among what the process has loaded, so the class's executable or library
// must export it (shared libraries do; an executable links with
// -rdynamic, or CMake's ENABLE_EXPORTS).
#pragma once

#include <Message.h>
#include <SupportDefs.h>

class BArchivable {
public:
	BArchivable();
	// Archives hold no state of BArchivable itself; `from` is accepted for
	// the subclasses' constructors.
	explicit BArchivable(BMessage* from);
	virtual ~BArchivable();

	virtual status_t Archive(BMessage* into, bool deep = true) const;
	// BArchivable itself cannot be made from an archive: nullptr.
	static BArchivable* Instantiate(BMessage* from);
};

typedef BArchivable* (*instantiation_func)(BMessage*);

// Makes the object the archive describes: nullptr (with errno set to
// B_BAD_VALUE) when the archive names no class, or no loaded code has that
// class's Instantiate.
BArchivable* instantiate_object(BMessage* from);
// True when the archive's "class" field names `className`; otherwise false,
// with errno set to B_MISMATCHED_VALUES.
bool validate_instantiation(BMessage* from, const char* className);
// The class's static Instantiate(BMessage*), or nullptr.
instantiation_func find_instantiation_func(const char* className);
