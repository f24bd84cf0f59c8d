// PangoTextEngine: the text module's engine (TextBackend.h) on pango.
//
// One font map and one context for the whole process (pango's font maps
// are not safe to share between threads, and its default one is made per
// thread); the caller holds TextEngine::Lock() around every call, so text
// in two windows takes turns. The map is pango's FreeType one until the
// painting backend hands over its cairo map; the FreeType map starts on
// the plain font set when PlainFontFiles.h knows where the global fonts'
// faces are: a fontconfig configuration of the engine's own holding only
// those files, which spares the parsing of fontconfig's whole
// configuration. Text in another font, or with a character its face lacks,
// moves the engine to all fonts before it is measured, so every measure is
// the one all fonts give.
//
// The context has fixed font options: grey antialiasing, slight hinting,
// unhinted metrics and glyph positions rounded to whole pixels. Widths are
// thus the same on every machine that has the same fonts and libraries,
// whatever its fontconfig settings for the screen.
//
// Part of the text module only.
#pragma once

#include "TextBackend.h"

#include <pango/pango.h>

#include <fontconfig/fontconfig.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace bekit {

class PangoTextEngine final : public TextBackend {
public:
	PangoTextEngine() = default;
	PangoTextEngine(const PangoTextEngine&) = delete;
	PangoTextEngine& operator=(const PangoTextEngine&) = delete;

	FontSet Fonts() override;
	uint64 Generation() override { return fGeneration; }
	TextMetrics Metrics(const TextFont& font) override;
	float StringWidth(const TextFont& font, const std::string& text) override;
	std::string FindStyle(const char* family, const char* style) override;
	std::string BestStyle(const char* family, bool bold, bool italic) override;
	void FaceOf(const TextFont& font, bool* bold, bool* italic) override;
	std::unique_ptr<TextShaping> NewShaping() override;
	PangoContext* Context() override;
	PangoFontDescription* Describe(const TextFont& font) override;
	void UsePaintingFonts(PangoFontMap* map,
		const std::function<void(PangoContext*)>& setUp) override;
	std::string Options() override;
	std::vector<std::string> Libraries() override;
	std::string FontFilesKept() override { return fFontFilesKept; }
	bool Restart() override;

	// Makes sure `text` in `font` is measured as it would be on all fonts:
	// leaves the plain set for all fonts when the font is not one of its
	// faces or the face lacks a character of the text.
	void Cover(const std::string& text, const TextFont& font);

private:
	void _Init();
	bool _StartPlain();
	void _RememberPlainFiles();
	void _UseFreeTypeMap(FontSet set);
	void _UseMap(PangoFontMap* map, PangoContext* context, FontSet set);
	void _DropMap();
	void _UseAllFonts();
	PangoFontFamily* _FindFamily(const char* name);
	PangoFontFace* _FindFace(const char* family, const char* style);

	PangoFontMap* fFontMap = nullptr;
	PangoContext* fContext = nullptr;
	uint64 fGeneration = 1;
	FontSet fFontSet = FontSet::kPlain;
	std::string fFontFilesKept;
	// Kept per font map: what each face of the plain set covers, faces
	// looked up once per family and style, and metrics, asked often.
	std::map<std::pair<std::string, std::string>, FcCharSet*> fCharsets;
	std::map<std::pair<std::string, std::string>, PangoFontDescription*> fFaces;
	std::map<std::tuple<std::string, std::string, float>, TextMetrics> fMetrics;
};

}  // namespace bekit
