// BString: a std::string with the API's operations. A null text counts as
// the empty string; positions outside the string leave it unchanged.
#include <String.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Bytes of text, stopping at its NUL or after maxLength bytes (all of it
// when maxLength is negative).
size_t
bounded_length(const char* text, int32 maxLength)
{
	if (text == nullptr)
		return 0;
	if (maxLength < 0)
		return strlen(text);
	return strnlen(text, static_cast<size_t>(maxLength));
}

char
ascii_lower(char c)
{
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

BString&
BString::Truncate(int32 newLength)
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
	if (text == nullptr || position < 0 || position > Length())
		return *this;
	std::string value(text);
	fData.insert(static_cast<size_t>(position), value);
	return *this;
}

BString&
BString::Remove(int32 from, int32 length)
{
	if (from < 0 || from >= Length() || length <= 0)
		return *this;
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
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "%.2f", static_cast<double>(value));
	fData.append(buffer);
	return *this;
}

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
	if (found == fData.end() && !needle.empty())
		return B_ERROR;
	return static_cast<int32>(found - fData.begin());
}

int32
BString::Compare(const char* text) const
{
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
