// BString: an owned, NUL-terminated byte string. Lengths are in bytes.
#pragma once

#include <SupportDefs.h>

#include <string>

class BString {
public:
	BString();
	BString(const char* text);
	BString(const char* text, int32 maxLength);
	BString(const BString& other);
	BString(BString&& other) noexcept;
	~BString();

	BString& operator=(const BString& other);
	BString& operator=(BString&& other) noexcept;
	BString& operator=(const char* text);

	const char* String() const { return fData.c_str(); }
	int32 Length() const { return static_cast<int32>(fData.size()); }
	int32 CountChars() const;  // UTF-8 characters

	BString& SetTo(const char* text);
	BString& SetTo(const char* text, int32 maxLength);
	BString& SetTo(const BString& from);
	BString& SetTo(const BString& from, int32 maxLength);
	BString& SetTo(char c, int32 count);
	BString& Adopt(BString& from);
	// The buffer keeps its size either way: `lazy` is accepted for the
	// API's shape.
	BString& Truncate(int32 newLength, bool lazy = true);

	BString& Append(const char* text);
	BString& Append(const BString& text);
	BString& Append(const char* text, int32 length);
	BString& Append(const BString& text, int32 length);
	BString& Append(char c, int32 count);
	BString& Prepend(const char* text);
	BString& Prepend(const BString& text);
	BString& Prepend(const char* text, int32 length);
	BString& Prepend(const BString& text, int32 length);
	BString& Prepend(char c, int32 count);

	// Inserting a BString into itself does nothing (the char* forms copy
	// the text first). Inserting at a negative position drops the part of the text that
	// would fall before the start; a position past the end does nothing.
	BString& Insert(const char* text, int32 position);
	BString& Insert(const char* text, int32 length, int32 position);
	BString& Insert(const char* text, int32 fromOffset, int32 length,
		int32 position);
	BString& Insert(const BString& text, int32 position);
	BString& Insert(const BString& text, int32 length, int32 position);
	BString& Insert(const BString& text, int32 fromOffset, int32 length,
		int32 position);
	BString& Insert(char c, int32 count, int32 position);

	// The range [from, from + length) is clipped to the string; a negative
	// `from` counts as 0.
	BString& Remove(int32 from, int32 length);
	BString& RemoveFirst(const char* text);
	BString& RemoveFirst(const BString& text);
	BString& RemoveLast(const char* text);
	BString& RemoveLast(const BString& text);
	BString& RemoveAll(const char* text);
	BString& RemoveAll(const BString& text);
	BString& RemoveSet(const char* setOfBytesToRemove);

	// Copies (or moves) the clipped range [from, from + length) into
	// `into`. The char* forms write the bytes without a terminating NUL.
	BString& CopyInto(BString& into, int32 from, int32 length) const;
	void CopyInto(char* into, int32 from, int32 length) const;
	BString& MoveInto(BString& into, int32 from, int32 length);
	void MoveInto(char* into, int32 from, int32 length);
	BString& operator+=(const char* text) { return Append(text); }
	BString& operator+=(const BString& text) { return Append(text); }
	BString& operator+=(char c) { return Append(c, 1); }
	BString& operator<<(const char* text) { return Append(text); }
	BString& operator<<(const BString& text) { return Append(text); }
	BString& operator<<(char c) { return Append(c, 1); }
	BString& operator<<(int32 value);
	BString& operator<<(uint32 value);
	BString& operator<<(int64 value);
	BString& operator<<(uint64 value);
	BString& operator<<(float value);
	BString& operator<<(double value);

	// Searching returns the offset found, B_ERROR when there is none and
	// B_BAD_VALUE for a null text. FindFirst finds a match starting at or
	// after fromOffset; FindLast with a string finds the last match that
	// ends at or before beforeOffset, with a character the last one at or
	// before it.
	int32 FindFirst(const char* text, int32 fromOffset = 0) const;
	int32 FindFirst(const BString& text, int32 fromOffset = 0) const;
	int32 FindFirst(char c, int32 fromOffset = 0) const;
	int32 FindLast(const char* text) const;
	int32 FindLast(const char* text, int32 beforeOffset) const;
	int32 FindLast(const BString& text) const;
	int32 FindLast(const BString& text, int32 beforeOffset) const;
	int32 FindLast(char c) const;
	int32 FindLast(char c, int32 beforeOffset) const;
	int32 IFindFirst(const char* text, int32 fromOffset = 0) const;
	int32 IFindFirst(const BString& text, int32 fromOffset = 0) const;
	int32 IFindLast(const char* text) const;
	int32 IFindLast(const char* text, int32 beforeOffset) const;
	int32 IFindLast(const BString& text) const;
	int32 IFindLast(const BString& text, int32 beforeOffset) const;

