#include "TextEngine.h"

#include "PlainFontFiles.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>
#include <pango/pangoft2.h>

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

namespace bekit {

namespace {

std::recursive_mutex gTextLock;
PangoFontMap* gFontMap = nullptr;
PangoContext* gContext = nullptr;
uint64 gGeneration = 1;
TextEngine::FontSet gFontSet = TextEngine::FontSet::kPlain;
// The faces of the global fonts (Font.cpp), which the plain font set holds.
const std::pair<const char*, const char*> kPlainFaces[] = {
	{"DejaVu Sans", "Book"}, {"DejaVu Sans", "Bold"}, {"DejaVu Sans Mono", "Book"}};

// What is kept per font map: what each face of the plain set covers, faces
// looked up once per family and style, and metrics, asked often (every line
// of every list). Made on first use: text may be measured before main().
struct Kept {
	std::map<std::pair<std::string, std::string>, FcCharSet*> charsets;
	std::map<std::pair<std::string, std::string>, PangoFontDescription*> faces;
	std::map<std::tuple<std::string, std::string, float>, TextMetrics> metrics;
};

Kept&
KeptOfMap()
{
	static Kept kept;
	return kept;
}

void
SetUpContext(PangoContext* context)
{
	// Glyphs go to whole pixels: the image surfaces would otherwise round
	// each fractional position on its own and leave uneven gaps between
	// letters.
	pango_context_set_round_glyph_positions(context, TRUE);
	pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
}

// Forgets what belongs to the font map of now.
void
DropMap()
{
	if (gContext != nullptr) {
		// Layouts of the old map hold references of their own to it.
		g_object_unref(gContext);
		g_object_unref(gFontMap);
		gContext = nullptr;
		gFontMap = nullptr;
	}
	for (auto& [face, description] : KeptOfMap().faces)
		pango_font_description_free(description);
	KeptOfMap().faces.clear();
	KeptOfMap().metrics.clear();
	for (auto& [face, charset] : KeptOfMap().charsets)
		FcCharSetDestroy(charset);
	KeptOfMap().charsets.clear();
}

void
UseMap(PangoFontMap* map, PangoContext* context, TextEngine::FontSet set)
{
	gFontMap = map;
	gContext = context;
	SetUpContext(gContext);
	gFontSet = set;
}

void
UseFreeTypeMap(TextEngine::FontSet set)
{
	PangoFontMap* map = pango_ft2_font_map_new();
	UseMap(map, pango_font_map_create_context(map), set);
}

// Fontconfig's whole configuration, as fontconfig itself would load it, as
// the current one.
void
LoadFullConfig()
{
	if (FcConfig* config = FcInitLoadConfigAndFonts()) {
		FcConfigSetCurrent(config);
		FcConfigDestroy(config);
	}
}

bool
PatternHas(FcPattern* pattern, const char* object, const std::string& value)
{
	FcChar8* string = nullptr;
	for (int i = 0; FcPatternGetString(pattern, object, i, &string) == FcResultMatch; i++) {
		if (value == reinterpret_cast<const char*>(string))
			return true;
	}
	return false;
}

// The plain font set: a configuration of our own with only the files of
// the global fonts' faces, where they were last found (PlainFontFiles.h).
bool
StartPlain()
{
	std::vector<PlainFontFiles::Face> faces;
	if (!PlainFontFiles::Read(&faces) || faces.size() != std::size(kPlainFaces))
		return false;
	FcConfig* config = FcConfigCreate();
	if (config == nullptr)
		return false;
	bool complete = true;
	for (const PlainFontFiles::Face& face : faces) {
		complete = complete && FcConfigAppFontAddFile(config,
			reinterpret_cast<const FcChar8*>(face.file.c_str()));
	}
	FcFontSet* set = complete ? FcConfigGetFonts(config, FcSetApplication) : nullptr;
	for (const auto& [family, style] : kPlainFaces) {
		FcCharSet* charset = nullptr;
		for (const PlainFontFiles::Face& face : faces) {
			if (face.family != family || face.style != style || set == nullptr)
				continue;
			for (int i = 0; i < set->nfont && charset == nullptr; i++) {
				FcPattern* font = set->fonts[i];
				if (PatternHas(font, FC_FILE, face.file)
					&& PatternHas(font, FC_FAMILY, face.family)
					&& PatternHas(font, FC_STYLE, face.style))
					FcPatternGetCharSet(font, FC_CHARSET, 0, &charset);
			}
		}
		if (charset == nullptr) {
			complete = false;
			break;
		}
		KeptOfMap().charsets[{family, style}] = FcCharSetCopy(charset);
	}
	if (!complete) {
		for (auto& [face, charset] : KeptOfMap().charsets)
			FcCharSetDestroy(charset);
		KeptOfMap().charsets.clear();
		FcConfigDestroy(config);
		return false;
	}
	FcConfigSetCurrent(config);
	FcConfigDestroy(config);
	UseFreeTypeMap(TextEngine::FontSet::kPlain);
	return true;
}

// Keeps where the full configuration finds the global fonts' faces.
void
RememberPlainFiles()
{
	std::vector<PlainFontFiles::Face> faces;
	for (const auto& [family, style] : kPlainFaces) {
		PangoFontDescription* description = TextEngine::Describe(TextFont{family, style});
		PangoFont* font = pango_font_map_load_font(gFontMap, gContext, description);
		pango_font_description_free(description);
		FcChar8* file = nullptr;
		if (font != nullptr && PANGO_IS_FC_FONT(font)) {
			FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
			if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
				faces.push_back({family, style, reinterpret_cast<const char*>(file)});
		}
		if (font != nullptr)
			g_object_unref(font);
	}
	if (faces.size() == std::size(kPlainFaces))
		PlainFontFiles::Write(faces, FcConfigGetCurrent());
}

void
InitEngine()
{
	if (gContext != nullptr)
		return;
	if (StartPlain())
		return;
	LoadFullConfig();
	UseFreeTypeMap(TextEngine::FontSet::kAll);
	RememberPlainFiles();
}

PangoFontFamily*
FindFamilyIn(const char* name)
{
	PangoFontFamily** families = nullptr;
	int count = 0;
	pango_font_map_list_families(gFontMap, &families, &count);
	PangoFontFamily* found = nullptr;
	for (int i = 0; i < count && found == nullptr; i++) {
		if (g_ascii_strcasecmp(pango_font_family_get_name(families[i]), name) == 0)
			found = families[i];
	}
	g_free(families);
	return found;
}

PangoFontFace*
FindFaceIn(PangoFontFamily* family, const char* style)
{
	PangoFontFace** faces = nullptr;
	int count = 0;
	pango_font_family_list_faces(family, &faces, &count);
	PangoFontFace* found = nullptr;
	for (int i = 0; i < count && found == nullptr; i++) {
		if (g_ascii_strcasecmp(pango_font_face_get_face_name(faces[i]), style) == 0)
			found = faces[i];
	}
	g_free(faces);
	return found;
}

// A family or face that the plain set lacks may still be installed: looked
// for again in all fonts.
PangoFontFamily*
FindFamily(const char* name)
{
	InitEngine();
	PangoFontFamily* found = FindFamilyIn(name);
	if (found == nullptr && gFontSet == TextEngine::FontSet::kPlain) {
		TextEngine::UseAllFonts();
		found = FindFamilyIn(name);
	}
	return found;
}

PangoFontFace*
FindFace(const char* family, const char* style)
{
	PangoFontFamily* fontFamily = FindFamily(family);
	PangoFontFace* found = fontFamily != nullptr ? FindFaceIn(fontFamily, style) : nullptr;
	if (found == nullptr && gFontSet == TextEngine::FontSet::kPlain) {
		TextEngine::UseAllFonts();
		fontFamily = FindFamilyIn(family);
		found = fontFamily != nullptr ? FindFaceIn(fontFamily, style) : nullptr;
	}
	return found;
}

}  // namespace

std::unique_lock<std::recursive_mutex>
TextEngine::Lock()
{
	return std::unique_lock<std::recursive_mutex>(gTextLock);
}

PangoContext*
TextEngine::Context()
{
	InitEngine();
	return gContext;
}

PangoFontDescription*
TextEngine::Describe(const TextFont& font)
{
	InitEngine();
	auto key = std::make_pair(font.family, font.style);
	auto found = KeptOfMap().faces.find(key);
	if (found == KeptOfMap().faces.end()) {
		PangoFontDescription* face = nullptr;
		if (PangoFontFace* known = FindFace(font.family.c_str(), font.style.c_str()))
			face = pango_font_face_describe(known);
		else
			face = pango_font_description_new();
		// Keep the asked-for family name, so that for an unknown face
		// fontconfig picks the nearest one of the family.
		pango_font_description_set_family(face, font.family.c_str());
		found = KeptOfMap().faces.emplace(key, face).first;
	}
	PangoFontDescription* description = pango_font_description_copy(found->second);
	pango_font_description_set_absolute_size(description,
		(double)font.size * PANGO_SCALE);
	return description;
}

uint64
TextEngine::Generation()
{
	return gGeneration;
}

void
TextEngine::_UseFontMap(PangoFontMap* map, PangoContext* context)
{
	auto lock = Lock();
	// What is drawn may need any installed font.
	if (gContext == nullptr || gFontSet == FontSet::kPlain)
		LoadFullConfig();
	DropMap();
	UseMap(map, context, FontSet::kPainting);
	gGeneration++;
}

TextEngine::FontSet
TextEngine::Fonts()
{
	auto lock = Lock();
	InitEngine();
	return gFontSet;
}

void
TextEngine::UseAllFonts()
{
	auto lock = Lock();
	InitEngine();
	if (gFontSet != FontSet::kPlain)
		return;
	DropMap();
	LoadFullConfig();
	UseFreeTypeMap(FontSet::kAll);
	gGeneration++;
}

void
TextEngine::Cover(const std::string& text, const TextFont& font)
{
	auto lock = Lock();
	InitEngine();
	if (gFontSet != FontSet::kPlain)
		return;
	auto charset = KeptOfMap().charsets.find({font.family, font.style});
	if (charset == KeptOfMap().charsets.end()) {
		UseAllFonts();
		return;
	}
	for (const char* at = text.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
		gunichar c = g_utf8_get_char(at);
		// Line breaks, tabs and other controls are set without a glyph.
		if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
			continue;
		if (!FcCharSetHasChar(charset->second, c)) {
			UseAllFonts();
			return;
		}
	}
}

bool
TextEngine::_Restart()
{
	auto lock = Lock();
	if (gFontSet == FontSet::kPainting)
		return false;
	DropMap();
	gGeneration++;
	return true;
}

TextMetrics
TextEngine::Metrics(const TextFont& font)
{
	auto lock = Lock();
	InitEngine();
	auto key = std::make_tuple(font.family, font.style, font.size);
	auto found = KeptOfMap().metrics.find(key);
	if (found != KeptOfMap().metrics.end())
		return found->second;
	PangoFontDescription* description = Describe(font);
	PangoFontMetrics* metrics = pango_context_get_metrics(Context(),
		description, pango_language_from_string("en"));
	TextMetrics result;
	result.ascent = (float)pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
	result.descent = (float)pango_font_metrics_get_descent(metrics) / PANGO_SCALE;
	float lineHeight = (float)pango_font_metrics_get_height(metrics) / PANGO_SCALE;
	result.leading = std::max(0.0f, lineHeight - result.ascent - result.descent);
	pango_font_metrics_unref(metrics);
	pango_font_description_free(description);
	KeptOfMap().metrics.emplace(key, result);
	return result;
}

std::string
TextEngine::Sanitize(const char* text, int32 length)
{
	std::string out;
	if (text == nullptr)
		return out;
	size_t size = length < 0 ? strlen(text) : strnlen(text, (size_t)length);
	const char* at = text;
	const char* end = text + size;
	while (at < end) {
		const gchar* validEnd = nullptr;
		if (g_utf8_validate(at, end - at, &validEnd)) {
			out.append(at, end);
			break;
		}
		out.append(at, validEnd);
		at = validEnd;
		// A sequence that is only cut short by the end is dropped; any
		// other bad byte stands as U+FFFD.
		gunichar partial = g_utf8_get_char_validated(at, end - at);
		if (partial == (gunichar)-2)
			break;
		out.append("\xef\xbf\xbd");
		at++;
	}
	return out;
}

bool
TextEngine::HasFamily(const char* family)
{
	return family != nullptr && FindFamily(family) != nullptr;
}

bool
TextEngine::HasStyle(const char* family, const char* style)
{
	return family != nullptr && style != nullptr && FindFace(family, style) != nullptr;
}

}  // namespace bekit

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, under pango, and the D-Bus library, under SDL, keep caches
// that the leak checker cannot follow and never free them; they are not
// ours to free. Every program that draws text links this file, so the
// suppression holds for all of bekit's sanitizer builds.
extern "C" const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n"
		"leak:libdbus-1.so\n";
}
#endif
