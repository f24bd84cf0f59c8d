// The list of a hidden window sizes its rows (BListItem::Update) only when
// it must: when the window is shown, when one of its scroll bars is read,
// or when it is asked for its geometry. What it then answers and draws is
// what a list in a shown window, sizing each row as it comes, answers and
// draws.
#include <ListView.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <StringItem.h>
#include <TestKit.h>
#include <Window.h>

#include "InterfaceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test = bekit::test;

namespace {

// A text row that counts how often it was sized.
class MeasuredRow : public BStringItem {
public:
	using BStringItem::BStringItem;
	void Update(BView* owner, const BFont* font) override
	{
		updates++;
		BStringItem::Update(owner, font);
	}
	int updates = 0;
};

// What a caller can learn of the list's layout: every row's frame, both
// bars, and where the list is scrolled to.
struct Geometry {
	std::vector<BRect> frames;
	float verticalMax = 0, horizontalMax = 0;
	float verticalProportion = 0, horizontalProportion = 0;
	float smallStep = 0, bigStep = 0;
	bool horizontalEnabled = false;
	BRect bounds;

	bool operator==(const Geometry&) const = default;
};

void
PrintTo(const Geometry& g, std::ostream* out)
{
	*out << g.frames.size() << " rows, last ";
	if (!g.frames.empty())
		*out << "(" << g.frames.back().top << ".." << g.frames.back().bottom
			<< ", right " << g.frames.back().right << ")";
	*out << ", vertical max " << g.verticalMax << " proportion "
		<< g.verticalProportion << ", horizontal max " << g.horizontalMax
		<< " proportion " << g.horizontalProportion << (g.horizontalEnabled
			? " enabled" : " disabled") << ", steps " << g.smallStep << "/"
		<< g.bigStep << ", top " << g.bounds.top << " left " << g.bounds.left;
}

// The texts of the rows: short ones, and every seventh one wider than the
// list.
std::vector<std::string>
Texts(int count)
{
	std::vector<std::string> texts;
	for (int i = 0; i < count; i++) {
		texts.push_back(i % 7 == 3
			? "a row whose text runs well past the right edge " + std::to_string(i)
			: "row " + std::to_string(i));
	}
	return texts;
}

class ListMeasuringTest : public InterfaceTest {
protected:
	struct Built {
		BWindow* window = nullptr;
		BListView* list = nullptr;
		BScrollView* scroll = nullptr;
		std::vector<std::unique_ptr<MeasuredRow>> rows;

		BScrollBar* Bar(orientation direction)
		{
			return scroll->ScrollBar(direction);
		}
	};

	void TearDown() override
	{
		// The rows are the test's: out of their lists before the windows go.
		for (auto& built : fBuilt) {
			if (built->window->Lock()) {
				built->list->MakeEmpty();
				built->window->Unlock();
			}
		}
		InterfaceTest::TearDown();
	}

	// A window at `left` holding a list in a scroll view with both bars;
	// shown first and then filled when `showFirst`, else filled and left
	// hidden. The first half of `texts` comes row by row, the rest in one
	// AddList. The fixture keeps it to the end of the test.
	Built& Build(const std::vector<std::string>& texts, bool showFirst,
		float left = 100)
	{
		fBuilt.push_back(std::make_unique<Built>());
		Built& built = *fBuilt.back();
		built.window = NewWindow(BRect(left, 100, left + 199, 299));
		built.list = new BListView(BRect(5, 5, 150, 150), "list");
		built.scroll = new BScrollView("scroll", built.list, B_FOLLOW_NONE, 0,
			true, true, B_FANCY_BORDER);
		built.window->AddChild(built.scroll);
		if (showFirst) {
			test::ShowAndWait(built.window);
		}
		EXPECT_TRUE(built.window->Lock());
		BList rest;
		for (size_t i = 0; i < texts.size(); i++) {
			built.rows.push_back(std::make_unique<MeasuredRow>(
				texts[i].c_str()));
			if (i < texts.size() / 2)
				built.list->AddItem(built.rows.back().get());
			else
				rest.AddItem(built.rows.back().get());
		}
		built.list->AddList(&rest);
		built.window->Unlock();
		if (showFirst) {
			EXPECT_TRUE(test::WaitUntilIdle(built.window));
		}
		return built;
	}

	static Geometry Read(Built& built)
	{
		Geometry g;
		EXPECT_TRUE(built.window->Lock());
		for (int32 i = 0; i < built.list->CountItems(); i++)
			g.frames.push_back(built.list->ItemFrame(i));
		BScrollBar* vertical = built.Bar(B_VERTICAL);
		BScrollBar* horizontal = built.Bar(B_HORIZONTAL);
		vertical->GetRange(nullptr, &g.verticalMax);
		horizontal->GetRange(nullptr, &g.horizontalMax);
		g.verticalProportion = vertical->Proportion();
		g.horizontalProportion = horizontal->Proportion();
		vertical->GetSteps(&g.smallStep, &g.bigStep);
		g.horizontalEnabled = horizontal->IsEnabled();
		g.bounds = built.list->Bounds();
		built.window->Unlock();
		return g;
	}

