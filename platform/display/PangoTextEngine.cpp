/*
 * Measures text and looks up fonts through Pango and fontconfig. It starts lazily with a small
 * plain font set read from remembered file paths, and switches to the full fontconfig
 * configuration once a family, face or character is missing from that set. A painting font map can
 * also be supplied from outside and then takes the place of either. Descriptions, metrics and
 * character sets are cached per map and dropped with it. Replacing or dropping a map raises
 * fGeneration, and pointers taken from the old map must not be used afterwards.
 */
#include "PangoTextEngine.h"

#include "PangoTextShaping.h"
#include "PlainFontFiles.h"

#include <pango/pangofc-font.h>
#include <pango/pangoft2.h>

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>

namespace bekit {

namespace {

// The faces of the global fonts (Font.cpp), which the plain font set holds.
const std::pair<const char*, const char*> kPlainFaces[] = {
	{"DejaVu Sans", "Book"}, {"DejaVu Sans", "Bold"}, {"DejaVu Sans Mono", "Book"}};

void
SetUpContext(PangoContext* context)
{
	// Glyphs go to whole pixels: the image surfaces would otherwise round
	// each fractional position on its own and leave uneven gaps between
	// letters.
	pango_context_set_round_glyph_positions(context, TRUE);
	// Fixes the base direction left to right, so that it does not depend on the surroundings.
	pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
}

// Fontconfig's whole configuration, as fontconfig itself would load it, as
// the current one.
void
LoadFullConfig()
{
	// Making a configuration current takes a reference of its own, so ours is dropped right after.
	// If loading fails, the current configuration stays in place.
	if (FcConfig* config = FcInitLoadConfigAndFonts()) {
		FcConfigSetCurrent(config);
		FcConfigDestroy(config);
	}
}

// A pattern can hold several values for one property, such as a family name in several languages,
// so each is tried until the index runs out.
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

void
AddList(FcStrList* list, std::vector<std::string>* into)
{
	if (list == nullptr)
		return;
	// The strings belong to the list, so they are copied before it is released.
	while (FcChar8* item = FcStrListNext(list))
		into->push_back(reinterpret_cast<const char*>(item));
	FcStrListDone(list);
}

// Compares names without regard to ASCII case. Only the array is freed: the family returned
// belongs to the map, so it must be looked up again after the map is replaced.
PangoFontFamily*
FindFamilyIn(PangoFontMap* map, const char* name)
{
	PangoFontFamily** families = nullptr;
	int count = 0;
	pango_font_map_list_families(map, &families, &count);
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

// The libraries whose code decides a measure.
const char* const kTextLibraries[] = {"libpango-1.0.", "libpangoft2-1.0.",
	"libharfbuzz.", "libfreetype.", "libfontconfig.", "libfribidi.", "libthai.",
	"libglib-2.0.", "libgobject-2.0."};

// Called once per loaded object; returning 0 keeps the iteration going. Entries without an
// absolute path, such as the main program's empty name, are passed over. The prefixes end in a
// dot, so "libpango-1.0." matches libpango-1.0.so.0 but not libpangocairo-1.0.so.0.
int
AddTextLibrary(struct dl_phdr_info* info, size_t, void* data)
{
	auto* into = static_cast<std::vector<std::string>*>(data);
	const char* path = info->dlpi_name;
	if (path == nullptr || path[0] != '/')
		return 0;
	const char* name = strrchr(path, '/') + 1;
	for (const char* library : kTextLibraries) {
		if (strncmp(name, library, strlen(library)) == 0)
			into->push_back(path);
	}
	return 0;
}

}  // namespace

// Releases the map together with everything derived from it, since cached faces, metrics and
// character sets would be wrong for the next one. A null fContext afterwards is what makes _Init
// start over.
void
PangoTextEngine::_DropMap()
{
	if (fContext != nullptr) {
		// Layouts of the old map hold references of their own to it.
		g_object_unref(fContext);
		g_object_unref(fFontMap);
		fContext = nullptr;
		fFontMap = nullptr;
	}
	for (auto& [face, description] : fFaces)
		pango_font_description_free(description);
	fFaces.clear();
	fMetrics.clear();
	for (auto& [face, charset] : fCharsets)
		FcCharSetDestroy(charset);
	fCharsets.clear();
}

// Takes over the caller's references to both objects; _DropMap gives them back. An earlier map has
// to be dropped before this, as the pointers are simply overwritten.
void
PangoTextEngine::_UseMap(PangoFontMap* map, PangoContext* context, FontSet set)
{
	fFontMap = map;
	fContext = context;
	SetUpContext(fContext);
	fFontSet = set;
}

void
PangoTextEngine::_UseFreeTypeMap(FontSet set)
{
	// The new map works with fontconfig's current configuration, so callers make the wanted one
	// current first.
	PangoFontMap* map = pango_ft2_font_map_new();
	_UseMap(map, pango_font_map_create_context(map), set);
}

// The plain font set: a configuration of our own with only the files of
// the global fonts' faces, where they were last found (PlainFontFiles.h).
bool
PangoTextEngine::_StartPlain()
{
	std::vector<PlainFontFiles::Face> faces;
	std::string kept;
	// Anything but one remembered file for each plain face counts as a failure, and _Init then
	// loads the full configuration.
	if (!PlainFontFiles::Read(&faces, &kept) || faces.size() != std::size(kPlainFaces))
		return false;
	FcConfig* config = FcConfigCreate();
	if (config == nullptr)
		return false;
	bool complete = true;
	for (const PlainFontFiles::Face& face : faces) {
		// After one file fails, the rest are no longer added.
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
				// File, family and style must all agree, because one file can hold several faces
				// and its contents may have changed since the path was remembered.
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
		// The copy holds its own reference, so the set outlives the configuration it came from.
		// Cover reads it later.
		fCharsets[{family, style}] = FcCharSetCopy(charset);
	}
	// Undoes everything, so that the fallback starts with no character sets and the current
	// configuration untouched.
	if (!complete) {
		for (auto& [face, charset] : fCharsets)
			FcCharSetDestroy(charset);
		fCharsets.clear();
		FcConfigDestroy(config);
		return false;
	}
	// Must come before the map is made. Fontconfig then holds its own reference and ours can go.
	FcConfigSetCurrent(config);
	FcConfigDestroy(config);
	_UseFreeTypeMap(FontSet::kPlain);
	fFontFilesKept = kept;
	return true;
}

// Keeps where the full configuration finds the global fonts' faces.
void
PangoTextEngine::_RememberPlainFiles()
{
	std::vector<PlainFontFiles::Face> faces;
	for (const auto& [family, style] : kPlainFaces) {
		PangoFontDescription* description = Describe(TextFont{family, style});
		PangoFont* font = pango_font_map_load_font(fFontMap, fContext, description);
		pango_font_description_free(description);
		FcChar8* file = nullptr;
		// Only a font backed by fontconfig has a pattern that names its file.
		if (font != nullptr && PANGO_IS_FC_FONT(font)) {
			FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
			if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
				faces.push_back({family, style, reinterpret_cast<const char*>(file)});
		}
		if (font != nullptr)
			g_object_unref(font);
	}
	// A partial list would be rejected by _StartPlain, so nothing is written unless all three
	// faces were found.
	if (faces.size() != std::size(kPlainFaces))
		return;
	std::vector<std::string> read;
	FcConfig* config = FcConfigGetCurrent();
	AddList(FcConfigGetConfigFiles(config), &read);
	AddList(FcConfigGetFontDirs(config), &read);
	fFontFilesKept = PlainFontFiles::Write(faces, read);
}

// Does nothing once a context exists, so the public methods can call it freely. It tries the plain
// set first, as that avoids loading the whole configuration.
void
PangoTextEngine::_Init()
{
	if (fContext != nullptr)
		return;
	fFontFilesKept.clear();
	if (_StartPlain())
		return;
	LoadFullConfig();
	_UseFreeTypeMap(FontSet::kAll);
	// This ends up in Describe, which calls _Init again. That returns at once only because the map
	// and context are already set.
	_RememberPlainFiles();
}

// A family or face that the plain set lacks may still be installed: looked
// for again in all fonts.
PangoFontFamily*
PangoTextEngine::_FindFamily(const char* name)
{
	_Init();
	PangoFontFamily* found = FindFamilyIn(fFontMap, name);
	if (found == nullptr && fFontSet == FontSet::kPlain) {
		// This drops the old map, so the search has to run again on the new one.
		_UseAllFonts();
		found = FindFamilyIn(fFontMap, name);
	}
	return found;
}

PangoFontFace*
PangoTextEngine::_FindFace(const char* family, const char* style)
{
	PangoFontFamily* fontFamily = _FindFamily(family);
	PangoFontFace* found = fontFamily != nullptr ? FindFaceIn(fontFamily, style) : nullptr;
	if (found == nullptr && fFontSet == FontSet::kPlain) {
		_UseAllFonts();
		// The earlier family pointer died with the plain map, so the family is looked up anew
		// before its faces are searched.
		fontFamily = FindFamilyIn(fFontMap, family);
		found = fontFamily != nullptr ? FindFaceIn(fontFamily, style) : nullptr;
	}
	return found;
}

// Goes one way, from the plain set to all fonts; with any other set it changes nothing, so
// repeated calls are cheap. Context pointers obtained before the call may be dangling after it.
void
PangoTextEngine::_UseAllFonts()
{
	_Init();
	if (fFontSet != FontSet::kPlain)
		return;
	_DropMap();
	LoadFullConfig();
	_UseFreeTypeMap(FontSet::kAll);
	fGeneration++;
}

// The context stays owned by the engine. Fetch it again after any call that may switch fonts.
PangoContext*
PangoTextEngine::Context()
{
	_Init();
	return fContext;
}

// Returns a copy that the caller must free. The cache holds faces without a size, so one entry
// serves all sizes of a face.
PangoFontDescription*
PangoTextEngine::Describe(const TextFont& font)
{
	_Init();
	auto key = std::make_pair(font.family, font.style);
	auto found = fFaces.find(key);
	if (found == fFaces.end()) {
		PangoFontDescription* face = nullptr;
		if (PangoFontFace* known = _FindFace(font.family.c_str(), font.style.c_str()))
			face = pango_font_face_describe(known);
		else
			face = pango_font_description_new();
		// Keep the asked-for family name, so that for an unknown face
		// fontconfig picks the nearest one of the family.
		pango_font_description_set_family(face, font.family.c_str());
		// The lookup above may have switched font sets and cleared the cache, so the iterator is
		// taken fresh from this insertion.
		found = fFaces.emplace(key, face).first;
	}
	PangoFontDescription* description = pango_font_description_copy(found->second);
	// An absolute size is in device units and not in points. With Pango's scale of 1024, size 12
	// becomes 12288.
	pango_font_description_set_absolute_size(description,
		(double)font.size * PANGO_SCALE);
	return description;
}

// Takes over the map and makes its context, which setUp adjusts before the engine's own settings
// are applied on top.
void
PangoTextEngine::UsePaintingFonts(PangoFontMap* map,
	const std::function<void(PangoContext*)>& setUp)
{
	PangoContext* context = pango_font_map_create_context(map);
	setUp(context);
	// What is drawn may need any installed font.
	if (fContext == nullptr)
		fFontFilesKept.clear();
	// With all fonts or an earlier painting map in use, the full configuration has been loaded
	// already.
	if (fContext == nullptr || fFontSet == FontSet::kPlain)
		LoadFullConfig();
	_DropMap();
	_UseMap(map, context, FontSet::kPainting);
	fGeneration++;
}

TextBackend::FontSet
PangoTextEngine::Fonts()
{
	_Init();
	return fFontSet;
}

// Makes sure the current font set can draw the text, switching to all fonts at the first character
// the plain face lacks. It must run before a layout is made, because the switch replaces the
// context. The text has to be valid UTF-8 and is read up to the first zero byte.
void
PangoTextEngine::Cover(const std::string& text, const TextFont& font)
{
	_Init();
	if (fFontSet != FontSet::kPlain)
		return;
	auto charset = fCharsets.find({font.family, font.style});
	// Only the plain faces have a character set here, so any other face needs all fonts.
	if (charset == fCharsets.end()) {
		_UseAllFonts();
		return;
	}
	for (const char* at = text.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
		gunichar c = g_utf8_get_char(at);
		// Line breaks, tabs and other controls are set without a glyph.
		if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
			continue;
		if (!FcCharSetHasChar(charset->second, c)) {
			_UseAllFonts();
			return;
		}
	}
}

// Drops the map so that the next use starts again from _Init. A painting map came from outside and
// can't be rebuilt here, so it is kept and the answer is false.
bool
PangoTextEngine::Restart()
{
	if (fFontSet == FontSet::kPainting)
		return false;
	_DropMap();
	fGeneration++;
	return true;
}

TextMetrics
PangoTextEngine::Metrics(const TextFont& font)
{
	_Init();
	auto key = std::make_tuple(font.family, font.style, font.size);
	auto found = fMetrics.find(key);
	if (found != fMetrics.end())
		return found->second;
	// Describing the font may switch font sets, so it comes before the context is fetched.
	PangoFontDescription* description = Describe(font);
	PangoFontMetrics* metrics = pango_context_get_metrics(Context(),
		description, pango_language_from_string("en"));
	TextMetrics result;
	result.ascent = (float)pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
	result.descent = (float)pango_font_metrics_get_descent(metrics) / PANGO_SCALE;
	float lineHeight = (float)pango_font_metrics_get_height(metrics) / PANGO_SCALE;
	// Leading is what the line height leaves over: height 16 with ascent 11 and descent 3 gives 2.
	// It is held at 0 when the height is smaller than the two together.
	result.leading = std::max(0.0f, lineHeight - result.ascent - result.descent);
	pango_font_metrics_unref(metrics);
	pango_font_description_free(description);
	fMetrics.emplace(key, result);
	return result;
}

float
PangoTextEngine::StringWidth(const TextFont& font, const std::string& text)
{
	// Goes first, so that the layout is made from the context that is in force after a possible
	// switch.
	Cover(text, font);
	PangoLayout* layout = pango_layout_new(Context());
	PangoFontDescription* description = Describe(font);
	pango_layout_set_font_description(layout, description);
	pango_layout_set_text(layout, text.data(), (int)text.size());
	PangoRectangle logical;
	// The logical width follows the glyph advances and not the inked outline, so trailing spaces
	// count too.
	pango_layout_get_extents(layout, nullptr, &logical);
	pango_font_description_free(description);
	g_object_unref(layout);
	return (float)logical.width / PANGO_SCALE;
}

// An empty result means that the family or style was not found. Without a style, the nearest to an
// upright regular face is chosen. A style that is found comes back in the caller's spelling,
// though it was matched without regard to case.
std::string
PangoTextEngine::FindStyle(const char* family, const char* style)
{
	if (family == nullptr || _FindFamily(family) == nullptr)
		return "";
	if (style == nullptr)
		return BestStyle(family, false, false);
	return _FindFace(family, style) != nullptr ? style : "";
}

std::string
PangoTextEngine::BestStyle(const char* family, bool bold, bool italic)
{
	// The choice is among every installed face of the family.
	_UseAllFonts();
	PangoFontFamily** families = nullptr;
	int familyCount = 0;
	pango_font_map_list_families(fFontMap, &families, &familyCount);
	std::string bestName;
	int bestScore = -1;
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
			// Slant weighs more than width, and width more than weight. For an upright bold
			// request, a regular face at weight 400 scores 10000 - 300 = 9700, a condensed bold
			// 8000 and a bold italic 5000.
			int score = 10000 - std::abs(weight - wantWeight)
				- (slanted != italic ? 5000 : 0) - (normalWidth ? 0 : 2000);
			// On equal scores the face listed first wins. A family without a match leaves the name
			// empty.
			if (score > bestScore) {
				bestScore = score;
				bestName = pango_font_face_get_face_name(faces[i]);
			}
		}
		g_free(faces);
	}
	g_free(families);
	return bestName;
}

