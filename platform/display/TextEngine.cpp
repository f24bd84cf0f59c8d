#include "TextEngine.h"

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
// Metrics are asked often (every line of every list); they are kept per
// font map.
std::map<std::tuple<std::string, std::string, float>, TextMetrics> gMetrics;

void
SetUpContext(PangoContext* context)
{
	// Glyphs go to whole pixels: the image surfaces would otherwise round
	// each fractional position on its own and leave uneven gaps between
	// letters.
	pango_context_set_round_glyph_positions(context, TRUE);
	pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
}

void
InitEngine()
{
	if (gContext != nullptr)
		return;
	gFontMap = pango_ft2_font_map_new();
	gContext = pango_font_map_create_context(gFontMap);
	SetUpContext(gContext);
}

PangoFontFamily*
FindFamily(const char* name)
{
	InitEngine();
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
FindFace(const char* family, const char* style)
{
	PangoFontFamily* fontFamily = FindFamily(family);
	if (fontFamily == nullptr)
		return nullptr;
	PangoFontFace** faces = nullptr;
	int count = 0;
	pango_font_family_list_faces(fontFamily, &faces, &count);
	PangoFontFace* found = nullptr;
	for (int i = 0; i < count && found == nullptr; i++) {
		if (g_ascii_strcasecmp(pango_font_face_get_face_name(faces[i]), style) == 0)
			found = faces[i];
	}
	g_free(faces);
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
	// Faces are looked up once per family and style.
	static std::map<std::pair<std::string, std::string>, PangoFontDescription*> faces;
	auto key = std::make_pair(font.family, font.style);
	auto found = faces.find(key);
	if (found == faces.end()) {
		PangoFontDescription* face = nullptr;
		if (PangoFontFace* known = FindFace(font.family.c_str(), font.style.c_str()))
			face = pango_font_face_describe(known);
		else
			face = pango_font_description_new();
		// Keep the asked-for family name, so that for an unknown face
		// fontconfig picks the nearest one of the family.
		pango_font_description_set_family(face, font.family.c_str());
		found = faces.emplace(key, face).first;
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
	SetUpContext(context);
	// Layouts of the old map hold references of their own to it.
	if (gContext != nullptr) {
		g_object_unref(gContext);
		g_object_unref(gFontMap);
	}
	gFontMap = map;
	gContext = context;
	gGeneration++;
	gMetrics.clear();
}

TextMetrics
TextEngine::Metrics(const TextFont& font)
{
	auto lock = Lock();
	InitEngine();
	auto key = std::make_tuple(font.family, font.style, font.size);
	auto found = gMetrics.find(key);
	if (found != gMetrics.end())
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
	gMetrics.emplace(key, result);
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
