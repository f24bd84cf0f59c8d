#include "TextTruncation.h"

#include <cstring>
#include <optional>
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

// Byte offsets where a piece of `text` may start or end: 0, and after
// every character.
std::vector<int>
characterBounds(const char* text)
{
	std::vector<int> bounds{0};
	for (int offset = 0; text[offset] != '\0';) {
		offset += CharacterLength(text + offset);
		bounds.push_back(offset);
	}
	return bounds;
}

// The text that keeps `kept` of the `count` characters of `text`
// (bounds from characterBounds), with `mark` where `mode` puts it.
std::string
shortened(const char* text, const std::vector<int>& bounds, size_t kept,
	const char* mark, uint32 mode)
{
	const size_t count = bounds.size() - 1;
	const int length = bounds.back();
	switch (mode) {
		case B_TRUNCATE_BEGINNING:
			return mark + std::string(text + bounds[count - kept],
				length - bounds[count - kept]);
		case B_TRUNCATE_MIDDLE:
		case B_TRUNCATE_SMART: {
			const size_t head = (kept + 1) / 2;
			const size_t tail = kept / 2;
			return std::string(text, bounds[head]) + mark
				+ std::string(text + bounds[count - tail],
					length - bounds[count - tail]);
		}
		default:
			return std::string(text, bounds[kept]) + mark;
	}
}

// The longest shortened form of `text` (fewer characters than it has)
// that is at most `width` wide; nullopt when not even the one keeping no
// character fits.
std::optional<std::string>
longestFitting(const BFont& font, const char* text, const char* mark,
	float width, uint32 mode)
{
	const std::vector<int> bounds = characterBounds(text);
	auto fits = [&](size_t kept) {
		return font.StringWidth(shortened(text, bounds, kept, mark,
			mode).c_str()) <= width;
	};
	if (bounds.size() < 2 || !fits(0))
		return std::nullopt;
	// Widths grow with the characters kept: find the most that fit.
	size_t low = 0;
	size_t high = bounds.size() - 2;
	while (low < high) {
		size_t middle = (low + high + 1) / 2;
		if (fits(middle))
			low = middle;
		else
			high = middle - 1;
	}
	return shortened(text, bounds, low, mark, mode);
}

}  // namespace

std::string
TruncateText(const BFont& font, const char* text, float width, uint32 mode)
{
	if (text == nullptr)
		return std::string();
	if (font.StringWidth(text) <= width)
		return std::string(text);
	return longestFitting(font, text, kEllipsis, width, mode)
		.value_or(std::string());
}

std::string
TruncateWithEllipsis(const BFont& font, const char* text, float width)
{
	return TruncateText(font, text, width, B_TRUNCATE_END);
}

std::string
CutToWidth(const BFont& font, const char* text, float width)
{
	if (text == nullptr)
		return std::string();
	if (font.StringWidth(text) <= width)
		return std::string(text);
	return longestFitting(font, text, "", width, B_TRUNCATE_END)
		.value_or(std::string());
}

}  // namespace bekit
