// The BControl and BInvoker basics: where Invoke sends (the window by
// default, a target when one is set), what the message carries, that setters
// never send and invalidate only when they change something.
#include "ControlsTestSupport.h"

#include <Button.h>
#include <CheckBox.h>
#include <Invoker.h>
#include <Looper.h>
#include <RadioButton.h>
#include <StringView.h>
#include <WindowAccess.h>

#include <cstdint>
#include <functional>
#include <string>

using bekit::WindowAccess;

namespace controls_test {
namespace {

constexpr uint32 kPress = 'prss';

// A looper of its own that records what it gets.
class RecordingLooper : public BLooper, public MessageRecord {
public:
	RecordingLooper() : BLooper("recorder") {}
	// Takes down every message and passes none on to BLooper.
	void MessageReceived(BMessage* message) override
	{
		Record(message);
	}
};

// Fixture with one button in a window not yet shown. Its starting state, off, enabled and labelled
// "Press", is what the setter cases below rely on.
class ControlTest : public WindowTest {
public:
	void SetUp() override
	{
		WindowTest::SetUp();
		fButton = new BButton(BRect(20, 20, 120, 30), "button", "Press",
			new BMessage(kPress));
		fWindow->AddChild(fButton);
	}

	BButton* fButton = nullptr;
};

TEST_F(ControlTest, InvokeGoesToTheWindowByDefault)
{
	test::ShowAndWait(fWindow);
	{
		BAutolock guard(fWindow);
		EXPECT_EQ(fButton->Target(), fWindow);
	}
	// Taken before the click, as a lower bound for the time the message carries.
	bigtime_t before = system_time();
	test::Click(fButton);
	std::vector<BMessage> received = fWindow->Received();
	ASSERT_EQ(received.size(), 1u);
	const BMessage& message = received[0];
	EXPECT_EQ(message.what, kPress);
	int64 when = 0, source = 0;
	EXPECT_EQ(message.FindInt64("when", &when), B_OK);
	EXPECT_GE(when, before);
	EXPECT_EQ(message.FindInt64("be:source", &source), B_OK);
	// The source field holds the control's address as an integer.
	EXPECT_EQ(source, (int64)reinterpret_cast<uintptr_t>(fButton));
	// The button is no longer pressed when its message is made, so the value sent is off. The
	// default of -1 would reveal a missing field.
	EXPECT_EQ(message.GetInt32("be:value", -1), B_CONTROL_OFF);
}

TEST_F(ControlTest, InvokeGoesToTheTargetSet)
{
	// On the heap because Quit deletes it. Run starts its thread, without which the message would
	// stay in the queue.
	RecordingLooper* looper = new RecordingLooper();
	looper->Run();
	{
		BAutolock guard(fWindow);
		EXPECT_EQ(fButton->SetTarget(looper), B_OK);
	}
	test::ShowAndWait(fWindow);
	test::Click(fButton);
	ASSERT_TRUE(looper->WaitFor(1));
	EXPECT_EQ(looper->Received()[0].what, kPress);
	// A target replaces the window; it does not get a copy as well.
	EXPECT_TRUE(Commands().empty());
	looper->Lock();
	looper->Quit();
}

TEST_F(ControlTest, InvokeWithoutAMessageOrTargetFails)
{
	BInvoker invoker;
	// With neither a message set nor one passed in, there is nothing to send, and that is reported
	// before the missing target.
	EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);
	invoker.SetMessage(new BMessage('none'));
	EXPECT_EQ(invoker.Command(), (uint32)'none');
	// Now there is a message, so the error is about the target.
	EXPECT_EQ(invoker.Invoke(), B_BAD_PORT_ID);
	// A handler outside any looper cannot be a target.
	BHandler loose;
	EXPECT_EQ(invoker.SetTarget(&loose), B_MISMATCHED_VALUES);
	// The refused target leaves the invoker without a valid one.
	EXPECT_FALSE(invoker.Messenger().IsValid());
}

TEST_F(ControlTest, AMessageGivenToInvokeIsSentInstead)
{
	test::ShowAndWait(fWindow);
	{
		BAutolock guard(fWindow);
		BMessage other('othr');
		EXPECT_EQ(fButton->Invoke(&other), B_OK);
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	// The button's own kPress is not sent along with the message given.
	EXPECT_EQ(Commands(), std::vector<uint32>{'othr'});
}

// Setters of every kind of control: changing sends nothing.
TEST_F(ControlTest, SetValueNeverSends)
{
	auto* radio = new BRadioButton(BRect(20, 50, 120, 60), "r", "Radio",
		new BMessage('radi'));
	auto* check = new BCheckBox(BRect(20, 70, 120, 80), "c", "Check",
		new BMessage('chek'));
	{
		BAutolock guard(fWindow);
		fWindow->AddChild(radio);
		fWindow->AddChild(check);
	}
	test::ShowAndWait(fWindow);
	{
		BAutolock guard(fWindow);
		fButton->SetValue(B_CONTROL_ON);
		fButton->SetValue(B_CONTROL_OFF);
		radio->SetValue(B_CONTROL_ON);
		check->SetValue(B_CONTROL_ON);
		check->SetEnabled(false);
		check->SetLabel("Checked");
	}
	// Gives a message sent by mistake the time to arrive before the record is checked.
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_TRUE(Commands().empty());
	BAutolock guard(fWindow);
	// The values did change, so the silence above is not due to setters that do nothing. The check
	// box also keeps its value when disabled.
	EXPECT_EQ(radio->Value(), B_CONTROL_ON);
	EXPECT_EQ(check->Value(), B_CONTROL_ON);
}

// The pair works on the fixture's button: same must repeat a value it has from SetUp, and change
// must set a different one.
struct SetterCase {
	const char* name;
	// Sets what the control already has, then something new.
	std::function<void(BButton*)> same;
	std::function<void(BButton*)> change;
};

void
PrintTo(const SetterCase& c, std::ostream* os)
{
	*os << c.name;
}

class ControlSetters : public ControlTest,
	public testing::WithParamInterface<SetterCase> {};

TEST_P(ControlSetters, InvalidateOnlyWhenChanged)
{
	test::ShowAndWait(fWindow);
	// Held to the end, so the window's thread cannot draw and clear the dirty area between a
	// setter and the check after it.
	BAutolock guard(fWindow);
	// An update still pending from the showing would make both checks below meaningless.
	ASSERT_FALSE(WindowAccess::NeedsUpdate(*fWindow));
	GetParam().same(fButton);
	EXPECT_FALSE(WindowAccess::NeedsUpdate(*fWindow));
	GetParam().change(fButton);
	ASSERT_TRUE(WindowAccess::NeedsUpdate(*fWindow));
	// One dirty rectangle must contain the whole button. Its frame is in the window's coordinates,
	// as the button is a direct child of the window.
	bool covered = false;
	for (const BRect& dirty : WindowAccess::DirtyRects(*fWindow))
		covered = covered || dirty.Contains(fButton->Frame());
	EXPECT_TRUE(covered);
}

// The first function of each case repeats the state from SetUp: off, "Press" and enabled.
INSTANTIATE_TEST_SUITE_P(Setters, ControlSetters, testing::Values(
	SetterCase{"Value",
		[](BButton* b) { b->SetValue(B_CONTROL_OFF); },
		[](BButton* b) { b->SetValue(B_CONTROL_ON); }},
	SetterCase{"Label",
		[](BButton* b) { b->SetLabel("Press"); },
		[](BButton* b) { b->SetLabel("Pressed"); }},
	SetterCase{"Enabled",
		[](BButton* b) { b->SetEnabled(true); },
		[](BButton* b) { b->SetEnabled(false); }}),
	[](const testing::TestParamInfo<SetterCase>& info) {
		return std::string(info.param.name);
	});

TEST_F(ControlTest, StringViewSetTextInvalidatesOnlyWhenChanged)
{
	auto* view = new BStringView(BRect(20, 50, 200, 63), "sig", "Signature:");
	fWindow->AddChild(view);
	test::ShowAndWait(fWindow);
	// Taken after the window has been shown and drawn, and kept so that no drawing comes between
	// setting the text and looking.
	BAutolock guard(fWindow);
	view->SetText("Signature:");
	EXPECT_FALSE(WindowAccess::NeedsUpdate(*fWindow));
	view->SetText("Signature: application/x-vnd.test");
	EXPECT_TRUE(WindowAccess::NeedsUpdate(*fWindow));
	EXPECT_STREQ(view->Text(), "Signature: application/x-vnd.test");
}

TEST_F(ControlTest, DisabledControlLeavesKeyboardNavigation)
{
	BAutolock guard(fWindow);
	// The flag is tested as a bit, since the button has other flags too.
	EXPECT_NE(fButton->Flags() & B_NAVIGABLE, 0u);
	fButton->SetEnabled(false);
	EXPECT_EQ(fButton->Flags() & B_NAVIGABLE, 0u);
	fButton->SetEnabled(true);
	EXPECT_NE(fButton->Flags() & B_NAVIGABLE, 0u);

	// A control made without B_NAVIGABLE does not gain it.
	auto* plain = new BButton(BRect(20, 50, 120, 60), "plain", "Plain",
		nullptr, B_FOLLOW_NONE, B_WILL_DRAW);
	fWindow->AddChild(plain);
	plain->SetEnabled(false);
	plain->SetEnabled(true);
	// Enabling gives the flag back to a control that had it, as the button above did, but does not
	// hand it to one that was made without it.
	EXPECT_EQ(plain->Flags() & B_NAVIGABLE, 0u);
}

TEST_F(ControlTest, ControlsTakeTheirParentsViewColour)
{
	BView* panel = new BView(BRect(0, 40, 299, 149), "panel", B_FOLLOW_NONE,
		B_WILL_DRAW);
	panel->SetViewColor(200, 210, 220, 0);
	auto* onPanel = new BButton(BRect(10, 10, 90, 20), "b", "On panel",
		nullptr);
	// The children join the panel before the panel joins the window, so the colours checked below
	// must also come out right when a whole tree is attached at once.
	panel->AddChild(onPanel);
	auto* text = new BStringView(BRect(10, 40, 200, 53), "s", "Text");
	panel->AddChild(text);
	BAutolock guard(fWindow);
	fWindow->AddChild(panel);
	// Opaque, whatever the parent's alpha.
	EXPECT_EQ(onPanel->ViewColor(), make_color(200, 210, 220, 255));
	EXPECT_EQ(text->ViewColor(), make_color(200, 210, 220, 255));
	// On the window itself: the panel grey.
	EXPECT_EQ(fButton->ViewColor(), make_color(216, 216, 216, 255));
}

}  // namespace
}  // namespace controls_test
