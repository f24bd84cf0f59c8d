// Fonts, text measurement, text drawing and text layouts.
#include "PixelTesting.h"

#include <Font.h>
#include <PlainFontFiles.h>
#include <TextEngine.h>
#include <TextLayout.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

using bekit::Painter;
using bekit::TextLayout;

// #pragma mark - Fonts

TEST(Font, PlainFontHasTheDejaVuMetrics)
{
	font_height height;
	be_plain_font->GetHeight(&height);
	// DejaVu Sans at 10 px: the layout of the program's window is built on
	// ceil(ascent) + ceil(descent) = 13.
	EXPECT_NEAR(height.ascent, 9.28, 0.01);
	EXPECT_NEAR(height.descent, 2.36, 0.01);
	EXPECT_GE(height.leading, 0.0f);
	EXPECT_EQ(std::ceil(height.ascent) + std::ceil(height.descent), 13.0f);
	EXPECT_STREQ(be_plain_font->Family(), "DejaVu Sans");
	EXPECT_EQ(be_plain_font->Size(), 10.0f);
	EXPECT_STREQ(be_bold_font->Style(), "Bold");
	EXPECT_STREQ(be_fixed_font->Family(), "DejaVu Sans Mono");
}

TEST(Font, StringWidthsAddUpAndFollowTheFont)
{
	BFont plain;
	float w = plain.StringWidth("W");
	EXPECT_GT(w, 5.0f);
	EXPECT_NEAR(plain.StringWidth("WW"), 2 * w, 0.01);
	EXPECT_NEAR(plain.StringWidth("Add Message"),
		plain.StringWidth("Add ") + plain.StringWidth("Message"), 0.5);
	EXPECT_FLOAT_EQ(plain.StringWidth("Add Message", 3), plain.StringWidth("Add"));
	EXPECT_EQ(plain.StringWidth(""), 0.0f);
	EXPECT_EQ(plain.StringWidth(nullptr), 0.0f);

	EXPECT_GT(be_bold_font->StringWidth("Add Message"), plain.StringWidth("Add Message"));
	EXPECT_NEAR(be_fixed_font->StringWidth("iii"), be_fixed_font->StringWidth("WWW"), 0.01);

	BFont big(plain);
	big.SetSize(20);
	// Glyphs are placed on whole pixels, so twice the size is twice the
	// width only up to that rounding.
	float ratio = big.StringWidth("Add Message") / plain.StringWidth("Add Message");
	EXPECT_GT(ratio, 1.9f);
	EXPECT_LT(ratio, 2.1f);
}

TEST(Font, StringWidthHandlesUtf8Safely)
{
	BFont font;
	const char* e = "\xc3\xa9";  // é
	EXPECT_GT(font.StringWidth(e), 0.0f);
	// A character cut by the length does not count.
	EXPECT_EQ(font.StringWidth(e, 1), 0.0f);
	EXPECT_FLOAT_EQ(font.StringWidth("a\xc3\xa9", 2), font.StringWidth("a"));
	// Invalid bytes are measured as replacement characters, not dropped.
	EXPECT_GT(font.StringWidth("a\xff" "b"), font.StringWidth("ab"));
	// Characters DejaVu Sans lacks fall back to another font or a box.
	EXPECT_GT(font.StringWidth("\xe2\x82\xac"), 0.0f);  // €
}

TEST(Font, FamiliesAndStylesAreChecked)
{
	BFont font;
	EXPECT_EQ(font.SetFamilyAndStyle("No Such Font Family", "Book"), B_NAME_NOT_FOUND);
	EXPECT_STREQ(font.Family(), "DejaVu Sans");
	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans", "No Such Style"), B_NAME_NOT_FOUND);
	EXPECT_STREQ(font.Style(), "Book");

	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans", "Bold"), B_OK);
	EXPECT_EQ(font.Face() & B_BOLD_FACE, B_BOLD_FACE);
	EXPECT_FLOAT_EQ(font.StringWidth("Add Message"), be_bold_font->StringWidth("Add Message"));

	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans Mono", nullptr), B_OK);
	EXPECT_STREQ(font.Style(), "Book");
	font.SetFace(B_BOLD_FACE);
	EXPECT_STREQ(font.Style(), "Bold");
	font.SetFace(B_REGULAR_FACE);
	EXPECT_EQ(font.Face(), B_REGULAR_FACE);
}

