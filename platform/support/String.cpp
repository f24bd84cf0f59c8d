// BString: a std::string with the API's operations. A null text counts as
// the empty string; positions outside the string leave it unchanged.
//
// In this file, in order, each part under its "#pragma mark" line (the
// first has none): the first calls (construction, SetTo, Append, Insert,
// Remove, the number operators, searching, comparing, case); the rest of
// the classic API (SetTo/Adopt, the other Append/Prepend/Insert/Remove*
// forms, CopyInto/MoveInto, searching from offsets, prefixes, escaping,
// capitals, buffer access); the free comparisons; replacing (Replace*,
// IReplace*, ReplaceSet); splitting into a BStringList; characters (the
// UTF-8 walk, CountBytes, CharAt, the *Chars edits and searches).
#include <String.h>
#include <StringList.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <vector>

namespace {

// Bytes of text, stopping at its NUL or after maxLength bytes (all of it
// when maxLength is negative).
size_t
bounded_length(const char* text, int32 maxLength)
{
	// Zero for null lets callers pair the result with an empty literal.
	if (text == nullptr)
		return 0;
	if (maxLength < 0)
		return strlen(text);
	// strnlen looks at no more than maxLength bytes, so text with a limit does not need a NUL
	// within reach.
	return strnlen(text, static_cast<size_t>(maxLength));
}

char
ascii_lower(char c)
{
	// Works on ASCII letters alone and ignores the locale. Bytes from 0x80 up pass through
	// unchanged, which keeps UTF-8 sequences intact.
	return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char
ascii_upper(char c)
{
	return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}	// namespace

BString::BString() = default;

BString::BString(const char* text)
	:
	fData(text != nullptr ? text : "")
{
}

// std::string cannot be built from a null pointer, so null is swapped for an empty literal, for
// which bounded_length returns 0. A negative maxLength takes the whole text.
BString::BString(const char* text, int32 maxLength)
	:
	fData(text != nullptr ? text : "", bounded_length(text, maxLength))
{
}

BString::BString(const BString& other) = default;

BString::BString(BString&& other) noexcept = default;

BString::~BString() = default;

BString&
BString::operator=(const BString& other) = default;

BString&
BString::operator=(BString&& other) noexcept = default;

BString&
BString::operator=(const char* text)
{
	return SetTo(text);
}

// Counts the bytes that start a character: the two bytes C3 A9 are one character, because A9 is a
// continuation byte. The walk covers the whole string, so the cost grows with its length.
int32
BString::CountChars() const
{
	int32 count = 0;
	for (char c : fData) {
		// Continuation bytes of a UTF-8 sequence are 10xxxxxx.
		if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
			count++;
	}
	return count;
}

BString&
BString::SetTo(const char* text)
{
	return SetTo(text, -1);
}

BString&
BString::SetTo(const char* text, int32 maxLength)
{
	if (text == nullptr) {
		fData.clear();
		return *this;
	}
	// text may point into our own buffer: build the new value first.
	std::string value(text, bounded_length(text, maxLength));
	fData.swap(value);
	return *this;
}

// newLength is in bytes and may cut through a UTF-8 character; TruncateChars passes a length that
// ends on a character boundary. A length beyond the end changes nothing, and a negative one
// empties the string.
BString&
BString::Truncate(int32 newLength, bool /*lazy*/)
{
	if (newLength < 0)
		newLength = 0;
	if (newLength < Length())
		fData.resize(static_cast<size_t>(newLength));
	return *this;
}

BString&
BString::Append(const char* text)
{
	return Append(text, -1);
}

// Takes all bytes of the other string, embedded NULs too, whereas the char* forms stop at the
// first NUL. Appending a string to itself is fine, since std::string::append handles that.
BString&
BString::Append(const BString& text)
{
	fData.append(text.fData);
	return *this;
}

BString&
BString::Append(const char* text, int32 length)
{
	if (text != nullptr) {
		// The copy keeps the bytes alive if text points into this string, whose buffer may be
		// reallocated while it grows.
		std::string value(text, bounded_length(text, length));
		fData.append(value);
	}
	return *this;
}

BString&
BString::Append(char c, int32 count)
{
	if (count > 0)
		fData.append(static_cast<size_t>(count), c);
	return *this;
}

BString&
BString::Prepend(const char* text)
{
	return Insert(text, 0);
}

BString&
BString::Insert(const char* text, int32 position)
{
	return Insert(text, -1, position);
}

BString&
BString::Remove(int32 from, int32 length)
{
	// Clip the range to the string: a negative start counts from 0.
	if (from < 0)
		from = 0;
	if (from >= Length() || length <= 0)
		return *this;
	// erase throws for a start beyond the end, which the test above rules out. It clips the count
	// itself, so an oversized length just removes everything up to the end.
	fData.erase(static_cast<size_t>(from), static_cast<size_t>(length));
	return *this;
}

BString&
BString::operator<<(int32 value)
{
	fData.append(std::to_string(value));
	return *this;
}

BString&
BString::operator<<(int64 value)
{
	fData.append(std::to_string(value));
	return *this;
}

BString&
BString::operator<<(float value)
{
	// The largest float has 39 digits before the point; with sign, point, two decimals and NUL
	// that fits in 64 bytes.
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "%.2f", static_cast<double>(value));
	fData.append(buffer);
	return *this;
}

// Returns a byte offset or a negative error code, so callers test for found >= 0. An offset equal
// to Length() is accepted: an empty text is found there, anything longer is not.
int32
BString::FindFirst(const char* text, int32 fromOffset) const
{
	if (text == nullptr)
		return B_BAD_VALUE;
	if (fromOffset < 0 || fromOffset > Length())
		return B_ERROR;
	size_t found = fData.find(text, static_cast<size_t>(fromOffset));
	return found == std::string::npos ? B_ERROR : static_cast<int32>(found);
}

int32
BString::FindLast(const char* text) const
{
	if (text == nullptr)
		return B_BAD_VALUE;
	size_t found = fData.rfind(text);
	return found == std::string::npos ? B_ERROR : static_cast<int32>(found);
}

int32
BString::IFindFirst(const char* text, int32 fromOffset) const
{
	if (text == nullptr)
		return B_BAD_VALUE;
	if (fromOffset < 0 || fromOffset > Length())
		return B_ERROR;
	std::string needle(text);
	auto equal = [](char a, char b) { return ascii_lower(a) == ascii_lower(b); };
	auto found = std::search(fData.begin() + fromOffset, fData.end(),
		needle.begin(), needle.end(), equal);
	// std::search returns the end both for no match and for an empty needle searched from
	// Length(). Only the first is an error; the second yields Length(), as FindFirst does.
	if (found == fData.end() && !needle.empty())
		return B_ERROR;
	return static_cast<int32>(found - fData.begin());
}

int32
BString::Compare(const char* text) const
{
	// strcmp stops at the first NUL, so bytes after an embedded one do not count here. Its result
	// can be any integer and is reduced to -1, 0 or 1.
	int result = strcmp(String(), text != nullptr ? text : "");
	return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int32
BString::ICompare(const char* text) const
{
	int result = strcasecmp(String(), text != nullptr ? text : "");
	return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

BString&
BString::ToLower()
{
	std::transform(fData.begin(), fData.end(), fData.begin(), ascii_lower);
	return *this;
}

BString&
BString::ToUpper()
{
	std::transform(fData.begin(), fData.end(), fData.begin(), ascii_upper);
	return *this;
}

// #pragma mark - the rest of the classic API

namespace {

// The clipped range [from, from + length) of a string of `size` bytes, as
// a start and a count (0 when nothing is left).
void
clip_range(int32 size, int32* from, int32* length)
{
	// The part before 0 is taken off the length rather than shifted. With size 10, from -3 and
	// length 5 this leaves from 0 and length 2. Remove differs: it moves a negative start to 0 and
	// keeps the length.
	if (*from < 0) {
		*length += *from;
		*from = 0;
	}
	if (*from >= size || *length <= 0) {
		*from = 0;
		*length = 0;
		return;
	}
	*length = std::min(*length, size - *from);
}

bool
equal_ignoring_case(char a, char b)
{
	return ascii_lower(a) == ascii_lower(b);
}

int32
sign_of(int result)
{
	return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The last match of `needle` in `haystack` that ends at or before `end`.
template<typename Equal>
int32
find_last(const std::string& haystack, const char* needle, int32 end,
	Equal equal)
{
	if (needle == nullptr)
		return B_BAD_VALUE;
	if (end < 0)
		return B_ERROR;
	size_t length = strlen(needle);
	// end may lie beyond the string; it then means the string's end.
	size_t limit = std::min(static_cast<size_t>(end), haystack.size());
	if (length > limit)
		return B_ERROR;
	// Walks backwards from the last start at which the match still fits below limit. In "abcabc" a
	// search for "abc" with end 5 tries starts 2, 1 and 0 and returns 0; with end 6 it returns 3
	// at once. The test comes before the decrement so that the unsigned start can reach 0 without
	// wrapping. An empty needle matches at limit.
	for (size_t start = limit - length + 1; start-- > 0;) {
		if (std::equal(needle, needle + length, haystack.begin() + start,
				equal))
			return static_cast<int32>(start);
	}
	return B_ERROR;
}

}	// namespace

BString&
BString::SetTo(const BString& from)
{
	if (&from != this)
		fData = from.fData;
	return *this;
}

BString&
BString::SetTo(const BString& from, int32 maxLength)
{
	// A negative limit means the whole string, as in the char* form.
	if (maxLength < 0 || maxLength >= from.Length())
		return SetTo(from);
	// Built aside before the swap, so from may be this very string.
	std::string value(from.fData, 0, static_cast<size_t>(maxLength));
	fData.swap(value);
	return *this;
}

BString&
BString::SetTo(char c, int32 count)
{
	// A negative count is treated as 0 and leaves the string empty.
	fData.assign(static_cast<size_t>(std::max<int32>(count, 0)), c);
	return *this;
}

BString&
BString::Adopt(BString& from)
{
	if (&from != this) {
		// A moved-from std::string holds an unspecified value, so it is cleared to make the source
		// reliably empty. The self test above keeps a string that adopts itself from losing its
		// text.
		fData = std::move(from.fData);
		from.fData.clear();
	}
	return *this;
}

// Copies by length, so NULs inside the given range are kept. A negative or oversized length means
// all of text.
BString&
BString::Append(const BString& text, int32 length)
{
	if (length < 0 || length > text.Length())
		length = text.Length();
	std::string value(text.fData, 0, static_cast<size_t>(length));
	fData.append(value);
	return *this;
}

BString&
BString::Prepend(const BString& text)
{
	// Through the char* form, which copies: a string prepends itself.
	return Insert(text.String(), text.Length(), 0);
}

BString&
BString::Prepend(const char* text, int32 length)
{
	return Insert(text, length, 0);
}

BString&
BString::Prepend(const BString& text, int32 length)
{
	if (length < 0 || length > text.Length())
		length = text.Length();
	return Insert(text.String(), length, 0);
}

BString&
BString::Prepend(char c, int32 count)
{
	return Insert(c, count, 0);
}

// The other Prepend and Insert forms for char* text end up here. A position beyond the end does
// nothing; a negative one drops that many leading bytes of text and inserts the rest at 0, so
// "abc" at -1 inserts "bc".
BString&
BString::Insert(const char* text, int32 length, int32 position)
{
	if (text == nullptr || position > Length())
		return *this;
	size_t size = bounded_length(text, length);
	if (position < 0) {
		// Widened to 64 bits before negating, because the smallest int32 has no positive
		// counterpart. Limiting skip to size keeps text within its own bytes.
		size_t skip = std::min(size, static_cast<size_t>(-static_cast<int64>(position)));
		text += skip;
		size -= skip;
		position = 0;
	}
	// text may point into our own buffer: copy it first.
	std::string value(text, size);
	fData.insert(static_cast<size_t>(position), value);
	return *this;
}

BString&
BString::Insert(const char* text, int32 fromOffset, int32 length,
	int32 position)
{
	// length is counted from fromOffset, not from the start of text, and a negative one takes
	// everything after that offset.
	if (text == nullptr || fromOffset < 0)
		return *this;
	// Never step past the text's own NUL.
	if (strnlen(text, static_cast<size_t>(fromOffset))
			< static_cast<size_t>(fromOffset))
		return *this;
	return Insert(text + fromOffset, length, position);
}

BString&
BString::Insert(const BString& text, int32 position)
{
	return Insert(text, text.Length(), position);
}

BString&
BString::Insert(const BString& text, int32 length, int32 position)
{
	return Insert(text, 0, length, position);
}

BString&
BString::Insert(const BString& text, int32 fromOffset, int32 length,
	int32 position)
{
	// A string is not inserted into itself (its char* forms are).
	if (&text == this)
		return *this;
	if (fromOffset < 0 || fromOffset > text.Length() || position > Length())
		return *this;
	// Compared by subtraction, because fromOffset + length could overflow. The earlier tests keep
	// fromOffset within the text, so the difference is not negative.
	if (length < 0 || length > text.Length() - fromOffset)
		length = text.Length() - fromOffset;
	if (position < 0) {
		// The bytes that would land before 0 are dropped from the front of the chosen range:
		// offset 1, length 3 and position -2 become offset 3, length 1 and position 0.
		int32 skip = std::min(length, -position);
		fromOffset += skip;
		length -= skip;
		position = 0;
	}
	// text may be this very string.
	std::string value(text.fData, static_cast<size_t>(fromOffset),
		static_cast<size_t>(length));
	fData.insert(static_cast<size_t>(position), value);
	return *this;
}

BString&
BString::Insert(char c, int32 count, int32 position)
{
	if (position > Length())
		return *this;
	if (position < 0) {
		// Copies that would land before 0 are lost: three at position -1 leave two at 0, and a
		// count of 0 or less inserts nothing.
		count += position;
		position = 0;
	}
	if (count > 0)
		fData.insert(static_cast<size_t>(position), static_cast<size_t>(count), c);
	return *this;
}

// A null or empty text takes the error path, so there is nothing to remove and the string stays as
// it is.
BString&
BString::RemoveFirst(const char* text)
{
	int32 found = text != nullptr && text[0] != '\0' ? FindFirst(text) : B_ERROR;
	if (found >= 0)
		Remove(found, static_cast<int32>(strlen(text)));
	return *this;
}

BString&
BString::RemoveFirst(const BString& text)
{
	// Searches with a temporary copy, which lives until the call returns, so text may be this very
	// string.
	return RemoveFirst(std::string(text.fData).c_str());
}

BString&
BString::RemoveLast(const char* text)
{
	int32 found = text != nullptr && text[0] != '\0' ? FindLast(text) : B_ERROR;
	if (found >= 0)
		Remove(found, static_cast<int32>(strlen(text)));
	return *this;
}

BString&
BString::RemoveLast(const BString& text)
{
	return RemoveLast(std::string(text.fData).c_str());
}

// Makes one pass and does not look again at what closes up: removing "ab" from "aabb" leaves "ab".
BString&
BString::RemoveAll(const char* text)
{
	if (text == nullptr || text[0] == '\0')
		return *this;
	std::string needle(text);
	std::string result;
	result.reserve(fData.size());
	size_t start = 0;
	for (size_t found; (found = fData.find(needle, start)) != std::string::npos;
			start = found + needle.size())
		result.append(fData, start, found - start);
	// Appends the tail after the last match, or the whole string if there was none.
	result.append(fData, start, std::string::npos);
	fData.swap(result);
	return *this;
}

BString&
BString::RemoveAll(const BString& text)
{
	return RemoveAll(std::string(text.fData).c_str());
}

// Works byte by byte, so a multi-byte character in the set also strips its single bytes out of
// other characters. RemoveCharsSet compares whole characters.
BString&
BString::RemoveSet(const char* setOfBytesToRemove)
{
	if (setOfBytesToRemove == nullptr || setOfBytesToRemove[0] == '\0')
		return *this;
	std::string set(setOfBytesToRemove);
	std::erase_if(fData,
		[&set](char c) { return set.find(c) != std::string::npos; });
	return *this;
}

// Replaces the previous contents of into. The piece is copied out before the swap, so into may be
// this string; a range with nothing left in it empties into.
BString&
BString::CopyInto(BString& into, int32 from, int32 length) const
{
	clip_range(Length(), &from, &length);
	std::string value(fData, static_cast<size_t>(from),
		static_cast<size_t>(length));
	into.fData.swap(value);
	return into;
}

// Writes the bytes without a terminating NUL and has no size to check against, so the buffer must
// hold the clipped length.
void
BString::CopyInto(char* into, int32 from, int32 length) const
{
	clip_range(Length(), &from, &length);
	if (into != nullptr && length > 0)
		memcpy(into, fData.data() + from, static_cast<size_t>(length));
}

BString&
BString::MoveInto(BString& into, int32 from, int32 length)
{
	clip_range(Length(), &from, &length);
	std::string value(fData, static_cast<size_t>(from),
		static_cast<size_t>(length));
	// Erased after the piece is copied and before into is filled. If into is this string, it
	// therefore ends up holding just the piece.
	fData.erase(static_cast<size_t>(from), static_cast<size_t>(length));
	into.fData.swap(value);
	return into;
}

void
BString::MoveInto(char* into, int32 from, int32 length)
{
	if (into == nullptr)
		return;
	// Clipped here once so that CopyInto and Remove act on the same bytes. Remove does not shorten
	// the length for a negative start and would otherwise take more than was copied.
	clip_range(Length(), &from, &length);
	CopyInto(into, from, length);
	Remove(from, length);
}

BString&
BString::operator<<(uint32 value)
{
	fData.append(std::to_string(value));
	return *this;
}

BString&
BString::operator<<(uint64 value)
{
	fData.append(std::to_string(value));
	return *this;
}

BString&
BString::operator<<(double value)
{
	// A double can have 309 digits before the point, hence a larger buffer than the float form
	// needs.
	char buffer[512];
	snprintf(buffer, sizeof(buffer), "%.2f", value);
	fData.append(buffer);
	return *this;
}

int32
BString::FindFirst(const BString& text, int32 fromOffset) const
{
	return FindFirst(text.String(), fromOffset);
}

int32
BString::FindFirst(char c, int32 fromOffset) const
{
	if (fromOffset < 0 || fromOffset > Length())
		return B_ERROR;
	size_t found = fData.find(c, static_cast<size_t>(fromOffset));
	return found == std::string::npos ? B_ERROR : static_cast<int32>(found);
}

// The match must end at or before beforeOffset, not merely start there. A null text gives
// B_BAD_VALUE, a negative offset B_ERROR.
int32
BString::FindLast(const char* text, int32 beforeOffset) const
{
	return find_last(fData, text, beforeOffset,
		[](char a, char b) { return a == b; });
}

int32
BString::FindLast(const BString& text) const
{
	return FindLast(text.String());
}

int32
BString::FindLast(const BString& text, int32 beforeOffset) const
{
	return FindLast(text.String(), beforeOffset);
}

int32
BString::FindLast(char c) const
{
	size_t found = fData.rfind(c);
	return found == std::string::npos ? B_ERROR : static_cast<int32>(found);
}

int32
BString::FindLast(char c, int32 beforeOffset) const
{
	if (beforeOffset < 0)
		return B_ERROR;
	// rfind limits where the match starts, so a byte at beforeOffset itself is found. An offset
	// past the end searches the whole string.
	size_t found = fData.rfind(c, static_cast<size_t>(beforeOffset));
	return found == std::string::npos ? B_ERROR : static_cast<int32>(found);
}

int32
BString::IFindFirst(const BString& text, int32 fromOffset) const
{
	return IFindFirst(text.String(), fromOffset);
}

int32
BString::IFindLast(const char* text) const
{
	// Passing the full length makes each possible position count, the very end included.
	return IFindLast(text, Length());
}

int32
BString::IFindLast(const char* text, int32 beforeOffset) const
{
	return find_last(fData, text, beforeOffset, equal_ignoring_case);
}

int32
BString::IFindLast(const BString& text) const
{
	return IFindLast(text.String());
}

int32
BString::IFindLast(const BString& text, int32 beforeOffset) const
{
	return IFindLast(text.String(), beforeOffset);
}

bool
BString::StartsWith(const char* text) const
{
	return StartsWith(text, -1);
}

bool
BString::StartsWith(const BString& text) const
{
	return fData.starts_with(text.fData);
}

// Null is never a prefix, while an empty text always is. The view avoids a copy and ends at text's
// NUL or after length bytes, whichever comes first.
bool
BString::StartsWith(const char* text, int32 length) const
{
	if (text == nullptr)
		return false;
	return fData.starts_with(
		std::string_view(text, bounded_length(text, length)));
}

bool
BString::EndsWith(const char* text) const
{
	return EndsWith(text, -1);
}

bool
BString::EndsWith(const BString& text) const
{
	return fData.ends_with(text.fData);
}

bool
BString::EndsWith(const char* text, int32 length) const
{
	if (text == nullptr)
		return false;
	return fData.ends_with(
		std::string_view(text, bounded_length(text, length)));
}

bool
BString::IStartsWith(const char* text) const
{
	if (text == nullptr)
		return false;
	size_t length = strlen(text);
	// The length test has to come first: std::equal takes no end for the second range and would
	// read past a shorter string.
	return length <= fData.size()
		&& std::equal(text, text + length, fData.begin(), equal_ignoring_case);
}

bool
BString::IEndsWith(const char* text) const
{
	if (text == nullptr)
		return false;
	size_t length = strlen(text);
	// As in IStartsWith, the length test guards the comparison; here it also keeps end() - length
	// from landing before the start.
	return length <= fData.size()
		&& std::equal(text, text + length, fData.end() - length,
			equal_ignoring_case);
}

// Compares complete contents by length, including bytes after an embedded NUL, which the char*
// form does not see.
int32
BString::Compare(const BString& other) const
{
	return sign_of(fData.compare(other.fData));
}

int32
BString::Compare(const char* text, int32 count) const
{
	// A count of 0 or less compares nothing and reports equality. It does not mean the whole text,
	// as a negative length does in Append or Insert.
	if (count <= 0)
		return 0;
	return sign_of(strncmp(String(), text != nullptr ? text : "",
		static_cast<size_t>(count)));
}

int32
BString::Compare(const BString& other, int32 count) const
{
	return Compare(other.String(), count);
}

int32
BString::ICompare(const BString& other) const
{
	// Goes through the char* form, so the comparison ends at the first NUL of either string.
	return ICompare(other.String());
}

int32
BString::ICompare(const char* text, int32 count) const
{
	if (count <= 0)
		return 0;
	return sign_of(strncasecmp(String(), text != nullptr ? text : "",
		static_cast<size_t>(count)));
}

int32
BString::ICompare(const BString& other, int32 count) const
{
	return ICompare(other.String(), count);
}

BString&
BString::Capitalize()
{
	// Lowercases everything first, so "hELLO wORLD" becomes "Hello world". A first byte that is
	// not an ASCII letter stays as it is.
	ToLower();
	if (!fData.empty())
		fData[0] = ascii_upper(fData[0]);
	return *this;
}

BString&
BString::CapitalizeEachWord()
{
	// Bytes of UTF-8 sequences count as letters, so a word with an accented
	// letter stays one word.
	bool inWord = false;
	for (char& c : fData) {
		// A byte counts as a letter when its ASCII cases differ. Digits and punctuation end a
		// word, so "a1b" becomes "A1B".
		bool letter = ascii_lower(c) != ascii_upper(c);
		if (letter)
			c = inWord ? ascii_lower(c) : ascii_upper(c);
		inWord = letter || static_cast<unsigned char>(c) >= 0x80;
	}
	return *this;
}

// An index outside the string gives 0, which looks the same as a NUL byte stored in it.
char
BString::ByteAt(int32 index) const
{
	if (index < 0 || index >= Length())
		return 0;
	return fData[static_cast<size_t>(index)];
}

BString&
BString::SetByteAt(int32 index, char c)
{
	if (index >= 0 && index < Length())
		fData[static_cast<size_t>(index)] = c;
	return *this;
}

// Gives direct access to at least maxLength bytes. Growing fills the new bytes with NULs and
// raises Length() at once, so UnlockBuffer must follow to set the real size. Changing the string
// in between can invalidate the pointer.
char*
BString::LockBuffer(int32 maxLength)
{
	if (maxLength > Length())
		fData.resize(static_cast<size_t>(maxLength));
	return fData.data();
}

BString&
BString::UnlockBuffer(int32 length)
{
	// A negative length measures up to the first NUL, which drops the unused fill from LockBuffer.
	// A given length is limited to the current size, so it cannot add bytes.
	size_t size = length < 0 ? strlen(fData.c_str())
		: std::min(static_cast<size_t>(length), fData.size());
	fData.resize(size);
	return *this;
}

// #pragma mark - free comparisons

bool
operator==(const char* text, const BString& string)
{
	return string.Compare(text) == 0;
}

bool
operator!=(const char* text, const BString& string)
{
	return string.Compare(text) != 0;
}

bool
operator<(const char* text, const BString& string)
{
	// The operands are swapped in the call, so the sign is reversed: text < string holds when
	// string compares greater than text. The operators below mirror their tests in the same way.
	return string.Compare(text) > 0;
}

bool
operator<=(const char* text, const BString& string)
{
	return string.Compare(text) >= 0;
}

bool
operator>(const char* text, const BString& string)
{
	return string.Compare(text) < 0;
}

bool
operator>=(const char* text, const BString& string)
{
	return string.Compare(text) <= 0;
}

int
Compare(const BString& a, const BString& b)
{
	return a.Compare(b);
}

int
ICompare(const BString& a, const BString& b)
{
	return a.ICompare(b);
}

int
Compare(const BString* a, const BString* b)
{
	// Both pointers are dereferenced, so neither may be null.
	return a->Compare(*b);
}

int
ICompare(const BString* a, const BString* b)
{
	return a->ICompare(*b);
}

BString&
BString::CharacterEscape(const char* original, const char* setOfCharsToEscape,
	char escapeWith)
{
	// original may be this string's own text.
	std::string source = original != nullptr ? original : "";
	fData = source;
	return CharacterEscape(setOfCharsToEscape, escapeWith);
}

BString&
BString::CharacterEscape(const char* setOfCharsToEscape, char escapeWith)
{
	if (setOfCharsToEscape == nullptr || setOfCharsToEscape[0] == '\0')
		return *this;
	std::string result;
	result.reserve(fData.size());
	for (char c : fData) {
		// strchr also finds the terminating NUL of the set, so a NUL byte in the data is excluded
		// first. With the set "'" and a backslash as escape, it's becomes it\'s. The escape
		// character itself is escaped only if the set contains it.
		if (c != '\0' && std::strchr(setOfCharsToEscape, c) != nullptr)
			result += escapeWith;
		result += c;
	}
	fData.swap(result);
	return *this;
}

BString&
BString::CharacterDeescape(const char* original, char escapeChar)
{
	// Copied before the assignment, because original may be this string's own text.
	std::string source = original != nullptr ? original : "";
	fData = source;
	return CharacterDeescape(escapeChar);
}

BString&
BString::CharacterDeescape(char escapeChar)
{
	// A NUL cannot serve as the escape character; the string is left as it is.
	if (escapeChar == '\0')
		return *this;
	std::string result;
	result.reserve(fData.size());
	for (size_t i = 0; i < fData.size(); i++) {
		if (fData[i] == escapeChar) {
			// The escape goes; the character it escapes stays as it is,
			// another escape character too. One at the very end goes.
			if (i + 1 < fData.size())
				result += fData[++i];
			continue;
		}
		result += fData[i];
	}
	fData.swap(result);
	return *this;
}

// #pragma mark - replacing

namespace {

// Replaces, left to right from byte `from`, up to `maxCount` matches of
// `needle` (not empty) with `with`; what was put in is not searched again.
template<typename Equal>
void
replace_matches(std::string& data, std::string_view needle,
	std::string_view with, int32 maxCount, int32 from, Equal equal)
{
	// std::search finds an empty needle at each position without advancing, so the loop relies on
	// this test.
	if (needle.empty() || maxCount <= 0)
		return;
	size_t start = static_cast<size_t>(std::max<int32>(from, 0));
	if (start > data.size())
		return;
	std::string result;
	// Everything before copied is already in result. It follows the end of the last match, while
	// start is where the next search begins.
	size_t copied = 0;
	int32 replaced = 0;
	while (replaced < maxCount) {
		auto found = std::search(data.begin() + start, data.end(),
			needle.begin(), needle.end(), equal);
		if (found == data.end())
			break;
		size_t at = static_cast<size_t>(found - data.begin());
		// Memory is reserved at the first match, so a search that finds nothing costs no
		// allocation.
		if (replaced == 0)
			result.reserve(data.size());
		result.append(data, copied, at - copied);
		result.append(with);
		// Continuing behind the match makes matches non-overlapping: replacing "aa" by "b" in
		// "aaa" gives "ba".
		copied = start = at + needle.size();
		replaced++;
	}
	// Without a match result is empty, and swapping it in would wipe the string.
	if (replaced == 0)
		return;
	result.append(data, copied, std::string::npos);
	data.swap(result);
}

std::string_view
text_or_empty(const char* text)
{
	// string_view cannot be built from a null pointer; an empty view stands in for it.
	return text != nullptr ? std::string_view(text) : std::string_view();
}

bool
same_byte(char a, char b)
{
	return a == b;
}

// Replaces up to `maxCount` bytes that `equal` finds like `replaceThis`,
// from byte `from` on, with `withThis`.
template<typename Equal>
void
replace_bytes(std::string& data, char replaceThis, char withThis,
	int32 maxCount, int32 from, Equal equal)
{
	// Bytes are exchanged in place, so the size stays the same. A negative offset starts at 0, and
	// one past the end changes nothing.
	for (size_t i = static_cast<size_t>(std::max<int32>(from, 0));
			i < data.size() && maxCount > 0; i++) {
		if (equal(data[i], replaceThis)) {
			data[i] = withThis;
			maxCount--;
		}
	}
}

// Replaces the last byte that `equal` finds like `replaceThis`.
template<typename Equal>
void
replace_last_byte(std::string& data, char replaceThis, char withThis,
	Equal equal)
{
	// The decrement sits in the test so that index 0 is still visited and an empty string ends the
	// loop at once.
	for (size_t i = data.size(); i-- > 0;) {
		if (equal(data[i], replaceThis)) {
			data[i] = withThis;
			return;
		}
	}
}

// Replaces the match at `found` (B_ERROR and the like: none) of
// `replaceThis`, which is not empty.
void
replace_at(std::string& data, int32 found, const char* replaceThis,
	const char* withThis)
{
	if (found >= 0) {
		// The replacement is copied first because withThis may point into data, which replace()
		// rearranges.
		std::string with(text_or_empty(withThis));
		data.replace(static_cast<size_t>(found), strlen(replaceThis), with);
	}
}

}	// namespace

BString&
BString::ReplaceFirst(char replaceThis, char withThis)
{
	return Replace(replaceThis, withThis, 1, 0);
}

BString&
BString::ReplaceLast(char replaceThis, char withThis)
{
	replace_last_byte(fData, replaceThis, withThis, same_byte);
	return *this;
}

BString&
BString::ReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	// INT32_MAX stands for no limit, since a string indexed by int32 cannot hold more matches.
	return Replace(replaceThis, withThis, INT32_MAX, fromOffset);
}

BString&
BString::Replace(char replaceThis, char withThis, int32 maxReplaceCount,
	int32 fromOffset)
{
	replace_bytes(fData, replaceThis, withThis, maxReplaceCount, fromOffset,
		same_byte);
	return *this;
}

BString&
BString::ReplaceFirst(const char* replaceThis, const char* withThis)
{
	return Replace(replaceThis, withThis, 1, 0);
}

BString&
BString::ReplaceLast(const char* replaceThis, const char* withThis)
{
	// The search runs over the whole string and the result goes straight to replace_at, which
	// ignores a negative one. An empty text is excluded because FindLast would find it at the end.
	if (replaceThis != nullptr && replaceThis[0] != '\0')
		replace_at(fData, FindLast(replaceThis), replaceThis, withThis);
	return *this;
}

BString&
BString::ReplaceAll(const char* replaceThis, const char* withThis,
	int32 fromOffset)
{
	return Replace(replaceThis, withThis, INT32_MAX, fromOffset);
}

BString&
BString::Replace(const char* replaceThis, const char* withThis,
	int32 maxReplaceCount, int32 fromOffset)
{
	// Copied first: either may point into this string.
	std::string needle(text_or_empty(replaceThis));
	std::string with(text_or_empty(withThis));
	replace_matches(fData, needle, with, maxReplaceCount, fromOffset,
		same_byte);
	return *this;
}

BString&
BString::ReplaceAllChars(const char* replaceThis, const char* withThis,
	int32 fromCharOffset)
{
	return ReplaceChars(replaceThis, withThis, INT32_MAX, fromCharOffset);
}

BString&
BString::ReplaceChars(const char* replaceThis, const char* withThis,
	int32 maxReplaceCount, int32 fromCharOffset)
{
	// Turns the character offset into bytes, then works as the byte form. An offset beyond the
	// last character becomes the string's length, where nothing matches; a negative one becomes 0.
	return Replace(replaceThis, withThis, maxReplaceCount,
		CountBytes(0, fromCharOffset));
}

BString&
BString::IReplaceFirst(char replaceThis, char withThis)
{
	return IReplace(replaceThis, withThis, 1, 0);
}

BString&
BString::IReplaceLast(char replaceThis, char withThis)
{
	replace_last_byte(fData, replaceThis, withThis, equal_ignoring_case);
	return *this;
}

BString&
BString::IReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	return IReplace(replaceThis, withThis, INT32_MAX, fromOffset);
}

BString&
BString::IReplace(char replaceThis, char withThis, int32 maxReplaceCount,
	int32 fromOffset)
{
	replace_bytes(fData, replaceThis, withThis, maxReplaceCount, fromOffset,
		equal_ignoring_case);
	return *this;
}

BString&
BString::IReplaceFirst(const char* replaceThis, const char* withThis)
{
	return IReplace(replaceThis, withThis, 1, 0);
}

BString&
BString::IReplaceLast(const char* replaceThis, const char* withThis)
{
	// Case is ignored for ASCII letters alone, so a match has as many bytes as replaceThis and
	// replace_at can use its length.
	if (replaceThis != nullptr && replaceThis[0] != '\0')
		replace_at(fData, IFindLast(replaceThis), replaceThis, withThis);
	return *this;
}

BString&
BString::IReplaceAll(const char* replaceThis, const char* withThis,
	int32 fromOffset)
{
	return IReplace(replaceThis, withThis, INT32_MAX, fromOffset);
}

BString&
BString::IReplace(const char* replaceThis, const char* withThis,
	int32 maxReplaceCount, int32 fromOffset)
{
	// Both texts are copied because either may point into this string.
	std::string needle(text_or_empty(replaceThis));
	std::string with(text_or_empty(withThis));
	replace_matches(fData, needle, with, maxReplaceCount, fromOffset,
		equal_ignoring_case);
	return *this;
}

BString&
BString::ReplaceSet(const char* setOfBytes, char with)
{
	if (setOfBytes == nullptr)
		return *this;
	for (char& c : fData) {
		// strchr would match the set's own terminator for a NUL byte, so NULs are excluded and
		// stay in place.
		if (c != '\0' && strchr(setOfBytes, c) != nullptr)
			c = with;
	}
	return *this;
}

// Exchanges each byte of the set for a whole text, so the string can grow or shrink; null or empty
// removes the bytes. The result is built aside, so inserted bytes are not tested against the set
// again.
BString&
BString::ReplaceSet(const char* setOfBytes, const char* with)
{
	if (setOfBytes == nullptr || setOfBytes[0] == '\0')
		return *this;
	std::string set(setOfBytes);
	std::string replacement(text_or_empty(with));
	std::string result;
	result.reserve(fData.size());
	for (char c : fData) {
		if (set.find(c) != std::string::npos)
			result += replacement;
		else
			result += c;
	}
	fData.swap(result);
	return *this;
}

// #pragma mark - splitting

bool
BString::Split(const char* separator, bool noEmptyStrings,
	BStringList& list) const
{
	std::string_view sep = text_or_empty(separator);
	// Nothing can be split without a separator or with one longer than the string, so the whole
	// string becomes the one entry. An empty string adds nothing when empty entries are unwanted,
	// and that still counts as success.
	if (sep.empty() || sep.size() > fData.size()) {
		if (fData.empty() && noEmptyStrings)
			return true;
		return list.Add(*this);
	}
	size_t start = 0;
	for (;;) {
		// Splitting "a,,b" at "," gives "a", "" and "b", or just "a" and "b" with noEmptyStrings.
		// A separator at the very end yields a last empty part, because the search then starts at
		// the string's end.
		size_t end = fData.find(sep, start);
		if (end == std::string::npos)
			end = fData.size();
		if (end > start || !noEmptyStrings) {
			BString part(fData.data() + start,
				static_cast<int32>(end - start));
			// Entries added before a failure stay in the list, so false can leave a partial
			// result.
			if (!list.Add(part))
				return false;
		}
		// A match starts before the end, since the separator is not empty; reaching the size
		// therefore means the last part is done.
		if (end == fData.size())
			return true;
		start = end + sep.size();
	}
}

// #pragma mark - characters

namespace {

bool
is_continuation(char c)
{
	return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte `count` characters on from byte `at` (which starts one, or is
// 0), or the end.
size_t
skip_chars(std::string_view text, size_t at, int32 count)
{
	// Each round passes one lead byte and the continuation bytes after it. For the bytes 61 C3 A9,
	// one character leads from 0 to 1 and the next from 1 to 3. Each inner loop checks the end, so
	// a sequence cut short stops there.
	for (; count > 0 && at < text.size(); count--) {
		// Continuation bytes at the very start belong to the first
		// character, as CountChars counts them.
		while (at < text.size() && is_continuation(text[at]))
			at++;
		if (at < text.size())
			at++;
		while (at < text.size() && is_continuation(text[at]))
			at++;
	}
	return at;
}

// The bytes [*start, *start + *length) of the characters [from, from +
// count), clipped to the text as the byte forms clip.
void
char_range(std::string_view text, int32 from, int32 count, size_t* start,
	size_t* length)
{
	// Characters before 0 use up the count: from -2 with count 5 covers the first three.
	if (from < 0) {
		count += from;
		from = 0;
	}
	*start = skip_chars(text, 0, from);
	*length = count > 0 ? skip_chars(text, *start, count) - *start : 0;
}

// The bytes of the first `count` characters of the text; all of them for
// a negative count, as the byte forms take a negative length.
size_t
prefix_bytes(std::string_view text, int32 count)
{
	return count < 0 ? text.size() : skip_chars(text, 0, count);
}

// The characters in the first `bytes` bytes of the text.
int32
chars_before(std::string_view text, size_t bytes)
{
	int32 count = 0;
	// Steps through whole characters until the offset is reached, so the cost grows with the
	// offset.
	for (size_t at = 0; at < bytes && at < text.size(); count++)
		at = skip_chars(text, at, 1);
	return count;
}

// The UTF-8 characters of `set`, each as its bytes.
std::vector<std::string_view>
chars_of(std::string_view set)
{
	// The views point into set, so its text must outlive the result.
	std::vector<std::string_view> chars;
	for (size_t at = 0; at < set.size();) {
		size_t next = skip_chars(set, at, 1);
		chars.push_back(set.substr(at, next - at));
		at = next;
	}
	return chars;
}

// Calls `each` with the byte offset and size of every character of the
// text that is one of `set`.
template<typename Each>
void
for_each_char_of_set(std::string_view text, const char* set, Each each)
{
	std::vector<std::string_view> wanted = chars_of(text_or_empty(set));
	for (size_t at = 0; at < text.size();) {
		size_t next = skip_chars(text, at, 1);
		std::string_view c = text.substr(at, next - at);
		// Compares complete byte sequences, so a character matches only as a whole and not by a
		// byte it shares with another.
		if (std::find(wanted.begin(), wanted.end(), c) != wanted.end())
			each(at, next - at);
		at = next;
	}
}

}	// namespace

// Converts a character range to its size in bytes. With a start of 0 it doubles as the conversion
// from a character offset to a byte offset, clipped to 0 and Length(), which the Chars searches
// rely on.
int32
BString::CountBytes(int32 fromCharOffset, int32 charCount) const
{
	size_t start, length;
	char_range(fData, fromCharOffset, charCount, &start, &length);
	return static_cast<int32>(length);
}

// Returns a pointer into the string, not a copy, so it goes stale once the string changes, and the
// character is not NUL-terminated. An index out of range gives null and leaves bytes untouched.
const char*
BString::CharAt(int32 charIndex, int32* bytes) const
{
	size_t start, length;
	char_range(fData, charIndex, 1, &start, &length);
	if (charIndex < 0 || length == 0)
		return nullptr;
	if (bytes != nullptr)
		*bytes = static_cast<int32>(length);
	return fData.data() + start;
}

// bytes carries the buffer's capacity in and the character's size out. On failure neither it nor
// the buffer is changed, and no NUL is added on success.
bool
BString::CharAt(int32 charIndex, char* buffer, int32* bytes) const
{
	int32 size;
	const char* found = CharAt(charIndex, &size);
	if (found == nullptr || buffer == nullptr || bytes == nullptr
		|| *bytes < size)
		return false;
	memcpy(buffer, found, static_cast<size_t>(size));
	*bytes = size;
	return true;
}

BString&
BString::SetToChars(const char* text, int32 charCount)
{
	// Works out the byte length and leaves the rest to SetTo. A null text counts as 0 bytes and
	// clears the string; a negative count takes the whole text.
	return SetTo(text, static_cast<int32>(
		prefix_bytes(text_or_empty(text), charCount)));
}

BString&
BString::SetToChars(const BString& from, int32 charCount)
{
	return SetTo(from, static_cast<int32>(prefix_bytes(from.fData, charCount)));
}

BString&
BString::AdoptChars(BString& from, int32 charCount)
{
	// Cuts the source to the wanted characters before its buffer is moved over. Whatever lay
	// behind them is lost, since Adopt leaves the source empty.
	from.TruncateChars(charCount);
	return Adopt(from);
}

BString&
BString::AppendChars(const char* text, int32 charCount)
{
	return Append(text, static_cast<int32>(
		prefix_bytes(text_or_empty(text), charCount)));
}

BString&
BString::AppendChars(const BString& text, int32 charCount)
{
	return Append(text, static_cast<int32>(prefix_bytes(text.fData, charCount)));
}

BString&
BString::PrependChars(const char* text, int32 charCount)
{
	return Prepend(text, static_cast<int32>(
		prefix_bytes(text_or_empty(text), charCount)));
}

BString&
BString::PrependChars(const BString& text, int32 charCount)
{
	return Prepend(text, static_cast<int32>(prefix_bytes(text.fData, charCount)));
}

BString&
BString::InsertChars(const char* text, int32 charPosition)
{
	return InsertChars(text, 0, -1, charPosition);
}

BString&
BString::InsertChars(const char* text, int32 charCount, int32 charPosition)
{
	return InsertChars(text, 0, charCount, charPosition);
}

// The character counterpart of Insert, and where the other InsertChars forms end up. Offsets,
// count and position are all in characters and become bytes just before the piece is cut and
// inserted.
BString&
BString::InsertChars(const char* text, int32 fromCharOffset, int32 charCount,
	int32 charPosition)
{
	if (text == nullptr || charPosition > CountChars())
		return *this;
	std::string_view source = text_or_empty(text);
	// INT32_MAX means up to the end of text; char_range clips it to what is there.
	if (charCount < 0)
		charCount = INT32_MAX;
	// A negative position drops that many characters of the text.
	fromCharOffset = std::max<int32>(fromCharOffset, 0);
	if (charPosition < 0) {
		// Computed in 64 bits so that any negative position can be negated. For "abc" at -1, one
		// character is dropped and "bc" goes in at 0.
		int32 dropped = std::min<int64>(-static_cast<int64>(charPosition),
			charCount);
		charCount -= dropped;
		fromCharOffset += dropped;
		charPosition = 0;
	}
	size_t start, length;
	char_range(source, fromCharOffset, charCount, &start, &length);
	// text may point into our own buffer: copy it first.
	std::string piece(source.substr(start, length));
	fData.insert(skip_chars(fData, 0, charPosition), piece);
	return *this;
}

BString&
BString::InsertChars(const BString& text, int32 charPosition)
{
	// Inserts from a temporary copy that lives until the call returns, so unlike in Insert a
	// string can be inserted into itself. Passing it as char* means it ends at its first NUL.
	return InsertChars(std::string(text.fData).c_str(), charPosition);
}

BString&
BString::InsertChars(const BString& text, int32 charCount, int32 charPosition)
{
	return InsertChars(std::string(text.fData).c_str(), charCount,
		charPosition);
}

BString&
BString::InsertChars(const BString& text, int32 fromCharOffset,
	int32 charCount, int32 charPosition)
{
	return InsertChars(std::string(text.fData).c_str(), fromCharOffset,
		charCount, charPosition);
}

BString&
BString::TruncateChars(int32 newCharCount, bool lazy)
{
	// A negative count becomes 0 here. The byte length falls on a character boundary, so Truncate
	// does not split a sequence.
	return Truncate(static_cast<int32>(
		skip_chars(fData, 0, std::max<int32>(newCharCount, 0))), lazy);
}

BString&
BString::RemoveChars(int32 fromCharOffset, int32 charCount)
{
	size_t start, length;
	char_range(fData, fromCharOffset, charCount, &start, &length);
	// char_range keeps start within the string, so erase does not throw, and an empty range
	// removes nothing.
	fData.erase(start, length);
	return *this;
}

BString&
BString::RemoveCharsSet(const char* setOfCharsToRemove)
{
	return ReplaceCharsSet(setOfCharsToRemove, "");
}

BString&
BString::ReplaceCharsSet(const char* setOfChars, const char* with)
{
	std::string replacement(text_or_empty(with));
	std::string result;
	size_t copied = 0;
	bool any = false;
	for_each_char_of_set(fData, setOfChars, [&](size_t at, size_t size) {
		// Copies the untouched stretch since the last match, then the replacement. fData stays
		// unchanged until the final swap, so setOfChars may point into it and the offsets remain
		// valid.
		result.append(fData, copied, at - copied);
		result += replacement;
		copied = at + size;
		any = true;
	});
	// Without a match result was not filled, so the string is kept as it is.
	if (!any)
		return *this;
	result.append(fData, copied, std::string::npos);
	fData.swap(result);
	return *this;
}

BString&
BString::CopyCharsInto(BString& into, int32 fromCharOffset,
	int32 charCount) const
{
	size_t start, length;
	char_range(fData, fromCharOffset, charCount, &start, &length);
	// The range is already clipped, so the byte form copies exactly these characters.
	return CopyInto(into, static_cast<int32>(start),
		static_cast<int32>(length));
}

// intoLength holds the buffer size on entry and the bytes written on return. If the range does not
// fit, nothing is copied, not even part of it. No NUL is added, and an empty range succeeds with
// 0.
bool
BString::CopyCharsInto(char* into, int32* intoLength, int32 fromCharOffset,
	int32 charCount) const
{
	if (into == nullptr || intoLength == nullptr)
		return false;
	size_t start, length;
	char_range(fData, fromCharOffset, charCount, &start, &length);
	if (*intoLength < 0 || length > static_cast<size_t>(*intoLength))
		return false;
	memcpy(into, fData.data() + start, length);
	*intoLength = static_cast<int32>(length);
	return true;
}

BString&
BString::MoveCharsInto(BString& into, int32 fromCharOffset, int32 charCount)
{
	size_t start, length;
	char_range(fData, fromCharOffset, charCount, &start, &length);
	return MoveInto(into, static_cast<int32>(start),
		static_cast<int32>(length));
}

bool
BString::MoveCharsInto(char* into, int32* intoLength, int32 fromCharOffset,
	int32 charCount)
{
	// Copying comes first: if the buffer is missing or too small, the string keeps its characters.
	// RemoveChars then resolves the same range on the still unchanged string.
	if (!CopyCharsInto(into, intoLength, fromCharOffset, charCount))
		return false;
	RemoveChars(fromCharOffset, charCount);
	return true;
}

int32
BString::FindFirstChars(const char* text, int32 fromCharOffset) const
{
	// The search runs on bytes and the hit is converted back to a character index. In "éa" the
	// letter a is at byte 2 but is character 1. Error codes are negative and pass through
	// unconverted.
	int32 found = FindFirst(text, CountBytes(0, fromCharOffset));
	return found < 0 ? found : chars_before(fData, static_cast<size_t>(found));
}

int32
BString::FindFirstChars(const BString& text, int32 fromCharOffset) const
{
	return FindFirstChars(text.String(), fromCharOffset);
}

int32
BString::FindLastChars(const char* text, int32 beforeCharOffset) const
{
	// The limit is where the match must end, as in FindLast. CountBytes clips it, so a negative
	// limit acts as 0 rather than giving an error.
	int32 found = FindLast(text, CountBytes(0, beforeCharOffset));
	return found < 0 ? found : chars_before(fData, static_cast<size_t>(found));
}

int32
BString::FindLastChars(const BString& text, int32 beforeCharOffset) const
{
	return FindLastChars(text.String(), beforeCharOffset);
}

int32
BString::IFindFirstChars(const char* text, int32 fromCharOffset) const
{
	int32 found = IFindFirst(text, CountBytes(0, fromCharOffset));
	return found < 0 ? found : chars_before(fData, static_cast<size_t>(found));
}

int32
BString::IFindFirstChars(const BString& text, int32 fromCharOffset) const
{
	return IFindFirstChars(text.String(), fromCharOffset);
}

int32
BString::IFindLastChars(const char* text, int32 beforeCharOffset) const
{
	// Same conversion as FindLastChars. Ignoring case applies to ASCII letters, so accented
	// letters must match byte for byte.
	int32 found = IFindLast(text, CountBytes(0, beforeCharOffset));
	return found < 0 ? found : chars_before(fData, static_cast<size_t>(found));
}

int32
BString::IFindLastChars(const BString& text, int32 beforeCharOffset) const
{
	return IFindLastChars(text.String(), beforeCharOffset);
}
