// The list and its scroll bar in a window on the offscreen display, driven
// the way a user drives them: clicks (with modifiers and double clicks),
// keys, the scroll bar's arrows, trough and thumb, and the wheel; which rows
// get drawn; and a few pixels of the rows and the focus border.
#include <AppDefs.h>
#include <Button.h>
#include <ControlLook.h>
#include <DisplayServer.h>
#include <Font.h>
#include <ListView.h>
#include <Message.h>
#include <OffscreenDisplay.h>
#include <ScrollBar.h>
#include <ScrollBarAccess.h>
#include <ScrollView.h>
#include <StringItem.h>
#include <TestKit.h>
#include <ViewAccess.h>
#include <Window.h>
#include <WindowAccess.h>

#include "ListTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using bekit::ScrollBarAccess;
using bekit::ViewAccess;
using bekit::WindowAccess;

using listtest::CountingRow;
using listtest::Received;
namespace test = bekit::test;

namespace {

constexpr uint32 kSelectionChanged = 'mchg';
constexpr uint32 kInvoked = 'invk';
// The rows' height with be_plain_font (see BListItem::Update).
constexpr float kRow = 14;

// A window with a list of `rows` rows (sized by the font) at (7, 7, 150,
// 148), 142 pixels high, in a scroll view with a vertical bar and the fancy
// border, and a second navigable view to take the focus away.
class ListWindowTest : public testing::Test {
protected:
	void SetUp() override { test::UseOffscreen(); }

	void Build(list_view_type type, int rows,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE)
	{
		fWindow = new RecordingWindow(BRect(20, 20, 219, 219), "lists");
		fList = new BListView(BRect(7, 7, 150, 148), "list", type,
			B_FOLLOW_ALL, flags);
		for (int i = 0; i < rows; i++) {
			fRows.push_back(std::make_unique<CountingRow>());
			fList->AddItem(fRows.back().get());
		}
		fList->SetSelectionMessage(new BMessage(kSelectionChanged));
		fList->SetInvocationMessage(new BMessage(kInvoked));
		fScrollView = new BScrollView("scroll", fList, B_FOLLOW_NONE, 0,
			false, true, B_FANCY_BORDER);
		fWindow->AddChild(fScrollView);
		fOther = new BView(BRect(170, 10, 190, 30), "other", B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE);
		fWindow->AddChild(fOther);
		fBar = fScrollView->ScrollBar(B_VERTICAL);
		test::ShowAndWait(fWindow);
		fWindow->Take();
	}

	void TearDown() override
	{
		if (fWindow == nullptr)
			return;
		ASSERT_TRUE(fWindow->Lock());
		// The rows are the test's: out of the list before the window goes.
		fList->MakeEmpty();
		fWindow->Quit();
	}

	// The selection and scroll position, read with the window locked.
	std::vector<int32> Selection()
	{
		std::vector<int32> selected;
		EXPECT_TRUE(fWindow->Lock());
		for (int32 n = 0; fList->CurrentSelection(n) >= 0; n++)
			selected.push_back(fList->CurrentSelection(n));
		fWindow->Unlock();
		return selected;
	}
	float Top()
	{
		EXPECT_TRUE(fWindow->Lock());
		float top = fList->Bounds().top;
		fWindow->Unlock();
		return top;
	}

	// The middle of a row in the list's coordinates (as unscrolled).
	BPoint RowPoint(int32 index) { return BPoint(40, index * kRow + 7); }

	// The selection and invocation messages that reached the window.
	std::vector<Received> Notices()
	{
		std::vector<Received> notices;
		for (const Received& got : listtest::Indices(fWindow->Take())) {
			if (got.what == kSelectionChanged || got.what == kInvoked)
				notices.push_back(got);
		}
		return notices;
	}