TEST(Font, MeasuresTheSameFromSeveralThreads)
{
	const float expected = be_plain_font->StringWidth("Message Command: WWWW");
	std::vector<std::thread> threads;
	std::vector<int> mismatches(4, 0);
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&, t] {
			for (int i = 0; i < 200; i++) {
				BFont font;
				if (font.StringWidth("Message Command: WWWW") != expected)
					mismatches[t]++;
				font_height height;
				font.GetHeight(&height);
			}
		});
	}
	for (auto& thread : threads)
		thread.join();
	for (int count : mismatches)
		EXPECT_EQ(count, 0);
}

// #pragma mark - Drawing text

TEST_F(CanvasTest, TextStandsOnItsBaseline)
{
	Reset(120, 60);
	font_height height;
	be_plain_font->GetHeight(&height);
	const int32 baseline = 30;
	struct Case {
		const char* text;
		bool descends;
	};
	for (Case c : {Case{"HIM", false}, Case{"gjpq", true}}) {
		Reset(120, 60);
		{
			std::unique_ptr<Painter> painter = PainterOn(fCanvas);
			painter->SetHighColor(kBlack);
			painter->DrawString(c.text, BPoint(10, baseline + 0.75f));
		}
		CanvasTest::Ink ink = InkOf();
		ASSERT_FALSE(ink.Empty()) << c.text;
		EXPECT_GE(ink.top, baseline - (int32)std::ceil(height.ascent)) << c.text;
		EXPECT_GE(ink.left, 10) << c.text;
		EXPECT_LE(ink.right, 10 + (int32)std::ceil(be_plain_font->StringWidth(c.text)))
			<< c.text;
		if (c.descends) {
			EXPECT_GE(ink.bottom, baseline) << c.text;
			EXPECT_LT(ink.bottom, baseline + (int32)std::ceil(height.descent)) << c.text;
		} else {
			EXPECT_EQ(ink.bottom, baseline - 1) << c.text;
		}
	}
}

TEST_F(CanvasTest, TextKeepsToTheClipAndOrigin)
{
	Reset(100, 40);
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->SetOrigin(BPoint(20, 5));
		painter->ClipToRect(BRect(0, 0, 9, 29));
		float width = painter->DrawString("Message", BPoint(0, 20));
		EXPECT_FLOAT_EQ(width, be_plain_font->StringWidth("Message"));
	}
	CanvasTest::Ink ink = InkOf();
	ASSERT_FALSE(ink.Empty());
	EXPECT_GE(ink.left, 20);
	EXPECT_LE(ink.right, 29);
	EXPECT_EQ(ink.bottom, 24);
}

TEST_F(CanvasTest, TextUsesTheHighColourAndTheMode)
{
	// Large enough for stems that cover whole pixels.
	Reset(120, 50);
	BFont big;
	big.SetSize(40);
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kRed);
		painter->SetFont(big);
		painter->DrawString("IIII", BPoint(2, 40));
	}
	bool sawRed = false;
	for (int32 y = 0; y < 50; y++)
		for (int32 x = 0; x < 120; x++)
			sawRed = sawRed || fCanvas.PixelAt(x, y) == argb(kRed);
	EXPECT_TRUE(sawRed);

	Reset(60, 30);
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetDrawingMode(B_OP_OVER);
		painter->SetHighColor(B_TRANSPARENT_COLOR);
		painter->DrawString("IIII", BPoint(2, 20));
	}
	EXPECT_TRUE(InkOf().Empty());
}

// #pragma mark - Layouts

