// Menu fields and their pop-ups on the offscreen display: opening by click
// and by key, choosing by click, by press-drag-release and by keys, what
// reaches the window, the field following the marked item, closing without
// a choice, and a field that goes while its menu is open.
#include "RecordingWindow.h"

#include <Autolock.h>
#include <ControlLook.h>
#include <InputBuilder.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuFieldAccess.h>
#include <MenuItem.h>
#include <MenuWindow.h>
#include <Message.h>
#include <OffscreenDisplay.h>
#include <PopUpMenu.h>
#include <TestKit.h>
#include <Window.h>
#include <WindowAccess.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using bekit::MenuFieldAccess;
using bekit::WindowAccess;

namespace test = bekit::test;
using bekit::MenuWindow;

namespace {

// The two kinds of menu the program builds: commands that keep the menu's
// name, and a radio-mode choice of values without messages.
BPopUpMenu*
CommandMenu()
{
	auto* menu = new BPopUpMenu("Add Included", false, false);
	menu->AddItem(new BMenuItem("Add All Apps", new BMessage('aial')));
	menu->AddItem(new BMenuItem("BeAIM", new BMessage('aiba')));
	menu->AddItem(new BMenuItem("GimICQ", new BMessage('aigi')));
	menu->AddItem(new BMenuItem("ICBM", new BMessage('aiic')));
	return menu;
}

BPopUpMenu*
TypeMenu()
{
	auto* menu = new BPopUpMenu("Data Type");
	for (const char* label : {"Bool", "Int8", "Int16", "Int32", "Int64",
			"Float", "Double", "String"})
		menu->AddItem(new BMenuItem(label, nullptr));
	menu->ItemAt(0)->SetMarked(true);
	return menu;
}

class MenuPopUp : public testing::Test {
public:
	void SetUp() override
	{
		test::UseOffscreen();
		fWindow = new RecordingWindow(BRect(100, 100, 420, 300), "menus",
			B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	}

	void TearDown() override
	{
		if (fWindow->Lock())
			fWindow->Quit();
		// No pop-up outlives its test.
		EXPECT_TRUE(MenuWindow::WaitUntil(false));
	}

	// Adds a field (the window's own child) and shows the window. The frame
	// may be far wider than the window, as the program's "Items" field is.
	BMenuField* AddField(BMenu* menu, const char* label = nullptr,
		float width = 200)
	{
		auto* field = new BMenuField(BRect(10, 10, 10 + width, 20), "field",
			label, menu);
		fWindow->AddChild(field);
		test::ShowAndWait(fWindow);
		return field;
	}

	BPoint ControlPoint(BMenuField* field)
	{
		BAutolock guard(fWindow);
		BRect control = MenuFieldAccess::ControlFrame(*field);
		return BPoint(control.left + 8, (control.top + control.bottom) / 2);
	}

	void ClickField(BMenuField* field)
	{
		test::Click(field, ControlPoint(field));
	}

	// The one open pop-up, after it has drawn.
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

	BPoint EntryCentre(MenuWindow* popUp, int32 index)
	{
		BAutolock guard(popUp);
		BRect frame = popUp->ItemFrame(index);
		return BPoint((frame.left + frame.right) / 2,
			(frame.top + frame.bottom) / 2);
	}

	// Clicks an entry; the pop-up closes and is deleted on its own thread,
	// so only the field's window is waited on.
	void ClickEntry(MenuWindow* popUp, int32 index)
	{
		BView* items = popUp->ChildAt(0);
		BPoint where = EntryCentre(popUp, index);
		test::MouseDown(items, where);
		test::MouseUp(items, where);
		WaitUntilClosed();
	}

	void WaitUntilClosed()
	{
		ASSERT_TRUE(MenuWindow::WaitUntil(false));
		// The pop-up's report is queued before it counts as closed.
		ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	}

	std::string Shown(BMenuField* field)
	{
		BAutolock guard(fWindow);
		return field->MenuItem()->Label();
	}

	int32 Marked(BMenuField* field)
	{
		BAutolock guard(fWindow);
		return field->Menu()->FindMarkedIndex();
	}

	RecordingWindow* fWindow = nullptr;
};

TEST_F(MenuPopUp, OpensUnderTheFieldAsWideAsTheControl)
{
	BMenuField* field = AddField(TypeMenu(), "Data Type:");
	ClickField(field);
	MenuWindow* popUp = OpenPopUp();
	ASSERT_NE(popUp, nullptr);
	BRect control;
	BPoint below;
	{
		BAutolock guard(fWindow);
		EXPECT_TRUE(MenuFieldAccess::IsMenuOpen(*field));
		control = MenuFieldAccess::ControlFrame(*field);
		below = field->ConvertToScreen(BPoint(control.left, control.bottom + 1));
	}
	{
		BAutolock guard(popUp);
		EXPECT_EQ(popUp->Frame().LeftTop(), below);
		EXPECT_GE(popUp->Frame().Width(), control.Width());
		EXPECT_EQ(popUp->CountEntries(), 8);
		EXPECT_EQ(popUp->Highlighted(), 0);  // the marked item
	}
	test::Key(fWindow, B_ESCAPE);
	WaitUntilClosed();
}

// How an entry is chosen with the mouse.
enum class Gesture { kClickThenClick, kPressDragRelease };

void PrintTo(Gesture value, std::ostream* out)
{
	*out << (value == Gesture::kClickThenClick ? "ClickThenClick"
		: "PressDragRelease");
}

class MenuMouseChoice : public MenuPopUp,
	public testing::WithParamInterface<Gesture> {
protected:
	MenuWindow* OpenWith(BMenuField* field)
	{
		fField = field;
		if (GetParam() == Gesture::kClickThenClick)
			ClickField(field);
		else {
			test::MouseDown(field, ControlPoint(field));
			test::WaitUntilIdle(fWindow);
		}
		return OpenPopUp();
	}

	void Choose(MenuWindow* popUp, int32 index)
	{
		if (GetParam() == Gesture::kClickThenClick) {
			ClickEntry(popUp, index);
			return;
		}
		// The press began in the field, so the screen keeps sending the
		// pointer's events to the field's window: the pointer moves over
		// the pop-up with the button held and is released on the entry,
		// and the display hands both to the pop-up.
		BPoint screen;
		{
			BAutolock guard(popUp);
			screen = popUp->ChildAt(0)->ConvertToScreen(
				EntryCentre(popUp, index));
		}
		BPoint where;
		{
			BAutolock guard(fWindow);
			where = fField->ConvertFromScreen(screen);
		}
		test::MouseMove(fField, where, B_PRIMARY_MOUSE_BUTTON);
		test::WaitUntilIdle(fWindow);
		test::WaitUntilIdle(popUp);
		{
			BAutolock guard(popUp);
			EXPECT_EQ(popUp->Highlighted(), index);
		}
		test::MouseUp(fField, where);
		WaitUntilClosed();
	}

	BMenuField* fField = nullptr;
};

TEST_P(MenuMouseChoice, ACommandReachesTheWindowAndTheNameStays)
{
	BMenuField* field = AddField(CommandMenu(), nullptr, 600);
	EXPECT_EQ(Shown(field), "Add Included");
	MenuWindow* popUp = OpenWith(field);
	ASSERT_NE(popUp, nullptr);
	Choose(popUp, 1);

	std::vector<BMessage> received = fWindow->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, static_cast<uint32>('aiba'));
	EXPECT_EQ(received[0].GetInt32("index", -1), 1);
	int64 source = 0;
	EXPECT_EQ(received[0].FindInt64("be:source", &source), B_OK);
	{
		BAutolock guard(fWindow);
		EXPECT_EQ(source, static_cast<int64>(reinterpret_cast<intptr_t>(
			field->Menu()->ItemAt(1))));
	}
	EXPECT_EQ(Shown(field), "Add Included");
	EXPECT_EQ(Marked(field), -1);
	BAutolock guard(fWindow);
	EXPECT_FALSE(MenuFieldAccess::IsMenuOpen(*field));
	// The window knows the button is up again (the pop-up took the
	// release): the field no longer has the mouse.
	EXPECT_EQ(WindowAccess::MouseTrackingView(*fWindow), nullptr);
}

TEST_P(MenuMouseChoice, ARadioChoiceMovesTheMarkAndSendsNothing)
{
	BMenuField* field = AddField(TypeMenu(), "Data Type:");
	EXPECT_EQ(Shown(field), "Bool");
	MenuWindow* popUp = OpenWith(field);
	ASSERT_NE(popUp, nullptr);
	Choose(popUp, 3);

	EXPECT_EQ(Shown(field), "Int32");
	EXPECT_EQ(Marked(field), 3);
	{
		BAutolock guard(fWindow);
		for (int32 i = 0; i < field->Menu()->CountItems(); i++)
			EXPECT_EQ(field->Menu()->ItemAt(i)->IsMarked(), i == 3) << i;
	}
	EXPECT_TRUE(fWindow->Received().empty());
}

INSTANTIATE_TEST_SUITE_P(Gestures, MenuMouseChoice,
	testing::Values(Gesture::kClickThenClick, Gesture::kPressDragRelease),
	[](const testing::TestParamInfo<Gesture>& info) {
		return info.param == Gesture::kClickThenClick
			? "ClickThenClick" : "PressDragRelease";
	});

TEST_F(MenuPopUp, DisabledEntriesAndSeparatorsAreNotChosen)
{
	BPopUpMenu* menu = CommandMenu();
	menu->ItemAt(1)->SetEnabled(false);
	menu->AddItem(new BSeparatorItem(), 2);
	BMenuField* field = AddField(menu);
	ClickField(field);
	MenuWindow* popUp = OpenPopUp();
	ASSERT_NE(popUp, nullptr);
	for (int32 index : {1, 2}) {
		BView* items = popUp->ChildAt(0);
		BPoint where = EntryCentre(popUp, index);
		test::MouseDown(items, where);
		test::MouseUp(items, where);
		test::WaitUntilIdle(popUp);
		EXPECT_TRUE(MenuWindow::IsOpen()) << index;
	}
	ClickEntry(popUp, 3);  // "GimICQ", after the separator
	std::vector<BMessage> received = fWindow->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, static_cast<uint32>('aigi'));
}

