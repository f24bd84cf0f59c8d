// A menu bar as a BeOS program builds one: menus added to a BMenuBar along
// the top of the window, opened by a click on their label, their items'
// messages reaching the window, their shortcuts working from the keyboard;
// and a window whose updates are held back while disabled.
#include "RecordingWindow.h"

#include <Autolock.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <MenuWindow.h>
#include <Message.h>
#include <TestKit.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <atomic>

namespace test = bekit::test;
using bekit::MenuWindow;

namespace {

// These multi-character constants are plain ints, while a message's what is a uint32, so the tests
// cast them before comparing the two with EXPECT_EQ.
enum {
	kNew = 'new_',
	kOpen = 'open',
	kQuit = 'quit',
	kCopy = 'copy',
	kAbout = 'abou',
};

// Builds a bar with two menus, File (index 0) and Edit (index 1), and a plain item, About (index
// 2). The tests refer to labels by these indexes, so reordering the bar breaks them.
class MenuBarTest : public testing::Test {
public:
	void SetUp() override
	{
		test::UseOffscreen();
		fWindow = new RecordingWindow(BRect(100, 100, 420, 300), "menus",
			B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
		// As a BeOS program builds its bar.
		fBar = new BMenuBar(fWindow->Bounds(), "menubar");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("New", new BMessage(kNew), 'N'));
		file->AddItem(new BMenuItem("Open" B_UTF8_ELLIPSIS, new BMessage(kOpen), 'O'));
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Quit", new BMessage(kQuit), 'Q'));
		fBar->AddItem(file);
		BMenu* edit = new BMenu("Edit");
		edit->AddItem(new BMenuItem("Copy", new BMessage(kCopy), 'C'));
		fBar->AddItem(edit);
		fBar->AddItem(new BMenuItem("About", new BMessage(kAbout)));
		// The bar is complete before the window is shown. From the next call on the window runs
		// its own thread, so tests lock it before they touch the bar.
		fWindow->AddChild(fBar);
		test::ShowAndWait(fWindow);
	}

	void TearDown() override
	{
		// Quit has to be called with the window locked, and it deletes the window along with the
		// bar attached to it.
		if (fWindow->Lock())
			fWindow->Quit();
		EXPECT_TRUE(MenuWindow::WaitUntil(false));
	}

	// Gives a point just inside a label, in the bar's coordinates. The lock ends with this method,
	// so a caller's Click runs without it and the window's thread can handle the events.
	BPoint LabelPoint(int32 index)
	{
		BAutolock guard(fWindow);
		BRect frame = fBar->ItemFrame(index);
		return BPoint(frame.left + 6, (frame.top + frame.bottom) / 2);
	}

	// Returns null when no pop-up appears or when there is more than one. The caller checks the
	// result itself, because gtest's ASSERT macros cannot be used in a function that returns a
	// value.
	MenuWindow* OpenPopUp()
	{
		if (!MenuWindow::WaitUntil(true))
			return nullptr;
		std::vector<MenuWindow*> open = MenuWindow::OpenWindows();
		if (open.size() != 1)
			return nullptr;
		test::ShowAndWait(open[0]);
		return open[0];
	}

	// A failed ASSERT in here leaves this method, not the test that called it. The pop-up closes
	// and goes away on its own thread, so popUp must not be used afterwards.
	void ClickEntry(MenuWindow* popUp, int32 index)
	{
		BPoint where;
		{
			BAutolock guard(popUp);
			BRect frame = popUp->ItemFrame(index);
			where = BPoint((frame.left + frame.right) / 2,
				(frame.top + frame.bottom) / 2);
		}
		BView* items = popUp->ChildAt(0);
		test::MouseDown(items, where);
		test::MouseUp(items, where);
		// The order matters: the choice is queued to the bar's window before the pop-up counts as
		// closed, so waiting for that window to be idle next means the message has been handled.
		ASSERT_TRUE(MenuWindow::WaitUntil(false));
		ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	}

