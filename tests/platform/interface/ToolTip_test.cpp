// Tooltips: the tip of the view under the pointer (or of its nearest
// ancestor with one) opens after a rest in a window of the display's
// tooltip kind, below the pointer, and closes on leaving, a press, a key,
// the tooltip cleared or the view gone; it takes neither input nor the
// activation.
#include "ControlsTestSupport.h"

#include <InputBuilder.h>
#include <OffscreenDisplay.h>
#include <ToolTipTracker.h>
#include <ToolTipWindow.h>
#include <ViewAccess.h>
#include <WindowAccess.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace controls_test {
namespace {

using bekit::ToolTipTracker;
using bekit::WindowAccess;

// Records the presses that reach it.
class PressView : public BView {
public:
	explicit PressView(BRect frame)
		: BView(frame, "press", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void MouseDown(BPoint) override { presses++; }
	int presses = 0;
};

class ToolTipTest : public WindowTest {
public:
	void SetUp() override
	{
		WindowTest::SetUp();
		// The rest comes when the test says (Rest), not by the clock.
		ToolTipTracker::SetRestDelay(3600LL * 1000000);
		BAutolock guard(fWindow);
		fTipped = new BView(BRect(10, 10, 109, 59), "tipped", B_FOLLOW_NONE,
			B_WILL_DRAW);
		fTipped->SetToolTip("300 is not an Int8");
		fChild = new PressView(BRect(10, 10, 49, 29));
		fTipped->AddChild(fChild);
		fPlain = new BView(BRect(150, 10, 249, 59), "plain", B_FOLLOW_NONE,
			B_WILL_DRAW);
		fWindow->AddChild(fTipped);
		fWindow->AddChild(fPlain);
	}

	void TearDown() override
	{
		ToolTipTracker::SetRestDelay(0);
		WindowTest::TearDown();
	}

	// The pointer rested: the timer's message for the latest move.
	void Rest()
	{
		int32 serial;
		{
			BAutolock guard(fWindow);
			serial = WindowAccess::ToolTips(*fWindow)->Serial();
		}
		BMessage rest(bekit::kMsgToolTipRest);
		rest.AddInt32("serial", serial);
		fWindow->PostMessage(&rest);
		test::WaitUntilIdle(fWindow);
	}

	// The open tip's window, waited until idle (nullptr when none).
	bekit::ToolTipWindow* Tip()
	{
		test::WaitUntilIdle(fWindow);
		BMessenger shown;
		{
			BAutolock guard(fWindow);
			shown = WindowAccess::ToolTips(*fWindow)->Shown();
		}
		BLooper* looper = nullptr;
		shown.Target(&looper);
		auto* tip = dynamic_cast<bekit::ToolTipWindow*>(looper);
		if (tip != nullptr)
			test::WaitUntilIdle(tip);
		return tip;
	}

	std::string TipText()
	{
		bekit::ToolTipWindow* tip = Tip();
		if (tip == nullptr)
			return "(none)";
		BAutolock guard(tip);
		return tip->Text();
	}

	void Move(BView* view, BPoint where)
	{
		test::MouseMove(view, where);
		test::WaitUntilIdle(fWindow);
	}

