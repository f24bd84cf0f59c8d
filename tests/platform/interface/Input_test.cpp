// Input through the display's path: the pressed view keeps the mouse until
// release, local coordinates, transit, keys to the focus, Tab navigation,
// Enter for the default button, the wheel, and views that go away in the
// middle of it.
#include "InterfaceTest.h"

#include <DisplayServer.h>
#include <WindowAccess.h>

using bekit::WindowAccess;

namespace {

using bekit::test::ShowAndWait;
using bekit::test::WaitUntilIdle;
using Log = std::vector<std::string>;

class Input : public InterfaceTest {
protected:
	// Two views side by side: a at (10, 10), b at (100, 10), 50 x 50.
	void TwoViews()
	{
		window = NewWindow();
		a = new InputView(BRect(10, 10, 59, 59), "a");
		b = new InputView(BRect(100, 10, 149, 59), "b");
		window->AddChild(a);
		window->AddChild(b);
		ShowAndWait(window);
	}
	Log TakeLog(InputView* view)
	{
		EXPECT_TRUE(WaitUntilIdle(window));
		if (!window->Lock())
			return {};
		Log log = view->TakeLog();
		window->Unlock();
		return log;
	}

	BWindow* window = nullptr;
	InputView* a = nullptr;
	InputView* b = nullptr;
};

// The view under a press gets every move and the release, in its own
// coordinates, even over another view and outside the window; the other
// view hears nothing until the button is up.
TEST_F(Input, PressKeepsTheMouseUntilRelease)
{
	TwoViews();
	bekit::test::MouseDown(a, BPoint(5, 5));
	bekit::test::MouseMove(b, BPoint(10, 10), B_PRIMARY_MOUSE_BUTTON);
	bekit::test::MouseMove(a, BPoint(-40, 10), B_PRIMARY_MOUSE_BUTTON);
	bekit::test::MouseMove(a, BPoint(20, 20), B_PRIMARY_MOUSE_BUTTON);
	bekit::test::MouseUp(b, BPoint(10, 10));
	EXPECT_EQ(TakeLog(a), (Log{"down 5,5 clicks 1", "moved 100,10 exited",
		"moved -40,10 outside", "moved 20,20 entered", "up 100,10"}));
	EXPECT_EQ(TakeLog(b), Log{});

	// Released: moves go to the view under the pointer again.
	bekit::test::MouseMove(b, BPoint(10, 10));
	bekit::test::MouseMove(b, BPoint(11, 10));
	bekit::test::MouseMove(a, BPoint(1, 1));
	EXPECT_EQ(TakeLog(b), (Log{"moved 10,10 entered", "moved 11,10 inside",
		"moved -89,1 exited"}));
	EXPECT_EQ(TakeLog(a), (Log{"moved 100,10 exited", "moved 1,1 entered"}));
}

// A press lands on the deepest shown view under it, in that view's own
// coordinates (through frames and scroll origins); a hidden child lets the
// press through to its parent.
TEST_F(Input, PressesGetLocalCoordinatesOfTheDeepestView)
{
	window = NewWindow();
	auto* outer = new InputView(BRect(20, 30, 119, 89), "outer");
	auto* middle = new InputView(BRect(5, 7, 54, 46), "middle");
	auto* inner = new InputView(BRect(3, 2, 12, 11), "inner");
	auto* hidden = new InputView(BRect(30, 20, 39, 29), "hidden");
	auto* scrolled = new InputView(BRect(150, 10, 189, 49), "scrolled");
	auto* content = new InputView(BRect(0, 100, 9, 109), "content");
	middle->AddChild(inner);
	middle->AddChild(hidden);
	outer->AddChild(middle);
	scrolled->AddChild(content);
	scrolled->ScrollTo(0, 95);
	window->AddChild(outer);
	window->AddChild(scrolled);
	hidden->Hide();
	ShowAndWait(window);

	struct Case {
		BPoint where;  // in the window
		InputView* view;
		const char* local;
	} cases[] = {
		{BPoint(30, 40), inner, "down 2,1 clicks 1"},
		{BPoint(26, 38), middle, "down 1,1 clicks 1"},
		{BPoint(21, 31), outer, "down 1,1 clicks 1"},
		{BPoint(56, 58), middle, "down 31,21 clicks 1"},  // under the hidden one
		{BPoint(152, 16), content, "down 2,1 clicks 1"},
		{BPoint(152, 12), scrolled, "down 2,97 clicks 1"},
	};
	InputView* all[] = {outer, middle, inner, hidden, scrolled, content};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.view->Name());
		bekit::test::ClickAt(window, c.where);
		for (InputView* view : all) {
			Log log = TakeLog(view);
			if (view == c.view) {
				ASSERT_EQ(log.size(), 2u);
				EXPECT_EQ(log[0], c.local);
			} else {
				EXPECT_EQ(log, Log{}) << view->Name();
			}
		}
	}
	// Nothing under the point: nobody.
	bekit::test::ClickAt(window, BPoint(195, 95));
	for (InputView* view : all)
		EXPECT_EQ(TakeLog(view), Log{});
}

