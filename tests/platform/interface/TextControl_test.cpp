// BTextControl: its height and divider as soon as it is built, text set by
// the program and typed by the user, which messages go out and when, the
// editor's byte limit, focus by click and by Tab, the disabled state, and
// the focus mark on pixels.
#include <ControlLook.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <TestKit.h>
#include <TextControl.h>
#include <TextControlAccess.h>
#include <TextView.h>
#include <Window.h>

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using bekit::TextControlAccess;

namespace test = bekit::test;
using texttest::source_of;
using texttest::sender_of;

namespace {

constexpr uint32 kInvoked = 'tinv';
constexpr uint32 kModified = 'tmod';

// ceil(ascent) + ceil(descent) of be_plain_font: 10 + 3.
float
line_height()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent) + std::ceil(height.descent);
}

// #pragma mark - geometry, before any window

TEST(TextControlGeometry, TakesMinimumHeightAtConstruction)
{
	BTextControl low(BRect(10, 20, 200, 25), "low", "Name:", nullptr, nullptr);
	// Frame, padding and the line: two rings and one pixel of padding above
	// and below the line (a BRect height is pixels - 1).
	float minimum = line_height() + 6 - 1;
	EXPECT_EQ(minimum, low.Frame().Height());
	EXPECT_EQ(BPoint(10, 20), low.Frame().LeftTop());
	EXPECT_EQ(190, low.Frame().Width());

	BTextControl high(BRect(0, 0, 100, 40), "high", "Name:", nullptr, nullptr);
	EXPECT_EQ(40, high.Frame().Height());

	float width, height;
	low.GetPreferredSize(&width, &height);
	EXPECT_EQ(minimum, height);
}

TEST(TextControlGeometry, DividerPlacesTheEditor)
{
	BTextControl control(BRect(0, 0, 200, 10), "name", "Message Name:",
		"text", nullptr);
	EXPECT_EQ(100, control.Divider());  // half the width by default
	float divider = be_plain_font->StringWidth("Message Name:") + 4;
	control.SetDivider(divider);
	EXPECT_EQ(divider, control.Divider());

	BTextView* editor = control.TextView();
	ASSERT_NE(nullptr, editor);
	EXPECT_STREQ("_input_", editor->Name());
	EXPECT_EQ(&control, editor->Parent());
	// The editor lies right of the divider, inside the frame, all the way
	// to the control's right edge.
	EXPECT_GT(editor->Frame().left, divider);
	EXPECT_LT(editor->Frame().left, divider + 4);
	EXPECT_LT(editor->Frame().right, control.Bounds().right);
	EXPECT_GT(editor->Frame().right, control.Bounds().right - 4);
	EXPECT_GE(editor->Frame().Height() + 1, line_height());

	BTextControl unlabelled(BRect(0, 0, 200, 10), "bare", nullptr, "", nullptr);
	EXPECT_EQ(0, unlabelled.Divider());
}

TEST(TextControlGeometry, TextIsSetAndReadBack)
{
	BTextControl control(BRect(0, 0, 200, 10), "name", "Name:", "first",
		nullptr);
	EXPECT_STREQ("first", control.Text());
	control.SetText("sécond");
	EXPECT_STREQ("sécond", control.Text());
	EXPECT_STREQ("sécond", control.TextView()->Text());
	control.SetText(nullptr);
	EXPECT_STREQ("", control.Text());
}

// #pragma mark - in a window