	RecordingWindow* fWindow = nullptr;
	BMenuBar* fBar = nullptr;
};

TEST_F(MenuBarTest, SitsAlongTheTopAndIsTheKeyMenuBar)
{
	BAutolock guard(fWindow);
	// Nothing in the fixture names a key menu bar; adding the bar to the window is enough.
	EXPECT_EQ(fWindow->KeyMenuBar(), fBar);
	BRect frame = fBar->Frame();
	EXPECT_EQ(frame.top, 0);
	EXPECT_EQ(frame.Width(), fWindow->Bounds().Width());
	// One line of the font and a little more, not the frame it was given.
	EXPECT_GT(frame.Height(), 10);
	// The bar was given the window's bounds, which are 200 high, so a height under 30 shows that
	// it chose its own.
	EXPECT_LT(frame.Height(), 30);
	EXPECT_EQ(fBar->CountItems(), 3);
	EXPECT_STREQ(fBar->ItemAt(0)->Label(), "File");
	EXPECT_NE(fBar->ItemAt(0)->Submenu(), nullptr);
	EXPECT_EQ(fBar->ItemAt(0)->Submenu()->Supermenu(), fBar);
	EXPECT_EQ(fBar->ItemAt(2)->Submenu(), nullptr);
	// Labels side by side, left to right.
	EXPECT_EQ(fBar->ItemFrame(0).left, 0);
	// Rect edges are inclusive: a label that ends at x = 39 is followed without a gap by one that
	// starts at 40.
	EXPECT_EQ(fBar->ItemFrame(1).left, fBar->ItemFrame(0).right + 1);
	EXPECT_GT(fBar->ItemFrame(2).left, fBar->ItemFrame(1).right);
	EXPECT_FALSE(fBar->ItemFrame(3).IsValid());
}

TEST_F(MenuBarTest, AClickOpensTheMenuBelowItsLabelAndAChoiceReachesTheWindow)
{
	test::Click(fBar, LabelPoint(0));
	MenuWindow* popUp = OpenPopUp();
	ASSERT_NE(popUp, nullptr);
	BPoint below;
	{
		BAutolock guard(fWindow);
		EXPECT_EQ(fBar->OpenIndex(), 0);
		BRect label = fBar->ItemFrame(0);
		below = fBar->ConvertToScreen(BPoint(label.left, label.bottom + 1));
	}
	{
		// The bar's window and the pop-up are locked one after the other, not nested, so neither
		// thread can be left waiting for the other's lock.
		BAutolock guard(popUp);
		EXPECT_EQ(popUp->Frame().LeftTop(), below);
		// New, Open, the separator and Quit: a separator counts as an entry and takes up an index.
		EXPECT_EQ(popUp->CountEntries(), 4);
	}
	ClickEntry(popUp, 1);
	std::vector<BMessage> received = fWindow->TakeWhat(kOpen);
	ASSERT_EQ(received.size(), 1u);
	// The default of -1 makes a message without an "index" field fail here.
	EXPECT_EQ(received[0].GetInt32("index", -1), 1);
	BAutolock guard(fWindow);
	EXPECT_EQ(fBar->OpenIndex(), -1);
}

TEST_F(MenuBarTest, TheOpenLabelClosesItsMenuAndPlainItemsInvoke)
{
	test::Click(fBar, LabelPoint(1));
	ASSERT_NE(OpenPopUp(), nullptr);
	// A second click on the same label closes the menu, and closing it this way sends nothing.
	test::Click(fBar, LabelPoint(1));
	ASSERT_TRUE(MenuWindow::WaitUntil(false));
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_TRUE(fWindow->Take().empty());

	test::Click(fBar, LabelPoint(2));
	EXPECT_EQ(fWindow->TakeWhat(kAbout).size(), 1u);
	EXPECT_FALSE(MenuWindow::IsOpen());

	// A disabled menu opens nothing.
	{
		BAutolock guard(fWindow);
		fBar->ItemAt(0)->SetEnabled(false);
	}
	test::Click(fBar, LabelPoint(0));
	EXPECT_FALSE(MenuWindow::IsOpen());
}

TEST_F(MenuBarTest, ShortcutsOfTheBarsItemsReachTheWindow)
{
	// The key is lower case while the item was given 'O', so letter case does not matter for the
	// match. 'c' then shows that the second menu is searched too.
	test::Key(fWindow, 'o', B_COMMAND_KEY);
	test::Key(fWindow, 'c', B_COMMAND_KEY);
	ASSERT_TRUE(fWindow->WaitFor(2));
	std::vector<BMessage> received = fWindow->Take();
	ASSERT_EQ(received.size(), 2u);
	EXPECT_EQ(received[0].what, uint32(kOpen));
	EXPECT_EQ(received[1].what, uint32(kCopy));
	// A disabled item's shortcut does nothing.
	{
		BAutolock guard(fWindow);
		fBar->ItemAt(0)->Submenu()->ItemAt(0)->SetEnabled(false);
	}
	test::Key(fWindow, 'n', B_COMMAND_KEY);
	EXPECT_TRUE(fWindow->TakeWhat(kNew).empty());
}

// A view that counts its Draw calls.
class CountingView : public BView {
public:
	CountingView(BRect frame) : BView(frame, "counting", B_FOLLOW_NONE,
		B_WILL_DRAW) {}
	void Draw(BRect) override { draws++; }
	// Atomic because Draw runs in the window's thread while the test reads the count from its own
	// without a lock.
	std::atomic<int> draws{0};
};

TEST_F(MenuBarTest, DisabledUpdatesHoldTheDrawingBack)
{
	auto* view = new CountingView(BRect(10, 40, 60, 90));
	{
		BAutolock guard(fWindow);
		fWindow->AddChild(view);
	}
	// The first drawing must be over before the count is taken, or it would be mistaken for the
	// invalidation below.
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	int before = view->draws;
	{
		BAutolock guard(fWindow);
		// The calls nest: after two of them the first EnableUpdates still holds the drawing back,
		// and the second releases the one pending Draw.
		fWindow->DisableUpdates();
		fWindow->DisableUpdates();
		view->Invalidate();
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(view->draws, before);
	{
		BAutolock guard(fWindow);
		fWindow->EnableUpdates();
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(view->draws, before);
	{
		BAutolock guard(fWindow);
		fWindow->EnableUpdates();
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(view->draws, before + 1);
}

// An editor's Undo item sends B_UNDO to its text view, as an "Edit" menu
// does; with undo turned off neither the message nor Command+Z undo.
TEST_F(MenuBarTest, TextViewsUndoByMessageUnlessUndoIsOff)
{
	auto* text = new BTextView(BRect(10, 40, 200, 120), "text",
		BRect(0, 0, 180, 70), B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
	{
		BAutolock guard(fWindow);
		fWindow->AddChild(text);
		text->MakeFocus(true);
		text->SetDoesUndo(true);
		EXPECT_TRUE(text->DoesUndo());
	}
	test::Type(fWindow, "draft");
	// The message goes through the window's queue behind the typed keys. One undo takes back all
	// five letters, so the run of typing is a single step.
	fWindow->PostMessage(B_UNDO, text);
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	{
		BAutolock guard(fWindow);
		EXPECT_STREQ("", text->Text());
		text->SetDoesUndo(false);
		EXPECT_FALSE(text->CanUndo());
	}
	test::Type(fWindow, "kept");
	fWindow->PostMessage(B_UNDO, text);
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	test::Key(fWindow, 'z', B_COMMAND_KEY);
	BAutolock guard(fWindow);
	EXPECT_STREQ("kept", text->Text());
}

// The window's other views keep drawing while a menu of the bar is open.
TEST_F(MenuBarTest, TextStaysDrawnWhileAMenuIsOpen)
{
	auto* text = new BTextView(BRect(10, 40, 200, 120), "text",
		BRect(0, 0, 180, 70), B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
	{
		BAutolock guard(fWindow);
		fWindow->AddChild(text);
		text->SetText("WWWWWWWW WWWWWWWW");
		text->MakeFocus(true);
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	// Counts dark pixels in window coordinates over x 12 to 119 and y 41 to 55, a strip at the top
	// of the text view where its first line is drawn.
	auto dark = [&] {
		int count = 0;
		for (float x = 12; x < 120; x++) {
			for (float y = 41; y < 56; y++) {
				rgb_color c = test::PixelAt(fWindow, BPoint(x, y));
				if (c.red < 100 && c.green < 100 && c.blue < 100)
					count++;
			}
		}
		return count;
	};
	int before = dark();
	// Without this, two blank readings of 0 would pass the comparison below.
	EXPECT_GT(before, 20);
	test::Click(fBar, LabelPoint(0));
	ASSERT_NE(OpenPopUp(), nullptr);
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(before, dark());
	test::Key(fWindow, B_ESCAPE);
	ASSERT_TRUE(MenuWindow::WaitUntil(false));
}

}  // namespace