// Keys go to the focus view only, with their bytes and modifiers, one
// B_KEY_DOWN per character however many bytes it has.
TEST_F(Input, KeysGoToTheFocus)
{
	TwoViews();
	Change(window, [&] { b->MakeFocus(); });
	bekit::test::Type(window, "a\xc3\xa9");
	bekit::test::Key(window, B_LEFT_ARROW, B_SHIFT_KEY);
	EXPECT_EQ(TakeLog(b), (Log{"key a modifiers 0", "key up a",
		"key \xc3\xa9 modifiers 0", "key up \xc3\xa9", "key \x1c modifiers 1",
		"key up \x1c"}));
	EXPECT_EQ(TakeLog(a), Log{});
}

// A view losing the focus is told while it still is the focus, so that
// its own MakeFocus(false) sees the change (and can redraw its mark).
TEST_F(Input, LosingTheFocusIsToldBeforeTheFocusMoves)
{
	struct Watcher : BView {
		Watcher() : BView(BRect(0, 0, 9, 9), "watcher", B_FOLLOW_NONE, 0) {}
		void MakeFocus(bool focus) override
		{
			wasFocusWhenTold = IsFocus();
			BView::MakeFocus(focus);
		}
		bool wasFocusWhenTold = false;
	};
	window = NewWindow();
	auto* watcher = new Watcher;
	auto* other = new BView(BRect(20, 0, 29, 9), "other", B_FOLLOW_NONE, 0);
	window->AddChild(watcher);
	window->AddChild(other);
	ASSERT_TRUE(window->Lock());
	watcher->MakeFocus(true);
	other->MakeFocus(true);
	EXPECT_TRUE(watcher->wasFocusWhenTold);
	EXPECT_FALSE(watcher->IsFocus());
	EXPECT_TRUE(other->IsFocus());
	window->Unlock();
}

// Tab and Shift+Tab move the focus through the shown navigable views in
// tree order, wrapping, skipping hidden ones, ones that refuse (as a
// disabled control does) and views inside the focus; a focus that takes
// tabs gets them.
TEST_F(Input, TabMovesTheFocusAmongNavigableViews)
{
	window = NewWindow(BRect(0, 0, 399, 99));
	auto make = [](const char* name, float left, uint32 flags) {
		return new InputView(BRect(left, 0, left + 19, 19), name, flags);
	};
	InputView* first = make("first", 0, B_NAVIGABLE);
	InputView* plain = make("plain", 30, 0);
	InputView* hidden = make("hidden", 60, B_NAVIGABLE);
	InputView* box = new InputView(BRect(90, 0, 189, 49), "box", 0);
	InputView* inBox = make("in box", 0, B_NAVIGABLE);
	InputView* refusing = make("refusing", 30, B_NAVIGABLE);
	InputView* control = make("control", 200, B_NAVIGABLE);
	InputView* editor = make("editor", 0, B_NAVIGABLE);
	InputView* last = make("last", 300, B_NAVIGABLE);
	refusing->navigable = false;
	box->AddChild(inBox);
	box->AddChild(refusing);
	control->ResizeTo(49, 19);
	control->AddChild(editor);  // a text control and its editor: one stop
	for (BView* view : {(BView*)first, (BView*)plain, (BView*)hidden,
			(BView*)box, (BView*)control, (BView*)last})
		window->AddChild(view);
	hidden->Hide();
	ShowAndWait(window);

	struct Step {
		int32 modifiers;
		BView* focus;
	} steps[] = {
		{0, first}, {0, inBox}, {0, control}, {0, last}, {0, first},
		{B_SHIFT_KEY, last}, {B_SHIFT_KEY, control}, {B_SHIFT_KEY, inBox},
		{B_SHIFT_KEY, first}, {B_SHIFT_KEY, last},
	};
	for (const Step& step : steps) {
		bekit::test::Key(window, B_TAB, step.modifiers);
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->CurrentFocus(), step.focus)
			<< (window->CurrentFocus() ? window->CurrentFocus()->Name() : "none")
			<< " instead of " << step.focus->Name();
		window->Unlock();
	}

	// From the editor inside the control, on to the next stop and back to
	// the one before the control.
	Change(window, [&] { editor->MakeFocus(); });
	bekit::test::Key(window, B_TAB);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), last);
	window->Unlock();
	Change(window, [&] { editor->MakeFocus(); });
	bekit::test::Key(window, B_TAB, B_SHIFT_KEY);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), inBox);
	window->Unlock();

	// Tab with Command held, or to a focus that takes tabs, is a key.
	Change(window, [&] {
		last->MakeFocus();
		last->takesTab = true;
	});
	bekit::test::Key(window, B_TAB);
	bekit::test::Key(window, B_TAB, B_COMMAND_KEY);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), last);
	EXPECT_EQ(last->TakeLog(), (Log{"key \t modifiers 0", "key up \t",
		"key \t modifiers 2", "key up \t"}));
	window->Unlock();
}

