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
	BString& Truncate(int32 newLength);

	BString& Append(const char* text);
	BString& Append(const BString& text);
	BString& Append(const char* text, int32 length);
	BString& Append(char c, int32 count);
	BString& Prepend(const char* text);
	BString& Insert(const char* text, int32 position);
	BString& Remove(int32 from, int32 length);
	BString& operator+=(const char* text) { return Append(text); }
	BString& operator+=(const BString& text) { return Append(text); }
	BString& operator+=(char c) { return Append(c, 1); }
	BString& operator<<(const char* text) { return Append(text); }
	BString& operator<<(const BString& text) { return Append(text); }
	BString& operator<<(int32 value);
	BString& operator<<(int64 value);
	BString& operator<<(float value);

	int32 FindFirst(const char* text, int32 fromOffset = 0) const;
	int32 FindLast(const char* text) const;
	int32 IFindFirst(const char* text, int32 fromOffset = 0) const;
	int32 Compare(const char* text) const;
	int32 ICompare(const char* text) const;

	BString& ToLower();
	BString& ToUpper();

	bool operator==(const char* text) const { return Compare(text) == 0; }
	bool operator!=(const char* text) const { return Compare(text) != 0; }
	bool operator==(const BString& other) const { return fData == other.fData; }
	bool operator!=(const BString& other) const { return fData != other.fData; }
	bool operator<(const BString& other) const { return fData < other.fData; }
	operator const char*() const { return String(); }
	char operator[](int32 index) const { return fData[index]; }

	const std::string& StdString() const { return fData; }

private:
	std::string fData;
};
