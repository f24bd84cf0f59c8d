// A held press on a scroll bar's arrow or trough repeats its step, in a
// window on the offscreen display: it goes on while the pointer stays over
// the part, pauses when it leaves, ends with the release, at the end of
// the range, and in the trough where the thumb reaches the pointer.
//
// The repeat timing is made short for the tests; each waits for the value
// it expects with a watchdog, never for a fixed time.
#include <ScrollBar.h>
#include <ScrollBarAccess.h>
#include <TestKit.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using bekit::ScrollBarAccess;

namespace test = bekit::test;

namespace {

constexpr auto kWatchdog = std::chrono::seconds(10);

// A vertical bar 14 x 100 over 0..1000, small step 10, big step 100,
// proportion 0.1: arrows 0..13 and 86..99, trough between.
class ScrollRepeatTest : public testing::Test {
protected:
	void SetUp() override
	{
		test::UseOffscreen();
		ScrollBarAccess::SetRepeatTiming(1000, 1000);
		fWindow = new BWindow(BRect(100, 100, 299, 199), "repeat",
			B_TITLED_WINDOW, 0);
		fTarget = new BView(BRect(0, 0, 99, 99), "target", B_FOLLOW_NONE, 0);
		fBar = new BScrollBar(BRect(120, 0, 133, 99), "bar", fTarget, 0, 1000,
			B_VERTICAL);
		fBar->SetSteps(10, 100);
		fBar->SetProportion(0.1f);
		fWindow->AddChild(fTarget);
		fWindow->AddChild(fBar);
		test::ShowAndWait(fWindow);
	}
	void TearDown() override
	{
		ScrollBarAccess::SetRepeatTiming(0, 0);
		if (fWindow->Lock())
			fWindow->Quit();
	}

	float Value()
	{
		test::WaitUntilIdle(fWindow);
		fWindow->Lock();
		float value = fBar->Value();
		fWindow->Unlock();
		return value;
	}
	bool Repeating()
	{
		test::WaitUntilIdle(fWindow);
		fWindow->Lock();
		bool repeating = ScrollBarAccess::IsRepeating(*fBar);
		fWindow->Unlock();
		return repeating;
	}
	void SetValue(float value)
	{
		fWindow->Lock();
		fBar->SetValue(value);
		fWindow->Unlock();
	}
	// Waits until `done` holds for the value (false after the watchdog).
	bool WaitForValue(const std::function<bool(float)>& done)
	{
		auto deadline = std::chrono::steady_clock::now() + kWatchdog;
		while (std::chrono::steady_clock::now() < deadline) {
			if (done(Value()))
				return true;
			std::this_thread::yield();
		}
		return done(Value());
	}

	BWindow* fWindow = nullptr;
	BView* fTarget = nullptr;
	BScrollBar* fBar = nullptr;
};

TEST_F(ScrollRepeatTest, HeldArrowRepeatsUntilReleased)
{
	SetValue(500);
	test::MouseDown(fBar, BPoint(6, 95));
	// One step on the press, more while held.
	ASSERT_TRUE(WaitForValue([](float v) { return v >= 550; })) << Value();
	test::MouseUp(fBar, BPoint(6, 95));
	float released = Value();
	EXPECT_FALSE(Repeating());
	EXPECT_EQ(released, Value());
	EXPECT_EQ(0, static_cast<int>(released) % 10) << "whole steps";
	EXPECT_EQ(released, fTarget->Bounds().top) << "the target follows";

	// The other arrow, the other way, down to the start of the range.
	test::MouseDown(fBar, BPoint(6, 4));
	ASSERT_TRUE(WaitForValue([](float v) { return v == 0; })) << Value();
	EXPECT_TRUE(Repeating()) << "still held";
	test::MouseUp(fBar, BPoint(6, 4));
	EXPECT_FALSE(Repeating());
}

TEST_F(ScrollRepeatTest, LeavingTheArrowPausesTheRepeatAndComingBackResumes)
{
	SetValue(100);
	test::MouseDown(fBar, BPoint(6, 95));
	ASSERT_TRUE(WaitForValue([](float v) { return v >= 130; }));
	// Off the arrow, button held: the value stands still until the
	// pointer comes back.
	test::MouseMove(fBar, BPoint(6, 50), B_PRIMARY_MOUSE_BUTTON);
	float paused = Value();
	for (int i = 0; i < 20; i++)
		EXPECT_EQ(paused, Value());
	test::MouseMove(fBar, BPoint(6, 95), B_PRIMARY_MOUSE_BUTTON);
	ASSERT_TRUE(WaitForValue([paused](float v) { return v >= paused + 30; }));
	test::MouseUp(fBar, BPoint(6, 95));
	EXPECT_FALSE(Repeating());
}

TEST_F(ScrollRepeatTest, HeldTroughPagesUntilTheThumbReachesThePointer)
{
	SetValue(0);
	// Low in the trough: the thumb comes down to the pointer and stops
	// there, short of the end of the range.
	test::MouseDown(fBar, BPoint(6, 60));
	ASSERT_TRUE(WaitForValue([this](float) {
		fWindow->Lock();
		bool reached
			= ScrollBarAccess::ThumbFrame(*fBar).Contains(BPoint(6, 60));
		fWindow->Unlock();
		return reached;
	}));
	float stopped = Value();
	EXPECT_GT(stopped, 100);
	EXPECT_LT(stopped, 1000);
	for (int i = 0; i < 20; i++)
		EXPECT_EQ(stopped, Value());
	test::MouseUp(fBar, BPoint(6, 60));
	EXPECT_FALSE(Repeating());
}

TEST_F(ScrollRepeatTest, TheThumbAndAReleaseElsewhereDoNotRepeat)
{
	SetValue(0);
	test::MouseDown(fBar, BPoint(6, 16));  // the thumb
	EXPECT_FALSE(Repeating());
	test::MouseUp(fBar, BPoint(6, 16));

	// A release that went elsewhere shows as a move without buttons.
	test::MouseDown(fBar, BPoint(6, 95));
	EXPECT_TRUE(Repeating());
	test::MouseMove(fBar, BPoint(6, 95), 0);
	EXPECT_FALSE(Repeating());
}

TEST_F(ScrollRepeatTest, RemovingTheBarWhileHeldEndsTheRepeat)
{
	test::MouseDown(fBar, BPoint(6, 95));
	EXPECT_TRUE(Repeating());
	fWindow->Lock();
	fWindow->RemoveChild(fBar);
	EXPECT_FALSE(ScrollBarAccess::IsRepeating(*fBar));
	fWindow->Unlock();
	delete fBar;
	fBar = nullptr;
	EXPECT_TRUE(test::WaitUntilIdle(fWindow));
}

}  // namespace
