// How a row's column texts are fitted into their cells: shortened with an
// ellipsis, cut when not set to truncate, right-aligned, never split inside
// a character; and the same for the header's labels.
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <CLVEasyItem.h>
#include <ColumnHeaderView.h>
#include <ColumnListView.h>
#include <TextTruncation.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A std::string, so the tests can take its length in bytes off a shortened text and append it to a
// longer one.
const std::string kEllipsis = bekit::kEllipsis;

// The size check has to come first: with a text shorter than the ending, the subtraction would
// wrap around and compare() would throw std::out_of_range.
bool
endsWith(const std::string& text, const std::string& end)
{
	return text.size() >= end.size()
		&& text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct TruncateCase {
	const char* label;
	const char* text;
	float width;
	bool relative;         // width is added to the text's own width
	// Both TruncateWithEllipsis and CutToWidth must then return the text unchanged.
	bool fitsAsIs;
};

void PrintTo(const TruncateCase& value, std::ostream* out)
{
	*out << value.label;
}

class TruncateTest : public testing::TestWithParam<TruncateCase> {};

// Widths depend on the font, so no shortened text is written out here. Each result is checked for
// two properties instead: it fits the width, and one character more would not.
TEST_P(TruncateTest, LongestStartThatFitsWithTheEllipsis)
{
	const TruncateCase& c = GetParam();
	const BFont& font = *be_plain_font;
	std::string text = c.text;
	float width = c.relative ? font.StringWidth(c.text) + c.width : c.width;
	std::string shown = bekit::TruncateWithEllipsis(font, c.text, width);
	std::string cut = bekit::CutToWidth(font, c.text, width);
	if (c.fitsAsIs) {
		EXPECT_EQ(shown, text);
		EXPECT_EQ(cut, text);
		return;
	}
	EXPECT_LE(font.StringWidth(shown.c_str()), width);
	EXPECT_LE(font.StringWidth(cut.c_str()), width);
	// A cut text must be a plain start of the original, with nothing added or replaced.
	EXPECT_EQ(text.compare(0, cut.size(), cut), 0) << cut;
	if (cut.size() < text.size()) {
		// One more character would not fit.
		std::string longer = text.substr(0, cut.size()
			+ bekit::CharacterLength(c.text + cut.size()));
		EXPECT_GT(font.StringWidth(longer.c_str()), width);
	}
	// An empty result is right only where even the ellipsis alone is too wide.
	if (shown.empty()) {
		EXPECT_GT(font.StringWidth(bekit::kEllipsis), width);
		return;
	}
	// An ASSERT, because the next line takes the ellipsis off the end and means nothing if it
	// isn't there.
	ASSERT_TRUE(endsWith(shown, kEllipsis)) << shown;
	std::string start = shown.substr(0, shown.size() - kEllipsis.size());
	EXPECT_EQ(text.compare(0, start.size(), start), 0) << shown;
	// Every start is whole characters: the next one begins right after.
	size_t next = start.size()
		+ bekit::CharacterLength(c.text + start.size());
	// If the result were "app" and the ellipsis, "appl" and the ellipsis would have to be too
	// wide. A shortening that gives up too early fails here.
	std::string longer = text.substr(0, next) + kEllipsis;
	EXPECT_GT(font.StringWidth(longer.c_str()), width) << shown;
}

// "Fits" gives the text exactly its own width, so the limit is inclusive; "OnePixelShort" takes 1
// off that. The literal in "InvalidBytes" is split because a hex escape swallows all hex digits
// after it, and "cdef" would become part of \xFE.
INSTANTIATE_TEST_SUITE_P(Columns, TruncateTest, testing::Values(
	TruncateCase{"Fits", "Value", 0, true, true},
	TruncateCase{"FitsWithRoom", "Value", 200, false, true},
	TruncateCase{"Empty", "", 0, false, true},
	TruncateCase{"OnePixelShort", "application/x-vnd.Be", -1, true, false},
	TruncateCase{"Half", "application/x-vnd.Be", 40, false, false},
	TruncateCase{"OnlyTheEllipsis", "WWWW", 12, false, false},
	TruncateCase{"NothingFits", "WWWW", 2, false, false},
	TruncateCase{"ZeroWidth", "abc", 0, false, false},
	TruncateCase{"MultiByte", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC"
		"\xF0\x9F\x98\x80 caf\xC3\xA9", 30, false, false},
	TruncateCase{"InvalidBytes", "ab\xFF\xFE" "cdefghij", 25, false, false}),
	[](const testing::TestParamInfo<TruncateCase>& info) {
		return std::string(info.param.label);
	});

TEST(TruncateTest, CharacterLengths)
{
	EXPECT_EQ(bekit::CharacterLength(""), 0);
	EXPECT_EQ(bekit::CharacterLength("a"), 1);
	EXPECT_EQ(bekit::CharacterLength("\xC3\xA9"), 2);
	EXPECT_EQ(bekit::CharacterLength("\xE2\x80\xA6"), 3);
	EXPECT_EQ(bekit::CharacterLength("\xF0\x9F\x98\x80"), 4);
	// Cut or malformed sequences count one byte each.
	EXPECT_EQ(bekit::CharacterLength("\xC3"), 1);
	// A lead byte for three bytes with just one continuation byte after it: the string's end must
	// stop the scan.
	EXPECT_EQ(bekit::CharacterLength("\xE2\x80"), 1);
	EXPECT_EQ(bekit::CharacterLength("\x80"), 1);
	// This and the next two have correct lead and continuation bits but are still not UTF-8: an
	// overlong form, a surrogate and a value above U+10FFFF. Checking the continuation bits alone
	// would accept them.
	EXPECT_EQ(bekit::CharacterLength("\xC0\x80"), 1);
	EXPECT_EQ(bekit::CharacterLength("\xED\xA0\x80"), 1);
	EXPECT_EQ(bekit::CharacterLength("\xF5\x80\x80\x80"), 1);
}

struct PlacementCase {
	const char* label;
	const char* text;
	bool truncate;
	bool rightJustify;
	float columnWidth;
	// The expected return value of ColumnTextPlacement; when false, the text and its position are
	// not looked at.
	bool drawn;
	bool shortened;
};

void PrintTo(const PlacementCase& value, std::ostream* out)
{
	*out << value.label;
}

class ColumnPlacementTest : public testing::TestWithParam<PlacementCase> {};

// A cell from x = 100 to 100 + width - 1, as column 1 of a list whose
// column 0 is 100 wide.
TEST_P(ColumnPlacementTest, TextInsideItsCell)
{
	const PlacementCase& c = GetParam();
	const BFont& font = *be_plain_font;
	CLVEasyItem row(0, false, false, 0);
	row.SetColumnContent(1, c.text, c.truncate, c.rightJustify);
	float left = 100;
	// The cell's last pixel, not the boundary after it: a width of 60 gives 100 to 159.
	float right = left + c.columnWidth - 1;
	std::string text;
	float x = -1;
	ASSERT_EQ(row.ColumnTextPlacement(1, font, left, right, &text, &x),
		c.drawn);
	if (!c.drawn)
		return;
	float innerLeft = left + CLVEasyItem::kTextInset;
	// The 1 turns the last pixel back into the boundary: for a width of 60 the text must end by
	// 160 less the inset.
	float innerRight = right + 1 - CLVEasyItem::kTextInset;
	float width = font.StringWidth(text.c_str());
	EXPECT_GE(x, innerLeft);
	// The small allowance is for float rounding when a right-aligned text's width is subtracted
	// and added again.
	EXPECT_LE(x + width, innerRight + 0.001f);
	if (c.rightJustify) {
		EXPECT_FLOAT_EQ(x + width, innerRight);
	} else {
		EXPECT_FLOAT_EQ(x, innerLeft);
	}
	EXPECT_EQ(text != c.text, c.shortened) << text;
	if (c.shortened) {
		// Holds both ways: a truncated text must end with the ellipsis, and one that is only cut
		// must not.
		EXPECT_EQ(endsWith(text, kEllipsis), c.truncate) << text;
		std::string expected = c.truncate
			? bekit::TruncateWithEllipsis(font, c.text, innerRight - innerLeft)
			: bekit::CutToWidth(font, c.text, innerRight - innerLeft);
		EXPECT_EQ(text, expected);
	}
	// The row keeps the whole text.
	EXPECT_STREQ(row.GetColumnContentText(1), c.text);
}

// "NoRoomAtAll" has 8 pixels less an inset on both sides, and expects no drawing at all rather
// than an empty or partial text.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnPlacementTest, testing::Values(
	PlacementCase{"ShortLeft", "Int32", true, false, 50, true, false},
	PlacementCase{"ShortRight", "Int32", true, true, 50, true, false},
	PlacementCase{"LongTruncated", "a much longer value text", true, false,
		60, true, true},
	PlacementCase{"LongTruncatedRight", "a much longer value text", true,
		true, 60, true, true},
	PlacementCase{"LongCutWithoutEllipsis", "a much longer value text",
		false, false, 60, true, true},
	PlacementCase{"EmptyIsBlank", "", true, false, 60, false, false},
	PlacementCase{"NoRoomAtAll", "Value", true, false, 8, false, false}),
	[](const testing::TestParamInfo<PlacementCase>& info) {
		return std::string(info.param.label);
	});

