#include "TextTruncation.h"

#include <cstring>
#include <vector>

namespace bekit {

int
CharacterLength(const char* text)
{
	const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
	unsigned char lead = bytes[0];
	if (lead == 0)
		return 0;
	int length;
	if (lead < 0x80)
		return 1;
	else if (lead >= 0xC2 && lead <= 0xDF)
		length = 2;
	else if (lead >= 0xE0 && lead <= 0xEF)
		length = 3;
	else if (lead >= 0xF0 && lead <= 0xF4)
		length = 4;
	else
		return 1;
	for (int i = 1; i < length; i++) {
		if ((bytes[i] & 0xC0) != 0x80)
			return 1;
	}
	// Overlong forms and surrogates are not characters either.
	if ((lead == 0xE0 && bytes[1] < 0xA0) || (lead == 0xED && bytes[1] > 0x9F)
		|| (lead == 0xF0 && bytes[1] < 0x90)
		|| (lead == 0xF4 && bytes[1] > 0x8F))
		return 1;
	return length;
}

namespace {

// Fits the longest start of `text` (ending on a character boundary) that,
// followed by `suffix`, is at most `width` wide. Returns the start's byte
// length, or -1 when not even the empty start fits.
int
longestFittingStart(const BFont& font, const char* text, const char* suffix,
	float width)
{
	// Byte offsets where a start may end: 0, and after every character.
	std::vector<int> ends{0};
	for (int offset = 0; text[offset] != '\0';) {
		offset += CharacterLength(text + offset);
		ends.push_back(offset);
	}
	std::string candidate;
	auto fits = [&](int end) {
		candidate.assign(text, end);
		candidate += suffix;
		return font.StringWidth(candidate.c_str()) <= width;
	};
	if (!fits(0))
		return -1;
	// Widths grow with the length: find the last end that fits.
	size_t low = 0;
	size_t high = ends.size() - 1;
	while (low < high) {
		size_t middle = (low + high + 1) / 2;
		if (fits(ends[middle]))
			low = middle;
		else
			high = middle - 1;
	}
	return ends[low];
}

}  // namespace

std::string
TruncateWithEllipsis(const BFont& font, const char* text, float width)
{
	if (text == nullptr)
		return std::string();
	if (font.StringWidth(text) <= width)
		return std::string(text);
	int length = longestFittingStart(font, text, kEllipsis, width);
	if (length < 0)
		return std::string();
	return std::string(text, length) + kEllipsis;
}

std::string
CutToWidth(const BFont& font, const char* text, float width)
{
	if (text == nullptr)
		return std::string();
	if (font.StringWidth(text) <= width)
		return std::string(text);
	int length = longestFittingStart(font, text, "", width);
	return length > 0 ? std::string(text, length) : std::string();
}

}  // namespace bekit
