/*
 * Keeps an ordered list of strings in one vector, fStrings, and turns it into a flat run of
 * NUL-terminated bytes and back. Positions are checked against CountStrings before the vector is
 * touched, and a bad one gives false or an empty string. Lookup and removal by value go through
 * IndexOf, so they share one idea of equality and act on the first match. Flatten relies on
 * FlattenedSize for its bounds check, and Unflatten reads the same layout, replacing the old
 * contents only once the whole input has been read.
 */
#include <StringList.h>

#include <algorithm>
#include <cstring>

namespace {

bool
same(const BString& a, const BString& b, bool ignoreCase)
{
	return ignoreCase ? a.ICompare(b) == 0 : a == b;
}

// Calls `call` with each string in order until it answers true.
template<typename Call>
void
each_until(const std::vector<BString>& strings, Call call)
{
	// Walks the list's own vector, so a callback must not add or remove strings: that would
	// invalidate the loop's iterators.
	for (const BString& string : strings) {
		if (call(string))
			return;
	}
}

}	// namespace

BStringList::BStringList(int32 count)
{
	// Only reserves room; the new list still holds no strings.
	if (count > 0)
		fStrings.reserve(static_cast<size_t>(count));
}

BStringList::BStringList(const BStringList& other) = default;

BStringList::~BStringList() = default;

BStringList&
BStringList::operator=(const BStringList& other) = default;

bool
BStringList::operator==(const BStringList& other) const
{
	return fStrings == other.fStrings;
}

bool
BStringList::Add(const BString& string, int32 index)
{
	// An index equal to the count is accepted and appends.
	if (index < 0 || index > CountStrings())
		return false;
	fStrings.insert(fStrings.begin() + index, string);
	return true;
}

bool
BStringList::Add(const BString& string)
{
	fStrings.push_back(string);
	return true;
}

bool
BStringList::Add(const BStringList& list, int32 index)
{
	if (index < 0 || index > CountStrings())
		return false;
	// Copied first: the list may be this one.
	std::vector<BString> added = list.fStrings;
	fStrings.insert(fStrings.begin() + index, added.begin(), added.end());
	return true;
}

bool
BStringList::Add(const BStringList& list)
{
	return Add(list, CountStrings());
}

bool
BStringList::Remove(const BString& string, bool ignoreCase)
{
	int32 index = IndexOf(string, ignoreCase);
	if (index < 0)
		return false;
	fStrings.erase(fStrings.begin() + index);
	return true;
}

bool
BStringList::Remove(const BStringList& list, bool ignoreCase)
{
	std::vector<BString> removed = list.fStrings;
	bool any = false;
	// Each entry takes out at most one match: removing {a} from {a, a, b} leaves {a, b}. Remove
	// stands before `|| any` so that an earlier success does not short-circuit the later removals.
	for (const BString& string : removed)
		any = Remove(string, ignoreCase) || any;
	return any;
}

BString
BStringList::Remove(int32 index)
{
	// The empty string returned here looks the same as an empty entry that was removed.
	if (index < 0 || index >= CountStrings())
		return BString();
	BString removed = std::move(fStrings[static_cast<size_t>(index)]);
	fStrings.erase(fStrings.begin() + index);
	return removed;
}

bool
BStringList::Remove(int32 index, int32 count)
{
	if (index < 0 || index >= CountStrings() || count < 0)
		return false;
	// Added in 64 bits, since index + count can overflow int32, then clipped to the end: with 5
	// strings, index 3 and count 10 give end 5, so two are removed.
	int32 end = static_cast<int32>(std::min<int64>(
		static_cast<int64>(index) + count, CountStrings()));
	fStrings.erase(fStrings.begin() + index, fStrings.begin() + end);
	return true;
}

bool
BStringList::Replace(int32 index, const BString& string)
{
	if (index < 0 || index >= CountStrings())
		return false;
	fStrings[static_cast<size_t>(index)] = string;
	return true;
}

void
BStringList::MakeEmpty()
{
	fStrings.clear();
}

bool
BStringList::Sort(bool ignoreCase)
{
	// Stable, so strings that compare equal, such as "b" and "B" when case is ignored, keep their
	// relative order.
	std::stable_sort(fStrings.begin(), fStrings.end(),
		[ignoreCase](const BString& a, const BString& b) {
			return ignoreCase ? a.ICompare(b) < 0 : a.Compare(b) < 0;
		});
	return true;
}

bool
BStringList::Sort(compare_func compareFunc, void* data)
{
	if (compareFunc == nullptr)
		return false;
	std::stable_sort(fStrings.begin(), fStrings.end(),
		[compareFunc, data](const BString& a, const BString& b) {
			// A negative answer puts a before b. The function must order strings consistently, as
			// std::stable_sort requires.
			return compareFunc(a, b, data) < 0;
		});
	return true;
}

