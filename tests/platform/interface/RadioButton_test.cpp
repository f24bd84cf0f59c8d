// Radio buttons: the buttons under one parent are one group; the user's
// choice turns the others off and invokes, the program's SetValue turns the
// others off and sends nothing, and groups under different parents do not
// touch each other.
#include "ControlsTestSupport.h"

#include <RadioButton.h>
#include <View.h>

#include <vector>

namespace controls_test {
namespace {

constexpr uint32 kToggle = 'toge';

// Each test gets a fresh window holding two sibling parents: three radios under fBox and one under
// fOtherGroup. Tests act through the test:: helpers or under the window lock, then compare
// Values() and Commands().
class RadioTest : public WindowTest {
public:
	void SetUp() override
	{
		WindowTest::SetUp();
		fBox = new BView(BRect(10, 10, 289, 69), "box", B_FOLLOW_NONE,
			B_WILL_DRAW);
		fOtherGroup = new BView(BRect(10, 80, 289, 139), "other",
			B_FOLLOW_NONE, B_WILL_DRAW);
		const char* labels[] = {"Enabled", "Disabled", "Unknown"};
		float left = 10;
		for (const char* label : labels) {
			auto* radio = new BRadioButton(BRect(left, 15, left + 10, 25),
				label, label, new BMessage(kToggle));
			radio->ResizeToPreferred();
			// The next button starts 10 past the resized right edge, so ResizeToPreferred has to
			// come first; a right edge at 80 puts the next left at 90. Placing by the initial
			// 10-wide frame could make wide labels overlap.
			left = radio->Frame().right + 10;
			fBox->AddChild(radio);
			fRadios.push_back(radio);
		}
		fElsewhere = new BRadioButton(BRect(10, 15, 20, 25), "elsewhere",
			"Elsewhere", new BMessage('else'));
		fElsewhere->ResizeToPreferred();
		fOtherGroup->AddChild(fElsewhere);
		fWindow->AddChild(fBox);
		fWindow->AddChild(fOtherGroup);
		test::ShowAndWait(fWindow);
	}

	std::vector<int32> Values()
	{
		// The window runs in its own thread, so all three values are read under one lock and form
		// a consistent snapshot.
		BAutolock guard(fWindow);
		std::vector<int32> values;
		for (BRadioButton* radio : fRadios)
			values.push_back(radio->Value());
		return values;
	}

	BView* fBox = nullptr;
	BView* fOtherGroup = nullptr;
	std::vector<BRadioButton*> fRadios;
	BRadioButton* fElsewhere = nullptr;
};

TEST_F(RadioTest, UserChoiceTurnsTheOthersOffAndInvokes)
{
	{
		// The block gives the lock back before the click; while it is held the window thread
		// cannot dispatch messages.
		BAutolock guard(fWindow);
		fElsewhere->SetValue(B_CONTROL_ON);
	}
	test::Click(fRadios[0]);
	EXPECT_EQ(Values(), (std::vector<int32>{1, 0, 0}));
	test::Click(fRadios[1]);
	EXPECT_EQ(Values(), (std::vector<int32>{0, 1, 0}));
	EXPECT_EQ(Commands(), (std::vector<uint32>{kToggle, kToggle}));
	std::vector<BMessage> received = fWindow->Received();
	// The default of -1 keeps a missing field apart from a button that reports off, which is 0.
	EXPECT_EQ(received[1].GetInt32("be:value", -1), B_CONTROL_ON);
	// Another parent, another group.
	BAutolock guard(fWindow);
	EXPECT_EQ(fElsewhere->Value(), B_CONTROL_ON);
}

TEST_F(RadioTest, ChoosingTheButtonThatIsOnSendsNothing)
{
	test::Click(fRadios[2]);
	test::Click(fRadios[2]);
	EXPECT_EQ(Values(), (std::vector<int32>{0, 0, 1}));
	EXPECT_EQ(Commands(), std::vector<uint32>{kToggle});
}

TEST_F(RadioTest, ProgrammaticValueTurnsTheOthersOffAndSendsNothing)
{
	{
		BAutolock guard(fWindow);
		fRadios[0]->SetValue(B_CONTROL_ON);
		// The 7 reads back as 1 in Values(), and button 0, turned on just before, goes off.
		fRadios[2]->SetValue(7);  // any value but off is on
	}
	EXPECT_EQ(Values(), (std::vector<int32>{0, 0, 1}));
	{
		BAutolock guard(fWindow);
		fRadios[2]->SetValue(B_CONTROL_OFF);  // off touches nobody
	}
	EXPECT_EQ(Values(), (std::vector<int32>{0, 0, 0}));
	// A message sent by mistake would arrive asynchronously, so the queue has to drain before an
	// empty list proves anything.
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_TRUE(Commands().empty());
}

TEST_F(RadioTest, ReleaseOutsideChoosesNothing)
{
	BPoint inside(4, 4);
	test::MouseDown(fRadios[1], inside);
	// The button stays held while the pointer goes to x = -30, left of the view's own origin, so
	// the release lands outside the radio that was pressed.
	test::MouseMove(fRadios[1], BPoint(-30, 40), B_PRIMARY_MOUSE_BUTTON);
	test::MouseUp(fRadios[1], BPoint(-30, 40));
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(Values(), (std::vector<int32>{0, 0, 0}));
	EXPECT_TRUE(Commands().empty());
}

TEST_F(RadioTest, KeyboardChoosesTheFocusedButton)
{
	{
		BAutolock guard(fWindow);
		fRadios[1]->MakeFocus(true);
	}
	test::Key(fWindow, B_SPACE);
	EXPECT_EQ(Values(), (std::vector<int32>{0, 1, 0}));
	EXPECT_EQ(Commands(), std::vector<uint32>{kToggle});
}

TEST_F(RadioTest, DisabledButtonIgnoresTheUser)
{
	{
		BAutolock guard(fWindow);
		fRadios[0]->SetEnabled(false);
		// Focus is requested so that the space key is aimed at the disabled button; without it the
		// key check could pass merely because nothing had focus.
		fRadios[0]->MakeFocus(true);
	}
	test::Click(fRadios[0]);
	test::Key(fWindow, B_SPACE);
	EXPECT_EQ(Values(), (std::vector<int32>{0, 0, 0}));
	EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace controls_test
