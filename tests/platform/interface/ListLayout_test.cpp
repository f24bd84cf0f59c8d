// The list's geometry outside a window: rows stacked by their heights, the
// row under a point, the scroll bars kept in step with the rows and with
// the list's scrolling, keys moving the selection and scrolling it into
// view. (Heights come from the rows here; in a window Update sets them.)
#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollBar.h>
#include <ScrollView.h>

#include "ListTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using listtest::CountingRow;

namespace {

class Rows {
public:
	// `count` rows of `height` pixels each.
	Rows(int count, float height)
	{
		for (int i = 0; i < count; i++)
			fRows.push_back(std::make_unique<CountingRow>(height));
	}
	void AddTo(BListView& list)
	{
		for (auto& row : fRows)
			list.AddItem(row.get());
	}
	CountingRow* operator[](size_t i) { return fRows[i].get(); }

private:
	std::vector<std::unique_ptr<CountingRow>> fRows;
};

TEST(ListLayoutTest, RowsAreStackedByTheirHeights)
{
	// Heights in pixels; a fractional height takes whole pixels, a row of no
	// height takes none and is never under a point.
	const float heights[] = {14, 20, 0, 9.5f, 14};
	std::vector<std::unique_ptr<CountingRow>> rows;
	BListView list(BRect(0, 0, 99, 39), "list");
	for (float height : heights) {
		rows.push_back(std::make_unique<CountingRow>(height));
		list.AddItem(rows.back().get());
	}
	const BRect frames[] = {BRect(0, 0, 99, 13), BRect(0, 14, 99, 33),
		BRect(0, 34, 99, 33), BRect(0, 34, 99, 43), BRect(0, 44, 99, 57)};
	for (int32 i = 0; i < 5; i++)
		EXPECT_EQ(list.ItemFrame(i), frames[i]) << "row " << i;
	EXPECT_FALSE(list.ItemFrame(-1).IsValid());
	EXPECT_FALSE(list.ItemFrame(5).IsValid());

	const struct {
		float y;
		int32 index;
	} points[] = {{-1, -1}, {0, 0}, {13, 0}, {13.9f, 0}, {14, 1}, {33, 1},
		{34, 3}, {43.5f, 3}, {44, 4}, {57, 4}, {58, -1}, {500, -1}};
	for (const auto& p : points)
		EXPECT_EQ(list.IndexOf(BPoint(50, p.y)), p.index) << "y " << p.y;

	// Taking a row out and putting one in moves the rows below.
	list.RemoveItem(static_cast<int32>(1));
	EXPECT_EQ(list.ItemFrame(2), BRect(0, 14, 99, 23));
	list.AddItem(rows[1].get(), 0);
	EXPECT_EQ(list.ItemFrame(1), BRect(0, 20, 99, 33));
	EXPECT_EQ(list.IndexOf(BPoint(0, 19)), 0);
	// A row that changed its height moves the others once it is
	// invalidated.
	rows[1]->SetHeight(30);
	list.InvalidateItem(0);
	EXPECT_EQ(list.ItemFrame(1), BRect(0, 30, 99, 43));
	list.MakeEmpty();
}

// A list of 100 rows of 14 pixels, 142 pixels high, in a scroll view with
// both bars.
class ListScrollingTest : public testing::Test {
protected:
	void SetUp() override
	{
		fList = new BListView(BRect(0, 0, 199, 141), "list");
		fRows.AddTo(*fList);
		fScrollView = std::make_unique<BScrollView>("scroll", fList,
			B_FOLLOW_NONE, 0, true, true);
		fBar = fScrollView->ScrollBar(B_VERTICAL);
	}
	void TearDown() override
	{
		fList->MakeEmpty();
	}
	float Max(BScrollBar* bar)
	{
		float min, max;
		bar->GetRange(&min, &max);
		return max;
	}