	static std::vector<int> Updates(const Built& built)
	{
		std::vector<int> updates;
		for (const auto& row : built.rows)
			updates.push_back(row->updates);
		return updates;
	}

	// Whether the scroll views of two windows of the same size look the
	// same, pixel for pixel.
	static void ExpectSamePixels(Built& a, Built& b)
	{
		bekit::WindowSnapshot one = Frame(a.window);
		bekit::WindowSnapshot two = Frame(b.window);
		ASSERT_EQ(one.width, two.width);
		ASSERT_EQ(one.height, two.height);
		ASSERT_TRUE(a.window->Lock());
		BRect area = a.scroll->Frame();
		BRect rows = a.list->Frame().OffsetByCopy(area.left, area.top);
		a.window->Unlock();
		// The rows' text is there to compare.
		EXPECT_TRUE(Ink(one, rows, kWhite).IsValid());
		int differing = 0;
		for (int32 y = int32(area.top); y <= int32(area.bottom); y++) {
			for (int32 x = int32(area.left); x <= int32(area.right); x++)
				differing += one.PixelAt(x, y) != two.PixelAt(x, y);
		}
		EXPECT_EQ(differing, 0);
	}

private:
	std::vector<std::unique_ptr<Built>> fBuilt;
};

TEST_F(ListMeasuringTest, RowsOfAHiddenWindowAreSizedWhenItIsShown)
{
	std::vector<std::string> texts = Texts(40);
	Built& hidden = Build(texts, false);
	EXPECT_EQ(Updates(hidden), std::vector<int>(40, 0));

	// Changed and taken out while hidden, before anything was measured.
	ASSERT_TRUE(hidden.window->Lock());
	hidden.rows[5]->SetText("row 5, grown longer than any other row of the list");
	texts[5] = hidden.rows[5]->Text();
	hidden.list->RemoveItem(hidden.rows[7].get());
	hidden.window->Unlock();
	texts.erase(texts.begin() + 7);
	EXPECT_EQ(hidden.rows[7]->updates, 0);

	// The same rows, each sized as it came into a shown window.
	Built& shown = Build(texts, true, 400);
	EXPECT_EQ(Updates(shown), std::vector<int>(39, 1));

	test::ShowAndWait(hidden.window);
	std::vector<int> once(40, 1);
	once[7] = 0;
	EXPECT_EQ(Updates(hidden), once);
	Geometry got = Read(hidden);
	EXPECT_EQ(got, Read(shown));
	// The grown row is the widest: it sets the horizontal range.
	ASSERT_TRUE(hidden.window->Lock());
	float widest = hidden.rows[5]->Width();
	hidden.window->Unlock();
	EXPECT_TRUE(got.horizontalEnabled);
	EXPECT_EQ(got.horizontalMax, widest + 1 - (got.bounds.Width() + 1));
	EXPECT_EQ(got.verticalMax, 39 * 14 - (got.bounds.Height() + 1));
	ExpectSamePixels(hidden, shown);
	// Nothing is sized twice.
	EXPECT_EQ(Updates(hidden), once);
}

// The rows are sized as the window is shown, before its thread draws: the
// first frame is drawn once, with the bars already fitted, and nothing is
// drawn again after it.
TEST_F(ListMeasuringTest, TheFirstFrameIsDrawnOnceWithTheRowsSized)
{
	Built& hidden = Build(Texts(40), false);
	test::ShowAndWait(hidden.window);
	ASSERT_TRUE(test::WaitUntilIdle(hidden.window));
	EXPECT_EQ(Frame(hidden.window).presents, 1);
}

// Each question about the list's geometry asked of a hidden window sizes
// its rows first, and gets the answer a shown window gives.
TEST_F(ListMeasuringTest, GeometryAskedWhileHiddenIsThatOfSizedRows)
{
	struct Question {
		const char* what;
		std::function<float(Built&)> ask;
	};
	const Question questions[] = {
		{"ItemFrame of the last row", [](Built& b) {
			return b.list->ItemFrame(b.list->CountItems() - 1).bottom; }},
		{"IndexOf a point", [](Built& b) {
			return float(b.list->IndexOf(BPoint(3, 14 * 20 + 3))); }},
		{"the vertical bar's range", [](Built& b) {
			float max;
			b.Bar(B_VERTICAL)->GetRange(nullptr, &max);
			return max; }},
		{"the horizontal bar's proportion", [](Built& b) {
			return b.Bar(B_HORIZONTAL)->Proportion(); }},
		{"whether the horizontal bar is enabled", [](Built& b) {
			return float(b.Bar(B_HORIZONTAL)->IsEnabled()); }},
		{"the vertical bar's steps", [](Built& b) {
			float small, big;
			b.Bar(B_VERTICAL)->GetSteps(&small, &big);
			return small * 1000 + big; }},
		{"ScrollTo past the end", [](Built& b) {
			b.list->ScrollTo(0, 5000);
			return b.list->Bounds().top; }},
		{"ScrollToSelection", [](Built& b) {
			b.list->Select(30);
			b.list->ScrollToSelection();
			return b.list->Bounds().top; }},
		{"the vertical bar's value after scrolling", [](Built& b) {
			b.list->ScrollBy(0, 3000);
			return b.Bar(B_VERTICAL)->Value(); }},
	};
	const std::vector<std::string> texts = Texts(35);
	for (const Question& question : questions) {
		SCOPED_TRACE(question.what);
		Built& shown = Build(texts, true, 400);
		Built& hidden = Build(texts, false);
		ASSERT_TRUE(shown.window->Lock());
		float expected = question.ask(shown);
		shown.window->Unlock();

		ASSERT_TRUE(hidden.window->Lock());
		EXPECT_EQ(Updates(hidden), std::vector<int>(35, 0));
		float answer = question.ask(hidden);
		hidden.window->Unlock();
		EXPECT_EQ(answer, expected);
		EXPECT_EQ(Updates(hidden), std::vector<int>(35, 1));
		EXPECT_EQ(Read(hidden), Read(shown));
	}
}

// Rows that change after the hidden list was laid out, and rows that come
// after, are sized again when the window is shown; a row the program sizes
// itself (as an editor does after changing its text) and then invalidates
// moves the bars.
TEST_F(ListMeasuringTest, RowsChangedAfterALayoutWhileHiddenAreRightWhenShown)
{
	std::vector<std::string> texts = Texts(20);
	Built& hidden = Build(texts, false);
	ASSERT_TRUE(hidden.window->Lock());
	EXPECT_EQ(hidden.list->ItemFrame(19).bottom, 20 * 14 - 1);
	// Grown and sized by the program, then invalidated.
	hidden.rows[2]->SetText("row 2, now much longer than the list is wide");
	hidden.rows[2]->Update(hidden.list, nullptr);
	hidden.list->InvalidateItem(2);
	// More rows, and one taken out.
	for (int i = 0; i < 5; i++) {
		hidden.rows.push_back(std::make_unique<MeasuredRow>(
			("late row " + std::to_string(i)).c_str()));
		hidden.list->AddItem(hidden.rows.back().get());
	}
	hidden.list->RemoveItem(static_cast<int32>(0));
	hidden.window->Unlock();
	std::vector<int> expected(20, 1);
	expected[2] = 2;
	expected.insert(expected.end(), 5, 0);
	EXPECT_EQ(Updates(hidden), expected);

	texts[2] = hidden.rows[2]->Text();
	for (int i = 0; i < 5; i++)
		texts.push_back("late row " + std::to_string(i));
	texts.erase(texts.begin());
	Built& shown = Build(texts, true, 400);

	test::ShowAndWait(hidden.window);
	std::fill(expected.begin() + 20, expected.end(), 1);
	EXPECT_EQ(Updates(hidden), expected);
	EXPECT_EQ(Read(hidden), Read(shown));
	ExpectSamePixels(hidden, shown);
}

// A row that left a hidden list before it was sized is never touched by
// that list again: it may be destroyed at once, and the window shown and
// closed after.
TEST_F(ListMeasuringTest, RowsThatLeftUnsizedAreNotTouchedAgain)
{
	Built& hidden = Build(Texts(12), false);
	ASSERT_TRUE(hidden.window->Lock());
	hidden.list->RemoveItem(static_cast<int32>(3));
	hidden.rows[3].reset();
	hidden.list->RemoveItems(6, 3);
	for (int i = 7; i <= 9; i++)
		hidden.rows[i].reset();
	hidden.window->Unlock();
	test::ShowAndWait(hidden.window);
	ASSERT_TRUE(hidden.window->Lock());
	EXPECT_EQ(hidden.list->CountItems(), 8);
	EXPECT_EQ(hidden.list->ItemFrame(7).bottom, 8 * 14 - 1);
	// Emptied while hidden again, the rows destroyed, then shown.
	hidden.window->Hide();
	hidden.list->MakeEmpty();
	hidden.rows.clear();
	hidden.window->Unlock();
	test::ShowAndWait(hidden.window);
	ASSERT_TRUE(hidden.window->Lock());
	EXPECT_EQ(hidden.list->CountItems(), 0);
	EXPECT_FALSE(hidden.Bar(B_VERTICAL)->IsEnabled());
	hidden.window->Unlock();
}

}  // namespace