TEST(ColumnPlacementTest, ColumnWithoutTextIsBlank)
{
	CLVEasyItem row(0, false, false, 0);
	row.SetColumnContent(0, "only column 0", true, false);
	// Column 3 lies beyond the only column set, and both output pointers are null.
	EXPECT_FALSE(row.ColumnTextPlacement(3, *be_plain_font, 0, 99, nullptr,
		nullptr));
}

TEST(ColumnLabelTest, LabelsShortenedAndMadeRoomForTheSortMark)
{
	CLVContainerView* container = nullptr;
	ColumnListView* list = new ColumnListView(BRect(0, 0, 299, 99),
		&container);
	const BFont& font = list->LabelFont();
	// As the window builds its columns: minimum width = label + 15.
	float minimum = font.StringWidth("Value") + 15;
	// The width equals the minimum, the tightest cell a user can drag this column to.
	list->AddColumn(new CLVColumn("Value", minimum, CLV_SORT_KEYABLE,
		minimum));
	list->AddColumn(new CLVColumn("A rather long label", 40,
		CLV_SORT_KEYABLE, 20));
	auto* header = static_cast<bekit::ColumnHeaderView*>(list->HeaderView());

	float x;
	EXPECT_EQ(header->ShownLabel(0, &x), "Value");
	EXPECT_FLOAT_EQ(x, CLVEasyItem::kTextInset);
	std::string shortened = header->ShownLabel(1);
	EXPECT_TRUE(endsWith(shortened, kEllipsis)) << shortened;
	// Without a sort key there is no triangle, which shows as an invalid rectangle.
	EXPECT_FALSE(header->SortIndicatorFrame(0).IsValid());

	// At its minimum width a sort key's label still shows whole, with its
	// triangle after it inside the cell.
	list->SetSortKey(0);
	EXPECT_EQ(header->ShownLabel(0, &x), "Value");
	// Label, inset and triangle share the label's width plus 15, so the checks below hold only
	// while kTextInset and kIndicatorWidth together come to 15 at most.
	BRect mark = header->SortIndicatorFrame(0);
	ASSERT_TRUE(mark.IsValid());
	EXPECT_GE(mark.left, x + font.StringWidth("Value"));
	EXPECT_LE(mark.right, list->ColumnRight(0));
	// A BRect's Width() is right minus left, one less than the pixels it covers.
	EXPECT_FLOAT_EQ(mark.Width() + 1, bekit::ColumnHeaderView::kIndicatorWidth);
	EXPECT_GE(mark.top, 0);
	EXPECT_LE(mark.bottom, list->HeaderHeight() - 1);
	// Takes the list and both columns with it, so nothing else is deleted here.
	delete container;
}

}  // namespace