TEST_F(MenuPopUp, ChoosingByKeys)
{
	struct Case {
		const char* name;
		std::vector<char> keys;  // after the key that opens the menu
		uint32 sent;             // 0: nothing
	};
	const Case cases[] = {
		{"down, enter", {B_DOWN_ARROW, B_RETURN}, 'aiba'},
		{"down twice, up, enter",
			{B_DOWN_ARROW, B_DOWN_ARROW, B_UP_ARROW, B_RETURN}, 'aiba'},
		{"end, space", {B_END, B_SPACE}, 'aiic'},
		{"past the end", {B_END, B_DOWN_ARROW, B_RETURN}, 'aiic'},
		{"home, enter", {B_DOWN_ARROW, B_HOME, B_RETURN}, 'aial'},
		{"escape", {B_DOWN_ARROW, B_ESCAPE}, 0},
	};
	BMenuField* field = AddField(CommandMenu());
	{
		BAutolock guard(fWindow);
		field->MakeFocus(true);
	}
	size_t expected = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		test::Key(fWindow, B_SPACE);
		ASSERT_NE(OpenPopUp(), nullptr);
		for (char key : c.keys)
			test::Key(fWindow, key);
		WaitUntilClosed();
		std::vector<BMessage> received = fWindow->Received();
		if (c.sent != 0)
			expected++;
		ASSERT_EQ(received.size(), expected);
		if (c.sent != 0) {
			EXPECT_EQ(received.back().what, c.sent);
		}
	}
	EXPECT_EQ(Shown(field), "Add Included");
}

