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

void
Copy(char* to, const char* from)
{
	size_t length = strnlen(from, B_FONT_FAMILY_LENGTH);
	memcpy(to, from, length);
	to[length] = '\0';
}

struct FaceChoice {
	std::string name;
	int score = -1;
};

// The style of `family` that best matches the wanted weight and slant.
std::string
BestStyle(const char* family, bool bold, bool italic)
{
	auto lock = TextEngine::Lock();
	// The choice is among every installed face of the family.
	TextEngine::UseAllFonts();
	PangoFontMap* map = pango_context_get_font_map(TextEngine::Context());
	PangoFontFamily** families = nullptr;
	int familyCount = 0;
	pango_font_map_list_families(map, &families, &familyCount);
	FaceChoice best;
	for (int f = 0; f < familyCount; f++) {
		if (g_ascii_strcasecmp(pango_font_family_get_name(families[f]), family) != 0)
			continue;
		PangoFontFace** faces = nullptr;
		int faceCount = 0;
		pango_font_family_list_faces(families[f], &faces, &faceCount);
		for (int i = 0; i < faceCount; i++) {
			PangoFontDescription* d = pango_font_face_describe(faces[i]);
			int weight = pango_font_description_get_weight(d);
			bool slanted = pango_font_description_get_style(d) != PANGO_STYLE_NORMAL;
			bool normalWidth = pango_font_description_get_stretch(d)
				== PANGO_STRETCH_NORMAL;
			pango_font_description_free(d);
			int wantWeight = bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL;
			int score = 10000 - std::abs(weight - wantWeight)
				- (slanted != italic ? 5000 : 0) - (normalWidth ? 0 : 2000);
			if (score > best.score) {
				best.score = score;
				best.name = pango_font_face_get_face_name(faces[i]);
			}
		}
		g_free(faces);
	}
	g_free(families);
	return best.name;
}

}  // namespace

// The size of the global fonts at 96 dpi.
constexpr float kBaseSize = 10.0f;

struct BFontGlobals {
	static constinit BFont sPlain;
	static constinit BFont sBold;
	static constinit BFont sFixed;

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
	std::call_once(gScaleDecided, [] {});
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
	std::string newFamily = family != nullptr ? family : fFamily;
	std::string newStyle;
	if (newFamily.size() > B_FONT_FAMILY_LENGTH)
		return B_NAME_NOT_FOUND;
	{
		auto lock = TextEngine::Lock();
		if (!TextEngine::HasFamily(newFamily.c_str()))
			return B_NAME_NOT_FOUND;
		if (style != nullptr) {
			if (!TextEngine::HasStyle(newFamily.c_str(), style))
				return B_NAME_NOT_FOUND;
			newStyle = style;
		} else {
			newStyle = BestStyle(newFamily.c_str(), false, false);
		}
	}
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
	std::string style = BestStyle(fFamily, (face & B_BOLD_FACE) != 0,
		(face & B_ITALIC_FACE) != 0);
	if (!style.empty())
		Copy(fStyle, style.c_str());
}

uint16
BFont::Face() const
{
	auto lock = TextEngine::Lock();
	PangoFontDescription* d = TextEngine::Describe(bekit::text_font(*this));
	uint16 face = 0;
	if (pango_font_description_get_weight(d) >= PANGO_WEIGHT_SEMIBOLD)
		face |= B_BOLD_FACE;
	if (pango_font_description_get_style(d) != PANGO_STYLE_NORMAL)
		face |= B_ITALIC_FACE;
	pango_font_description_free(d);
	return face != 0 ? face : (uint16)B_REGULAR_FACE;
}

void
BFont::SetSize(float size)
{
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
	auto lock = TextEngine::Lock();
	bekit::TextFont font = bekit::text_font(*this);
	TextEngine::Cover(text, font);
	PangoLayout* layout = pango_layout_new(TextEngine::Context());
	PangoFontDescription* description = TextEngine::Describe(font);
	pango_layout_set_font_description(layout, description);
	pango_layout_set_text(layout, text.data(), (int)text.size());
	PangoRectangle logical;
	pango_layout_get_extents(layout, nullptr, &logical);
	pango_font_description_free(description);
	g_object_unref(layout);
	return (float)logical.width / PANGO_SCALE;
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
	return strcmp(fFamily, other.fFamily) == 0 && strcmp(fStyle, other.fStyle) == 0
		&& fSize == other.fSize;
}

void
BFont::PrintToStream() const
{
	printf("BFont(family: \"%s\", style: \"%s\", size: %.1f)\n", fFamily, fStyle,
		fSize);
}
