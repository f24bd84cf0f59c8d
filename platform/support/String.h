// BString: an owned, NUL-terminated byte string. Lengths and offsets are in
// bytes, except in the *Chars calls, which count UTF-8 characters: a
// character is a byte that is not a continuation byte (10xxxxxx) with the
// continuation bytes after it, so a broken sequence is never split further
// and every character offset falls on a byte that starts one.
#pragma once

#include <SupportDefs.h>

#include <string>

class BStringList;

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

	// Replacing: matches are found left to right from `fromOffset` on
	// (bytes; characters in the *Chars forms) and never overlap; text put
	// in is not searched again. Replace changes at most maxReplaceCount
	// matches. A null or empty text to replace changes nothing; a null
	// replacement counts as empty. The I forms match ASCII letters in
	// either case.
	BString& ReplaceFirst(char replaceThis, char withThis);
	BString& ReplaceLast(char replaceThis, char withThis);
	BString& ReplaceAll(char replaceThis, char withThis, int32 fromOffset = 0);
	BString& Replace(char replaceThis, char withThis, int32 maxReplaceCount,
		int32 fromOffset = 0);
	BString& ReplaceFirst(const char* replaceThis, const char* withThis);
	BString& ReplaceLast(const char* replaceThis, const char* withThis);
	BString& ReplaceAll(const char* replaceThis, const char* withThis,
		int32 fromOffset = 0);
	BString& Replace(const char* replaceThis, const char* withThis,
		int32 maxReplaceCount, int32 fromOffset = 0);
	BString& ReplaceAllChars(const char* replaceThis, const char* withThis,
		int32 fromCharOffset);
	BString& ReplaceChars(const char* replaceThis, const char* withThis,
		int32 maxReplaceCount, int32 fromCharOffset);
	BString& IReplaceFirst(char replaceThis, char withThis);
	BString& IReplaceLast(char replaceThis, char withThis);
	BString& IReplaceAll(char replaceThis, char withThis, int32 fromOffset = 0);
	BString& IReplace(char replaceThis, char withThis, int32 maxReplaceCount,
		int32 fromOffset = 0);
	BString& IReplaceFirst(const char* replaceThis, const char* withThis);
	BString& IReplaceLast(const char* replaceThis, const char* withThis);
	BString& IReplaceAll(const char* replaceThis, const char* withThis,
		int32 fromOffset = 0);
	BString& IReplace(const char* replaceThis, const char* withThis,
		int32 maxReplaceCount, int32 fromOffset = 0);
	// Every byte of the set (every character of it, in the Chars form)
	// replaced by `with`.
	BString& ReplaceSet(const char* setOfBytes, char with);
	BString& ReplaceSet(const char* setOfBytes, const char* with);
	BString& ReplaceCharsSet(const char* setOfChars, const char* with);

	// Splitting: the parts between the separators, added to the end of
	// `list` in order (empty ones too unless noEmptyStrings). A null or
	// empty separator, or one longer than the string, gives the whole
	// string as the one part. False when the list could not take them.
	bool Split(const char* separator, bool noEmptyStrings,
		BStringList& list) const;

	// Characters. Offsets and counts past the end are clipped to it; a
	// negative offset counts as 0 (and shortens the count as the byte
	// forms do). CountBytes gives the bytes the characters take. CharAt
	// gives the character's first byte (and its size), nullptr for an
	// index outside the string; the buffer form copies it without a NUL
	// and fails when it is outside or does not fit *bytes.
	int32 CountBytes(int32 fromCharOffset, int32 charCount) const;
	const char* CharAt(int32 charIndex, int32* bytes = nullptr) const;
	bool CharAt(int32 charIndex, char* buffer, int32* bytes) const;
	BString& SetToChars(const char* text, int32 charCount);
	BString& SetToChars(const BString& from, int32 charCount);
	BString& AdoptChars(BString& from, int32 charCount);
	BString& AppendChars(const char* text, int32 charCount);
	BString& AppendChars(const BString& text, int32 charCount);
	BString& PrependChars(const char* text, int32 charCount);
	BString& PrependChars(const BString& text, int32 charCount);
	// A character position past the end does nothing; a negative one
	// drops the characters of the text that would fall before the start.
	BString& InsertChars(const char* text, int32 charPosition);
	BString& InsertChars(const char* text, int32 charCount,
		int32 charPosition);
	BString& InsertChars(const char* text, int32 fromCharOffset,
		int32 charCount, int32 charPosition);
	BString& InsertChars(const BString& text, int32 charPosition);
	BString& InsertChars(const BString& text, int32 charCount,
		int32 charPosition);
	BString& InsertChars(const BString& text, int32 fromCharOffset,
		int32 charCount, int32 charPosition);
	BString& TruncateChars(int32 newCharCount, bool lazy = true);
	BString& RemoveChars(int32 fromCharOffset, int32 charCount);
	BString& RemoveCharsSet(const char* setOfCharsToRemove);
	BString& CopyCharsInto(BString& into, int32 fromCharOffset,
		int32 charCount) const;
	// *intoLength: the buffer's size on the way in, the bytes written
	// (no NUL) on the way out; false when they do not fit.
	bool CopyCharsInto(char* into, int32* intoLength, int32 fromCharOffset,
		int32 charCount) const;
	BString& MoveCharsInto(BString& into, int32 fromCharOffset,
		int32 charCount);
	bool MoveCharsInto(char* into, int32* intoLength, int32 fromCharOffset,
		int32 charCount);
	// As FindFirst and FindLast, in characters.
	int32 FindFirstChars(const char* text, int32 fromCharOffset) const;
	int32 FindFirstChars(const BString& text, int32 fromCharOffset) const;
	int32 FindLastChars(const char* text, int32 beforeCharOffset) const;
	int32 FindLastChars(const BString& text, int32 beforeCharOffset) const;
	int32 IFindFirstChars(const char* text, int32 fromCharOffset) const;
	int32 IFindFirstChars(const BString& text, int32 fromCharOffset) const;
	int32 IFindLastChars(const char* text, int32 beforeCharOffset) const;
	int32 IFindLastChars(const BString& text, int32 beforeCharOffset) const;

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