	bool StartsWith(const char* text) const;
	bool StartsWith(const BString& text) const;
	bool StartsWith(const char* text, int32 length) const;
	bool EndsWith(const char* text) const;
	bool EndsWith(const BString& text) const;
	bool EndsWith(const char* text, int32 length) const;
	bool IStartsWith(const char* text) const;
	bool IEndsWith(const char* text) const;

	// -1, 0 or 1, bytes compared as unsigned; a null text counts as empty.
	// The forms with a count compare at most that many bytes.
	int32 Compare(const char* text) const;
	int32 Compare(const BString& other) const;
	int32 Compare(const char* text, int32 count) const;
	int32 Compare(const BString& other, int32 count) const;
	int32 ICompare(const char* text) const;
	int32 ICompare(const BString& other) const;
	int32 ICompare(const char* text, int32 count) const;
	int32 ICompare(const BString& other, int32 count) const;

	// Escaping puts escapeWith before every byte of the set (the string
	// first set to `original` in those forms); deescaping removes every
	// escape character and keeps the byte after it as it is.
	BString& CharacterEscape(const char* original,
		const char* setOfCharsToEscape, char escapeWith);
	BString& CharacterEscape(const char* setOfCharsToEscape, char escapeWith);
	BString& CharacterDeescape(const char* original, char escapeChar);
	BString& CharacterDeescape(char escapeChar);

	// ASCII letters only; other bytes are left alone.
	BString& ToLower();
	BString& ToUpper();
	// The first byte upper case, the rest lower case.
	BString& Capitalize();
	// Each letter that follows a non-letter upper case, the rest lower case.
	BString& CapitalizeEachWord();

	bool operator==(const char* text) const { return Compare(text) == 0; }
	bool operator!=(const char* text) const { return Compare(text) != 0; }
	bool operator<(const char* text) const { return Compare(text) < 0; }
	bool operator<=(const char* text) const { return Compare(text) <= 0; }
	bool operator>(const char* text) const { return Compare(text) > 0; }
	bool operator>=(const char* text) const { return Compare(text) >= 0; }
	bool operator==(const BString& other) const { return fData == other.fData; }
	bool operator!=(const BString& other) const { return fData != other.fData; }
	bool operator<(const BString& other) const { return fData < other.fData; }
	bool operator<=(const BString& other) const { return fData <= other.fData; }
	bool operator>(const BString& other) const { return fData > other.fData; }
	bool operator>=(const BString& other) const { return fData >= other.fData; }
	operator const char*() const { return String(); }
	char operator[](int32 index) const { return fData[index]; }
	// 0 for an index outside the string.
	char ByteAt(int32 index) const;
	// Does nothing for an index outside the string.
	BString& SetByteAt(int32 index, char c);

	// Direct access to the bytes: LockBuffer returns a buffer that holds at
	// least maxLength bytes and a NUL after them; UnlockBuffer ends the
	// access, taking the string's length from `length` or, when that is
	// negative, from the first NUL.
	char* LockBuffer(int32 maxLength);
	BString& UnlockBuffer(int32 length = -1);

	const std::string& StdString() const { return fData; }

private:
	std::string fData;
};

bool operator==(const char* text, const BString& string);
bool operator!=(const char* text, const BString& string);
bool operator<(const char* text, const BString& string);
bool operator<=(const char* text, const BString& string);
bool operator>(const char* text, const BString& string);
bool operator>=(const char* text, const BString& string);

int Compare(const BString& a, const BString& b);
int ICompare(const BString& a, const BString& b);
// For sorting lists of BString pointers.
int Compare(const BString* a, const BString* b);
int ICompare(const BString* a, const BString* b);