	// The mouse wheel turned by `notches` over a point of the window.
	void Wheel(BPoint windowPoint, float notches)
	{
		ASSERT_TRUE(fWindow->Lock());
		int32 id = WindowAccess::DisplayWindowId(*fWindow);
		fWindow->Unlock();
		BMessage* wheel = new BMessage(B_MOUSE_WHEEL_CHANGED);
		wheel->AddInt64("when", system_time());
		wheel->AddFloat("be:wheel_delta_x", 0);
		wheel->AddFloat("be:wheel_delta_y", notches);
		wheel->AddFloat("where_x", windowPoint.x);
		wheel->AddFloat("where_y", windowPoint.y);
		wheel->AddInt32("modifiers", 0);
		ASSERT_EQ(bekit::OffscreenDisplay::Instance()->Inject(id, wheel),
			B_OK);
		ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	}

	BPoint InWindow(BView* view, BPoint point)
	{
		EXPECT_TRUE(fWindow->Lock());
		BPoint converted = ViewAccess::ConvertToWindow(*view, point);
		fWindow->Unlock();
		return converted;
	}

	// Rows drawn since the last call.
	std::set<int32> Drawn()
	{
		std::set<int32> drawn;
		for (size_t i = 0; i < fRows.size(); i++) {
			if (fRows[i]->draws > 0)
				drawn.insert(static_cast<int32>(i));
			fRows[i]->draws = 0;
		}
		return drawn;
	}