	BView* fTipped = nullptr;
	PressView* fChild = nullptr;
	BView* fPlain = nullptr;
};

}  // namespace

TEST_F(ToolTipTest, OpensAfterARestBelowThePointerAndTakesNoActivation)
{
	test::ShowAndWait(fWindow);
	Move(fTipped, BPoint(70, 30));
	EXPECT_EQ(Tip(), nullptr) << "not before the pointer rests";
	Rest();
	bekit::ToolTipWindow* tip = Tip();
	ASSERT_NE(tip, nullptr);
	EXPECT_EQ(TipText(), "300 is not an Int8");

	BRect frame;
	BPoint pointer;
	{
		BAutolock guard(fWindow);
		pointer = fTipped->ConvertToScreen(BPoint(70, 30));
	}
	{
		BAutolock guard(tip);
		frame = tip->Frame();
		EXPECT_FALSE(tip->IsHidden());
	}
	EXPECT_EQ(frame.LeftTop(), BPoint(pointer.x, pointer.y + 20));
	EXPECT_EQ(frame, bekit::ToolTipWindow::FrameFor("300 is not an Int8",
		frame.LeftTop()));

	// The window under it keeps the activation, and the display counts the
	// tip as a tooltip, not a pop-up.
	auto* display = bekit::OffscreenDisplay::Instance();
	ASSERT_NE(display, nullptr);
	EXPECT_EQ(display->ActiveWindow(), WindowAccess::DisplayWindowId(*fWindow));
	EXPECT_TRUE(fWindow->IsActive());

	// Input the screen gives the tip's window reaches nobody.
	const int32 tipId = WindowAccess::DisplayWindowId(*tip);
	BMessage* press = new BMessage(B_MOUSE_DOWN);
	press->AddFloat("where_x", 2);
	press->AddFloat("where_y", 2);
	press->AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(display->Inject(tipId, press), B_OK);
	EXPECT_EQ(Tip(), tip) << "the tip saw no press";

	// Moving within the view keeps it open.
	Move(fTipped, BPoint(90, 40));
	EXPECT_EQ(Tip(), tip);
}

// What closes an open tip, and what the next rest then shows.
TEST_F(ToolTipTest, ClosesOnLeavingAPressAKeyAClearedTipOrTheViewGone)
{
	test::ShowAndWait(fWindow);
	struct Case {
		const char* what;
		std::function<void()> close;
		// Whether a new move over the view and a rest open it again.
		bool reopens;
	};
	const Case cases[] = {
		{"the pointer to a view without a tip",
			[&] { Move(fPlain, BPoint(5, 5)); }, false},
		{"the pointer out of the window", [&] {
			BMessage* exited = new BMessage(B_MOUSE_MOVED);
			exited->AddFloat("where_x", -5);
			exited->AddFloat("where_y", -5);
			exited->AddInt32("buttons", 0);
			exited->AddBool("be:exited", true);
			bekit::OffscreenDisplay::Instance()->Inject(
				WindowAccess::DisplayWindowId(*fWindow), exited);
			test::WaitUntilIdle(fWindow);
		}, false},
		{"a press", [&] { test::Click(fTipped, BPoint(70, 30)); }, true},
		{"a key", [&] { test::Key(fWindow, 'a'); }, true},
		{"HideToolTip", [&] {
			BAutolock guard(fWindow);
			fTipped->HideToolTip();
		}, true},
		{"the tip cleared", [&] {
			BAutolock guard(fWindow);
			fTipped->SetToolTip(nullptr);
		}, false},
		{"the window hidden", [&] {
			fWindow->Hide();
			test::WaitUntilIdle(fWindow);
		}, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		{
			BAutolock guard(fWindow);
			fTipped->SetToolTip("300 is not an Int8");
		}
		if (fWindow->IsHidden())
			fWindow->Show();
		Move(fPlain, BPoint(5, 5));
		Move(fTipped, BPoint(70, 30));
		Rest();
		bekit::ToolTipWindow* tip = Tip();
		ASSERT_NE(tip, nullptr);
		BMessenger tipWindow(tip);
		c.close();
		EXPECT_EQ(Tip(), nullptr);
		// A rest that was pending before is stale now.
		Rest();
		if (c.reopens) {
			// Still over the view: a new move and rest open it again.
			Move(fTipped, BPoint(71, 30));
			Rest();
			EXPECT_NE(Tip(), nullptr);
			Move(fPlain, BPoint(5, 5));
		} else {
			EXPECT_EQ(Tip(), nullptr);
		}
	}
}

TEST_F(ToolTipTest, AChildShowsItsParentsTipAndAChangedTextShowsAtOnce)
{
	test::ShowAndWait(fWindow);
	Move(fChild, BPoint(5, 5));
	Rest();
	EXPECT_EQ(TipText(), "300 is not an Int8");
	{
		BAutolock guard(fWindow);
		fTipped->SetToolTip("-129 is not an Int8");
	}
	EXPECT_EQ(TipText(), "-129 is not an Int8");
	bekit::ToolTipWindow* tip = Tip();
	ASSERT_NE(tip, nullptr);
	{
		BAutolock guard(tip);
		EXPECT_EQ(tip->Frame(), bekit::ToolTipWindow::FrameFor(
			"-129 is not an Int8", tip->Frame().LeftTop()));
	}
	// A child with a tip of its own shows that one.
	{
		BAutolock guard(fWindow);
		fChild->SetToolTip("the child's");
	}
	Move(fChild, BPoint(6, 5));
	EXPECT_EQ(Tip(), nullptr) << "another view's tip: the open one closes";
	Rest();
	EXPECT_EQ(TipText(), "the child's");

	// The view leaving the window closes its tip.
	{
		BAutolock guard(fWindow);
		fTipped->RemoveSelf();
	}
	EXPECT_EQ(Tip(), nullptr);
	delete fTipped;
}

// With the real timer: the tip opens once the pointer rested for the
// delay (waited for with a watchdog).
TEST_F(ToolTipTest, TheTimerOpensTheTipAfterTheRest)
{
	ToolTipTracker::SetRestDelay(20000);
	test::ShowAndWait(fWindow);
	Move(fTipped, BPoint(70, 30));
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (Tip() == nullptr && std::chrono::steady_clock::now() < deadline)
		std::this_thread::yield();
	EXPECT_EQ(TipText(), "300 is not an Int8");
}

}  // namespace controls_test