// Bold starts at semibold, and oblique faces count as italic. For an unknown face the description
// holds only the family, so both answers are false.
void
PangoTextEngine::FaceOf(const TextFont& font, bool* bold, bool* italic)
{
	PangoFontDescription* d = Describe(font);
	*bold = pango_font_description_get_weight(d) >= PANGO_WEIGHT_SEMIBOLD;
	*italic = pango_font_description_get_style(d) != PANGO_STYLE_NORMAL;
	pango_font_description_free(d);
}

std::unique_ptr<TextShaping>
PangoTextEngine::NewShaping()
{
	return std::make_unique<PangoTextShaping>(*this);
}

std::string
PangoTextEngine::Options()
{
	return kTextEngineOptions;
}

std::vector<std::string>
PangoTextEngine::Libraries()
{
	std::vector<std::string> libraries;
	Dl_info self;
	// The address of a function in this file leads to the binary that contains this code, which is
	// listed ahead of the text libraries. A relative path is left out.
	if (dladdr(reinterpret_cast<void*>(&AddTextLibrary), &self) != 0
		&& self.dli_fname != nullptr && self.dli_fname[0] == '/')
		libraries.push_back(self.dli_fname);
	dl_iterate_phdr(AddTextLibrary, &libraries);
	return libraries;
}

}  // namespace bekit
