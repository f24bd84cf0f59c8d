// A text view outside a window or in a hidden one lays its text out only
// when asked where the text stands, or when drawn: every question gets the
// answer of a view in a shown window, and shown it draws the same.
#include <ScrollBar.h>
#include <ScrollView.h>
#include <TestKit.h>
#include <TextView.h>
#include <TextViewAccess.h>
#include <Window.h>

#include "InterfaceTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using bekit::TextViewAccess;
namespace test = bekit::test;

namespace {

// Lines longer than the view, more of them than it shows.
std::string
LongText()
{
	std::string text;
	for (int i = 0; i < 25; i++)
		text += "line " + std::to_string(i) + " that runs on past the right edge\n";
	return text;
}

class TextViewMeasuringTest : public InterfaceTest {
protected:
	struct Built {
		BWindow* window = nullptr;
		BTextView* view = nullptr;
		BScrollView* scroll = nullptr;
		BScrollBar* Bar(orientation direction)
		{
			return scroll->ScrollBar(direction);
		}
	};

	// A view with the long text, no word wrap, in a scroll view with both
	// bars, in a window at `left`. The text is set before the view goes
	// into the window (as a program builds its views); the window is shown
	// first when `shown`.
	Built Build(bool shown, float left = 100)
	{
		Built built;
		built.window = NewWindow(BRect(left, 100, left + 249, 249));
		built.view = new BTextView(BRect(5, 5, 200, 120), "text",
			BRect(2, 2, 190, 40), B_FOLLOW_NONE, B_WILL_DRAW);
		built.view->SetWordWrap(false);
		built.view->SetText(LongText().c_str());
		EXPECT_TRUE(TextViewAccess::LayoutPending(*built.view));
		built.scroll = new BScrollView("scroll", built.view, B_FOLLOW_NONE, 0,
			true, true);
		if (shown)
			test::ShowAndWait(built.window);
		EXPECT_TRUE(built.window->Lock());
		built.window->AddChild(built.scroll);
		EXPECT_EQ(TextViewAccess::LayoutPending(*built.view), !shown);
		built.window->Unlock();
		if (shown) {
			EXPECT_TRUE(test::WaitUntilIdle(built.window));
		}
		return built;
	}

	struct Answers {
		BPoint end;
		float verticalMax = 0, horizontalMax = 0, proportion = 0, value = 0;
		bool operator==(const Answers&) const = default;
	};