	Rows fRows{100, 14};
	BListView* fList;
	std::unique_ptr<BScrollView> fScrollView;
	BScrollBar* fBar;
};

TEST_F(ListScrollingTest, BarsCoverTheRowsBeyondTheBounds)
{
	EXPECT_EQ(Max(fBar), 1400 - 142);
	EXPECT_FLOAT_EQ(fBar->Proportion(), 142.0f / 1400);
	float smallStep, bigStep;
	fBar->GetSteps(&smallStep, &bigStep);
	EXPECT_EQ(smallStep, 14);
	EXPECT_EQ(bigStep, 142 - 14);
	// The rows are not wider than the list.
	EXPECT_FALSE(fScrollView->ScrollBar(B_HORIZONTAL)->IsEnabled());

	CountingRow extra(20);
	fList->AddItem(&extra);
	EXPECT_EQ(Max(fBar), 1420 - 142);
	fList->RemoveItem(&extra);
	EXPECT_EQ(Max(fBar), 1400 - 142);
	fRows[0]->SetHeight(114);
	fList->InvalidateItem(0);
	EXPECT_EQ(Max(fBar), 1500 - 142);
	fRows[0]->SetHeight(14);
	fList->InvalidateItem(0);
	// A row wider than the list gives the horizontal bar a range.
	fRows[7]->SetWidth(299);
	fList->InvalidateItem(7);
	EXPECT_EQ(Max(fScrollView->ScrollBar(B_HORIZONTAL)), 100);
}

TEST_F(ListScrollingTest, ListAndBarScrollTogether)
{
	fBar->SetValue(300);
	EXPECT_EQ(fList->Bounds().top, 300);
	fList->ScrollTo(0, 420);
	EXPECT_EQ(fBar->Value(), 420);
	fList->ScrollBy(0, 14);
	EXPECT_EQ(fBar->Value(), 434);
	// Past the end the bar holds the list at its last page.
	fList->ScrollTo(0, 5000);
	EXPECT_EQ(fList->Bounds().top, 1400 - 142);
	EXPECT_EQ(fBar->Value(), 1400 - 142);
	// Rows going away pull the list back into the range.
	fList->RemoveItems(50, 50);
	EXPECT_EQ(fList->Bounds().top, 700 - 142);
	fList->MakeEmpty();
	EXPECT_EQ(fList->Bounds().top, 0);
	EXPECT_FALSE(fBar->IsEnabled());
}

TEST_F(ListScrollingTest, ScrollToSelectionBringsTheRowIntoView)
{
	const struct {
		int32 select;
		float startTop;
		float top;  // afterwards
	} cases[] = {
		{50, 0, 714 - 142},   // below: its bottom at the bottom edge
		{5, 400, 70},         // above: its top at the top edge
		{20, 200, 200},       // in view: no scrolling
		{99, 0, 1400 - 142},  // the last row
	};
	for (const auto& c : cases) {
		fList->ScrollTo(0, c.startTop);
		fList->Select(c.select);
		fList->ScrollToSelection();
		EXPECT_EQ(fList->Bounds().top, c.top) << "row " << c.select;
	}
	fList->DeselectAll();
	fList->ScrollTo(0, 33);
	fList->ScrollToSelection();
	EXPECT_EQ(fList->Bounds().top, 33);
}

TEST_F(ListScrollingTest, WheelOverTheListTurnsItsVerticalBar)
{
	BMessage wheel(B_MOUSE_WHEEL_CHANGED);
	wheel.AddFloat("be:wheel_delta_x", 0);
	wheel.AddFloat("be:wheel_delta_y", 2);
	fList->MessageReceived(&wheel);
	EXPECT_EQ(fList->Bounds().top, 2 * 3 * 14);
	// Reaching the scroll view itself (from a view without bars) does the
	// same.
	fScrollView->MessageReceived(&wheel);
	EXPECT_EQ(fList->Bounds().top, 4 * 3 * 14);
}

TEST(ListScrollBarLinkTest, EitherSideMayGoFirst)
{
	CountingRow row(500);
	BView target(BRect(0, 0, 9, 9), "other", B_FOLLOW_NONE, 0);
	{
		BListView* list = new BListView(BRect(0, 0, 99, 99), "list");
		list->AddItem(&row);
		BScrollBar bar(BRect(0, 0, 13, 99), "bar", list, 0, 0, B_VERTICAL);
		float min, max;
		bar.GetRange(&min, &max);
		EXPECT_EQ(max, 400);
		list->MakeEmpty();
		delete list;
		// The bar forgot the list and works on.
		EXPECT_EQ(bar.Target(), nullptr);
		bar.SetValue(10);
		bar.SetTarget(&target);
	}
	{
		BListView list(BRect(0, 0, 99, 99), "list");
		list.AddItem(&row);
		{
			BScrollBar bar(BRect(0, 0, 13, 99), "bar", &list, 0, 0,
				B_VERTICAL);
		}
		// The list forgot the bar: scrolling and new rows touch nothing.
		list.ScrollTo(0, 50);
		CountingRow more(10);
		list.AddItem(&more);
		list.MakeEmpty();
		// Moving a bar to another target releases the list too.
		BScrollBar bar(BRect(0, 0, 13, 99), "bar", &list, 0, 0, B_VERTICAL);
		bar.SetTarget(&target);
		list.AddItem(&row);
		float min, max;
		bar.GetRange(&min, &max);
		EXPECT_EQ(max, 0);
		list.MakeEmpty();
	}
}

// Keys move the selection of a 20-row list (row 3 disabled) and scroll the
// row they reach into view. Outside a window no modifiers are held.
struct KeyCase {
	const char* label;
	int32 selected;   // before; -1: none
	char key;
	int32 expected;   // afterwards
	float top;        // the list's Bounds().top afterwards (from 0)
};

void PrintTo(const KeyCase& value, std::ostream* out)
{
	*out << value.label;
}

class ListKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(ListKeyTest, MovesTheSelection)
{
	const KeyCase& c = GetParam();
	Rows rows(20, 14);
	rows[3]->SetEnabled(false);
	BListView list(BRect(0, 0, 99, 69), "list");  // 5 rows in view
	rows.AddTo(list);
	if (c.selected >= 0)
		list.Select(c.selected);
	list.KeyDown(&c.key, 1);
	EXPECT_EQ(list.CurrentSelection(0), c.expected);
	EXPECT_EQ(list.CurrentSelection(1), -1);
	EXPECT_EQ(list.Bounds().top, c.top);
	list.MakeEmpty();
}

INSTANTIATE_TEST_SUITE_P(ListView, ListKeyTest, testing::Values(
	KeyCase{"DownMovesOne", 0, B_DOWN_ARROW, 1, 0},
	KeyCase{"UpMovesOne", 2, B_UP_ARROW, 1, 0},
	KeyCase{"DownSkipsADisabledRow", 2, B_DOWN_ARROW, 4, 0},
	KeyCase{"UpSkipsADisabledRow", 4, B_UP_ARROW, 2, 0},
	KeyCase{"UpStaysAtTheTop", 0, B_UP_ARROW, 0, 0},
	KeyCase{"DownStaysAtTheBottom", 19, B_DOWN_ARROW, 19, 280 - 70},
	KeyCase{"DownWithoutSelectionTakesTheFirst", -1, B_DOWN_ARROW, 0, 0},
	KeyCase{"UpWithoutSelectionTakesTheLast", -1, B_UP_ARROW, 19, 280 - 70},
	KeyCase{"DownScrollsTheRowIntoView", 4, B_DOWN_ARROW, 5, 84 - 70},
	KeyCase{"End", 1, B_END, 19, 280 - 70},
	KeyCase{"Home", 19, B_HOME, 0, 0},
	// A page is the list's height: 70 pixels, five rows.
	KeyCase{"PageDown", 0, B_PAGE_DOWN, 5, 84 - 70},
	KeyCase{"PageDownStopsAtTheLast", 17, B_PAGE_DOWN, 19, 280 - 70},
	KeyCase{"PageUpStopsAtTheFirst", 4, B_PAGE_UP, 0, 0},
	KeyCase{"OtherKeysChangeNothing", 2, 'x', 2, 0}),
	[](const testing::TestParamInfo<KeyCase>& info) {
		return std::string(info.param.label);
	});

}  // namespace
