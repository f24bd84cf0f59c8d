// BTextView in a window on the offscreen display, driven through the test
// library as a user drives it: clicks and drags place the caret and select,
// keys edit, the clipboard is the display's; read-only and non-selectable
// views; word wrap; the single-line view's scrolling; caret and selection
// on pixels.
//
// Expected positions come from the font's own measurements (StringWidth),
// not from the view: the boundary before byte k of a line stands at the
// text rectangle's left plus the width of the line's first k bytes.
#include <ControlLook.h>
#include <DisplayServer.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <TestKit.h>
#include <TextBuffer.h>
#include <TextView.h>
#include <TextViewAccess.h>
#include <Window.h>
#include <WindowAccess.h>

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using bekit::TextViewAccess;
using bekit::WindowAccess;

namespace test = bekit::test;

namespace {

constexpr float kLine = 13;  // line height of be_plain_font
const BRect kFrame(10, 10, 209, 69);
const BRect kTextRect(4, 3, 190, 55);

class TextViewTest : public texttest::WindowTest {
protected:
	BTextView* Build(const char* text, BRect textRect = kTextRect,
		BRect frame = kFrame)
	{
		fView = new BTextView(frame, "text", textRect, B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE);
		fView->SetText(text);
		fWindow->AddChild(fView);
		fOther = new BView(BRect(250, 10, 270, 30), "other", B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE);
		fWindow->AddChild(fOther);
		Show();
		return fView;
	}

	// x of the boundary before byte `offset` of the first line, in the view.
	float BoundaryX(int32 offset)
	{
		return fView->TextRect().left
			+ be_plain_font->StringWidth(Text().c_str(), offset);
	}
	// A point on the first line, `fraction` of the way from the boundary
	// before byte `from` to the one before byte `to`.
	BPoint Between(int32 from, int32 to, float fraction)
	{
		float x = BoundaryX(from) + (BoundaryX(to) - BoundaryX(from)) * fraction;
		return BPoint(x, fView->TextRect().top + kLine / 2);
	}
	BPoint At(int32 offset) { return Between(offset, offset, 0); }

	std::string Text()
	{
		return Locked([&] { return std::string(fView->Text()); });
	}
	std::pair<int32, int32> Selection()
	{
		return Locked([&] {
			int32 start, end;
			fView->GetSelection(&start, &end);
			return std::make_pair(start, end);
		});
	}
	bool HasFocus()
	{
		return Locked([&] { return fWindow->CurrentFocus() == fView; });
	}
	rgb_color Pixel(BPoint viewPoint)
	{
		BPoint point = Locked([&] { return fView->ConvertToParent(viewPoint); });
		return test::PixelAt(fWindow, point);
	}