class TextControlTest : public texttest::WindowTest {
protected:
	BTextControl* Build(BMessage* message, const char* label = "Command:")
	{
		fControl = new BTextControl(BRect(10, 10, 210, 20), "control", label,
			"", message, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
		fControl->SetDivider(be_plain_font->StringWidth(label) + 4);
		fWindow->AddChild(fControl);
		fOther = new BTextControl(BRect(10, 40, 210, 50), "other", "Other:", "",
			nullptr, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
		fWindow->AddChild(fOther);
		Show();
		return fControl;
	}

	BTextView* Editor() { return fControl->TextView(); }
	std::string Text()
	{
		return Locked([&] { return std::string(fControl->Text()); });
	}
	BView* Focus()
	{
		return Locked([&] { return fWindow->CurrentFocus(); });
	}
	// The messages from the control that reached the window.
	int CountFromControl(uint32 what)
	{
		test::WaitUntilIdle(fWindow);
		int count = 0;
		for (const BMessage& got : fWindow->TakeWhat(what))
			count += sender_of(got) == source_of(fControl);
		return count;
	}
	// Focuses the editor with a click in its text.
	void ClickEditor() { test::Click(Editor(), BPoint(4, 5)); }

	BTextControl* fControl = nullptr;
	BTextControl* fOther = nullptr;
};

TEST_F(TextControlTest, SendsNothingWithoutAMessage)
{
	Build(nullptr);
	ClickEditor();
	test::Type(fWindow, "abc");
	test::Key(fWindow, B_RETURN);
	test::Key(fWindow, B_TAB);  // the focus leaves after a change
	EXPECT_EQ("abc", Text());
	test::WaitUntilIdle(fWindow);
	for (const BMessage& got : fWindow->Take())
		EXPECT_NE(source_of(fControl), sender_of(got)) << "what " << got.what;
}

TEST_F(TextControlTest, ReturnSendsTheMessage)
{
	Build(new BMessage(kInvoked));
	ClickEditor();
	test::Type(fWindow, "ab");
	EXPECT_EQ(0, CountFromControl(kInvoked));
	test::Key(fWindow, B_RETURN);
	EXPECT_EQ(1, CountFromControl(kInvoked));
	EXPECT_EQ("ab", Text());  // Return is no text here
	// Already sent: leaving now sends nothing more.
	test::Key(fWindow, B_TAB);
	EXPECT_EQ(0, CountFromControl(kInvoked));
}

TEST_F(TextControlTest, LeavingAfterAChangeSendsTheMessage)
{
	Build(new BMessage(kInvoked));
	ClickEditor();
	test::Key(fWindow, B_TAB);  // no change yet
	EXPECT_EQ(0, CountFromControl(kInvoked));
	ClickEditor();
	test::Type(fWindow, "x");
	test::Click(fOther->TextView(), BPoint(4, 5));
	EXPECT_EQ(1, CountFromControl(kInvoked));
}

TEST_F(TextControlTest, DeletingTheFocusedControlSendsNothing)
{
	Build(new BMessage(kInvoked));
	Locked([&] { fControl->SetModificationMessage(new BMessage(kModified)); });
	ClickEditor();
	test::Type(fWindow, "x");
	EXPECT_EQ(1, CountFromControl(kModified));
	int64 source = source_of(fControl);
	// The editor loses the focus on the way out, after a change.
	Locked([&] { delete fControl; });
	fControl = nullptr;
	EXPECT_EQ(nullptr, Focus());
	test::WaitUntilIdle(fWindow);
	for (const BMessage& got : fWindow->Take())
		EXPECT_NE(source, sender_of(got)) << "what " << got.what;
}

TEST_F(TextControlTest, SetTextSendsNothing)
{
	Build(new BMessage(kInvoked));
	Locked([&] {
		fControl->SetModificationMessage(new BMessage(kModified));
		fControl->SetText("set by the program");
	});
	test::WaitUntilIdle(fWindow);
	EXPECT_EQ(0, CountFromControl(kModified));
	EXPECT_EQ(0, CountFromControl(kInvoked));
	EXPECT_EQ("set by the program", Text());
}

TEST_F(TextControlTest, ModificationMessageOnEveryUserEdit)
{
	Build(nullptr);
	Locked([&] { fControl->SetModificationMessage(new BMessage(kModified)); });
	ClickEditor();
	test::Type(fWindow, "abc");
	EXPECT_EQ(3, CountFromControl(kModified));
	test::Key(fWindow, B_BACKSPACE);
	test::Key(fWindow, B_LEFT_ARROW);  // moves, edits nothing
	EXPECT_EQ(1, CountFromControl(kModified));
	test::Key(fWindow, 'a', B_COMMAND_KEY);
	test::Key(fWindow, 'x', B_COMMAND_KEY);
	EXPECT_EQ(1, CountFromControl(kModified));
	EXPECT_EQ("", Text());
	// Without a change, nothing.
	test::Key(fWindow, B_BACKSPACE);
	EXPECT_EQ(0, CountFromControl(kModified));
}

TEST_F(TextControlTest, CommandZUndoesTheLastEditAndTellsTheTarget)
{
	Build(nullptr);
	Locked([&] { fControl->SetModificationMessage(new BMessage(kModified)); });
	Locked([&] { fControl->SetText("keep"); });
	ClickEditor();
	test::Key(fWindow, B_END);
	test::Type(fWindow, " this");
	EXPECT_EQ("keep this", Text());
	CountFromControl(kModified);
	test::Key(fWindow, 'z', B_COMMAND_KEY);
	EXPECT_EQ("keep", Text());
	EXPECT_EQ(1, CountFromControl(kModified));
	test::Key(fWindow, 'z', B_COMMAND_KEY);
	EXPECT_EQ("keep this", Text());
	// SetText is not the user's: nothing to undo after it.
	Locked([&] { fControl->SetText("new"); });
	test::Key(fWindow, 'z', B_COMMAND_KEY);
	EXPECT_EQ("new", Text());
	EXPECT_EQ(1, CountFromControl(kModified));
}

TEST_F(TextControlTest, EditorTakesAtMostMaxBytes)
{
	Build(nullptr, "Message Command:");
	Locked([&] { Editor()->SetMaxBytes(4); });
	ClickEditor();
	test::Type(fWindow, "abcdef");
	EXPECT_EQ("abcd", Text());
	Locked([&] { fControl->SetText("abc"); });
	test::Key(fWindow, B_END);
	test::Type(fWindow, "é");
	EXPECT_EQ("abc", Text());
	test::Key(fWindow, B_BACKSPACE);
	test::Type(fWindow, "é");
	EXPECT_EQ("abé", Text());
}

TEST_F(TextControlTest, EditorFollowsTheControlsWidth)
{
	Build(nullptr, "Label:");
	float before = Locked([&] { return Editor()->TextRect().right; });
	Locked([&] { fControl->ResizeBy(60, 0); });
	EXPECT_EQ(before + 60, Locked([&] { return Editor()->TextRect().right; }));
	EXPECT_EQ(Locked([&] { return Editor()->Bounds().right; }) - 2,
		Locked([&] { return Editor()->TextRect().right; }));

	// Resized before it is in a window, too.
	BTextControl* later = new BTextControl(BRect(10, 70, 110, 80), "later",
		"Later:", "", nullptr);
	later->ResizeBy(50, 0);
	Locked([&] { fWindow->AddChild(later); });
	EXPECT_EQ(Locked([&] { return later->TextView()->Bounds().right; }) - 2,
		Locked([&] { return later->TextView()->TextRect().right; }));
}

TEST_F(TextControlTest, ClickOrTabFocusesTheEditor)
{
	Build(nullptr, "A label:");
	EXPECT_EQ(nullptr, Focus());
	// A click on the label.
	test::Click(fControl, BPoint(3, fControl->Bounds().Height() / 2));
	EXPECT_EQ(Editor(), Focus());
	EXPECT_TRUE(Locked([&] { return Editor()->IsFocus(); }));

	// Tab goes to the other control's editor and back, each a single stop.
	Locked([&] { fOther->SetText("other text"); });
	test::Key(fWindow, B_TAB);
	EXPECT_EQ(fOther->TextView(), Focus());
	// Reached by the keyboard: its text is selected whole.
	EXPECT_EQ(10, Locked([&] {
		int32 start, end;
		fOther->TextView()->GetSelection(&start, &end);
		return end - start;
	}));
	test::Key(fWindow, B_TAB, B_SHIFT_KEY);
	EXPECT_EQ(Editor(), Focus());
	test::Key(fWindow, B_TAB, B_SHIFT_KEY);
	EXPECT_EQ(fOther->TextView(), Focus());

	// MakeFocus on the control hands the focus to its editor.
	Locked([&] { fControl->MakeFocus(true); });
	EXPECT_EQ(Editor(), Focus());
}

TEST_F(TextControlTest, DisabledControlIsReadOnlyAndSkipped)
{
	Build(nullptr);
	Locked([&] {
		fControl->SetText("kept");
		fControl->SetEnabled(false);
	});
	EXPECT_FALSE(Locked([&] { return Editor()->IsEditable(); }));
	test::Click(fOther->TextView(), BPoint(4, 5));
	test::Key(fWindow, B_TAB);
	EXPECT_EQ(fOther->TextView(), Focus());  // the only stop left

	ClickEditor();
	test::Type(fWindow, "x");
	EXPECT_EQ("kept", Text());

	Locked([&] { fControl->SetEnabled(true); });
	EXPECT_TRUE(Locked([&] { return Editor()->IsEditable(); }));
	ClickEditor();
	test::Key(fWindow, B_END);
	test::Type(fWindow, "!");
	EXPECT_EQ("kept!", Text());
}

TEST_F(TextControlTest, FocusMarkAndDisabledLabelOnPixels)
{
	Build(nullptr, "Label:");
	BRect field
		= Locked([&] { return TextControlAccess::FieldFrame(*fControl); });
	// A point of the inner ring, on the left side half-way down.
	BPoint ring(fControl->Frame().left + field.left + 1,
		fControl->Frame().top + std::floor((field.top + field.bottom) / 2));
	rgb_color navigation = bekit::ControlLook::NavigationColor();
	EXPECT_NE(navigation, test::PixelAt(fWindow, ring));
	ClickEditor();
	EXPECT_EQ(navigation, test::PixelAt(fWindow, ring));
	test::Click(fOther->TextView(), BPoint(4, 5));
	EXPECT_NE(navigation, test::PixelAt(fWindow, ring));

	// The label's darkest pixel: black when enabled, lighter disabled.
	auto darkest = [&] {
		int best = 255 * 3;
		float width = be_plain_font->StringWidth("Label:");
		for (float y = fControl->Frame().top; y <= fControl->Frame().bottom; y++) {
			for (float x = fControl->Frame().left;
					x < fControl->Frame().left + width; x++) {
				rgb_color c = test::PixelAt(fWindow, BPoint(x, y));
				best = std::min(best, c.red + c.green + c.blue);
			}
		}
		return best;
	};
	EXPECT_LT(darkest(), 60);
	Locked([&] { fControl->SetEnabled(false); });
	test::WaitUntilIdle(fWindow);
	EXPECT_GT(darkest(), 200);
}

}  // namespace