// B_RETURN that the focus leaves alone (or with no focus) goes to the
// default button as its KeyDown and KeyUp; a focus that takes it keeps it.
TEST_F(Input, EnterPressesTheDefaultButton)
{
	struct Case {
		const char* name;
		bool focus, consumes;
		bool pressed;
	} cases[] = {
		{"no focus", false, false, true},
		{"focus leaves Enter", true, false, true},
		{"focus takes Enter", true, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TwoViews();
		InputView* field = a;
		InputView* button = b;
		Change(window, [&] {
			window->SetDefaultButton(button);
			field->consumesKeys = c.consumes;
			if (c.focus)
				field->MakeFocus();
		});
		bekit::test::Key(window, B_RETURN);
		bekit::test::Key(window, 'x');  // not Enter: never the button's
		EXPECT_EQ(TakeLog(button), c.pressed
			? (Log{"key \n modifiers 0", "key up \n"}) : Log{});
		// The focus saw Enter (and its release, when it kept it), and 'x'.
		EXPECT_EQ(TakeLog(field).size(),
			!c.focus ? 0u : c.pressed ? 3u : 4u);
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->DefaultButton(), button);
		window->Quit();
	}
}

// The wheel goes to the view under the pointer, not to the focus.
TEST_F(Input, WheelGoesToTheViewUnderThePointer)
{
	TwoViews();
	Change(window, [&] { a->MakeFocus(); });
	BMessage* wheel = new BMessage(B_MOUSE_WHEEL_CHANGED);
	wheel->AddFloat("be:wheel_delta_x", 0);
	wheel->AddFloat("be:wheel_delta_y", 3);
	wheel->AddFloat("where_x", 120);
	wheel->AddFloat("where_y", 30);
	wheel->AddInt32("modifiers", 0);
	ASSERT_EQ(bekit::OffscreenDisplay::Instance()->Inject(
		WindowAccess::DisplayWindowId(*window), wheel), B_OK);
	EXPECT_EQ(TakeLog(b), Log{"wheel 3"});
	EXPECT_EQ(TakeLog(a), Log{});
}

// Removing or deleting the view that has the focus, the mouse and the
// default button clears all three; later input finds none of them, also
// when the view deletes itself inside its own MouseDown.
TEST_F(Input, RemovedViewsLeaveNoPointers)
{
	TwoViews();
	Change(window, [&] {
		a->MakeFocus();
		window->SetDefaultButton(a);
	});
	bekit::test::MouseDown(a, BPoint(5, 5));
	ASSERT_TRUE(WaitUntilIdle(window));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(WindowAccess::MouseTrackingView(*window), a);
	EXPECT_TRUE(window->RemoveChild(a));
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	EXPECT_EQ(WindowAccess::MouseTrackingView(*window), nullptr);
	EXPECT_EQ(WindowAccess::LastMouseMovedView(*window), nullptr);
	EXPECT_EQ(window->DefaultButton(), nullptr);
	delete a;
	a = nullptr;
	window->Unlock();
	bekit::test::MouseMove(b, BPoint(1, 1), B_PRIMARY_MOUSE_BUTTON);
	bekit::test::MouseUp(b, BPoint(1, 1));
	bekit::test::Key(window, B_RETURN);
	EXPECT_EQ(TakeLog(b), (Log{"moved 1,1 entered", "up 1,1"}));

	b->onMouseDown = [](InputView* self) { delete self; };
	bekit::test::MouseDown(b, BPoint(5, 5));
	ASSERT_TRUE(WaitUntilIdle(window));
	b = nullptr;
	// b is gone: the rest at the window's point where it was.
	for (uint32 what : {B_MOUSE_MOVED, B_MOUSE_UP}) {
		BMessage* event = new BMessage(what);
		event->AddFloat("where_x", 106);
		event->AddFloat("where_y", 16);
		event->AddInt32("buttons", what == B_MOUSE_UP ? 0 : 1);
		ASSERT_EQ(bekit::OffscreenDisplay::Instance()->Inject(
			WindowAccess::DisplayWindowId(*window), event), B_OK);
	}
	ASSERT_TRUE(WaitUntilIdle(window));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CountChildren(), 0);
	EXPECT_EQ(WindowAccess::MouseTrackingView(*window), nullptr);
	window->Unlock();
}

// Views read the pointer of the last mouse message with GetMouse.
TEST_F(Input, GetMouseGivesTheLastPointer)
{
	TwoViews();
	bekit::test::MouseDown(b, BPoint(7, 8), B_SECONDARY_MOUSE_BUTTON);
	ASSERT_TRUE(WaitUntilIdle(window));
	ASSERT_TRUE(window->Lock());
	BPoint where;
	uint32 buttons;
	a->GetMouse(&where, &buttons);
	EXPECT_EQ(where, BPoint(97, 8));
	EXPECT_EQ(buttons, B_SECONDARY_MOUSE_BUTTON);
	window->Unlock();
}

}  // namespace
