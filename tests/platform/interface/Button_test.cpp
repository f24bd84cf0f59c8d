// Buttons operated the way a user does it, on the offscreen display: the
// mouse (pressed while held inside, invoking on release inside only), the
// keyboard (space or Return on the focused button, Return on the default
// button: key down arms, key up fires), and what ends a press without
// invoking (disabling, losing the focus).
#include "ControlsTestSupport.h"

#include <Button.h>
#include <View.h>

#include <ostream>
#include <string>
#include <vector>

namespace controls_test {
namespace {

// Two different commands, so the record shows which of the buttons fired.
constexpr uint32 kFirst = 'frst';
constexpr uint32 kSecond = 'scnd';

// Fixture with two buttons side by side. SetUp does not show the window, so a test can change
// their state first and then call Show.
class ButtonTest : public WindowTest {
public:
	void SetUp() override
	{
		WindowTest::SetUp();
		fButton = new BButton(BRect(20, 20, 120, 30), "first", "First",
			new BMessage(kFirst));
		fOther = new BButton(BRect(150, 20, 250, 30), "second", "Second",
			new BMessage(kSecond));
		fWindow->AddChild(fButton);
		fWindow->AddChild(fOther);
	}

	void Show() { test::ShowAndWait(fWindow); }

	// Input is handled on the window's thread, so the value is read under the window's lock. A
	// test should wait for the window to be idle before asking.
	int32 Value(BButton* button)
	{
		BAutolock guard(fWindow);
		return button->Value();
	}

	// The middle of the button in its own coordinates, taken from its present size. With a Width()
	// of 100 it is at x 50, and Outside, 60 further left, is at x -10.
	BPoint Inside()
	{
		BAutolock guard(fWindow);
		BRect bounds = fButton->Bounds();
		return BPoint(bounds.Width() / 2, bounds.Height() / 2);
	}

	// Left of the button, over the window's own background.
	BPoint Outside() { return Inside() - BPoint(60, 0); }

