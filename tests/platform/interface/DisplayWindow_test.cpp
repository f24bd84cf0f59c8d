// The window on the display: what the display window is told (title, flags,
// frame, size, visibility), the close box, no event after the end, windows
// that never show, no display at all, and the application ending the
// display with its loop.
#include "InterfaceTest.h"

#include <TempEnv.h>

#include <Application.h>
#include <Messenger.h>
#include <DisplayServer.h>
#include <WindowAccess.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using bekit::WindowAccess;

namespace {

using bekit::test::ShowAndWait;
using bekit::test::WaitUntilIdle;

constexpr const char* kChildMode = "BEKIT_INTERFACE_TEST_CHILD";

// The child's side: this test program, started again with kChildMode set
// and neither DISPLAY nor WAYLAND_DISPLAY, runs one scenario before main()
// and ends with its status: "hidden" builds, draws in and quits a window it
// never shows, then reports whether a display server was started; "show"
// shows a window, which must end the program with status 1.
int
run_child(const char* mode)
{
	BWindow* window = new BWindow(BRect(10, 10, 109, 59), "Lonely",
		B_TITLED_WINDOW, 0);
	auto* view = new PaintView(BRect(0, 0, 49, 49), "view", kRed);
	window->AddChild(view);
	if (std::strcmp(mode, "show") == 0) {
		window->Show();
		return 3;  // still here: showing did not end the program
	}
	if (!window->Lock())
		return 4;
	view->Invalidate();
	view->FillRect(view->Bounds());
	view->DrawString("text", BPoint(1, 20));
	window->ResizeTo(80, 40);
	window->SetTitle("still lonely");
	bool measured = view->StringWidth("text") > 0;
	window->Quit();
	if (!measured)
		return 5;
	return bekit::DisplayServer::Running() == nullptr ? 0 : 6;
}

[[maybe_unused]] const bool kRanAsChild = [] {
	const char* mode = std::getenv(kChildMode);
	if (mode == nullptr)
		return false;
	int status = run_child(mode);
	std::fflush(nullptr);
	_exit(status);
}();

struct ChildResult {
	int status = -1;  // exit status, or -1 when it did not exit normally
	std::string errors;
};

// Runs this program as a child in `mode` without a display and collects
// its standard error.
ChildResult
RunChild(const char* mode)
{
	ChildResult result;
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return result;
	pid_t child = fork();
	if (child == 0) {
		dup2(pipeEnds[1], STDERR_FILENO);
		close(pipeEnds[0]);
		close(pipeEnds[1]);
		unsetenv("DISPLAY");
		unsetenv("WAYLAND_DISPLAY");
		setenv(kChildMode, mode, 1);
		execl("/proc/self/exe", "interface_tests", (char*)nullptr);
		_exit(127);
	}
	close(pipeEnds[1]);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	char buffer[512];
	for (;;) {
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - std::chrono::steady_clock::now()).count();
		pollfd fd = {pipeEnds[0], POLLIN, 0};
		if (left <= 0 || poll(&fd, 1, (int)left) <= 0) {
			kill(child, SIGKILL);
			break;
		}
		ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
		if (got <= 0)
			break;
		result.errors.append(buffer, (size_t)got);
	}
	close(pipeEnds[0]);
	int status = 0;
	waitpid(child, &status, 0);
	if (WIFEXITED(status))
		result.status = WEXITSTATUS(status);
	return result;
}

class DisplayWindow : public InterfaceTest {};