TEST_F(MenuPopUp, KeysMoveTheRadioMark)
{
	BMenuField* field = AddField(TypeMenu(), "Data Type:");
	{
		BAutolock guard(fWindow);
		field->MakeFocus(true);
	}
	test::Key(fWindow, B_RETURN);
	ASSERT_NE(OpenPopUp(), nullptr);
	for (char key : {B_DOWN_ARROW, B_DOWN_ARROW, B_DOWN_ARROW, B_RETURN})
		test::Key(fWindow, key);
	WaitUntilClosed();
	EXPECT_EQ(Shown(field), "Int32");
	EXPECT_EQ(Marked(field), 3);
	EXPECT_TRUE(fWindow->Received().empty());
}

TEST_F(MenuPopUp, ClosesWithoutAChoice)
{
	struct Case {
		const char* name;
		void (*close)(MenuPopUp* self, BMenuField* field, MenuWindow* popUp);
	};
	const Case cases[] = {
		{"escape", [](MenuPopUp* self, BMenuField*, MenuWindow*) {
			test::Key(self->fWindow, B_ESCAPE);
		}},
		{"a click elsewhere in the window",
			[](MenuPopUp* self, BMenuField*, MenuWindow*) {
			test::ClickAt(self->fWindow, BPoint(300, 180));
		}},
		{"a click on the field again",
			[](MenuPopUp* self, BMenuField* field, MenuWindow*) {
			self->ClickField(field);
		}},
		{"a press outside the pop-up's own area",
			[](MenuPopUp*, BMenuField*, MenuWindow* popUp) {
			test::MouseDown(popUp->ChildAt(0), BPoint(-20, -20));
		}},
		{"enter with nothing highlighted",
			[](MenuPopUp* self, BMenuField*, MenuWindow* popUp) {
			test::MouseMove(popUp->ChildAt(0), BPoint(-5, -5));
			test::WaitUntilIdle(popUp);
			test::Key(self->fWindow, B_RETURN);
		}},
	};
	BMenuField* field = AddField(TypeMenu(), "Data Type:");
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ClickField(field);
		MenuWindow* popUp = OpenPopUp();
		ASSERT_NE(popUp, nullptr);
		c.close(this, field, popUp);
		WaitUntilClosed();
		BAutolock guard(fWindow);
		EXPECT_FALSE(MenuFieldAccess::IsMenuOpen(*field));
		EXPECT_EQ(field->Menu()->FindMarkedIndex(), 0);
		// The pop-up took the activation and gave it back.
		EXPECT_TRUE(fWindow->IsActive());
	}
	EXPECT_TRUE(fWindow->Received().empty());
}

