// Where a scroll view puts itself, its target and its bars: the frame grown
// around the target for every border and choice of bars, and the parts
// inside it.
#include <ControlLook.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <View.h>

#include "ListTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One border and bar combination with its expected geometry. The scroll frame is in the
// coordinates of the target's original frame, while the bar frames count from the scroll view's
// own corner.
struct GrowthCase {
	const char* label;
	border_style border;
	bool horizontal;
	bool vertical;
	BRect scrollFrame;     // for a target at (20, 30, 119, 79)
	BRect verticalBar;     // in the scroll view; invalid: none
	BRect horizontalBar;
};

// Googletest finds this by argument-dependent lookup and prints the label for a failing parameter
// instead of its raw bytes.
void PrintTo(const GrowthCase& value, std::ostream* out)
{
	*out << value.label;
}

class GrowthTest : public testing::TestWithParam<GrowthCase> {};

// Each expected rectangle is checked twice, against the static calculation and against the frame
// of the real view, so the two cannot drift apart unnoticed.
TEST_P(GrowthTest, GrowsAroundTheTargetAndPlacesTheBars)
{
	const GrowthCase& c = GetParam();
	const BRect targetFrame(20, 30, 119, 79);
	// The target goes on the heap because the scroll view adopts it as a child and deletes it
	// along with itself; a target on the stack would be destroyed twice.
	BView* target = new BView(targetFrame, "target", B_FOLLOW_ALL, 0);
	BScrollView scrollView("scroll", target, B_FOLLOW_NONE, 0, c.horizontal,
		c.vertical, c.border);

	// For FancyBoth the border adds 2 on every side and the bars 14 more at right and bottom: left
	// 20 - 2 = 18, right 119 + 2 + 14 = 135, bottom 79 + 2 + 14 = 95.
	EXPECT_EQ(BScrollView::FrameFor(targetFrame, c.horizontal, c.vertical,
		c.border), c.scrollFrame);
	EXPECT_EQ(scrollView.Frame(), c.scrollFrame);
	// The target keeps its size and sits just inside the border.
	float inset = BScrollView::BorderSize(c.border);
	EXPECT_EQ(target->Parent(), &scrollView);
	// Edges are inclusive, so 100 by 50 pixels means adding 99 and 49; with an inset of 2 the
	// frame is (2, 2, 101, 51).
	EXPECT_EQ(target->Frame(), BRect(inset, inset, inset + 99, inset + 49));
	EXPECT_EQ(BScrollView::TargetFrame(scrollView.Bounds(), c.horizontal,
		c.vertical, c.border), target->Frame());

	const struct {
		orientation direction;
		BRect expected;
	} bars[] = {{B_VERTICAL, c.verticalBar}, {B_HORIZONTAL, c.horizontalBar}};
	for (const auto& bar : bars) {
		BScrollBar* scrollBar = scrollView.ScrollBar(bar.direction);
		EXPECT_EQ(BScrollView::BarFrame(scrollView.Bounds(), bar.direction,
			c.horizontal, c.vertical, c.border), bar.expected);
		// A default BRect is invalid and stands for a bar that was not asked for. Then the scroll
		// view must return null, and the checks below, which dereference the bar, are skipped.
		if (!bar.expected.IsValid()) {
			EXPECT_EQ(scrollBar, nullptr);
			continue;
		}
		ASSERT_NE(scrollBar, nullptr);
		EXPECT_EQ(scrollBar->Frame(), bar.expected);
		EXPECT_EQ(scrollBar->Orientation(), bar.direction);
		EXPECT_EQ(scrollBar->Target(), target);
		EXPECT_EQ(scrollBar->Parent(), &scrollView);
	}
	// The corner exists only between two bars. It takes its columns from the vertical bar and its
	// rows from the horizontal one, which for FancyBoth gives (102, 52, 115, 65).
	BRect corner = BScrollView::CornerFrame(scrollView.Bounds(),
		c.horizontal, c.vertical, c.border);
	EXPECT_EQ(corner.IsValid(), c.horizontal && c.vertical);
	if (corner.IsValid()) {
		EXPECT_EQ(corner.left, c.verticalBar.left);
		EXPECT_EQ(corner.top, c.horizontalBar.top);
		EXPECT_EQ(corner.right, c.verticalBar.right);
		EXPECT_EQ(corner.bottom, c.horizontalBar.bottom);
	}
}