// The display window gets the title, the flags, the frame in screen
// coordinates and the size, and follows every later change; the canvas
// follows the bounds.
TEST_F(DisplayWindow, FollowsTheWindow)
{
	BWindow* window = NewWindow(BRect(100, 50, 299, 149), "Shown",
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	EXPECT_EQ(WindowAccess::DisplayWindowId(*window), -1);
	ShowAndWait(window);
	bekit::WindowSnapshot shown = Frame(window);
	EXPECT_EQ(shown.title, "Shown");
	EXPECT_EQ(shown.spec.flags, B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	EXPECT_EQ(shown.spec.type, 1);
	EXPECT_FALSE(shown.spec.modal);
	EXPECT_EQ(shown.frame, (bekit::DisplayRect{100, 50, 200, 100}));
	EXPECT_TRUE(shown.shown);
	EXPECT_TRUE(shown.active);
	EXPECT_EQ(shown.width, 200);
	EXPECT_EQ(shown.height, 100);
	EXPECT_GE(shown.presents, 1);

	Change(window, [&] {
		window->SetTitle("Renamed");
		window->MoveTo(10, 20);
		window->ResizeTo(99, 49);
	});
	bekit::WindowSnapshot changed = Frame(window);
	EXPECT_EQ(changed.title, "Renamed");
	EXPECT_EQ(changed.frame, (bekit::DisplayRect{10, 20, 100, 50}));
	EXPECT_EQ(changed.width, 100);
	EXPECT_EQ(changed.height, 50);
	EXPECT_EQ(Color(changed, 99, 49), kWhite);  // the new area is drawn

	window->Hide();
	ASSERT_TRUE(WaitUntilIdle(window));
	EXPECT_FALSE(Frame(window).shown);
	window->Show();
	ASSERT_TRUE(WaitUntilIdle(window));
	EXPECT_TRUE(Frame(window).shown);
}

// A user's move or resize comes back as a message: the window takes the
// new frame without sending it back.
TEST_F(DisplayWindow, TakesMovesAndResizesFromTheDisplay)
{
	BWindow* window = NewWindow(BRect(100, 50, 299, 149));
	auto* view = new PaintView(BRect(0, 0, 9, 9), "corner", kRed);
	view->SetResizingMode(B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	window->AddChild(view);
	ShowAndWait(window);
	int32 id = WindowAccess::DisplayWindowId(*window);
	BMessage* resized = new BMessage(B_WINDOW_RESIZED);
	resized->AddFloat("width", 249);
	resized->AddFloat("height", 119);
	ASSERT_EQ(bekit::OffscreenDisplay::Instance()->Inject(id, resized), B_OK);
	ASSERT_TRUE(WaitUntilIdle(window));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Frame(), BRect(100, 50, 349, 169));
	EXPECT_EQ(view->Frame(), BRect(50, 20, 59, 29));
	window->Unlock();
	bekit::WindowSnapshot frame = Frame(window);
	EXPECT_EQ(frame.width, 250);
	EXPECT_EQ(frame.height, 120);
	// Not echoed: the display keeps what it reported itself (nothing here).
	EXPECT_EQ(frame.frame, (bekit::DisplayRect{100, 50, 200, 100}));
	EXPECT_EQ(Ink(frame, BRect(0, 0, 249, 119)), BRect(50, 20, 59, 29));
}

// A window that notes each call of its Minimize hook.
class MinimizingWindow : public BWindow {
public:
	MinimizingWindow()
		: BWindow(BRect(100, 50, 299, 149), "Minimizing", B_TITLED_WINDOW, 0) {}

	void Minimize(bool minimize) override
	{
		{
			std::lock_guard<std::mutex> guard(lock);
			calls.push_back(minimize);
		}
		BWindow::Minimize(minimize);
	}

	std::vector<bool> Calls()
	{
		std::lock_guard<std::mutex> guard(lock);
		return calls;
	}

	std::mutex lock;
	std::vector<bool> calls;
};

// Minimize(true) takes the window off the screen and its activation with
// it, Minimize(false) brings both back; a window minimised while hidden is
// minimised when it shows; the user minimising it on the screen, or a
// B_MINIMIZE sent to it, calls the hook once, and the hook's own call of
// the base asks nothing more of the display.
TEST_F(DisplayWindow, MinimizesAndComesBack)
{
	auto* window = new MinimizingWindow;
	Keep(window);
	ShowAndWait(window);
	int32 id = WindowAccess::DisplayWindowId(*window);
	bekit::OffscreenDisplay* display = bekit::OffscreenDisplay::Instance();

	window->Minimize(true);
	ASSERT_TRUE(WaitUntilIdle(window));
	bekit::WindowSnapshot snapshot = Frame(window);
	EXPECT_TRUE(snapshot.minimized);
	EXPECT_FALSE(snapshot.active);
	EXPECT_TRUE(snapshot.shown);
	EXPECT_TRUE(window->IsMinimized());
	EXPECT_FALSE(window->IsHidden());

	window->Minimize(false);
	ASSERT_TRUE(WaitUntilIdle(window));
	snapshot = Frame(window);
	EXPECT_FALSE(snapshot.minimized);
	EXPECT_TRUE(snapshot.active);
	EXPECT_FALSE(window->IsMinimized());
	// Only the program's two calls: the display's notes of them change
	// nothing.
	EXPECT_EQ(window->Calls(), (std::vector<bool>{true, false}));

	// The user minimises it on the screen, then brings it back.
	for (bool minimize : {true, false}) {
		BMessage* told = new BMessage(bekit::kMsgDisplayMinimized);
		told->AddBool("minimize", minimize);
		ASSERT_EQ(display->Inject(id, told), B_OK);
		ASSERT_TRUE(WaitUntilIdle(window));
		EXPECT_EQ(window->IsMinimized(), minimize);
	}
	EXPECT_EQ(window->Calls(), (std::vector<bool>{true, false, true, false}));
	EXPECT_FALSE(Frame(window).minimized);  // the screen did it, not us

	// B_MINIMIZE, as a program or the Deskbar sends it.
	BMessage minimize(B_MINIMIZE);
	minimize.AddBool("minimize", true);
	ASSERT_EQ(BMessenger(window).SendMessage(&minimize), B_OK);
	ASSERT_TRUE(WaitUntilIdle(window));
	EXPECT_TRUE(Frame(window).minimized);

	// Hidden, then shown again: still minimised on the screen.
	window->Hide();
	ASSERT_TRUE(WaitUntilIdle(window));
	window->Show();
	ASSERT_TRUE(WaitUntilIdle(window));
	snapshot = Frame(window);
	EXPECT_TRUE(snapshot.shown);
	EXPECT_TRUE(snapshot.minimized);
	EXPECT_FALSE(snapshot.active);
	EXPECT_TRUE(window->IsMinimized());
}

// The close box asks QuitRequested; a refusal keeps the window, an
// agreement ends it, and its display window goes first: nothing reaches it
// afterwards.
TEST_F(DisplayWindow, CloseBoxAsksQuitRequested)
{
	struct State {
		std::mutex mutex;
		std::condition_variable changed;
		int asked = 0;
		bool destroyed = false;
	} state;
	class Closing : public BWindow {
	public:
		explicit Closing(State& state)
			: BWindow(BRect(0, 0, 99, 99), "closing", B_TITLED_WINDOW, 0),
			  fState(state) {}
		~Closing() override
		{
			std::lock_guard<std::mutex> guard(fState.mutex);
			fState.destroyed = true;
			fState.changed.notify_all();
		}
		bool QuitRequested() override
		{
			std::lock_guard<std::mutex> guard(fState.mutex);
			return ++fState.asked > 1;
		}

	private:
		State& fState;
	};
	auto* window = new Closing(state);
	Keep(window);
	ShowAndWait(window);
	int32 id = WindowAccess::DisplayWindowId(*window);
	bekit::OffscreenDisplay* display = bekit::OffscreenDisplay::Instance();

	ASSERT_EQ(display->Inject(id, new BMessage(B_QUIT_REQUESTED)), B_OK);
	ASSERT_TRUE(WaitUntilIdle(window));
	EXPECT_EQ(state.asked, 1);
	EXPECT_TRUE(Frame(window).shown);

	ASSERT_EQ(display->Inject(id, new BMessage(B_QUIT_REQUESTED)), B_OK);
	std::unique_lock<std::mutex> guard(state.mutex);
	ASSERT_TRUE(state.changed.wait_for(guard, std::chrono::seconds(20),
		[&] { return state.destroyed; }));
	EXPECT_EQ(state.asked, 2);
	guard.unlock();
	EXPECT_EQ(display->Inject(id, new BMessage(B_MOUSE_DOWN)), B_BAD_VALUE);
	bekit::WindowSnapshot gone;
	EXPECT_EQ(display->Snapshot(id, &gone), B_BAD_VALUE);
}

// WaitUntilIdle covers what handling queued to the same window: a chain
// of messages, each changing the picture, is all done and drawn.
TEST_F(DisplayWindow, WaitUntilIdleCoversWhatHandlingQueued)
{
	class Chain : public PaintView {
	public:
		using PaintView::PaintView;
		void MessageReceived(BMessage* message) override
		{
			if (message->what != 'next') {
				PaintView::MessageReceived(message);
				return;
			}
			if (++steps < 5)
				Window()->PostMessage('next', this);
			else
				fill = kBlue;
			Invalidate();
		}
		int steps = 0;
	};
	BWindow* window = NewWindow();
	auto* view = new Chain(BRect(0, 0, 49, 49), "chain", kRed);
	window->AddChild(view);
	ShowAndWait(window);
	ASSERT_EQ(window->PostMessage('next', view), B_OK);
	ASSERT_TRUE(WaitUntilIdle(window));
	EXPECT_EQ(Color(Frame(window), 10, 10), kBlue);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->steps, 5);
	window->Unlock();

	// A window whose thread never ran has nothing to wait for.
	BWindow* never = NewWindow();
	EXPECT_FALSE(WaitUntilIdle(never));
}

// The display server is stopped by itself (as a test's teardown or the
// end of the process does) while a shown window is still there: the
// window closes later without calling the server that went.
TEST_F(DisplayWindow, AWindowOutlivingTheServerDoesNotCallIt)
{
	BWindow* window = NewWindow();
	window->AddChild(new PaintView(BRect(0, 0, 49, 49), "view", kRed));
	ShowAndWait(window);
	ASSERT_GT(WindowAccess::DisplayWindowId(*window), 0);
	ASSERT_TRUE(window->Lock());
	bekit::DisplayServer::Shutdown();
	EXPECT_EQ(bekit::DisplayServer::Running(), nullptr);
	// Closing calls the display no more (a deleted server would be
	// called here).
	window->Quit();
}

// A window that is never shown never starts the display; in a process
// without a display it runs and ends cleanly.
TEST_F(DisplayWindow, NeverShownTouchesNoDisplay)
{
	WindowAccess::ShutdownDisplay();
	ASSERT_EQ(bekit::DisplayServer::Running(), nullptr);
	BWindow* window = NewWindow();
	auto* view = new PaintView(BRect(0, 0, 49, 49), "view", kRed);
	window->AddChild(view);
	ASSERT_TRUE(window->Lock());
	view->Invalidate();
	view->FillRect(view->Bounds());
	window->ResizeTo(50, 50);
	window->MoveTo(5, 5);
	window->UpdateIfNeeded();
	window->Unlock();
	EXPECT_EQ(bekit::DisplayServer::Running(), nullptr);
	EXPECT_EQ(WindowAccess::DisplayWindowId(*window), -1);

	ChildResult child = RunChild("hidden");
	EXPECT_EQ(child.status, 0);
	EXPECT_EQ(child.errors, "");
}

// Showing a window where there is no display ends the program with status
// 1 and a sentence naming the program, the window and the reason.
TEST_F(DisplayWindow, ShowingWithoutADisplayEndsTheProgram)
{
	ChildResult child = RunChild("show");
	EXPECT_EQ(child.status, 1);
	EXPECT_NE(child.errors.find("interface_tests: cannot show window "
		"\"Lonely\": no display"), std::string::npos) << child.errors;
}

// The application's loop ends the display; windows still alive then (they
// end with the application) use it no more, and a later window starts a
// new one.
TEST_F(DisplayWindow, ApplicationEndsTheDisplayWithItsLoop)
{
	TempEnv env;
	BWindow* window = nullptr;
	{
		class App : public BApplication {
		public:
			App() : BApplication("application/x-vnd.bekit-interface-test") {}
			void ReadyToRun() override { Quit(); }
		} app;
		window = new BWindow(BRect(0, 0, 99, 99), "left over",
			B_TITLED_WINDOW, 0);
		auto* view = new PaintView(BRect(0, 0, 49, 49), "view", kRed);
		window->AddChild(view);
		ShowAndWait(window);
		ASSERT_NE(bekit::DisplayServer::Running(), nullptr);
		app.Run();
		EXPECT_EQ(bekit::DisplayServer::Running(), nullptr);
		ASSERT_TRUE(window->Lock());
		view->Invalidate();
		window->ResizeTo(120, 80);
		window->SetTitle("after the end");
		window->UpdateIfNeeded();
		window->Unlock();
		EXPECT_EQ(bekit::DisplayServer::Running(), nullptr);
	}
	BWindow* later = NewWindow();
	ShowAndWait(later);
	EXPECT_NE(bekit::DisplayServer::Running(), nullptr);
	EXPECT_EQ(Frame(later).width, 200);
}

}  // namespace
