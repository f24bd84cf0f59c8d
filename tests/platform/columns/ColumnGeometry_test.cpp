// Where the column list kit puts things: the container grown around the
// given frame as a scroll view's, the header at the top of that frame with
// the list below it, and the columns side by side with their edges.
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <CLVEasyItem.h>
#include <ColumnHeaderView.h>
#include <ColumnListView.h>
#include <ScrollView.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

void
expectRect(BRect actual, BRect expected, const char* what)
{
	EXPECT_FLOAT_EQ(actual.left, expected.left) << what;
	EXPECT_FLOAT_EQ(actual.top, expected.top) << what;
	EXPECT_FLOAT_EQ(actual.right, expected.right) << what;
	EXPECT_FLOAT_EQ(actual.bottom, expected.bottom) << what;
}

struct PlacementCase {
	const char* label;
	BRect frame;
	bool horizontal;
	bool vertical;
	border_style border;
	float fontSize;       // of the label font; 0: the default (plain font)
	BRect container;      // in the caller's coordinates
	float inset;          // border size
};

void PrintTo(const PlacementCase& value, std::ostream* out)
{
	*out << value.label;
}

class ContainerPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(ContainerPlacementTest, HeaderOnTopOfTheGivenFrame)
{
	const PlacementCase& c = GetParam();
	BFont font(be_plain_font);
	if (c.fontSize > 0)
		font.SetSize(c.fontSize);
	CLVContainerView* container = nullptr;
	ColumnListView* list = new ColumnListView(c.frame, &container, nullptr,
		B_FOLLOW_NONE, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
		B_SINGLE_SELECTION_LIST, false, c.horizontal, c.vertical, true,
		c.border, c.fontSize > 0 ? &font : nullptr);
	ASSERT_NE(container, nullptr);

	float header = list->HeaderHeight();
	font_height height;
	font.GetHeight(&height);
	EXPECT_FLOAT_EQ(header, std::ceil(height.ascent + height.descent
		+ height.leading) + ColumnListView::kHeaderPadding);

	expectRect(container->Frame(), c.container, "container");
	expectRect(container->Frame(), BScrollView::FrameFor(c.frame,
		c.horizontal, c.vertical, c.border), "as a scroll view's");
	// In the container: the given frame starts at the border; the header
	// takes its top, the list the rest.
	float width = c.frame.Width();
	ASSERT_NE(list->HeaderView(), nullptr);
	EXPECT_EQ(list->HeaderView()->Parent(), container);
	expectRect(list->HeaderView()->Frame(), BRect(c.inset, c.inset,
		c.inset + width, c.inset + header - 1), "header");
	expectRect(list->Frame(), BRect(c.inset, c.inset + header,
		c.inset + width, c.inset + c.frame.Height()), "list");
	// Back in the caller's coordinates: the header's first row is the
	// frame's top, the list's last row the frame's bottom.
	EXPECT_FLOAT_EQ(container->ConvertToParent(list->HeaderView()->Frame()).top,
		c.frame.top);
	EXPECT_FLOAT_EQ(container->ConvertToParent(list->Frame()).bottom,
		c.frame.bottom);