TEST(TextLayout, WrapsAtWordsWithinTheWidth)
{
	const char* text = "Pelbrook configures a list of messages that make "
		"applications show their icons again.\n\nSecond paragraph.";
	TextLayout layout;
	layout.SetText(text);
	EXPECT_EQ(layout.CountLines(), 3);  // paragraphs only
	layout.SetWrapWidth(100);
	ASSERT_GT(layout.CountLines(), 4);
	int32 next = 0;
	for (int32 i = 0; i < layout.CountLines(); i++) {
		TextLayout::Line line = layout.LineAt(i);
		EXPECT_EQ(line.start, next) << i;
		EXPECT_LE(line.width, 100.5f) << i;
		EXPECT_FLOAT_EQ(line.top, i * layout.LineHeight());
		EXPECT_FLOAT_EQ(line.baseline - line.top, layout.Ascent());
		// Lines break between words.
		if (line.end < (int32)strlen(text) && line.end > 0 && text[line.end - 1] != '\n') {
			EXPECT_EQ(text[line.end - 1], ' ') << i;
		}
		next = line.end;
	}
	EXPECT_EQ(next, (int32)strlen(text));
	EXPECT_FLOAT_EQ(layout.LineHeight(), 13.0f);
	EXPECT_FLOAT_EQ(layout.Height(), layout.CountLines() * 13.0f);
}

TEST(TextLayout, CaretAndOffsetsRoundTrip)
{
	TextLayout layout;
	const char* text = "a\xc3\xa9\xe2\x82\xac" "b";  // a é € b
	layout.SetText(text);
	const int32 boundaries[] = {0, 1, 3, 6, 7};
	float lastX = -1;
	for (int32 offset : boundaries) {
		bekit::TextPoint caret = layout.CaretAt(offset);
		EXPECT_GT(caret.x, lastX) << offset;
		lastX = caret.x;
		EXPECT_EQ(layout.OffsetAt({caret.x + 0.2f, 5}), offset) << offset;
	}
	EXPECT_FLOAT_EQ(layout.CaretAt(7).x, be_plain_font->StringWidth(text));
	EXPECT_EQ(layout.OffsetAt({-50, 5}), 0);
	EXPECT_EQ(layout.OffsetAt({500, -20}), 7);

	for (size_t i = 0; i + 1 < std::size(boundaries); i++) {
		EXPECT_EQ(layout.NextOffset(boundaries[i]), boundaries[i + 1]);
		EXPECT_EQ(layout.PreviousOffset(boundaries[i + 1]), boundaries[i]);
	}
	EXPECT_EQ(layout.NextOffset(7), 7);
	EXPECT_EQ(layout.PreviousOffset(0), 0);
}

TEST(TextLayout, OffsetsOnLaterLines)
{
	TextLayout layout;
	layout.SetText("first\nsecond");
	EXPECT_EQ(layout.OffsetAt({0, 14}), 6);
	EXPECT_EQ(layout.OffsetAt({500, 5}), 5);  // before the line break
	EXPECT_EQ(layout.LineForOffset(8), 1);
	EXPECT_FLOAT_EQ(layout.CaretAt(6).y, 13.0f);
}

TEST(TextLayout, WordsForDoubleClicks)
{
	TextLayout layout;
	layout.SetText("hello big world");
	int32 start = -1, end = -1;
	layout.WordAt(2, &start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, 5);
	layout.WordAt(7, &start, &end);
	EXPECT_EQ(start, 6);
	EXPECT_EQ(end, 9);
	layout.WordAt(5, &start, &end);  // the space
	EXPECT_EQ(start, 5);
	EXPECT_EQ(end, 6);
}

TEST_F(CanvasTest, LayoutLinesLandOnTheirBaselines)
{
	Reset(200, 60);
	TextLayout layout;
	layout.SetText("HHH\nHHH\nHHH");
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->ClipToRect(BRect(0, 13, 199, 25));  // the second line only
		painter->DrawLayout(layout, BPoint(5, 0));
	}
	CanvasTest::Ink ink = InkOf();
	ASSERT_FALSE(ink.Empty());
	EXPECT_EQ(ink.bottom, 13 + 10 - 1);  // baseline of line 2 is 13 + ceil(ascent)
	EXPECT_GE(ink.top, 13);
	EXPECT_GE(ink.left, 5);
}

// #pragma mark - Font maps