	static Answers Read(Built& built)
	{
		Answers a;
		EXPECT_TRUE(built.window->Lock());
		a.end = built.view->PointAt(built.view->TextLength());
		built.Bar(B_VERTICAL)->GetRange(nullptr, &a.verticalMax);
		built.Bar(B_HORIZONTAL)->GetRange(nullptr, &a.horizontalMax);
		a.proportion = built.Bar(B_VERTICAL)->Proportion();
		a.value = built.Bar(B_VERTICAL)->Value();
		built.window->Unlock();
		return a;
	}
};

TEST_F(TextViewMeasuringTest, GeometryAskedBeforeTheFirstDrawIsThatOfALaidOutView)
{
	struct Question {
		const char* what;
		std::function<float(Built&)> ask;
	};
	const Question questions[] = {
		{"CountLines", [](Built& b) { return float(b.view->CountLines()); }},
		{"TextHeight", [](Built& b) { return b.view->TextHeight(0, 30); }},
		{"LineHeight", [](Built& b) { return b.view->LineHeight(); }},
		{"PointAt the end", [](Built& b) {
			BPoint p = b.view->PointAt(b.view->TextLength());
			return p.x * 1000 + p.y; }},
		{"OffsetAt a point", [](Built& b) {
			return float(b.view->OffsetAt(BPoint(60, 50))); }},
		{"the vertical bar's range", [](Built& b) {
			float max;
			b.Bar(B_VERTICAL)->GetRange(nullptr, &max);
			return max; }},
		{"the horizontal bar's proportion", [](Built& b) {
			return b.Bar(B_HORIZONTAL)->Proportion(); }},
		{"ScrollTo past the end, then a point", [](Built& b) {
			b.view->ScrollTo(BPoint(5000, 5000));
			BPoint p = b.view->PointAt(0);
			return p.x * 1000 + p.y; }},
		{"ScrollTo past the end, then the bar's value", [](Built& b) {
			b.view->ScrollTo(BPoint(0, 5000));
			return b.Bar(B_VERTICAL)->Value(); }},
		{"ScrollToOffset of the last line", [](Built& b) {
			b.view->ScrollToOffset(b.view->TextLength());
			return TextViewAccess::TextScroll(*b.view).y; }},
	};
	for (const Question& question : questions) {
		SCOPED_TRACE(question.what);
		Built shown = Build(true, 400);
		Built hidden = Build(false);
		ASSERT_TRUE(shown.window->Lock());
		float expected = question.ask(shown);
		shown.window->Unlock();
		ASSERT_TRUE(hidden.window->Lock());
		float answer = question.ask(hidden);
		EXPECT_FALSE(TextViewAccess::LayoutPending(*hidden.view));
		hidden.window->Unlock();
		EXPECT_EQ(answer, expected);
		EXPECT_EQ(Read(hidden), Read(shown));
	}
}

// Scrolled and given another text rectangle while hidden, the view is
// shown as one that was changed the same way while shown.
TEST_F(TextViewMeasuringTest, ChangedWhileHiddenItIsDrawnAsOneChangedWhileShown)
{
	Built shown = Build(true, 400);
	Built hidden = Build(false);
	for (Built* built : {&shown, &hidden}) {
		ASSERT_TRUE(built->window->Lock());
		built->view->SetTextRect(BRect(4, 3, 180, 40));
		built->view->ScrollTo(BPoint(40, 5000));
		built->window->Unlock();
	}
	ASSERT_TRUE(hidden.window->Lock());
	EXPECT_TRUE(TextViewAccess::LayoutPending(*hidden.view));
	hidden.window->Unlock();
	ASSERT_TRUE(test::WaitUntilIdle(shown.window));
	test::ShowAndWait(hidden.window);
	ASSERT_TRUE(hidden.window->Lock());
	EXPECT_FALSE(TextViewAccess::LayoutPending(*hidden.view));
	BRect area = hidden.scroll->Frame();
	hidden.window->Unlock();
	EXPECT_EQ(Read(hidden), Read(shown));

	bekit::WindowSnapshot one = Frame(hidden.window);
	bekit::WindowSnapshot two = Frame(shown.window);
	ASSERT_EQ(one.width, two.width);
	EXPECT_TRUE(Ink(one, area).IsValid());
	int differing = 0;
	for (int32 y = int32(area.top); y <= int32(area.bottom); y++) {
		for (int32 x = int32(area.left); x <= int32(area.right); x++)
			differing += one.PixelAt(x, y) != two.PixelAt(x, y);
	}
	EXPECT_EQ(differing, 0);
}

// Outside any window the view answers at once as well.
TEST_F(TextViewMeasuringTest, OutsideAWindowItAnswersAsInOne)
{
	Built shown = Build(true, 400);
	BTextView view(BRect(5, 5, 200, 120), "text", BRect(2, 2, 190, 40),
		B_FOLLOW_NONE, B_WILL_DRAW);
	view.SetWordWrap(false);
	view.SetText(LongText().c_str());
	view.ScrollTo(BPoint(0, 5000));
	EXPECT_TRUE(TextViewAccess::LayoutPending(view));
	BPoint got = view.PointAt(0);
	EXPECT_FALSE(TextViewAccess::LayoutPending(view));
	ASSERT_TRUE(shown.window->Lock());
	shown.view->ScrollTo(BPoint(0, 5000));
	BPoint expected = shown.view->PointAt(0);
	shown.window->Unlock();
	EXPECT_EQ(got, expected);
	EXPECT_LT(got.y, 0);
}

}  // namespace
