/*
 * Holds a font as two fixed-size names and a pixel size, and hands that triple to the shared text
 * engine whenever text or metrics are measured. Three global fonts start at the base size and are
 * resized in place when the text scale is decided, so later default-constructed fonts pick up the
 * scaled size. One once-flag links the two ways of deciding the scale, and the result is kept in
 * an atomic.
 */
#include "Font.h"

#include <PaintBackend.h>
#include <Painter.h>
#include <ScreenDpi.h>
#include <TextEngine.h>
#include <TextFont.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

using bekit::TextEngine;

namespace bekit {

TextFont
text_font(const BFont& font)
{
	return TextFont{font.Family(), font.Style(), font.Size()};
}

}  // namespace bekit

namespace {

// Cuts at 63 bytes and always terminates, so `to` needs room for 64. The family limit serves
// styles too because both lengths are equal.
void
Copy(char* to, const char* from)
{
	size_t length = strnlen(from, B_FONT_FAMILY_LENGTH);
	memcpy(to, from, length);
	to[length] = '\0';
}

}  // namespace

// The size of the global fonts at 96 dpi.
constexpr float kBaseSize = 10.0f;

struct BFontGlobals {
	static constinit BFont sPlain;
	static constinit BFont sBold;
	static constinit BFont sFixed;

	// Multiplies the base size, not the current one, so repeated calls don't compound: scale 2 and
	// then 1.5 ends at 15 px.
	static void SetScale(float scale)
	{
		for (BFont* font : {&sPlain, &sBold, &sFixed})
			font->fSize = kBaseSize * scale;
	}
};

constinit BFont BFontGlobals::sPlain{"DejaVu Sans", "Book", kBaseSize};
constinit BFont BFontGlobals::sBold{"DejaVu Sans", "Bold", kBaseSize};
constinit BFont BFontGlobals::sFixed{"DejaVu Sans Mono", "Book", kBaseSize};

const BFont* be_plain_font = &BFontGlobals::sPlain;
const BFont* be_bold_font = &BFontGlobals::sBold;
const BFont* be_fixed_font = &BFontGlobals::sFixed;

namespace {

std::once_flag gScaleDecided;
std::atomic<float> gTextScale{1.0f};

}  // namespace

namespace bekit {

float
ApplyScreenTextScale()
{
	std::call_once(gScaleDecided, [] {
		// The program will show windows: its text is measured on the fonts
		// it will be drawn with from now on, not once on the text engine's
		// first font map and again on the painting one.
		PaintBackend::Get(nullptr);
		float scale = static_cast<float>(ScreenTextDpi() / kBaseDpi);
		// A ratio of 1 or less leaves the fonts at 10 px; low-resolution screens never shrink
		// text.
		if (scale > 1.0f) {
			BFontGlobals::SetScale(scale);
			gTextScale = scale;
		}
	});
	return gTextScale;
}

float
TextScale()
{
	return gTextScale;
}

void
_SetTextScale(float scale)
{
	// Uses up the flag with an empty call, so a later ApplyScreenTextScale skips its screen query
	// and keeps this scale.
	std::call_once(gScaleDecided, [] {});
	// Written as a negation so that NaN, like zero and negatives, falls back to 1.
	if (!(scale > 0))
		scale = 1.0f;
	BFontGlobals::SetScale(scale);
	gTextScale = scale;
}

}  // namespace bekit

BFont::BFont()
	:
	BFont(*be_plain_font)
{
}

BFont::BFont(const BFont* font)
	:
	BFont(font != nullptr ? *font : BFont())
{
}

status_t
BFont::SetFamilyAndStyle(const char* family, const char* style)
{
	// Working on a string copy keeps this correct when `family` is the font's own Family()
	// pointer.
	std::string newFamily = family != nullptr ? family : fFamily;
	if (newFamily.size() > B_FONT_FAMILY_LENGTH)
		return B_NAME_NOT_FOUND;
	std::string newStyle = TextEngine::FindStyle(newFamily.c_str(), style);
	// Both names are checked before either is written; a 64-byte name is refused rather than cut
	// to 63.
	if (newStyle.empty() || newStyle.size() > B_FONT_STYLE_LENGTH)
		return B_NAME_NOT_FOUND;
	Copy(fFamily, newFamily.c_str());
	Copy(fStyle, newStyle.c_str());
	return B_OK;
}

void
BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (family != nullptr)
		Copy(*family, fFamily);
	if (style != nullptr)
		Copy(*style, fStyle);
}

void
BFont::SetFace(uint16 face)
{
	std::string style = TextEngine::BestStyle(fFamily, (face & B_BOLD_FACE) != 0,
		(face & B_ITALIC_FACE) != 0);
	// An empty answer keeps the current style.
	if (!style.empty())
		Copy(fStyle, style.c_str());
}

uint16
BFont::Face() const
{
	bool bold = false, italic = false;
	TextEngine::FaceOf(bekit::text_font(*this), &bold, &italic);
	uint16 face = (bold ? B_BOLD_FACE : 0) | (italic ? B_ITALIC_FACE : 0);
	// Regular is reported only when neither other bit is set; bold italic gives 0x21.
	return face != 0 ? face : (uint16)B_REGULAR_FACE;
}

void
BFont::SetSize(float size)
{
	// The negated test also turns NaN into 1.
	if (!(size >= 1.0f))
		size = 1.0f;
	if (size > 10000.0f)
		size = 10000.0f;
	fSize = size;
}

float
BFont::StringWidth(const char* string) const
{
	return StringWidth(string, -1);
}

float
BFont::StringWidth(const char* string, int32 length) const
{
	std::string text = TextEngine::Sanitize(string, length);
	if (text.empty())
		return 0.0f;
	return TextEngine::StringWidth(bekit::text_font(*this), text);
}

void
BFont::GetStringWidths(const char* strings[], const int32 lengths[],
	int32 count, float widths[]) const
{
	for (int32 i = 0; i < count; i++)
		widths[i] = StringWidth(strings[i], lengths != nullptr ? lengths[i] : -1);
}

void
BFont::GetHeight(font_height* height) const
{
	if (height == nullptr)
		return;
	bekit::TextMetrics metrics = TextEngine::Metrics(bekit::text_font(*this));
	height->ascent = metrics.ascent;
	height->descent = metrics.descent;
	height->leading = metrics.leading;
}

bool
BFont::operator==(const BFont& other) const
{
	// Sizes compare exactly, so a copy of a global font taken before scaling no longer equals it
	// afterwards.
	return strcmp(fFamily, other.fFamily) == 0 && strcmp(fStyle, other.fStyle) == 0
		&& fSize == other.fSize;
}

void
BFont::PrintToStream() const
{
	printf("BFont(family: \"%s\", style: \"%s\", size: %.1f)\n", fFamily, fStyle,
		fSize);
}
