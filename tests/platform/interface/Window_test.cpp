// BWindow: its attributes, the frame and the messages that change it, Show
// and Hide, and its end in every path, exactly once, with its views.
#include "Printers.h"

#include <AppDefs.h>
#include <DisplayServer.h>
#include <LooperAccess.h>
#include <Message.h>
#include <View.h>
#include <Window.h>
#include <WindowAccess.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using bekit::LooperAccess;
using bekit::WindowAccess;

namespace {

// Outlives the window it records: the tests keep it on their stack and pass it by reference,
// because the window and its views are gone by the time the results are read. The mutex guards the
// counts, which a shown window may change on its own thread. A destroyedOn of -1 means no
// destructor has run yet.
struct Ending {
	std::mutex mutex;
	std::condition_variable changed;
	int destroyed = 0;
	thread_id destroyedOn = -1;
	int viewsDeleted = 0;
	int viewsDetached = 0;
	std::vector<std::string> hooks;

	// Blocks until the window and both of its views are gone. On timeout wait_for returns the
	// predicate's value, so a window that never ends gives false after 20 seconds instead of
	// hanging the run.
	bool WaitDestroyed()
	{
		std::unique_lock<std::mutex> lock(mutex);
		// The views go after the window's own destructor body.
		return changed.wait_for(lock, std::chrono::seconds(20),
			[this] { return destroyed > 0 && viewsDeleted == 2; });
	}
};

class CountedView : public BView {
public:
	CountedView(Ending& ending, BRect frame = BRect(0, 0, 9, 9))
		: BView(frame, "counted", B_FOLLOW_ALL, 0), fEnding(ending) {}
	~CountedView() override
	{
		std::lock_guard<std::mutex> lock(fEnding.mutex);
		fEnding.viewsDeleted++;
		// Notified with the mutex still held. The waiter needs that mutex to see the final count,
		// so it cannot return and let the Ending go out of scope while notify_all is still using
		// it.
		fEnding.changed.notify_all();
	}
	// Counted apart from deletion, so a view deleted without first being detached shows up as a
	// lower viewsDetached.
	void DetachedFromWindow() override
	{
		std::lock_guard<std::mutex> lock(fEnding.mutex);
		fEnding.viewsDetached++;
	}
	void WindowActivated(bool active) override
	{
		fEnding.hooks.push_back(active ? "view active" : "view inactive");
	}

private:
	Ending& fEnding;
};

class CountedWindow : public BWindow {
public:
	// Builds a two-level tree: the outer view fills the window, and a small one sits inside it.
	// Hence CountChildren() gives 1 while two views are expected to be detached and deleted. BRect
	// edges are inclusive coordinates, so the default frame has width 219 - 20 = 199 and height
	// 179 - 30 = 149.
	CountedWindow(Ending& ending, BRect frame = BRect(20, 30, 219, 179))
		:
		BWindow(frame, "counted", B_TITLED_WINDOW, B_NOT_RESIZABLE),
		fEnding(ending)
	{
		auto* outer = new CountedView(ending, Bounds());
		outer->AddChild(new CountedView(ending));
		AddChild(outer);
	}
	// Runs before the BWindow destructor, so the views still exist when destroyed goes up. The
	// thread is noted here because the paths that end a window differ in which thread deletes it.
	~CountedWindow() override
	{
		std::lock_guard<std::mutex> lock(fEnding.mutex);
		fEnding.destroyed++;
		fEnding.destroyedOn = LooperAccess::CurrentThread();
		fEnding.changed.notify_all();
	}

	void FrameMoved(BPoint where) override
	{
		fEnding.hooks.push_back("moved " + std::to_string(int(where.x)) + ","
			+ std::to_string(int(where.y)));
	}
	void FrameResized(float width, float height) override
	{
		fEnding.hooks.push_back("resized " + std::to_string(int(width)) + "x"
			+ std::to_string(int(height)));
	}
	void WindowActivated(bool active) override
	{
		fEnding.hooks.push_back(active ? "active" : "inactive");
	}

private:
	Ending& fEnding;
};

}  // namespace

