// BStringList: an ordered list of strings, held by value. Indexes count
// from 0; an index outside the list makes a call fail (false, or an empty
// string) and change nothing. The I forms of comparison (ignoreCase)
// compare ASCII letters in either case. Flattened, the list is its
// strings one after the other, each with its terminating NUL
// (B_STRING_LIST_TYPE); a string of the list cannot hold a NUL of its own
// there, so a string is cut at its first NUL when the list is flattened.
#pragma once

#include <Flattenable.h>
#include <String.h>
#include <TypeConstants.h>

#include <vector>

class BStringList : public BFlattenable {
public:
	// `count`: the strings to make room for at first.
	explicit BStringList(int32 count = 20);
	BStringList(const BStringList& other);
	~BStringList() override;

	BStringList& operator=(const BStringList& other);
	bool operator==(const BStringList& other) const;
	bool operator!=(const BStringList& other) const { return !(*this == other); }

	// Adding at an index moves what is there and after it one on; the
	// index may be the count (the end).
	bool Add(const BString& string, int32 index);
	bool Add(const BString& string);
	bool Add(const BStringList& list, int32 index);
	bool Add(const BStringList& list);

	// Removing the first string equal to `string`, every string of `list`
	// (each once, where it is first found), the string at an index (which
	// is given back; an empty string when there is none), or `count`
	// strings from an index (clipped to the end).
	bool Remove(const BString& string, bool ignoreCase = false);
	bool Remove(const BStringList& list, bool ignoreCase = false);
	BString Remove(int32 index);
	bool Remove(int32 index, int32 count);
	bool Replace(int32 index, const BString& string);

	void MakeEmpty();

	// Sorting is stable: bytes compared as unsigned (or ignoring case), or
	// by compareFunc, which answers less than, equal to or greater than 0.
	typedef int (*compare_func)(const BString& a, const BString& b,
		void* data);
	bool Sort(bool ignoreCase = false);
	bool Sort(compare_func compareFunc, void* data = nullptr);
	bool Swap(int32 indexA, int32 indexB);
	// The string at fromIndex taken out and put in at toIndex.
	bool Move(int32 fromIndex, int32 toIndex);

	BString StringAt(int32 index) const;
	BString First() const;
	BString Last() const;
	bool HasString(const BString& string, bool ignoreCase = false) const;
	// -1 when it is not in the list.
	int32 IndexOf(const BString& string, bool ignoreCase = false) const;
	int32 CountStrings() const;
	bool IsEmpty() const;

	// The strings with `separator` between them (its first `length` bytes,
	// all of it when length is negative).
	BString Join(const char* separator, int32 length = -1) const;

	// Calls func with each string in order until it answers true.
	void DoForEach(bool (*func)(const BString& string));
	void DoForEach(bool (*func)(const BString& string, void* arg2), void* arg2);

	bool IsFixedSize() const override;
	type_code TypeCode() const override;
	bool AllowsTypeCode(type_code code) const override;
	ssize_t FlattenedSize() const override;
	status_t Flatten(void* buffer, ssize_t size) const override;
	// B_BAD_TYPE for another type code; B_BAD_VALUE for bytes not ending
	// in a NUL (an empty buffer is the empty list). The list is replaced
	// only when the bytes were good.
	status_t Unflatten(type_code code, const void* buffer,
		ssize_t size) override;

private:
	std::vector<BString> fStrings;
};
