// Fitting a line of UTF-8 text into a width: the column list kit's row
// texts and column labels, and the string views that are set to truncate,
// are shortened the same way.
//
// Text is only ever cut between characters (UTF-8 code points; a byte that
// does not start a valid sequence counts as one character), never inside
// one. Widths are the font's own (BFont::StringWidth), the same ones the
// drawing uses, so a text that is said to fit is drawn inside the width.
#pragma once

#include <Font.h>

#include <string>

namespace bekit {

// The ellipsis put at the end of a shortened text: U+2026 "…".
inline constexpr const char* kEllipsis = "\xE2\x80\xA6";

// `text` when it fits in `width`; otherwise the longest start of it that
// fits with the ellipsis added, followed by the ellipsis; "" when not even
// the ellipsis fits.
std::string TruncateWithEllipsis(const BFont& font, const char* text,
	float width);

// `text` when it fits in `width`; otherwise as many of its characters as
// fit with the ellipsis, which stands where `mode` says (B_TRUNCATE_END,
// B_TRUNCATE_BEGINNING, B_TRUNCATE_MIDDLE; B_TRUNCATE_SMART is the middle):
// for the middle, the start keeps as many characters as the end or one
// more. "" when not even the ellipsis fits.
std::string TruncateText(const BFont& font, const char* text, float width,
	uint32 mode);

// `text` when it fits in `width`; otherwise the longest start of it that
// fits (no ellipsis), possibly "".
std::string CutToWidth(const BFont& font, const char* text, float width);

// The byte length of the character starting at text[0] (1 for a byte that
// does not start a valid sequence); 0 at the terminating null.
int CharacterLength(const char* text);

}  // namespace bekit
