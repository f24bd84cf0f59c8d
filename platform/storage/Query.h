// BQuery: a one-time search of one volume for the files whose attribute
// has a given value, answered from the volume's attribute index
// (AttributeIndex.h). The predicate is "NAME==VALUE": it is split at the
// first "=="; NAME must be a plain attribute name (no spaces, quotes,
// parentheses or operator characters) and VALUE is taken byte for byte,
// with no quotes or escapes. Anything else is refused with B_BAD_VALUE.
// A file matches when its attribute's bytes, up to the first NUL, equal
// VALUE. Every hit is checked against the file's current attribute before
// GetNextEntry hands it out; rows found stale are fixed or dropped. Hits
// come in the order of their paths. Live queries are not offered.
#pragma once

#include <StorageDefs.h>

#include <memory>
#include <string>

struct entry_ref;
class BEntry;
class BVolume;

namespace bekit {
struct QueryState;
}

class BQuery {
public:
	BQuery();
	virtual ~BQuery();

	// Forgets the predicate, the volume and the results, so the object can
	// be set up again.
	status_t Clear();

	status_t SetPredicate(const char* expression);
	status_t SetVolume(const BVolume* volume);
	size_t PredicateLength();
	status_t GetPredicate(char* buffer, size_t length);

	// Runs the query. B_NO_INIT without a predicate or volume, B_BAD_VALUE
	// for a predicate of another form, B_UNSUPPORTED for a volume that knows
	// no queries, B_NOT_ALLOWED when already fetched, and the index's error
	// (B_BAD_DATA for a damaged index) when it cannot be read.
	status_t Fetch();

	// The next matching entry; B_ENTRY_NOT_FOUND after the last.
	status_t GetNextEntry(BEntry* entry, bool traverse = false);
	status_t GetNextRef(entry_ref* ref);

	bool IsLive() const { return false; }

private:
	BQuery(const BQuery&) = delete;
	BQuery& operator=(const BQuery&) = delete;

	std::unique_ptr<bekit::QueryState> fState;
};