// A view that counts the presses that reach it.
class PressCounter : public BView {
public:
	PressCounter() : BView(BRect(0, 0, 99, 99), "presses", B_FOLLOW_NONE, 0) {}
	void MouseDown(BPoint) override { fPresses++; }
	std::atomic<int> fPresses{0};
};

// While a menu is open the press that closes it is the menu's: it reaches
// no window, whether it lands on another of ours or on none.
TEST_F(MenuPopUp, APressOnAnotherWindowOrOnNoneClosesTheMenuAndGoesNoFurther)
{
	BMenuField* field = AddField(TypeMenu(), "Data Type:");
	auto* other = new BWindow(BRect(600, 100, 699, 199), "other",
		B_TITLED_WINDOW, B_NOT_RESIZABLE);
	auto* presses = new PressCounter;
	other->AddChild(presses);
	test::ShowAndWait(other);
	const char* const cases[] = {"another of our windows", "no window of ours"};
	for (const char* where : cases) {
		SCOPED_TRACE(where);
		ClickField(field);
		ASSERT_NE(OpenPopUp(), nullptr);
		if (where == cases[0]) {
			test::Click(presses, BPoint(50, 50));
		} else {
			bekit::OffscreenDisplay::Instance()->InjectOnRoot(
				bekit::InputBuilder::MouseDown(900, 700, B_PRIMARY_MOUSE_BUTTON,
					0, 1));
		}
		WaitUntilClosed();
		ASSERT_TRUE(test::WaitUntilIdle(other));
		EXPECT_EQ(presses->fPresses, 0);
		BAutolock guard(fWindow);
		EXPECT_FALSE(MenuFieldAccess::IsMenuOpen(*field));
		EXPECT_EQ(field->Menu()->FindMarkedIndex(), 0);
	}
	EXPECT_TRUE(fWindow->Received().empty());
	// With no menu open the press is the window's again.
	test::Click(presses, BPoint(50, 50));
	EXPECT_EQ(presses->fPresses, 1);
	if (other->Lock())
		other->Quit();
}

TEST_F(MenuPopUp, ADisabledFieldDoesNotOpen)
{
	BMenuField* field = AddField(CommandMenu());
	{
		BAutolock guard(fWindow);
		field->SetEnabled(false);
		field->MakeFocus(true);
	}
	ClickField(field);
	test::Key(fWindow, B_SPACE);
	test::Key(fWindow, B_RETURN);
	EXPECT_FALSE(MenuWindow::IsOpen());
	{
		BAutolock guard(fWindow);
		EXPECT_FALSE(MenuFieldAccess::IsMenuOpen(*field));
		field->SetEnabled(true);
	}
	ClickField(field);
	EXPECT_NE(OpenPopUp(), nullptr);
	test::Key(fWindow, B_ESCAPE);
	WaitUntilClosed();
}

TEST_F(MenuPopUp, AFieldThatGoesWhileItsMenuIsOpenClosesIt)
{
	BMenuField* field = AddField(CommandMenu());
	ClickField(field);
	ASSERT_NE(OpenPopUp(), nullptr);
	{
		BAutolock guard(fWindow);
		field->RemoveSelf();
		delete field;
	}
	WaitUntilClosed();
	EXPECT_TRUE(fWindow->Received().empty());
}