namespace {

// What the views are laid out with: widths, heights, and a wrapped layout's
// lines and caret positions, of the kit's fonts at the sizes its text
// scales give them.
struct Measures {
	std::vector<float> values;
	std::vector<int32> offsets;

	bool operator==(const Measures& other) const = default;
};

void
Measure(const TextLayout& layout, Measures* into)
{
	for (int32 i = 0; i < layout.CountLines(); i++) {
		TextLayout::Line line = layout.LineAt(i);
		into->offsets.push_back(line.start);
		into->offsets.push_back(line.end);
		into->values.push_back(line.width);
	}
	for (int32 offset = 0; offset <= (int32)layout.Text().size();
			offset = layout.NextOffset(offset)) {
		into->values.push_back(layout.CaretAt(offset).x);
		if (offset == (int32)layout.Text().size())
			break;
	}
	into->values.push_back(layout.LineHeight());
	into->values.push_back(layout.Height());
}

Measures
MeasureKitFonts()
{
	const char* texts[] = {"Send All Now", "application/x-vnd.FifthAce-BeAIM",
		"Hello, World! WAVy gj 0123456789",
		"\xc3\x84\xc3\x96\xc3\x9c \xc3\x9f \xe2\x82\xac \xe2\x98\x83 \xef\xbf\xbd \xe2\x80\xa6",
		"The quick brown fox jumps over the lazy dog"};
	Measures measures;
	for (const BFont* base : {be_plain_font, be_bold_font, be_fixed_font}) {
		for (float scale : {1.0f, 1.2f, 1.25f, 1.5f, 2.0f}) {
			BFont font(base);
			font.SetSize(base->Size() * scale);
			font_height height;
			font.GetHeight(&height);
			measures.values.insert(measures.values.end(),
				{height.ascent, height.descent, height.leading});
			for (const char* text : texts) {
				measures.values.push_back(font.StringWidth(text));
				TextLayout layout(bekit::text_font(font));
				layout.SetText(text);
				layout.SetWrapWidth(60 * scale);
				Measure(layout, &measures);
			}
		}
	}
	return measures;
}

}  // namespace

// A cache folder and a user data folder of the test's own, for the plain
// font set's cache (PlainFontFiles.h); the variables are put back after.
class PlainFontCache {
public:
	PlainFontCache()
	{
		char folder[] = "/tmp/bekit-fonts-XXXXXX";
		if (mkdtemp(folder) != nullptr)
			fRoot = folder;
		for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
			const char* value = getenv(name);
			fSaved.emplace_back(name, value != nullptr ? value : "");
			fHad.push_back(value != nullptr);
		}
		setenv("XDG_CACHE_HOME", (fRoot + "/cache").c_str(), 1);
		setenv("XDG_DATA_HOME", (fRoot + "/data").c_str(), 1);
	}
	~PlainFontCache()
	{
		for (size_t i = 0; i < fSaved.size(); i++) {
			if (fHad[i])
				setenv(fSaved[i].first.c_str(), fSaved[i].second.c_str(), 1);
			else
				unsetenv(fSaved[i].first.c_str());
		}
		std::filesystem::remove_all(fRoot);
	}
	const std::string& Root() const { return fRoot; }

private:
	std::string fRoot;
	std::vector<std::pair<std::string, std::string>> fSaved;
	std::vector<bool> fHad;
};