	RecordingWindow* fWindow = nullptr;
	BListView* fList = nullptr;
	BScrollView* fScrollView = nullptr;
	BScrollBar* fBar = nullptr;
	BView* fOther = nullptr;
	std::vector<std::unique_ptr<CountingRow>> fRows;
};

std::set<int32>
range(int32 first, int32 last)
{
	std::set<int32> rows;
	for (int32 i = first; i <= last; i++)
		rows.insert(i);
	return rows;
}

TEST_F(ListWindowTest, RowsTakeTheirHeightFromTheOwnersFont)
{
	Build(B_SINGLE_SELECTION_LIST, 3);
	font_height height;
	be_plain_font->GetHeight(&height);
	float expected = std::ceil(height.ascent + height.descent
		+ height.leading) + 2;
	EXPECT_EQ(expected, kRow);
	ASSERT_TRUE(fWindow->Lock());
	for (int32 i = 0; i < 3; i++) {
		EXPECT_EQ(fList->ItemAt(i)->Height(), kRow);
		EXPECT_EQ(fList->ItemFrame(i), BRect(0, i * kRow, 143,
			i * kRow + kRow - 1));
	}
	// A row added to a list in a window is sized at once.
	CountingRow later;
	fList->AddItem(&later);
	EXPECT_EQ(later.Height(), kRow);
	fList->RemoveItem(&later);
	fWindow->Unlock();
}

// One click of a script: on a row (or below the rows), with modifiers and
// a click count; then the selection and the messages it sent.
struct ClickStep {
	int32 row;  // -1: below the last row
	int32 modifiers;
	int32 clicks;
	std::vector<int32> selected;
	std::vector<Received> notices;
};

struct ClickCase {
	const char* label;
	list_view_type type;
	std::vector<ClickStep> steps;
};

void PrintTo(const ClickCase& value, std::ostream* out)
{
	*out << value.label;
}

class ListClickTest : public ListWindowTest,
	public testing::WithParamInterface<ClickCase> {};

Received
changed(std::vector<int32> indices)
{
	return Received{kSelectionChanged, indices};
}

Received
invoked(std::vector<int32> indices)
{
	return Received{kInvoked, indices};
}

TEST_P(ListClickTest, SelectsAndSendsOnEveryChange)
{
	const ClickCase& c = GetParam();
	Build(c.type, 6);
	for (size_t i = 0; i < c.steps.size(); i++) {
		const ClickStep& s = c.steps[i];
		BPoint where = s.row >= 0 ? RowPoint(s.row) : BPoint(40, 6 * kRow + 20);
		test::Click(fList, where, s.modifiers, s.clicks);
		EXPECT_EQ(Selection(), s.selected) << "step " << i;
		std::vector<Received> notices = Notices();
		ASSERT_EQ(notices.size(), s.notices.size()) << "step " << i;
		for (size_t n = 0; n < notices.size(); n++) {
			EXPECT_EQ(notices[n].what, s.notices[n].what) << "step " << i;
			EXPECT_EQ(notices[n].indices, s.notices[n].indices)
				<< "step " << i;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(ListView, ListClickTest, testing::Values(
	ClickCase{"Single", B_SINGLE_SELECTION_LIST, {
		{2, 0, 1, {2}, {changed({2})}},
		{2, 0, 1, {2}, {}},
		{4, 0, 1, {4}, {changed({4})}},
		// Modifiers do nothing special in a single selection list.
		{1, B_SHIFT_KEY, 1, {1}, {changed({1})}},
		{3, B_COMMAND_KEY, 1, {3}, {changed({3})}},
		{-1, 0, 1, {}, {changed({})}},
		{-1, 0, 1, {}, {}},
		// A double click selects with its first click and invokes with
		// its second.
		{5, 0, 1, {5}, {changed({5})}},
		{5, 0, 2, {5}, {invoked({5})}},
		{-1, 0, 2, {}, {changed({})}}}},
	ClickCase{"Multiple", B_MULTIPLE_SELECTION_LIST, {
		{1, 0, 1, {1}, {changed({1})}},
		// Shift: the range from the last plain or Command click instead
		// of the selection.
		{4, B_SHIFT_KEY, 1, {1, 2, 3, 4}, {changed({1, 2, 3, 4})}},
		// Command toggles one row.
		{2, B_COMMAND_KEY, 1, {1, 3, 4}, {changed({1, 3, 4})}},
		{2, B_COMMAND_KEY, 1, {1, 2, 3, 4}, {changed({1, 2, 3, 4})}},
		{5, 0, 1, {5}, {changed({5})}},
		{0, B_COMMAND_KEY, 1, {0, 5}, {changed({0, 5})}},
		// Shift with Command adds the range to the selection.
		{2, B_SHIFT_KEY | B_COMMAND_KEY, 1, {0, 1, 2, 5},
			{changed({0, 1, 2, 5})}},
		{4, B_SHIFT_KEY, 1, {0, 1, 2, 3, 4}, {changed({0, 1, 2, 3, 4})}},
		{1, 0, 1, {1}, {changed({1})}},
		{1, 0, 2, {1}, {invoked({1})}},
		{-1, 0, 1, {}, {changed({})}}}}),
	[](const testing::TestParamInfo<ClickCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(ListWindowTest, DoubleClickWithoutInvocationMessageSendsNothing)
{
	Build(B_SINGLE_SELECTION_LIST, 3);
	ASSERT_TRUE(fWindow->Lock());
	fList->SetInvocationMessage(nullptr);
	fWindow->Unlock();
	test::Click(fList, RowPoint(1), 0, 1);
	test::Click(fList, RowPoint(1), 0, 2);
	std::vector<Received> notices = Notices();
	ASSERT_EQ(notices.size(), 1u);
	EXPECT_EQ(notices[0].what, kSelectionChanged);
}

// Keys after a click on row `start` (which makes the list the focus).
struct KeyStep {
	char key;
	int32 modifiers;
	std::vector<int32> selected;
	float top;
	std::vector<Received> notices;
};

struct KeyScript {
	const char* label;
	list_view_type type;
	int32 start;
	std::vector<KeyStep> steps;
};

void PrintTo(const KeyScript& value, std::ostream* out)
{
	*out << value.label;
}

class ListKeysTest : public ListWindowTest,
	public testing::WithParamInterface<KeyScript> {};

TEST_P(ListKeysTest, MoveTheSelectionWhenFocused)
{
	const KeyScript& c = GetParam();
	Build(c.type, 30);
	test::Click(fList, RowPoint(c.start));
	Notices();
	for (size_t i = 0; i < c.steps.size(); i++) {
		const KeyStep& s = c.steps[i];
		test::Key(fWindow, s.key, s.modifiers);
		EXPECT_EQ(Selection(), s.selected) << "step " << i;
		EXPECT_EQ(Top(), s.top) << "step " << i;
		std::vector<Received> notices = Notices();
		ASSERT_EQ(notices.size(), s.notices.size()) << "step " << i;
		for (size_t n = 0; n < notices.size(); n++) {
			EXPECT_EQ(notices[n].what, s.notices[n].what) << "step " << i;
			EXPECT_EQ(notices[n].indices, s.notices[n].indices)
				<< "step " << i;
		}
	}
}

// 30 rows of 14 (420 pixels), 142 in view: the last page starts at 278.
INSTANTIATE_TEST_SUITE_P(ListView, ListKeysTest, testing::Values(
	KeyScript{"Single", B_SINGLE_SELECTION_LIST, 0, {
		{B_DOWN_ARROW, 0, {1}, 0, {changed({1})}},
		{B_DOWN_ARROW, B_SHIFT_KEY, {2}, 0, {changed({2})}},
		{B_UP_ARROW, 0, {1}, 0, {changed({1})}},
		{B_RETURN, 0, {1}, 0, {invoked({1})}},
		// The row reached is scrolled into view.
		{B_END, 0, {29}, 278, {changed({29})}},
		{B_DOWN_ARROW, 0, {29}, 278, {}},
		{B_HOME, 0, {0}, 0, {changed({0})}},
		{B_PAGE_DOWN, 0, {10}, 10 * kRow + kRow - 142, {changed({10})}},
		{B_PAGE_DOWN, 0, {20}, 20 * kRow + kRow - 142, {changed({20})}}}},
	KeyScript{"MultipleWithShift", B_MULTIPLE_SELECTION_LIST, 3, {
		{B_DOWN_ARROW, B_SHIFT_KEY, {3, 4}, 0, {changed({3, 4})}},
		{B_DOWN_ARROW, B_SHIFT_KEY, {3, 4, 5}, 0, {changed({3, 4, 5})}},
		{B_UP_ARROW, B_SHIFT_KEY, {3, 4}, 0, {changed({3, 4})}},
		{B_UP_ARROW, B_SHIFT_KEY, {3}, 0, {changed({3})}},
		{B_UP_ARROW, B_SHIFT_KEY, {2, 3}, 0, {changed({2, 3})}},
		{B_DOWN_ARROW, 0, {3}, 0, {changed({3})}},
		{B_RETURN, 0, {3}, 0, {invoked({3})}}}}),
	[](const testing::TestParamInfo<KeyScript>& info) {
		return std::string(info.param.label);
	});

TEST_F(ListWindowTest, ReturnWithNothingToInvokePressesTheDefaultButton)
{
	Build(B_SINGLE_SELECTION_LIST, 5);
	ASSERT_TRUE(fWindow->Lock());
	BButton* button = new BButton(BRect(170, 100, 195, 110), "default", "OK",
		new BMessage('dflt'));
	fWindow->AddChild(button);
	button->MakeDefault(true);
	fWindow->Unlock();
	// With a row selected and an invocation message the list takes it.
	test::Click(fList, RowPoint(1));
	fWindow->Take();
	test::Key(fWindow, B_RETURN);
	std::vector<BMessage> got = fWindow->Take();
	ASSERT_EQ(got.size(), 1u);
	EXPECT_EQ(got[0].what, kInvoked);
	// Without one, the key goes on to the window's default button.
	ASSERT_TRUE(fWindow->Lock());
	fList->SetInvocationMessage(nullptr);
	fWindow->Unlock();
	test::Key(fWindow, B_RETURN);
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	got = fWindow->Take();
	ASSERT_EQ(got.size(), 1u);
	EXPECT_EQ(got[0].what, uint32('dflt'));
}

TEST_F(ListWindowTest, KeysGoElsewhereWithoutTheFocus)
{
	Build(B_SINGLE_SELECTION_LIST, 5);
	test::Click(fList, RowPoint(1));
	ASSERT_TRUE(fWindow->Lock());
	fOther->MakeFocus(true);
	fWindow->Unlock();
	test::Key(fWindow, B_DOWN_ARROW);
	EXPECT_EQ(Selection(), std::vector<int32>{1});
}

TEST_F(ListWindowTest, DrawsOnlyTheRowsInView)
{
	Build(B_SINGLE_SELECTION_LIST, 1000);
	// 142 pixels show rows 0 to 10 (the eleventh in part).
	EXPECT_EQ(Drawn(), range(0, 10));

	// Scrolled to row 500 by the bar.
	ASSERT_TRUE(fWindow->Lock());
	fBar->SetValue(500 * kRow);
	fWindow->Unlock();
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(Drawn(), range(500, 510));
	ASSERT_TRUE(fWindow->Lock());
	for (int32 i = 500; i <= 510; i++) {
		EXPECT_TRUE(fRows[i]->lastComplete) << "row " << i;
		EXPECT_EQ(fRows[i]->lastFrame, fList->ItemFrame(i)) << "row " << i;
	}
	// Three and a half rows further.
	fList->ScrollBy(0, 3 * kRow + 7);
	fWindow->Unlock();
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(Drawn(), range(503, 513));
}

TEST_F(ListWindowTest, InvalidateItemRedrawsThatRowOnly)
{
	Build(B_SINGLE_SELECTION_LIST, 1000);
	ASSERT_TRUE(fWindow->Lock());
	fList->ScrollTo(0, 500 * kRow);
	fWindow->Unlock();
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	Drawn();

	const struct {
		int32 index;
		std::set<int32> drawn;
	} cases[] = {{-1, {}}, {1000, {}}, {-7, {}}, {505, {505}},
		// Out of view: nothing to draw.
		{20, {}}};
	for (const auto& c : cases) {
		ASSERT_TRUE(fWindow->Lock());
		fList->InvalidateItem(c.index);
		fWindow->Unlock();
		ASSERT_TRUE(test::WaitUntilIdle(fWindow));
		EXPECT_EQ(Drawn(), c.drawn) << "index " << c.index;
	}
}

TEST_F(ListWindowTest, SelectionChangeRedrawsTheRowsThatChanged)
{
	Build(B_SINGLE_SELECTION_LIST, 8);
	Drawn();
	// The first click also gives the list the focus, which redraws only the
	// scroll view's border.
	test::Click(fList, RowPoint(2));
	EXPECT_EQ(Drawn(), std::set<int32>{2});
	test::Click(fList, RowPoint(5));
	EXPECT_EQ(Drawn(), (std::set<int32>{2, 5}));
	test::Click(fList, RowPoint(5));
	EXPECT_EQ(Drawn(), std::set<int32>{});
}

// What the scroll bar does for the user, on a list of 100 rows from the
// top: the bar is 142 long, its trough 114 with a thumb of 14, so the thumb
// travels 100 pixels for the 1258 of the range.
enum class Gesture { Click, Drag, WheelOverList, WheelOverBar,
	WheelOverBorder };

struct BarCase {
	const char* label;
	Gesture gesture;
	float along;   // along the bar (Click), the distance (Drag), notches
	float top;     // the list's Bounds().top afterwards
};

void PrintTo(const BarCase& value, std::ostream* out)
{
	*out << value.label;
}

class ScrollBarWindowTest : public ListWindowTest,
	public testing::WithParamInterface<BarCase> {};

TEST_P(ScrollBarWindowTest, ScrollsTheList)
{
	const BarCase& c = GetParam();
	Build(B_SINGLE_SELECTION_LIST, 100);
	ASSERT_TRUE(fWindow->Lock());
	ASSERT_EQ(fBar->Bounds().Height() + 1, 142);
	ASSERT_EQ(ScrollBarAccess::ThumbFrame(*fBar), BRect(0, 14, 13, 27));
	fWindow->Unlock();
	switch (c.gesture) {
		case Gesture::Click:
			test::Click(fBar, BPoint(6, c.along));
			break;
		case Gesture::Drag:
			test::Drag(fBar, BPoint(6, 20), BPoint(6, 20 + c.along));
			break;
		case Gesture::WheelOverList:
			Wheel(InWindow(fList, BPoint(40, 40)), c.along);
			break;
		case Gesture::WheelOverBar:
			Wheel(InWindow(fBar, BPoint(6, 60)), c.along);
			break;
		case Gesture::WheelOverBorder:
			Wheel(InWindow(fScrollView, BPoint(0, 50)), c.along);
			break;
	}
	EXPECT_EQ(Top(), c.top);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fBar->Value(), c.top);
	fWindow->Unlock();
}

INSTANTIATE_TEST_SUITE_P(ScrollBar, ScrollBarWindowTest, testing::Values(
	BarCase{"IncrementArrow", Gesture::Click, 135, kRow},
	BarCase{"DecrementArrowAtTheTop", Gesture::Click, 5, 0},
	// A page: the view's height less one row.
	BarCase{"TroughBelowTheThumb", Gesture::Click, 100, 142 - kRow},
	BarCase{"ThumbDragged", Gesture::Drag, 10, 126},
	BarCase{"ThumbDraggedPastTheEnd", Gesture::Drag, 300, 1400 - 142},
	BarCase{"WheelOverTheList", Gesture::WheelOverList, 1, 3 * kRow},
	BarCase{"WheelOverTheBar", Gesture::WheelOverBar, 2, 6 * kRow},
	BarCase{"WheelOverTheBorder", Gesture::WheelOverBorder, 1, 3 * kRow},
	BarCase{"WheelBackAtTheTop", Gesture::WheelOverList, -1, 0}),
	[](const testing::TestParamInfo<BarCase>& info) {
		return std::string(info.param.label);
	});

class ListResizeTest : public ListWindowTest,
	public testing::WithParamInterface<bool> {};

TEST_P(ListResizeTest, BarsFollowRowsAndSize)
{
	// With B_FRAME_EVENTS the list hears of the resize at once, without it
	// when it is drawn next.
	bool frameEvents = GetParam();
	Build(B_SINGLE_SELECTION_LIST, 100, B_WILL_DRAW
		| (frameEvents ? B_FRAME_EVENTS : 0));
	float min, max;
	ASSERT_TRUE(fWindow->Lock());
	fBar->GetRange(&min, &max);
	EXPECT_EQ(max, 1400 - 142);
	// The list follows the scroll view; the range follows the list.
	fScrollView->ResizeBy(0, 30);
	if (frameEvents) {
		fBar->GetRange(&min, &max);
		EXPECT_EQ(max, 1400 - 172);
	}
	fWindow->Unlock();
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	ASSERT_TRUE(fWindow->Lock());
	fBar->GetRange(&min, &max);
	EXPECT_EQ(max, 1400 - 172);
	fList->RemoveItems(0, 95);
	fBar->GetRange(&min, &max);
	EXPECT_EQ(max, 0);
	EXPECT_FALSE(fBar->IsEnabled());
	fWindow->Unlock();
	// A disabled bar does nothing for a click.
	test::Click(fBar, BPoint(6, 160));
	EXPECT_EQ(Top(), 0);
}

INSTANTIATE_TEST_SUITE_P(ListView, ListResizeTest, testing::Bool(),
	[](const testing::TestParamInfo<bool>& info) {
		return std::string(info.param ? "WithFrameEvents"
			: "WithoutFrameEvents");
	});

// A subclass that sets the owner's high colour and calls the base class,
// as BeOS programs colour their rows: the text is drawn in that colour,
// selected or not; a plain row's text stays the look's black.
class GreenItem : public BStringItem {
public:
	using BStringItem::BStringItem;
	void DrawItem(BView* owner, BRect frame, bool complete) override
	{
		owner->SetHighColor(0, 160, 0);
		BStringItem::DrawItem(owner, frame, complete);
	}
};

TEST_F(ListWindowTest, StringRowsDrawTheirTextInTheOwnersHighColour)
{
	Build(B_SINGLE_SELECTION_LIST, 0);
	GreenItem green("WWWW");
	BStringItem plain("WWWW");
	ASSERT_TRUE(fWindow->Lock());
	fList->AddItem(&green);
	fList->AddItem(&plain);
	fWindow->Unlock();
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	// Counts the pixels of a row's text that are clearly green, and those
	// that are dark and grey.
	auto inks = [&](int32 row, int* greens, int* greys) {
		*greens = *greys = 0;
		for (float x = 2; x < 60; x++) {
			for (float y = 1; y < kRow - 1; y++) {
				rgb_color c = test::PixelAt(fWindow, InWindow(fList,
					BPoint(x, row * kRow + y)));
				if (c.green > 80 && c.green > c.red + 40 && c.green > c.blue + 40)
					(*greens)++;
				else if (c.red < 120 && c.red == c.green && c.green == c.blue)
					(*greys)++;
			}
		}
	};
	int greens, greys;
	inks(0, &greens, &greys);
	EXPECT_GT(greens, 10);
	EXPECT_EQ(greys, 0);
	inks(1, &greens, &greys);
	EXPECT_EQ(greens, 0);
	EXPECT_GT(greys, 10);
	// Selected, the green row keeps its colour on the selection grey.
	test::Click(fList, RowPoint(0));
	inks(0, &greens, &greys);
	EXPECT_GT(greens, 10);
	ASSERT_TRUE(fWindow->Lock());
	fList->MakeEmpty();
	fWindow->Unlock();
}

// Pixels: a selected string row on the selection grey, and the focus shown
// in the scroll view's border.
TEST_F(ListWindowTest, SelectedRowsAndTheFocusBorderArePainted)
{
	Build(B_SINGLE_SELECTION_LIST, 0);
	std::vector<std::unique_ptr<BStringItem>> items;
	ASSERT_TRUE(fWindow->Lock());
	for (const char* text : {"alpha", "beta", "gamma"}) {
		items.push_back(std::make_unique<BStringItem>(text));
		fList->AddItem(items.back().get());
	}
	fWindow->Unlock();
	test::Click(fList, RowPoint(1));

	// Far right of each row, away from the text.
	auto rowPixel = [&](int32 row) {
		return test::PixelAt(fWindow, InWindow(fList, BPoint(140,
			row * kRow + 7)));
	};
	const rgb_color white = {255, 255, 255, 255};
	EXPECT_EQ(rowPixel(0), white);
	EXPECT_EQ(rowPixel(1), bekit::ControlLook::RowSelectionBackground());
	EXPECT_EQ(rowPixel(2), white);
	// The border's inner line, left of the list, shows the focus.
	BPoint inner = InWindow(fScrollView, BPoint(1, 40));
	rgb_color focused = test::PixelAt(fWindow, inner);

	test::Click(fList, RowPoint(2));
	EXPECT_EQ(rowPixel(1), white);
	EXPECT_EQ(rowPixel(2), bekit::ControlLook::RowSelectionBackground());

	ASSERT_TRUE(fWindow->Lock());
	fOther->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	rgb_color unfocused = test::PixelAt(fWindow, inner);
	EXPECT_NE(focused, unfocused);
	EXPECT_TRUE(focused.blue > focused.red && focused.blue > 200)
		<< int(focused.red) << "," << int(focused.green) << ","
		<< int(focused.blue);
	EXPECT_EQ(unfocused.red, unfocused.blue);

	ASSERT_TRUE(fWindow->Lock());
	fList->MakeEmpty();
	fWindow->Unlock();
}

}  // namespace