TEST_F(MenuPopUp, AWindowThatQuitsWhileItsMenuIsOpenClosesIt)
{
	BMenuField* field = AddField(CommandMenu());
	ClickField(field);
	ASSERT_NE(OpenPopUp(), nullptr);
	fWindow->Lock();
	fWindow->Quit();
	EXPECT_TRUE(MenuWindow::WaitUntil(false));
	fWindow = new RecordingWindow(BRect(100, 100, 420, 300), "menus",
			B_NOT_RESIZABLE | B_NOT_ZOOMABLE);  // for TearDown
}

TEST_F(MenuPopUp, GoReturnsTheChosenItemAndDeliversItsMessage)
{
	test::ShowAndWait(fWindow);
	BPopUpMenu menu("Go", false, false);
	menu.AddItem(new BMenuItem("One", new BMessage('one ')));
	menu.AddItem(new BMenuItem("Two", new BMessage('two ')));
	menu.SetTargetForItems(fWindow);

	BMenuItem* chosen = nullptr;
	std::thread caller([&] { chosen = menu.Go(BPoint(150, 150), true); });
	MenuWindow* popUp = OpenPopUp();
	if (popUp != nullptr) {
		BAutolock guard(popUp);
		EXPECT_EQ(popUp->Frame().LeftTop(), BPoint(150, 150));
	}
	if (popUp != nullptr)
		ClickEntry(popUp, 1);
	else
		MenuWindow::CloseAll();
	caller.join();
	ASSERT_NE(popUp, nullptr);
	EXPECT_EQ(chosen, menu.ItemAt(1));
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	std::vector<BMessage> received = fWindow->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, static_cast<uint32>('two '));
}

// #pragma mark - pixels

bool
IsDark(rgb_color color)
{
	return color.red < 100 && color.green < 100 && color.blue < 100;
}

TEST_F(MenuPopUp, DrawsTheMarkAndTheHighlight)
{
	BMenuField* field = AddField(TypeMenu(), "Data Type:");
	ClickField(field);
	MenuWindow* popUp = OpenPopUp();
	ASSERT_NE(popUp, nullptr);

	auto markColumnHasInk = [&](int32 index) {
		BRect frame;
		{
			BAutolock guard(popUp);
			frame = popUp->ItemFrame(index);
		}
		for (float x = frame.left; x < frame.left + 16; x++) {
			for (float y = frame.top; y <= frame.bottom; y++) {
				if (IsDark(test::PixelAt(popUp, BPoint(x, y))))
					return true;
			}
		}
		return false;
	};
	EXPECT_TRUE(markColumnHasInk(0));   // "Bool" is marked
	EXPECT_FALSE(markColumnHasInk(2));

	// The entry under the pointer is highlighted, the others are not: a
	// point left of the mark, in entries 2 and 4.
	auto corner = [&](int32 index) {
		BAutolock guard(popUp);
		BRect frame = popUp->ItemFrame(index);
		return BPoint(frame.left + 1, frame.top + 1);
	};
	rgb_color before = test::PixelAt(popUp, corner(2));
	EXPECT_EQ(test::PixelAt(popUp, corner(4)), before);
	test::MouseMove(popUp->ChildAt(0), EntryCentre(popUp, 2));
	test::WaitUntilIdle(popUp);
	EXPECT_NE(test::PixelAt(popUp, corner(2)), before);
	EXPECT_EQ(test::PixelAt(popUp, corner(4)), before);

	test::Key(fWindow, B_ESCAPE);
	WaitUntilClosed();
}

TEST_F(MenuPopUp, AWideFieldDrawsItsControlAtTheLeftOnly)
{
	// Far wider than the window, as the program's "Items" field.
	BMenuField* field = AddField(CommandMenu(), nullptr, 2000);
	BRect control;
	rgb_color background;
	{
		BAutolock guard(fWindow);
		control = field->ConvertToParent(MenuFieldAccess::ControlFrame(*field));
		background = field->ViewColor();
	}
	EXPECT_LT(control.right, 150);
	float y = (control.top + control.bottom) / 2;
	EXPECT_EQ(test::PixelAt(fWindow, BPoint(control.left, y)),
		bekit::ControlLook::FrameColor());
	EXPECT_EQ(test::PixelAt(fWindow, BPoint(control.right, y)),
		bekit::ControlLook::FrameColor());
	for (float x : {control.right + 1, control.right + 40, 300.0f})
		EXPECT_EQ(test::PixelAt(fWindow, BPoint(x, y)), background) << x;
}

}  // namespace
