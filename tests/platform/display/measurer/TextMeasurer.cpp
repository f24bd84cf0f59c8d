// text_measurer: measures a table of text in the kit's fonts as a view
// tree would (BFont heights and widths, family and style choices, layouts'
// sizes) and prints every answer exactly (hexadecimal floats), then
// whether the text engine was loaded and how many answers the text metrics
// cache gave. Run twice with the same cache folder, a later process must
// print the same answers without loading the engine.
#include <Font.h>
#include <Painter.h>
#include <TextEngine.h>
#include <TextLayout.h>

#include <cstdio>

int
main()
{
	const char* texts[] = {"Add Message", "Message Command:",
		"application/x-vnd.FifthAce-BeAIM", "Hello, World! WAVy gj 0123456789",
		"\xc3\x84\xc3\x96\xc3\x9c \xc3\x9f \xe2\x82\xac \xe2\x98\x83 \xef\xbf\xbd \xe2\x80\xa6",
		"Send \xe4\xb8\x80 Now", "bad \xff bytes \xe2\x82",
		"The quick brown fox jumps over the lazy dog", ""};
	for (const BFont* base : {be_plain_font, be_bold_font, be_fixed_font}) {
		for (float scale : {1.0f, 1.2f, 1.25f, 1.5f, 2.0f}) {
			BFont font(base);
			font.SetSize(base->Size() * scale);
			font_height height;
			font.GetHeight(&height);
			printf("%s %s %a: height %a %a %a\n", font.Family(), font.Style(),
				font.Size(), height.ascent, height.descent, height.leading);
			for (const char* text : texts) {
				bekit::TextLayout layout(bekit::text_font(font));
				layout.SetText(text);
				layout.SetWrapWidth(60 * scale);
				printf("  [%s] width %a; wrapped: %d lines of %a, ascent %a, width %a,"
					" height %a\n", text, font.StringWidth(text), layout.CountLines(),
					layout.LineHeight(), layout.Ascent(), layout.Width(), layout.Height());
			}
		}
	}
	struct {
		const char* family;
		const char* style;
	} faces[] = {{"DejaVu Sans", nullptr}, {"dejavu sans", "bold"},
		{"DejaVu Sans Mono", "Book"}, {"DejaVu Serif", "Book"},
		{"No Such Family", "Book"}, {"DejaVu Sans", "No Such Style"}};
	for (const auto& face : faces) {
		BFont font;
		status_t status = font.SetFamilyAndStyle(face.family, face.style);
		printf("%s / %s: %d, %s %s\n", face.family, face.style ? face.style : "(none)",
			(int)status, font.Family(), font.Style());
	}
	auto lock = bekit::TextEngine::Lock();
	printf("engine %s, %llu answers from the cache\n",
		bekit::TextEngine::Loaded() ? "loaded" : "not loaded",
		(unsigned long long)bekit::TextEngine::_CacheAnswers());
	return 0;
}