	BTextView* fView = nullptr;
	BView* fOther = nullptr;
};

std::pair<int32, int32>
range(int32 start, int32 end)
{
	return std::make_pair(start, end);
}

// #pragma mark - mouse

TEST_F(TextViewTest, ClickPlacesCaretAtNearestCharacterBoundary)
{
	// Characters of one to four bytes.
	const std::string text = "hé€😀lo";
	Build(text.c_str());
	const std::vector<int32> boundaries = {0, 1, 3, 6, 10, 11, 12};
	for (size_t i = 0; i + 1 < boundaries.size(); i++) {
		int32 from = boundaries[i], to = boundaries[i + 1];
		test::Click(fView, Between(from, to, 0.3f));
		EXPECT_EQ(range(from, from), Selection()) << "left part of char " << i;
		test::Click(fView, Between(from, to, 0.7f));
		EXPECT_EQ(range(to, to), Selection()) << "right part of char " << i;
	}
	EXPECT_TRUE(HasFocus());

	// Beyond either end of the line.
	test::Click(fView, BPoint(BoundaryX((int32)text.size()) + 30, 8));
	EXPECT_EQ(range((int32)text.size(), (int32)text.size()), Selection());
	test::Click(fView, BPoint(1, 8));
	EXPECT_EQ(range(0, 0), Selection());
}

TEST_F(TextViewTest, DragSelectsEitherWay)
{
	Build("hello world");
	test::Drag(fView, Between(1, 2, 0.2f), Between(7, 8, 0.2f));
	EXPECT_EQ(range(1, 7), Selection());
	test::Drag(fView, Between(9, 10, 0.8f), Between(3, 4, 0.2f));
	EXPECT_EQ(range(3, 10), Selection());
	// The caret is the end the drag stopped at.
	EXPECT_EQ(3,
		Locked([&] { return TextViewAccess::Buffer(*fView).Caret(); }));
}

TEST_F(TextViewTest, DoubleClickSelectsWord)
{
	Build("hello brave world");
	test::Click(fView, Between(8, 9, 0.5f), 0, 2);
	EXPECT_EQ(range(6, 11), Selection());
}

TEST_F(TextViewTest, ShiftClickExtendsSelection)
{
	Build("hello world");
	test::Click(fView, At(2));
	test::Click(fView, At(8), B_SHIFT_KEY);
	EXPECT_EQ(range(2, 8), Selection());
	test::Click(fView, At(1), B_SHIFT_KEY);
	EXPECT_EQ(range(1, 2), Selection());
}

// #pragma mark - keys

TEST_F(TextViewTest, TypingAndDeletingAtTheCaret)
{
	Build("abc");
	test::Click(fView, At(3));
	test::Type(fWindow, "dé");
	EXPECT_EQ("abcdé", Text());
	test::Key(fWindow, B_BACKSPACE);
	test::Key(fWindow, B_LEFT_ARROW);
	test::Key(fWindow, B_LEFT_ARROW);
	test::Type(fWindow, "€");
	EXPECT_EQ("ab€cd", Text());
	test::Key(fWindow, B_DELETE);
	EXPECT_EQ("ab€d", Text());
	test::Key(fWindow, B_HOME);
	test::Key(fWindow, B_END, B_SHIFT_KEY);
	test::Type(fWindow, "x");
	EXPECT_EQ("x", Text());
}

TEST_F(TextViewTest, ArrowsStepOverComposedCharacters)
{
	// "e" with a combining acute accent is one character on screen.
	Build("e\xcc\x81x");
	test::Click(fView, BPoint(1, 8));
	test::Key(fWindow, B_RIGHT_ARROW);
	EXPECT_EQ(range(3, 3), Selection());
	test::Key(fWindow, B_BACKSPACE);
	EXPECT_EQ("x", Text());
}

TEST_F(TextViewTest, ClipboardIsTheDisplays)
{
	Build("copy me");
	test::Click(fView, At(0));
	test::Key(fWindow, 'a', B_COMMAND_KEY);
	test::Key(fWindow, 'c', B_COMMAND_KEY);
	bekit::DisplayServer* display = bekit::DisplayServer::Running();
	ASSERT_NE(nullptr, display);
	std::string clipboard;
	ASSERT_EQ(B_OK, display->GetClipboardText(&clipboard));
	EXPECT_EQ("copy me", clipboard);

	test::Key(fWindow, B_END);
	test::Key(fWindow, 'v', B_COMMAND_KEY);
	EXPECT_EQ("copy mecopy me", Text());

	// Text put on the clipboard by someone else is pasted too.
	ASSERT_EQ(B_OK, display->SetClipboardText(" ünd"));
	test::Key(fWindow, 'v', B_COMMAND_KEY);
	EXPECT_EQ("copy mecopy me ünd", Text());

	// Cut takes the selection out and onto the clipboard.
	test::Key(fWindow, B_HOME);
	test::Key(fWindow, B_RIGHT_ARROW, B_SHIFT_KEY);
	test::Key(fWindow, B_RIGHT_ARROW, B_SHIFT_KEY);
	test::Key(fWindow, 'x', B_COMMAND_KEY);
	EXPECT_EQ("py mecopy me ünd", Text());
	ASSERT_EQ(B_OK, display->GetClipboardText(&clipboard));
	EXPECT_EQ("co", clipboard);
}

TEST_F(TextViewTest, LimitRefusesWhatWouldPassIt)
{
	Build("");
	Locked([&] { fView->SetMaxBytes(4); });
	test::Click(fView, At(0));
	test::Type(fWindow, "abcde");
	EXPECT_EQ("abcd", Text());
	test::Key(fWindow, B_BACKSPACE);
	test::Type(fWindow, "é");  // two bytes where one is left
	EXPECT_EQ("abc", Text());
	test::Key(fWindow, B_BACKSPACE);
	test::Type(fWindow, "é");
	EXPECT_EQ("abé", Text());
}

TEST_F(TextViewTest, ReadOnlyViewIgnoresTypingButSelects)
{
	Build("fixed text");
	Locked([&] { fView->MakeEditable(false); });
	test::Click(fView, At(5));
	EXPECT_TRUE(HasFocus());
	test::Type(fWindow, "x");
	test::Key(fWindow, B_BACKSPACE);
	test::Key(fWindow, 'v', B_COMMAND_KEY);
	EXPECT_EQ("fixed text", Text());
	test::Drag(fView, At(0), At(5));
	EXPECT_EQ(range(0, 5), Selection());
}

TEST_F(TextViewTest, NotSelectableViewIgnoresClicksAndKeys)
{
	Build("about text");
	Locked([&] {
		fView->MakeEditable(false);
		fView->MakeSelectable(false);
	});
	test::Click(fView, At(3));
	EXPECT_FALSE(HasFocus());
	EXPECT_EQ(range(0, 0), Selection());
	test::Drag(fView, At(0), At(5));
	EXPECT_EQ(range(0, 0), Selection());

	// Even with the focus given to it.
	Locked([&] { fView->MakeFocus(true); });
	test::Key(fWindow, B_RIGHT_ARROW);
	test::Key(fWindow, 'a', B_COMMAND_KEY);
	test::Type(fWindow, "x");
	EXPECT_EQ(range(0, 0), Selection());
	EXPECT_EQ("about text", Text());
}

TEST(TextViewClipboard, WithoutADisplayTheClipboardIsTheProcesss)
{
	WindowAccess::ShutdownDisplay();
	ASSERT_EQ(nullptr, bekit::DisplayServer::Running());
	BTextView from(BRect(0, 0, 99, 19), "from", BRect(0, 0, 99, 19),
		B_FOLLOW_NONE, B_WILL_DRAW);
	BTextView to(BRect(0, 0, 99, 19), "to", BRect(0, 0, 99, 19),
		B_FOLLOW_NONE, B_WILL_DRAW);
	from.SetText("in the process");
	from.Select(3, 10);
	from.Copy();
	to.Paste();
	EXPECT_STREQ("the pro", to.Text());
	from.Cut();
	EXPECT_STREQ("in cess", from.Text());
	to.SelectAll();
	to.Paste();
	EXPECT_STREQ("the pro", to.Text());
	// Nothing of it started a display.
	EXPECT_EQ(nullptr, bekit::DisplayServer::Running());
}

// #pragma mark - layout

// Line starts of greedy breaking at spaces within `width`, the way a line
// may end in a space that does not count.
std::vector<int32>
expected_line_starts(const std::string& text, float width)
{
	std::vector<int32> starts = {0};
	size_t lineStart = 0;
	size_t lastBreak = std::string::npos;
	for (size_t at = 0; at <= text.size(); at++) {
		if (at < text.size() && text[at] != ' ')
			continue;
		// A word ends at `at`.
		float lineWidth = be_plain_font->StringWidth(text.c_str() + lineStart,
			(int32)(at - lineStart));
		if (lineWidth > width && lastBreak != std::string::npos) {
			lineStart = lastBreak + 1;
			starts.push_back((int32)lineStart);
		}
		lastBreak = at;
	}
	return starts;
}

TEST_F(TextViewTest, WordWrapBreaksLinesAtWordsWithinTheTextRect)
{
	const std::string text
		= "alpha beta gamma delta epsilon zeta eta theta iota kappa";
	float width = std::ceil(be_plain_font->StringWidth("alpha beta gamma")) + 2;
	BRect textRect(4, 3, 4 + width, 120);
	Build(text.c_str(), textRect, BRect(10, 10, 209, 149));

	std::vector<int32> expected = expected_line_starts(text, width);
	ASSERT_GT(expected.size(), 2u);
	std::vector<int32> starts = Locked([&] {
		std::vector<int32> found;
		for (int32 line = 0; line < fView->CountLines(); line++) {
			found.push_back(fView->OffsetAt(BPoint(textRect.left,
				textRect.top + line * kLine + kLine / 2)));
		}
		return found;
	});
	EXPECT_EQ(expected, starts);
	for (int32 start : starts) {
		if (start > 0) {
			EXPECT_EQ(' ', text[start - 1]) << "line at " << start;
		}
	}

	// Down goes to the next laid-out line.
	test::Click(fView, BPoint(textRect.left, textRect.top + 2));
	test::Key(fWindow, B_DOWN_ARROW);
	EXPECT_EQ(1, Locked([&] { return fView->CurrentLine(); }));

	// A wider text rectangle takes fewer lines; no wrap takes one.
	int32 narrow = Locked([&] { return fView->CountLines(); });
	Locked([&] { fView->SetTextRect(BRect(4, 3, 4 + 2 * width, 120)); });
	EXPECT_LT(Locked([&] { return fView->CountLines(); }), narrow);
	Locked([&] { fView->SetWordWrap(false); });
	EXPECT_EQ(1, Locked([&] { return fView->CountLines(); }));
}

TEST_F(TextViewTest, SingleLineScrollsToKeepTheCaretInside)
{
	BRect textRect(2, 1, 60, 13);
	Build("", textRect, BRect(10, 10, 72, 24));
	Locked([&] { TextViewAccess::SetSingleLine(*fView, true); });
	test::Click(fView, BPoint(5, 5));
	test::Type(fWindow, "a rather long line of text that cannot fit");
	auto caretInside = [&] {
		return Locked([&] {
			int32 start, end;
			fView->GetSelection(&start, &end);
			float x = fView->PointAt(end).x;
			return x >= textRect.left && x <= textRect.right + 1;
		});
	};
	EXPECT_TRUE(caretInside());
	EXPECT_GT(Locked([&] { return TextViewAccess::TextScroll(*fView).x; }), 0);
	EXPECT_EQ(1, Locked([&] { return fView->CountLines(); }));

	test::Key(fWindow, B_HOME);
	EXPECT_EQ(0, Locked([&] { return TextViewAccess::TextScroll(*fView).x; }));
	EXPECT_TRUE(caretInside());
	// Return is no text in one line.
	test::Key(fWindow, B_RETURN);
	EXPECT_EQ("a rather long line of text that cannot fit", Text());
}

TEST_F(TextViewTest, MultiLineEditorScrollsToKeepTheCaretInView)
{
	// Room for three lines.
	BRect textRect(2, 2, 150, 40);
	Build("", textRect, BRect(10, 10, 160, 10 + 3 * kLine + 3));
	test::Click(fView, BPoint(5, 5));
	test::Type(fWindow, "one\ntwo\nthree\nfour\nfive");
	auto caretLineInView = [&] {
		return Locked([&] {
			float height;
			BPoint caret = fView->PointAt(fView->TextLength(), &height);
			return caret.y >= fView->Bounds().top
				&& caret.y + height - 1 <= fView->Bounds().bottom;
		});
	};
	EXPECT_EQ(5, Locked([&] { return fView->CountLines(); }));
	EXPECT_GT(Locked([&] { return TextViewAccess::TextScroll(*fView).y; }), 0);
	EXPECT_TRUE(caretLineInView());
	test::Key(fWindow, B_HOME, B_COMMAND_KEY);
	EXPECT_EQ(0, Locked([&] { return TextViewAccess::TextScroll(*fView).y; }));
}

TEST_F(TextViewTest, WithoutWordWrapLongLinesScrollSidewaysToTheCaret)
{
	BRect textRect(2, 2, 100, 40);
	Build("short\n", textRect, BRect(10, 10, 112, 10 + 3 * kLine + 3));
	Locked([&] { fView->SetWordWrap(false); });
	test::Click(fView, BPoint(5, 5));
	test::Key(fWindow, B_END, B_COMMAND_KEY);
	const char* longLine = "a line far too long to fit in the view at once";
	test::Type(fWindow, longLine);
	auto caretX = [&] {
		return Locked([&] {
			int32 start, end;
			fView->GetSelection(&start, &end);
			return fView->PointAt(end).x;
		});
	};
	auto scrollX = [&] {
		return Locked([&] { return TextViewAccess::TextScroll(*fView).x; });
	};
	EXPECT_EQ(2, Locked([&] { return fView->CountLines(); })) << "no wrap";
	EXPECT_GT(scrollX(), 0);
	EXPECT_GE(caretX(), textRect.left);
	EXPECT_LE(caretX(), textRect.right + 1);

	// Up to the short line: it is in sight at its start only once the view
	// scrolls back; Home brings the left edge back.
	test::Key(fWindow, B_HOME);
	EXPECT_EQ(0, scrollX());
	EXPECT_FLOAT_EQ(textRect.left, caretX());
	test::Key(fWindow, B_END);
	float end = scrollX();
	EXPECT_GT(end, 0);
	// The wheel moves sideways within the text; Shift turns the vertical
	// wheel sideways.
	struct Turn {
		float dx, dy;
		int32 modifiers;
		float expected;  // scroll after the turn, -1: 0 < x < end
	} const turns[] = {
		{-1, 0, 0, -1},
		{-100, 0, 0, 0},
		{0, 1, B_SHIFT_KEY, -1},
		{100, 0, 0, end},
		{0, -1, 0, end},  // vertical without Shift: not sideways
	};
	for (const Turn& turn : turns) {
		test::Wheel(fView, BPoint(20, 10), turn.dx, turn.dy, turn.modifiers);
		float x = scrollX();
		if (turn.expected < 0) {
			EXPECT_GT(x, 0) << turn.dx << "," << turn.dy;
			EXPECT_LT(x, end) << turn.dx << "," << turn.dy;
		} else
			EXPECT_EQ(turn.expected, x) << turn.dx << "," << turn.dy;
	}

	// Word wrap on again: nothing to scroll sideways.
	Locked([&] { fView->SetWordWrap(true); });
	EXPECT_EQ(0, scrollX());
	EXPECT_GT(Locked([&] { return fView->CountLines(); }), 2);
}

// In a scroll view the bars take the text's extent beyond what the view
// shows, follow the view when it scrolls itself (to the caret, say), and
// scroll it, one axis each, when they move.
TEST_F(TextViewTest, ScrollBarsFollowTheTextAndScrollIt)
{
	BRect frame(10, 10, 150, 10 + 4 * kLine + 3);
	BTextView* view = new BTextView(frame, "text", BRect(2, 2, 138, 40),
		B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE);
	view->SetWordWrap(false);
	std::string text;
	for (int i = 0; i < 20; i++)
		text += "line " + std::to_string(i) + " that runs on well past the right edge\n";
	view->SetText(text.c_str());
	BScrollView* scroll = new BScrollView("scroll", view, B_FOLLOW_NONE, 0,
		true, true);
	fWindow->AddChild(scroll);
	fView = view;
	Show();
	BScrollBar* vertical = scroll->ScrollBar(B_VERTICAL);
	BScrollBar* horizontal = scroll->ScrollBar(B_HORIZONTAL);
	ASSERT_NE(nullptr, vertical);
	ASSERT_NE(nullptr, horizontal);
	auto range = [&](BScrollBar* bar) {
		return Locked([&] {
			float min, max;
			bar->GetRange(&min, &max);
			return max;
		});
	};
	auto scrolled = [&] {
		return Locked([&] { return TextViewAccess::TextScroll(*view); });
	};
	auto value = [&](BScrollBar* bar) { return Locked([&] { return bar->Value(); }); };

	EXPECT_EQ(vertical, Locked([&] { return view->ScrollBar(B_VERTICAL); }));
	float height = Locked([&] { return view->TextHeight(0, view->CountLines()); });
	float shown = Locked([&] { return view->Bounds().bottom - view->TextRect().top + 1; });
	EXPECT_FLOAT_EQ(height - shown, range(vertical));
	EXPECT_GT(range(horizontal), 0);
	EXPECT_LT(Locked([&] { return vertical->Proportion(); }), 0.5f);

	// The caret taken to the end: the view scrolls, the bars follow.
	Locked([&] { view->Select(view->TextLength(), view->TextLength()); });
	Locked([&] { view->ScrollToSelection(); });
	EXPECT_GT(scrolled().y, 0);
	EXPECT_EQ(scrolled().y, value(vertical));
	EXPECT_EQ(scrolled().x, value(horizontal));

	// A bar moved: its own axis scrolls, the other stays.
	Locked([&] { horizontal->SetValue(30); });
	EXPECT_EQ(30, scrolled().x);
	float y = scrolled().y;
	Locked([&] { vertical->SetValue(kLine); });
	EXPECT_EQ(kLine, scrolled().y);
	EXPECT_NE(y, kLine);
	EXPECT_EQ(30, scrolled().x);

	// Lines that wrap leave nothing to scroll sideways; a short text
	// nothing at all.
	Locked([&] { view->SetWordWrap(true); });
	EXPECT_EQ(0, range(horizontal));
	EXPECT_FALSE(Locked([&] { return horizontal->IsEnabled(); }));
	Locked([&] { view->SetText("short"); });
	EXPECT_EQ(0, range(vertical));
	EXPECT_EQ(0, value(vertical));
}

TEST_F(TextViewTest, SidewaysScrolledTextIsDrawnWhereTheCaretIs)
{
	BRect textRect(2, 2, 100, 40);
	Build("", textRect, BRect(10, 10, 112, 10 + 3 * kLine + 3));
	Locked([&] { fView->SetWordWrap(false); });
	test::Click(fView, BPoint(5, 5));
	// Letters at both ends of a line wider than the view, spaces between:
	// with the caret at the end only the last letters are in sight, at the
	// right; at the start only the first, at the left.
	test::Type(fWindow, ("MMMM" + std::string(40, ' ') + "MMMM").c_str());
	test::WaitUntilIdle(fWindow);
	auto darkIn = [&](float left, float right) {
		int dark = 0;
		for (float x = left; x <= right; x++) {
			for (float y = textRect.top; y < textRect.top + kLine; y++)
				dark += Pixel(BPoint(x, y)).red < 128;
		}
		return dark;
	};
	EXPECT_GT(darkIn(60, 99), 20) << "the last letters at the right";
	EXPECT_EQ(0, darkIn(4, 50)) << "the first letters out of sight";
	test::Key(fWindow, B_HOME);
	EXPECT_GT(darkIn(4, 50), 20) << "the first letters at the left";
	EXPECT_EQ(0, darkIn(60, 99)) << "the last letters out of sight";
}

// #pragma mark - pixels

TEST_F(TextViewTest, CaretAndSelectionAreDrawnWhileFocused)
{
	Build("mmmm");
	test::Click(fView, At(4));
	float caretX = std::floor(BoundaryX(4));
	float middle = kTextRect.top + kLine / 2;
	EXPECT_EQ(make_color(0, 0, 0), Pixel(BPoint(caretX, middle)));

	// The whole line selected: the bottom row of the line (below the
	// letters, which have no descenders) is the selection colour.
	test::Key(fWindow, 'a', B_COMMAND_KEY);
	BPoint below(std::floor(BoundaryX(2)), kTextRect.top + kLine - 1);
	rgb_color selected = Pixel(below);
	EXPECT_NE(make_color(255, 255, 255), selected);
	EXPECT_EQ(make_color(255, 255, 255), Pixel(BPoint(caretX + 3, middle)));

	// Without the focus neither is drawn.
	Locked([&] { fOther->MakeFocus(true); });
	test::WaitUntilIdle(fWindow);
	EXPECT_EQ(make_color(255, 255, 255), Pixel(below));
}

TEST_F(TextViewTest, NotSelectableViewShowsNoCaret)
{
	Build("mmmm");
	Locked([&] {
		fView->MakeSelectable(false);
		fView->Select(4, 4);
		fView->MakeFocus(true);
	});
	test::WaitUntilIdle(fWindow);
	float caretX = std::floor(BoundaryX(4));
	EXPECT_EQ(make_color(255, 255, 255),
		Pixel(BPoint(caretX, kTextRect.top + kLine / 2)));
}

}  // namespace