	EXPECT_EQ(list->ResizingMode(), uint32(B_FOLLOW_ALL_SIDES));
	EXPECT_EQ(list->HeaderView()->ResizingMode(),
		uint32(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP));
	EXPECT_EQ(container->ResizingMode(), uint32(B_FOLLOW_NONE));
	EXPECT_EQ(list->Flags(), B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	EXPECT_EQ(container->Target(), list);
	EXPECT_EQ(container->ScrollBar(B_VERTICAL) != nullptr, c.vertical);
	EXPECT_EQ(container->ScrollBar(B_HORIZONTAL) != nullptr, c.horizontal);
	delete container;
}

INSTANTIATE_TEST_SUITE_P(Columns, ContainerPlacementTest, testing::Values(
	// The window's data list: handed (10, top, B - 24, top + 4h + 10), its
	// container spans from 8 to B - 8 (B = 290 here).
	PlacementCase{"DataListShape", BRect(10, 60, 266, 118), true, true,
		B_FANCY_BORDER, 0, BRect(8, 58, 282, 134), 2},
	PlacementCase{"LargerLabelFont", BRect(10, 60, 266, 160), true, true,
		B_FANCY_BORDER, 20, BRect(8, 58, 282, 176), 2},
	PlacementCase{"VerticalOnlyPlain", BRect(0, 0, 199, 99), false, true,
		B_PLAIN_BORDER, 0, BRect(-1, -1, 214, 100), 1},
	PlacementCase{"NoBarsNoBorder", BRect(5, 5, 105, 85), false, false,
		B_NO_BORDER, 0, BRect(5, 5, 105, 85), 0}),
	[](const testing::TestParamInfo<PlacementCase>& info) {
		return std::string(info.param.label);
	});

TEST(ColumnListGeometry, PlainFontHeaderHeight)
{
	// The plain font's line is 12 pixels.
	EXPECT_FLOAT_EQ(ColumnListView::HeaderHeightFor(*be_plain_font), 16);
}

TEST(ColumnListGeometry, FrameShorterThanTheHeader)
{
	CLVContainerView* container = nullptr;
	ColumnListView* list = new ColumnListView(BRect(0, 0, 99, 9), &container,
		nullptr, B_FOLLOW_NONE, B_WILL_DRAW, B_SINGLE_SELECTION_LIST, false,
		false, false, false, B_NO_BORDER, nullptr);
	expectRect(container->Frame(), BRect(0, 0, 99, 9), "container");
	// The list keeps a valid frame: its bottom row.
	expectRect(list->Frame(), BRect(0, 9, 99, 9), "list");
	delete container;
}

struct EdgeCase {
	float x;
	int32 column;   // ColumnIndexAt
	int32 edge;     // ResizeEdgeAt
};

void PrintTo(const EdgeCase& value, std::ostream* out)
{
	*out << "x " << value.x;
}

class ColumnEdgesTest : public testing::TestWithParam<EdgeCase> {
protected:
	void SetUp() override
	{
		fList = new ColumnListView(BRect(0, 0, 399, 99), &fContainer);
		fList->AddColumn(new CLVColumn("Type", 50, CLV_SORT_KEYABLE, 30));
		fList->AddColumn(new CLVColumn("Name", 160, CLV_NOT_RESIZABLE, 30));
		fList->AddColumn(new CLVColumn("Value", 150, CLV_SORT_KEYABLE, 30));
	}
	void TearDown() override { delete fContainer; }

	CLVContainerView* fContainer = nullptr;
	ColumnListView* fList = nullptr;
};

TEST_P(ColumnEdgesTest, HitTesting)
{
	const EdgeCase& c = GetParam();
	EXPECT_EQ(fList->ColumnIndexAt(c.x), c.column) << "x " << c.x;
	EXPECT_EQ(fList->ResizeEdgeAt(c.x), c.edge) << "x " << c.x;
}

// Columns cover 0..49, 50..209 and 210..359; the edges lie at 50, 210 (not
// resizable) and 360.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnEdgesTest, testing::Values(
	EdgeCase{0, 0, -1}, EdgeCase{25, 0, -1}, EdgeCase{46.5f, 0, -1},
	EdgeCase{47, 0, 0}, EdgeCase{49.5f, 0, 0}, EdgeCase{50, 1, 0},
	EdgeCase{53, 1, 0}, EdgeCase{53.5f, 1, -1}, EdgeCase{209, 1, -1},
	EdgeCase{210, 2, -1}, EdgeCase{358, 2, 2}, EdgeCase{360, -1, 2},
	EdgeCase{363, -1, 2}, EdgeCase{364, -1, -1}, EdgeCase{-1, -1, -1}));

TEST_F(ColumnEdgesTest, ColumnsSideBySide)
{
	EXPECT_FLOAT_EQ(fList->ColumnLeft(0), 0);
	EXPECT_FLOAT_EQ(fList->ColumnRight(0), 49);
	EXPECT_FLOAT_EQ(fList->ColumnLeft(1), 50);
	EXPECT_FLOAT_EQ(fList->ColumnRight(1), 209);
	EXPECT_FLOAT_EQ(fList->ColumnLeft(2), 210);
	EXPECT_FLOAT_EQ(fList->ColumnRight(2), 359);
	EXPECT_FLOAT_EQ(fList->DataWidth(), 360);

	// A width change moves the columns after it, and rows are as wide as
	// the columns together (a width as a rectangle's: pixels - 1).
	CLVEasyItem row(0, false, false, 0);
	fList->AddItem(&row);
	EXPECT_FLOAT_EQ(row.Width(), 359);
	fList->ColumnAt(0)->SetWidth(10);
	EXPECT_FLOAT_EQ(fList->ColumnAt(0)->Width(), 30);
	EXPECT_FLOAT_EQ(fList->ColumnLeft(1), 30);
	EXPECT_FLOAT_EQ(fList->DataWidth(), 340);
	EXPECT_FLOAT_EQ(row.Width(), 339);
	fList->RemoveItem(&row);
}

}  // namespace