bool
BStringList::Swap(int32 indexA, int32 indexB)
{
	int32 count = CountStrings();
	if (indexA < 0 || indexA >= count || indexB < 0 || indexB >= count)
		return false;
	std::swap(fStrings[static_cast<size_t>(indexA)],
		fStrings[static_cast<size_t>(indexB)]);
	return true;
}

bool
BStringList::Move(int32 fromIndex, int32 toIndex)
{
	int32 count = CountStrings();
	if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count)
		return false;
	auto from = fStrings.begin() + fromIndex;
	auto to = fStrings.begin() + toIndex;
	// Rotating shifts the strings in between by one place and keeps their order. With A B C D,
	// moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
	if (fromIndex < toIndex)
		std::rotate(from, from + 1, to + 1);
	else
		std::rotate(to, from, from + 1);
	return true;
}

BString
BStringList::StringAt(int32 index) const
{
	if (index < 0 || index >= CountStrings())
		return BString();
	return fStrings[static_cast<size_t>(index)];
}

BString
BStringList::First() const
{
	return StringAt(0);
}

BString
BStringList::Last() const
{
	// On an empty list this asks for index -1, which StringAt answers with an empty string.
	return StringAt(CountStrings() - 1);
}

bool
BStringList::HasString(const BString& string, bool ignoreCase) const
{
	return IndexOf(string, ignoreCase) >= 0;
}

int32
BStringList::IndexOf(const BString& string, bool ignoreCase) const
{
	for (size_t i = 0; i < fStrings.size(); i++) {
		if (same(fStrings[i], string, ignoreCase))
			return static_cast<int32>(i);
	}
	return -1;
}

int32
BStringList::CountStrings() const
{
	return static_cast<int32>(fStrings.size());
}

bool
BStringList::IsEmpty() const
{
	return fStrings.empty();
}

BString
BStringList::Join(const char* separator, int32 length) const
{
	BString joined;
	BString between(separator, length);
	for (size_t i = 0; i < fStrings.size(); i++) {
		if (i > 0)
			joined << between;
		joined << fStrings[i];
	}
	return joined;
}

void
BStringList::DoForEach(bool (*func)(const BString& string))
{
	if (func != nullptr)
		each_until(fStrings, [func](const BString& string) { return func(string); });
}

void
BStringList::DoForEach(bool (*func)(const BString& string, void* arg2),
	void* arg2)
{
	if (func != nullptr) {
		each_until(fStrings,
			[func, arg2](const BString& string) { return func(string, arg2); });
	}
}

bool
BStringList::IsFixedSize() const
{
	// The flattened size depends on the strings held.
	return false;
}

type_code
BStringList::TypeCode() const
{
	return B_STRING_LIST_TYPE;
}

bool
BStringList::AllowsTypeCode(type_code code) const
{
	return code == B_STRING_LIST_TYPE;
}

ssize_t
BStringList::FlattenedSize() const
{
	ssize_t size = 0;
	// Measured with strlen, as in Flatten, so the two agree even if a string has a NUL inside: it
	// counts up to that NUL. {"ab", ""} takes 3 + 1 = 4 bytes.
	for (const BString& string : fStrings)
		size += static_cast<ssize_t>(strlen(string.String())) + 1;
	return size;
}

status_t
BStringList::Flatten(void* buffer, ssize_t size) const
{
	// This check is what keeps the copies below within the buffer. A null buffer is refused even
	// for an empty list.
	if (buffer == nullptr || size < FlattenedSize())
		return B_BAD_VALUE;
	char* at = static_cast<char*>(buffer);
	for (const BString& string : fStrings) {
		size_t length = strlen(string.String()) + 1;
		memcpy(at, string.String(), length);
		at += length;
	}
	return B_OK;
}

status_t
BStringList::Unflatten(type_code code, const void* buffer, ssize_t size)
{
	if (!AllowsTypeCode(code))
		return B_BAD_TYPE;
	// Size 0 is valid, even with a null buffer, and gives an empty list.
	if (size < 0 || (size > 0 && buffer == nullptr))
		return B_BAD_VALUE;
	const char* bytes = static_cast<const char*>(buffer);
	// The final NUL guarantees that each strlen below stops inside the buffer.
	if (size > 0 && bytes[size - 1] != '\0')
		return B_BAD_VALUE;
	std::vector<BString> strings;
	// Each step skips a string and its NUL. For the 4 bytes a, b, NUL, NUL, `at` goes 0, 3, 4 and
	// yields "ab" and "".
	for (ssize_t at = 0; at < size;) {
		size_t length = strlen(bytes + at);
		strings.emplace_back(bytes + at, static_cast<int32>(length));
		at += static_cast<ssize_t>(length) + 1;
	}
	// Swapped in last, so a rejected input leaves the current list unchanged.
	fStrings.swap(strings);
	return B_OK;
}
