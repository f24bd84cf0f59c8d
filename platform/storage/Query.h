// BQuery: a one-time search of one volume for the files whose attributes
// satisfy a predicate, answered from the volume's attribute index
// (AttributeIndex.h). The predicate language is the platform's classic one
// (QueryPredicate.h): terms NAME==VALUE, !=, <, >, <=, >= with * and ?
// wildcards and quoted values, joined by &&, || and !, with parentheses;
// "BEOS:APP_SIG==application/x-vnd.Foo" compares with the whole signature,
// as it always has. Anything else is refused with B_BAD_VALUE. Values
// compare byte by byte with the attribute's bytes up to the first NUL.
// Every hit is checked against the file's current attributes before
// GetNextEntry hands it out; rows found stale are fixed or dropped. Hits
// come in the order of their paths, each file once; results are read from
// the index a batch at a time, never gathered. An index found damaged on
// the way ends the query with B_BAD_DATA rather than with fewer hits.
// The predicate may also be pushed in reverse Polish order, as the
// platform's programs build it: PushAttr, PushString or a number, PushOp;
// PushOp(B_AND) joins the two expressions before it. The pushed
// expressions become the predicate (GetPredicate shows its text, e.g.
// (name=="*.txt")) once they are one; until then GetPredicate and Fetch
// give B_BAD_VALUE (B_NO_INIT when nothing was pushed or set). Setting a
// predicate forgets what was pushed, and pushing replaces a predicate set.
// B_CONTAINS, B_BEGINS_WITH and B_ENDS_WITH put "*" around, after or
// before a pushed string. Case-insensitive strings are not offered for
// letters (B_UNSUPPORTED).
// Live queries are not offered.
#pragma once

#include <Entry.h>
#include <Node.h>
#include <StorageDefs.h>
#include <Volume.h>

#include <memory>
#include <string>

struct entry_ref;
class BEntry;
class BString;
class BVolume;

enum query_op {
	B_INVALID_OP = 0,
	B_EQ,
	B_GT,
	B_GE,
	B_LT,
	B_LE,
	B_NE,
	B_CONTAINS,
	B_BEGINS_WITH,
	B_ENDS_WITH,
	B_AND = 0x101,
	B_OR,
	B_NOT,
};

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
	// bekit: B_OK when `expression` is a predicate in the language above,
	// else B_BAD_VALUE with a short description of the fault in *why
	// (when given). Nothing is set.
	static status_t CheckPredicate(const char* expression,
		std::string* why = nullptr);
	status_t GetPredicate(char* buffer, size_t length);
	status_t GetPredicate(BString* predicate);

	status_t PushAttr(const char* name);
	status_t PushOp(query_op op);
	status_t PushUInt32(uint32 value);
	status_t PushInt32(int32 value);
	status_t PushUInt64(uint64 value);
	status_t PushInt64(int64 value);
	status_t PushFloat(float value);
	status_t PushDouble(double value);
	status_t PushString(const char* value, bool caseInsensitive = false);

	// The device of the volume set, B_NO_INIT when none is.
	dev_t TargetDevice() const;

	// Runs the query. B_NO_INIT without a predicate or volume, B_BAD_VALUE
	// for a predicate of another form, B_UNSUPPORTED for a volume that knows
	// no queries, B_NOT_ALLOWED when already fetched, and the index's error
	// (B_BAD_DATA for a damaged index) when it cannot be read.
	status_t Fetch();

	// The next matching entry; B_ENTRY_NOT_FOUND after the last, B_BAD_DATA
	// when the index turns out damaged.
	status_t GetNextEntry(BEntry* entry, bool traverse = false);
	status_t GetNextRef(entry_ref* ref);

	bool IsLive() const { return false; }

private:
	BQuery(const BQuery&) = delete;
	BQuery& operator=(const BQuery&) = delete;

	status_t _Push(const std::string& expression);
	status_t _PredicateFromStack();

	std::unique_ptr<bekit::QueryState> fState;
};