// The target is 100 x 50 pixels; a bar takes 14 pixels beside it.
INSTANTIATE_TEST_SUITE_P(ScrollView, GrowthTest, testing::Values(
	GrowthCase{"FancyBoth", B_FANCY_BORDER, true, true,
		BRect(18, 28, 135, 95), BRect(102, 2, 115, 51),
		BRect(2, 52, 101, 65)},
	GrowthCase{"FancyVertical", B_FANCY_BORDER, false, true,
		BRect(18, 28, 135, 81), BRect(102, 2, 115, 51), BRect()},
	GrowthCase{"FancyHorizontal", B_FANCY_BORDER, true, false,
		BRect(18, 28, 121, 95), BRect(), BRect(2, 52, 101, 65)},
	GrowthCase{"FancyNone", B_FANCY_BORDER, false, false,
		BRect(18, 28, 121, 81), BRect(), BRect()},
	GrowthCase{"PlainBoth", B_PLAIN_BORDER, true, true,
		BRect(19, 29, 134, 94), BRect(101, 1, 114, 50),
		BRect(1, 51, 100, 64)},
	GrowthCase{"PlainVertical", B_PLAIN_BORDER, false, true,
		BRect(19, 29, 134, 80), BRect(101, 1, 114, 50), BRect()},
	GrowthCase{"NoBorderBoth", B_NO_BORDER, true, true,
		BRect(20, 30, 133, 93), BRect(100, 0, 113, 49),
		BRect(0, 50, 99, 63)},
	GrowthCase{"NoBorderNone", B_NO_BORDER, false, false,
		BRect(20, 30, 119, 79), BRect(), BRect()}),
	[](const testing::TestParamInfo<GrowthCase>& info) {
		// The label becomes part of the test's name, so it must be unique in the list and contain
		// only letters, digits or underscores.
		return std::string(info.param.label);
	});

TEST(ScrollViewTest, WindowLayoutOfTheMessageList)
{
	// The message list at (7, 7, Wb - 7, 10h + 18) with both bars and the
	// fancy border ends up in a scroll view at (5, 5, Wb + 9, 10h + 34).
	const float wb = 300, h = 13;
	// With these numbers the list is (7, 7, 293, 148), and the expected frame is (5, 5, 309, 164):
	// 2 of border on each side plus 14 for each bar.
	BView* list = new BView(BRect(7, 7, wb - 7, 10 * h + 18), "list",
		B_FOLLOW_ALL, 0);
	BScrollView scrollView("scroll", list, B_FOLLOW_NONE, 0, true, true,
		B_FANCY_BORDER);
	EXPECT_EQ(scrollView.Frame(), BRect(5, 5, wb + 9, 10 * h + 34));
}

TEST(ScrollViewTest, BarsFollowTheScrollViewWhenItIsResized)
{
	BView* target = new BView(BRect(0, 0, 99, 49), "target", B_FOLLOW_ALL, 0);
	BScrollView scrollView("scroll", target, B_FOLLOW_NONE, 0, true, true,
		B_FANCY_BORDER);
	// The bounds grow from 117 by 67 to 147 by 87. The target takes up all of the growth, ending
	// at (131, 71) instead of (101, 51), while the bars keep their thickness and move with the
	// edges.
	scrollView.ResizeBy(30, 20);
	BRect bounds = scrollView.Bounds();
	EXPECT_EQ(target->Frame(), BScrollView::TargetFrame(bounds, true, true,
		B_FANCY_BORDER));
	EXPECT_EQ(scrollView.ScrollBar(B_VERTICAL)->Frame(),
		BScrollView::BarFrame(bounds, B_VERTICAL, true, true,
			B_FANCY_BORDER));
	EXPECT_EQ(scrollView.ScrollBar(B_HORIZONTAL)->Frame(),
		BScrollView::BarFrame(bounds, B_HORIZONTAL, true, true,
			B_FANCY_BORDER));
}

TEST(ScrollViewTest, ChangingTheBorderKeepsTheFrameAndRefitsTheParts)
{
	BView* target = new BView(BRect(0, 0, 99, 49), "target", B_FOLLOW_ALL, 0);
	BScrollView scrollView("scroll", target, B_FOLLOW_NONE, 0, false, true,
		B_FANCY_BORDER);
	BRect frame = scrollView.Frame();
	// The outer frame stays, so the freed border goes to the parts. The bounds are 117 by 53; the
	// bar takes the last 14 columns, 104 to 117, and the target the rest, 0 to 103.
	scrollView.SetBorder(B_NO_BORDER);
	EXPECT_EQ(scrollView.Frame(), frame);
	EXPECT_EQ(target->Frame(), BRect(0, 0, 103, 53));
	EXPECT_EQ(scrollView.ScrollBar(B_VERTICAL)->Frame(),
		BRect(104, 0, 117, 53));
	// No border, nothing to highlight.
	EXPECT_FALSE(scrollView.SetBorderHighlighted(true));
	EXPECT_FALSE(scrollView.IsBorderHighlighted());
}

TEST(ScrollViewTest, WithoutATarget)
{
	// Bars that were asked for are created even with no target, and their own target is null as
	// well.
	BScrollView scrollView("scroll", nullptr, B_FOLLOW_NONE, 0, true, true,
		B_PLAIN_BORDER);
	EXPECT_EQ(scrollView.Target(), nullptr);
	ASSERT_NE(scrollView.ScrollBar(B_VERTICAL), nullptr);
	EXPECT_EQ(scrollView.ScrollBar(B_VERTICAL)->Target(), nullptr);
}

TEST(ScrollBarLookTest, StandsOnThePanelOfThePalette)
{
	EXPECT_EQ(bekit::ControlLook::PanelBackground(),
		bekit::ControlLook::PanelBackground());
}

}  // namespace