	BButton* fButton = nullptr;
	BButton* fOther = nullptr;
};

enum class Action { kDown, kMove, kUp };

struct Step {
	Action action;
	bool inside;
	// Checked after every step, so a wrong state in the middle of a gesture is caught even if the
	// end is right.
	bool pressedAfter;
};

struct MouseCase {
	const char* name;
	std::vector<Step> steps;
	bool enabled;
	bool invokes;
};

void
PrintTo(const MouseCase& c, std::ostream* os)
{
	*os << c.name;
}

class ButtonMouse : public ButtonTest,
	public testing::WithParamInterface<MouseCase> {};

TEST_P(ButtonMouse, PressedFollowsThePointerAndReleaseInsideInvokes)
{
	const MouseCase& c = GetParam();
	if (!c.enabled) {
		BAutolock guard(fWindow);
		fButton->SetEnabled(false);
	}
	Show();
	for (const Step& step : c.steps) {
		BPoint where = step.inside ? Inside() : Outside();
		switch (step.action) {
			case Action::kDown:
				test::MouseDown(fButton, where);
				break;
			case Action::kMove:
				// The moves report the primary button as held, which makes them drags and not
				// plain hovering.
				test::MouseMove(fButton, where, B_PRIMARY_MOUSE_BUTTON);
				break;
			case Action::kUp:
				test::MouseUp(fButton, where);
				break;
		}
		// The event is handled on the window's thread; without the wait the value could be read
		// too early.
		ASSERT_TRUE(test::WaitUntilIdle(fWindow));
		EXPECT_EQ(Value(fButton), step.pressedAfter ? B_CONTROL_ON
			: B_CONTROL_OFF);
	}
	// Comparing the whole list also catches a button that fires twice.
	if (c.invokes)
		EXPECT_EQ(Commands(), std::vector<uint32>{kFirst});
	else
		EXPECT_TRUE(Commands().empty());
}

// In PressBeganOutside the pointer enters with the mouse button already down: that must not press
// the button, and the release inside sends nothing. OutAndBackIn differs in having begun inside,
// so coming back presses it again.
INSTANTIATE_TEST_SUITE_P(Gestures, ButtonMouse, testing::Values(
	MouseCase{"ClickInside", {{Action::kDown, true, true},
		{Action::kUp, true, false}}, true, true},
	MouseCase{"ReleasedOutside", {{Action::kDown, true, true},
		{Action::kMove, false, false}, {Action::kUp, false, false}}, true,
		false},
	MouseCase{"OutAndBackIn", {{Action::kDown, true, true},
		{Action::kMove, false, false}, {Action::kMove, true, true},
		{Action::kUp, true, false}}, true, true},
	MouseCase{"PressBeganOutside", {{Action::kDown, false, false},
		{Action::kMove, true, false}, {Action::kUp, true, false}}, true,
		false},
	MouseCase{"Disabled", {{Action::kDown, true, false},
		{Action::kUp, true, false}}, false, false}),
	[](const testing::TestParamInfo<MouseCase>& info) {
		return std::string(info.param.name);
	});

enum class Focus { kNone, kFirst, kSecond };

struct KeyCase {
	const char* name;
	char key;
	Focus focus;
	bool firstIsDefault;
	bool firstEnabled;
	// The complete list of commands expected from both buttons; empty when the key must do
	// nothing.
	std::vector<uint32> sent;
};

void
PrintTo(const KeyCase& c, std::ostream* os)
{
	*os << c.name;
}

class ButtonKeys : public ButtonTest,
	public testing::WithParamInterface<KeyCase> {};

TEST_P(ButtonKeys, KeyUpOfTheArmingKeyFires)
{
	const KeyCase& c = GetParam();
	{
		BAutolock guard(fWindow);
		fButton->SetEnabled(c.firstEnabled);
		if (c.firstIsDefault)
			fButton->MakeDefault(true);
	}
	Show();
	{
		BAutolock guard(fWindow);
		// Being the default is asked for apart from being enabled: DisabledDefault expects a
		// button that is the default and still does not fire.
		EXPECT_EQ(fButton->IsDefault(), c.firstIsDefault);
		if (c.focus == Focus::kFirst)
			fButton->MakeFocus(true);
		else if (c.focus == Focus::kSecond)
			fOther->MakeFocus(true);
	}
	test::Key(fWindow, c.key);
	EXPECT_EQ(Commands(), c.sent);
	EXPECT_EQ(Value(fButton), B_CONTROL_OFF);
	EXPECT_EQ(Value(fOther), B_CONTROL_OFF);
}

// FocusedButtonTakesReturn has the first button as default and the focus on the second: the focus
// wins and just kSecond is sent. SpaceLeavesDefault shows that Space, unlike Return, does not
// reach a default button without the focus.
INSTANTIATE_TEST_SUITE_P(Keys, ButtonKeys, testing::Values(
	KeyCase{"SpaceOnFocus", B_SPACE, Focus::kFirst, false, true, {kFirst}},
	KeyCase{"ReturnOnFocus", B_RETURN, Focus::kFirst, false, true, {kFirst}},
	KeyCase{"OtherKeyOnFocus", 'a', Focus::kFirst, false, true, {}},
	KeyCase{"ReturnPressesDefault", B_RETURN, Focus::kNone, true, true,
		{kFirst}},
	KeyCase{"SpaceLeavesDefault", B_SPACE, Focus::kNone, true, true, {}},
	KeyCase{"FocusedButtonTakesReturn", B_RETURN, Focus::kSecond, true, true,
		{kSecond}},
	KeyCase{"DisabledFocused", B_SPACE, Focus::kFirst, false, false, {}},
	KeyCase{"DisabledDefault", B_RETURN, Focus::kNone, true, false, {}}),
	[](const testing::TestParamInfo<KeyCase>& info) {
		return std::string(info.param.name);
	});

TEST_F(ButtonTest, KeyDownArmsAndRepeatsChangeNothing)
{
	Show();
	// Held for the whole test. The key hooks are called directly, so each state in between can be
	// checked with no other event coming in.
	BAutolock guard(fWindow);
	fButton->MakeFocus(true);
	fButton->KeyDown(" ", 1);
	EXPECT_EQ(fButton->Value(), B_CONTROL_ON);
	fButton->KeyDown(" ", 1);  // auto-repeat
	// The release of a key that did not arm the button must leave it armed.
	fButton->KeyUp("x", 1);    // another key's release
	EXPECT_EQ(fButton->Value(), B_CONTROL_ON);
	fButton->KeyUp(" ", 1);
	EXPECT_EQ(fButton->Value(), B_CONTROL_OFF);
}

TEST_F(ButtonTest, DisablingWhileHeldEndsThePressWithoutInvoking)
{
	Show();
	test::MouseDown(fButton, Inside());
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(Value(fButton), B_CONTROL_ON);
	{
		BAutolock guard(fWindow);
		fButton->SetEnabled(false);
		EXPECT_EQ(fButton->Value(), B_CONTROL_OFF);
		// Enabled again before the release, so what keeps the button from firing is the ended
		// press and not its being disabled.
		fButton->SetEnabled(true);
	}
	test::MouseUp(fButton, Inside());
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_TRUE(Commands().empty());
	EXPECT_EQ(Value(fButton), B_CONTROL_OFF);
}

TEST_F(ButtonTest, LosingTheFocusDisarmsTheKey)
{
	Show();
	{
		BAutolock guard(fWindow);
		fButton->MakeFocus(true);
		fButton->KeyDown(" ", 1);
		EXPECT_EQ(fButton->Value(), B_CONTROL_ON);
		fOther->MakeFocus(true);
		EXPECT_EQ(fButton->Value(), B_CONTROL_OFF);
		// Called on the old button directly, as it no longer has the focus. Its key was disarmed
		// when the focus moved, so this release must send nothing.
		fButton->KeyUp(" ", 1);
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_TRUE(Commands().empty());
}

TEST_F(ButtonTest, OneDefaultButtonPerWindow)
{
	BAutolock guard(fWindow);
	fButton->MakeDefault(true);
	EXPECT_EQ(fWindow->DefaultButton(), fButton);
	fOther->MakeDefault(true);
	EXPECT_EQ(fWindow->DefaultButton(), fOther);
	EXPECT_FALSE(fButton->IsDefault());
	EXPECT_TRUE(fOther->IsDefault());
	// Giving up the default leaves the window without one; the earlier default button does not
	// come back.
	fOther->MakeDefault(false);
	EXPECT_EQ(fWindow->DefaultButton(), nullptr);
}

TEST_F(ButtonTest, DefaultAskedForBeforeAttachingTakesEffectInTheWindow)
{
	BButton* late = new BButton(BRect(20, 60, 120, 70), "late", "Late",
		new BMessage('late'));
	// There is no window to tell yet, so the button has to keep the request itself until it is
	// attached.
	late->MakeDefault(true);
	EXPECT_TRUE(late->IsDefault());
	BAutolock guard(fWindow);
	fWindow->AddChild(late);
	EXPECT_EQ(fWindow->DefaultButton(), late);
	// Removed, the window forgets it.
	fWindow->RemoveChild(late);
	EXPECT_EQ(fWindow->DefaultButton(), nullptr);
	// A removed view belongs to the caller again, so the window will not delete it.
	delete late;
}

}  // namespace
}  // namespace controls_test