// Text is measured on the plain font set when the cache says where the
// global fonts' files are, on all fonts otherwise or when the plain set
// cannot give what all fonts give, and on the painting backend's cairo font
// map once something is painted: the measures are the same on all three,
// views laid out before stay right, and a layout made before is drawn as it
// was measured.
TEST(TextFontMaps, MeasuresAgreeOnEveryFontSet)
{
	using Set = bekit::TextEngine::FontSet;
	PlainFontCache cache;
	ASSERT_FALSE(cache.Root().empty());
	if (!bekit::TextEngine::_Restart())
		GTEST_SKIP() << "something was painted in this process already";
	// No cache yet: all fonts, and where the global fonts are is kept.
	ASSERT_EQ(bekit::TextEngine::Fonts(), Set::kAll);
	EXPECT_TRUE(std::filesystem::exists(bekit::PlainFontFiles::Path()));
	const char* uncovered = "Send \xe4\xb8\x80 Now";  // U+4E00, in no DejaVu face
	Measures all = MeasureKitFonts();
	float uncoveredWidth = be_plain_font->StringWidth(uncovered);
	BFont oblique(be_plain_font);
	oblique.SetFace(B_ITALIC_FACE);
	ASSERT_STRNE(oblique.Style(), be_plain_font->Style());

	// The kept files: the plain set, as long as the text is theirs.
	ASSERT_TRUE(bekit::TextEngine::_Restart());
	ASSERT_EQ(bekit::TextEngine::Fonts(), Set::kPlain);
	Measures plain = MeasureKitFonts();
	EXPECT_EQ(bekit::TextEngine::Fonts(), Set::kPlain);
	EXPECT_EQ(plain, all);
	EXPECT_EQ(be_plain_font->StringWidth(uncovered), uncoveredWidth);
	EXPECT_EQ(bekit::TextEngine::Fonts(), Set::kAll) << "a character the face lacks";
	// Faces outside the set are chosen among all fonts.
	ASSERT_TRUE(bekit::TextEngine::_Restart());
	ASSERT_EQ(bekit::TextEngine::Fonts(), Set::kPlain);
	BFont chosen(be_plain_font);
	chosen.SetFace(B_ITALIC_FACE);
	EXPECT_STREQ(chosen.Style(), oblique.Style());
	EXPECT_EQ(bekit::TextEngine::Fonts(), Set::kAll);
	ASSERT_TRUE(bekit::TextEngine::_Restart());
	ASSERT_EQ(bekit::TextEngine::Fonts(), Set::kPlain);
	BFont serif;
	EXPECT_EQ(serif.SetFamilyAndStyle("DejaVu Serif", "Book"), B_OK);
	EXPECT_EQ(bekit::TextEngine::Fonts(), Set::kAll);
	// A user font folder that appeared since makes the cache stale.
	std::filesystem::create_directories(cache.Root() + "/data/fonts");
	ASSERT_TRUE(bekit::TextEngine::_Restart());
	EXPECT_EQ(bekit::TextEngine::Fonts(), Set::kAll);
	ASSERT_TRUE(bekit::TextEngine::_Restart());
	ASSERT_EQ(bekit::TextEngine::Fonts(), Set::kPlain) << "kept again, with the folder";

	Measures before = MeasureKitFonts();
	TextLayout kept(bekit::text_font(*be_plain_font));
	kept.SetText("Load Icon and Remove Icon");
	kept.SetWrapWidth(50);
	Measures keptBefore;
	Measure(kept, &keptBefore);
	ASSERT_GT(kept.CountLines(), 1);

	std::string error;
	ASSERT_NE(bekit::PaintBackend::Get(&error), nullptr) << error;
	ASSERT_EQ(bekit::TextEngine::Fonts(), Set::kPainting);
	Measures after = MeasureKitFonts();
	ASSERT_EQ(before.values.size(), after.values.size());
	for (size_t i = 0; i < before.values.size(); i++)
		EXPECT_EQ(before.values[i], after.values[i]) << "measure " << i;
	EXPECT_EQ(before.offsets, after.offsets);
	// (The box cairo draws for a character no installed font has is of a
	// width of its own: not compared.)

	Measures keptAfter;
	Measure(kept, &keptAfter);
	EXPECT_EQ(keptBefore, keptAfter);
	bekit::Canvas canvas(60, 60);
	canvas.Fill(argb(kWhite));
	{
		std::unique_ptr<Painter> painter = PainterOn(canvas);
		painter->SetHighColor(kBlack);
		painter->DrawLayout(kept, BPoint(2, 2));
	}
	int32 inkedRows = 0;
	for (int32 y = 0; y < canvas.Height(); y++) {
		for (int32 x = 0; x < canvas.Width(); x++) {
			if (canvas.PixelAt(x, y) != argb(kWhite)) {
				inkedRows++;
				break;
			}
		}
	}
	// Every line's letters reach several rows.
	EXPECT_GT(inkedRows, 5 * kept.CountLines());
}