TEST(Window, Attributes)
{
	Ending ending;
	auto* window = new CountedWindow(ending);
	EXPECT_EQ(window->Frame(), BRect(20, 30, 219, 179));
	// The bounds are the frame moved to the origin: same width and height, left and top at 0.
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 199, 149));
	EXPECT_STREQ(window->Title(), "counted");
	window->SetTitle("renamed");
	EXPECT_STREQ(window->Title(), "renamed");
	EXPECT_EQ(window->Flags(), B_NOT_RESIZABLE);
	EXPECT_EQ(window->Workspaces(), uint32(B_CURRENT_WORKSPACE));
	EXPECT_TRUE(window->IsHidden());
	EXPECT_FALSE(window->IsRunning());
	EXPECT_EQ(window->CountChildren(), 1);
	EXPECT_NE(WindowAccess::TopView(*window), nullptr);
	EXPECT_EQ(window->ChildAt(0)->Frame(), window->Bounds());
	// A window that was never shown has no thread to end, so Quit() deletes it before returning
	// and the count can be checked on the next line. The pointer is dead from here on.
	window->Quit();
	EXPECT_EQ(ending.destroyed, 1);
}

// Checks the mapping in both directions: a type must give its look and feel, and that look and
// feel must give the type back. A pair that belongs to no type reports B_UNTYPED_WINDOW.
TEST(Window, TypesStandForALookAndAFeel)
{
	struct Case {
		window_type type;
		window_look look;
		window_feel feel;
	} cases[] = {
		{B_TITLED_WINDOW, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
		{B_DOCUMENT_WINDOW, B_DOCUMENT_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
		{B_MODAL_WINDOW, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL},
		{B_FLOATING_WINDOW, B_FLOATING_WINDOW_LOOK, B_FLOATING_APP_WINDOW_FEEL},
		{B_BORDERED_WINDOW, B_BORDERED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
	};
	for (const Case& c : cases) {
		// Adds the type's number to a failure message, since the loop runs the same checks for
		// each row.
		SCOPED_TRACE(int(c.type));
		auto* byType = new BWindow(BRect(0, 0, 9, 9), "t", c.type, 0);
		EXPECT_EQ(byType->Look(), c.look);
		EXPECT_EQ(byType->Feel(), c.feel);
		byType->Quit();
		auto* byLook = new BWindow(BRect(0, 0, 9, 9), "t", c.look, c.feel, 0);
		EXPECT_EQ(byLook->Type(), c.type);
		byLook->Quit();
	}
	auto* odd = new BWindow(BRect(0, 0, 9, 9), "t", B_NO_BORDER_WINDOW_LOOK,
		B_FLOATING_ALL_WINDOW_FEEL, 0);
	EXPECT_EQ(odd->Type(), B_UNTYPED_WINDOW);
	odd->Quit();
}

// The window is never shown, so everything runs on the test's thread and each hook has already
// been called when the frame is compared. Calls and display messages must lead to the same frame,
// the same view layout and the same hooks.
TEST(Window, FrameChangesFromCallsAndFromTheDisplay)
{
	Ending ending;
	auto* window = new CountedWindow(ending);
	BView* outer = window->ChildAt(0);
	window->MoveTo(50, 60);
	window->MoveBy(0, 0);      // no change, no hook
	window->ResizeBy(10, 20);
	// Moving to 50,60 keeps the size of 199x149; growing it by 10 and 20 gives right = 50 + 209 =
	// 259 and bottom = 60 + 169 = 229.
	EXPECT_EQ(window->Frame(), BRect(50, 60, 259, 229));
	EXPECT_EQ(outer->Frame(), BRect(0, 0, 209, 169));  // follows all sides
	window->ResizeTo(-5, 10);  // a size below nothing is nothing
	// Each side is limited on its own: the width of -5 becomes 0 while the height of 10 is kept.
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 0, 10));

	// DispatchMessage is called directly, in place of the looper's thread, so the test takes the
	// lock the looper would hold.
	ASSERT_TRUE(window->Lock());
	BMessage moved(B_WINDOW_MOVED);
	moved.AddFloat("where_x", 5);
	moved.AddFloat("where_y", 6);
	window->DispatchMessage(&moved, window);
	BMessage resized(B_WINDOW_RESIZED);
	resized.AddFloat("width", 99);
	resized.AddFloat("height", 49);
	window->DispatchMessage(&resized, window);
	BMessage activated(B_WINDOW_ACTIVATED);
	activated.AddBool("active", true);
	window->DispatchMessage(&activated, window);
	window->DispatchMessage(&activated, window);  // no change
	EXPECT_TRUE(window->IsActive());
	window->Unlock();

	// The two messages combine: origin 5,6 from the first, and 5 + 99 = 104 and 6 + 49 = 55 from
	// the second.
	EXPECT_EQ(window->Frame(), BRect(5, 6, 104, 55));
	EXPECT_EQ(outer->Frame(), BRect(0, 0, 99, 49));
	// The order matters: the window's own hook comes before those of its two views. MoveBy(0, 0)
	// and the repeated activation leave no entry.
	EXPECT_EQ(ending.hooks, (std::vector<std::string>{"moved 50,60",
		"resized 209x169", "resized 0x10", "moved 5,6", "resized 99x49",
		"active", "view active", "view active"}));
	window->Quit();
}

// Each way a window ends destroys it once, with its views detached and
// deleted: never shown (at once, on the caller's thread), shown and quit
// from outside (the caller ends its thread and deletes it), shown and quit
// on its own thread (it deletes itself there).
TEST(Window, EndsOnceWithItsViewsInEveryPath)
{
	// Shown windows go to the offscreen display.
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen());
	enum Path { kNeverShown, kFromOutside, kOwnThread };
	for (Path path : {kNeverShown, kFromOutside, kOwnThread}) {
		SCOPED_TRACE(int(path));
		Ending ending;
		auto* window = new CountedWindow(ending);
		// Taken while the window lives, because afterwards the object can no longer be asked for
		// it.
		int32 token = LooperAccess::Token(*window);
		thread_id windowThread = -1;
		if (path != kNeverShown) {
			window->Show();
			// Also read before the end, to be compared with destroyedOn when the window deletes
			// itself.
			windowThread = window->Thread();
			ASSERT_GT(windowThread, 0);
			EXPECT_TRUE(window->IsRunning());
			EXPECT_FALSE(window->IsHidden());
		}

		switch (path) {
			case kNeverShown:
			case kFromOutside:
				// There is no matching Unlock(): Quit() is called with the lock held and the
				// window does not survive it.
				ASSERT_TRUE(window->Lock());
				ASSERT_TRUE(window->QuitRequested());
				window->Quit();
				break;
			case kOwnThread:
				// Posting just queues the request, and the window ends later on its own thread.
				// The test has to wait, and must not touch the window again.
				ASSERT_EQ(window->PostMessage(B_QUIT_REQUESTED), B_OK);
				ASSERT_TRUE(ending.WaitDestroyed());
				break;
		}

		std::lock_guard<std::mutex> lock(ending.mutex);
		EXPECT_EQ(ending.destroyed, 1);
		EXPECT_EQ(ending.destroyedOn, path == kOwnThread
			? windowThread : LooperAccess::CurrentThread());
		EXPECT_EQ(ending.viewsDetached, 2);
		EXPECT_EQ(ending.viewsDeleted, 2);
		EXPECT_FALSE(LooperAccess::IsAlive(token, window));
	}
}

TEST(Window, ShowAndHideNestAndTheFirstShowStartsTheThread)
{
	// Shown windows go to the offscreen display.
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen());
	Ending ending;
	// A new window counts as hidden once. Hide makes that two, and the two Shows bring it to one
	// and then zero.
	auto* window = new CountedWindow(ending);
	window->Hide();
	window->Show();
	EXPECT_TRUE(window->IsHidden());  // hidden twice, shown once
	EXPECT_TRUE(window->IsRunning());  // but the thread runs from the first Show
	thread_id thread = window->Thread();
	window->Show();
	EXPECT_FALSE(window->IsHidden());
	window->Show();                    // no credit for later Hides
	window->Hide();
	// The surplus Show left the count at zero. Had it gone to -1, this single Hide would have
	// brought it back to zero and the window would still be visible.
	EXPECT_TRUE(window->IsHidden());
	window->Show();
	// Hiding and showing again keeps the thread the first Show started.
	EXPECT_EQ(window->Thread(), thread);
	ASSERT_TRUE(window->Lock());
	window->Quit();
	EXPECT_EQ(ending.destroyed, 1);
}
