// The SDL display on a private Xvfb server: a window is created, shown and
// presented; clicks and keys that xdotool makes arrive as the kit's
// messages at the right window coordinates. Skipped when Xvfb or xdotool
// is not installed.
#include "PixelTesting.h"
#include "GalleryProcess.h"
#include "XRelay.h"
#include "XServer.h"

#include <TempEnv.h>

#include <AppDefs.h>
#include <DisplayServer.h>
#include <KeyDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace bekit;

namespace {

class WaitingSink : public EventSink {
public:
	void DisplayEvent(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.emplace_back(message);
		fChanged.notify_all();
	}
	// Waits (at most 10 s) for a message that `match` accepts, and removes
	// the messages up to it.
	bool WaitFor(const std::function<bool(const BMessage&)>& match, BMessage* found)
	{
		std::unique_lock<std::mutex> guard(fLock);
		return fChanged.wait_for(guard, std::chrono::seconds(10), [&] {
			for (size_t i = fSeen; i < fMessages.size(); i++) {
				if (match(*fMessages[i])) {
					*found = *fMessages[i];
					fSeen = i + 1;
					return true;
				}
			}
			return false;
		});
	}
	bool Received(uint32 what)
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (const auto& message : fMessages) {
			if (message->what == what)
				return true;
		}
		return false;
	}
	std::vector<std::string> KeyBytesSoFar()
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<std::string> bytes;
		for (const auto& message : fMessages) {
			if (message->what == B_KEY_DOWN)
				bytes.push_back(message->GetString("bytes", "?"));
		}
		return bytes;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<std::unique_ptr<BMessage>> fMessages;
	size_t fSeen = 0;
};

class SdlDisplayTest : public ::testing::Test {
protected:
	void SetUp() override { StartServers(false); }
	// The X server (and a window manager, openbox, when asked), then the
	// SDL display on it.
	void StartServers(bool windowManager)
	{
		if (!xtest::InPath("Xvfb"))
			GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
		if (!xtest::InPath("xdotool"))
			GTEST_SKIP() << "xdotool is not installed (package xdotool)";
		if (windowManager && !xtest::InPath("openbox"))
			GTEST_SKIP() << "openbox is not installed (package openbox)";
		fX.SetScreenSize(800, 600);
		ASSERT_TRUE(fX.Start()) << fX.Error();
		if (windowManager) {
			ASSERT_TRUE(fX.StartWindowManager()) << fX.Error();
		}
		setenv("DISPLAY", fX.Display().c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
		DisplayServer::Shutdown();
		ASSERT_TRUE(DisplayServer::UseOffscreen(false));
		status_t error = B_ERROR;
		fServer = DisplayServer::Get(&error);
		ASSERT_NE(fServer, nullptr) << DisplayServer::StartError();
		ASSERT_STREQ(fServer->Name(), "sdl");
	}
	void TearDown() override { DisplayServer::Shutdown(); }

	// A window titled `title` at `frame`, its events going to `sink`; -1
	// (and the test failed) when it cannot be made.
	int32 Create(EventSink* sink, const char* title, DisplayRect frame,
		uint32 flags = 0, bool popup = false, int32 parent = -1)
	{
		WindowSpec spec;
		spec.title = title;
		spec.frame = frame;
		spec.flags = flags;
		spec.popup = popup;
		spec.parent = parent;
		int32 id = -1;
		EXPECT_EQ(fServer->CreateWindow(spec, sink, &id), B_OK);
		return id;
	}

	// Every command queued before has run once this returns.
	void Barrier()
	{
		std::string ignored;
		fServer->GetClipboardText(&ignored);
	}
	int Xdotool(std::vector<std::string> arguments, std::string* output = nullptr)
	{
		return fX.Xdotool(std::move(arguments), output, 20000);
	}

	xtest::XServer fX;
	DisplayServer* fServer = nullptr;
};

class SdlWindowManagerTest : public SdlDisplayTest {
protected:
	void SetUp() override { StartServers(true); }
};

}  // namespace

TEST_F(SdlDisplayTest, ClicksArriveAtWindowCoordinates)
{
	WaitingSink sink;
	int32 id = Create(&sink, "bekit display test", DisplayRect{50, 60, 200, 120}, kNotResizable);
	ASSERT_GE(id, 0);
	Canvas canvas(200, 120);
	canvas.Fill(argb(kRed));
	ASSERT_EQ(fServer->Present(id, canvas.Data(), 200, 120, canvas.Stride(),
		DisplayRect{0, 0, 200, 120}), B_OK);
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);
	Barrier();

	DisplayRect frame;
	ASSERT_EQ(fServer->WindowFrame(id, &frame), B_OK);
	EXPECT_EQ(frame.width, 200);
	EXPECT_EQ(frame.height, 120);
	ASSERT_EQ(Xdotool({"mousemove", std::to_string(frame.left + 30),
		std::to_string(frame.top + 40), "click", "1"}), 0);

	BMessage down, up;
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) { return m.what == B_MOUSE_DOWN; },
		&down));
	EXPECT_EQ(down.GetInt32("buttons", 0), B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(down.GetInt32("clicks", 0), 1);
	float x = -1, y = -1;
	EXPECT_EQ(down.FindFloat("where_x", &x), B_OK);
	EXPECT_EQ(down.FindFloat("where_y", &y), B_OK);
	EXPECT_EQ(x, 30.0f);
	EXPECT_EQ(y, 40.0f);
	int64 when = 0;
	EXPECT_EQ(down.FindInt64("when", &when), B_OK);
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) { return m.what == B_MOUSE_UP; }, &up));
	EXPECT_EQ(up.GetInt32("buttons", -1), 0);
	EXPECT_EQ(up.FindFloat("where_x", &x), B_OK);
	EXPECT_EQ(x, 30.0f);

	// The secondary button, a little further.
	ASSERT_EQ(Xdotool({"mousemove", std::to_string(frame.left + 150),
		std::to_string(frame.top + 100), "click", "3"}), 0);
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) {
		return m.what == B_MOUSE_DOWN
			&& m.GetInt32("buttons", 0) == B_SECONDARY_MOUSE_BUTTON;
	}, &down));
	EXPECT_EQ(down.FindFloat("where_x", &x), B_OK);
	EXPECT_EQ(x, 150.0f);

	EXPECT_EQ(fServer->DestroyWindow(id), B_OK);
}

// A frame presented before the window is shown is on the screen when it
// appears; a later present changes only its dirty rectangle; a window
// hidden and shown again shows its last frame from the display's own
// surface, without being asked to draw it again.
TEST_F(SdlDisplayTest, FramesReachTheScreenAndSurviveHideAndShow)
{
	WaitingSink sink;
	int32 id = Create(&sink, "bekit frames test", DisplayRect{40, 30, 160, 100}, kNotResizable);
	ASSERT_GE(id, 0);
	Canvas red(160, 100), blue(160, 100);
	red.Fill(argb(kRed));
	blue.Fill(argb(kBlue));
	ASSERT_EQ(fServer->Present(id, red.Data(), 160, 100, red.Stride(),
		DisplayRect{0, 0, 160, 100}), B_OK);
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);
	Barrier();
	DisplayRect frame;
	ASSERT_EQ(fServer->WindowFrame(id, &frame), B_OK);
	const xtest::Pixel onRed{255, 0, 0}, onBlue{0, 0, 255};
	auto at = [&](int x, int y) { return fX.PixelAt(frame.left + x, frame.top + y); };
	EXPECT_EQ(fX.WaitForPixel(frame.left + 80, frame.top + 50, onRed), onRed);

	ASSERT_EQ(fServer->Present(id, blue.Data(), 160, 100, blue.Stride(),
		DisplayRect{0, 0, 50, 40}), B_OK);
	EXPECT_EQ(fX.WaitForPixel(frame.left + 10, frame.top + 10, onBlue), onBlue);
	EXPECT_EQ(at(49, 39), onBlue);
	EXPECT_EQ(at(50, 39), onRed);
	EXPECT_EQ(at(100, 70), onRed);

	ASSERT_EQ(fServer->HideWindow(id), B_OK);
	Barrier();
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);
	Barrier();
	EXPECT_EQ(fX.WaitForPixel(frame.left + 10, frame.top + 10, onBlue), onBlue);
	EXPECT_EQ(fX.WaitForPixel(frame.left + 100, frame.top + 70, onRed), onRed);
	EXPECT_FALSE(sink.Received(kMsgDisplayUpdate));

	EXPECT_EQ(fServer->DestroyWindow(id), B_OK);
}

// Under a window manager (openbox), a program's window is minimised and
// brought back by the program (Minimize), and the window manager's own
// minimising (xdotool's windowminimize, as a title bar button does it)
// reaches the window's Minimize hook; the window's pixels are on the
// screen again once it is back.
TEST(SdlMinimizeTest, AProgramsWindowUnderAWindowManager)
{
	if (!xtest::InPath("Xvfb") || !xtest::InPath("xdotool")
		|| !xtest::InPath("openbox"))
		GTEST_SKIP() << "needs Xvfb, xdotool and openbox (packages xvfb, "
			"xdotool, openbox)";
	TempEnv env;
	xtest::XServer x;
	x.SetScreenSize(800, 600);
	ASSERT_TRUE(x.Start()) << x.Error();
	ASSERT_TRUE(x.StartWindowManager()) << x.Error();
	xtest::GalleryProcess program;
	ASSERT_TRUE(program.Start(API_MinimizeApp_PATH, x.Display()));
	ASSERT_TRUE(program.WaitForPrefix(xtest::GalleryProcess::kFirstFrame,
		20000).has_value());
	const char* title = "^Minimize test$";
	std::optional<unsigned long> window = x.FindWindow(title);
	ASSERT_TRUE(window.has_value());
	ASSERT_TRUE(x.HasFrameExtents(*window));
	std::optional<xtest::Geometry> content = x.ContentGeometry(*window);
	ASSERT_TRUE(content.has_value());
	const xtest::Pixel onRed{255, 0, 0};
	int cx = content->x + content->width / 2, cy = content->y + content->height / 2;
	ASSERT_EQ(x.WaitForPixel(cx, cy, onRed), onRed);
	// The screen where no window is, and a point of the frame's title bar.
	const xtest::Pixel background = x.PixelAt(790, 590);
	int titleX = content->x + 4, titleY = content->y - 4;
	ASSERT_NE(x.PixelAt(titleX, titleY), background);

	BMessenger app("application/x-vnd.test-minimize-app");
	ASSERT_TRUE(app.IsValid());
	auto ask = [&](bool minimize) {
		BMessage message('MINI');
		message.AddBool("minimize", minimize);
		return app.SendMessage(&message);
	};
	ASSERT_EQ(ask(true), B_OK);
	EXPECT_TRUE(program.WaitFor("minimized 1"));
	EXPECT_TRUE(program.WaitFor("is minimized 1"));
	EXPECT_TRUE(x.WaitUntilGone(title));
	EXPECT_EQ(x.WaitForPixel(cx, cy, background), background);
	EXPECT_EQ(x.WaitForPixel(titleX, titleY, background), background);
	x.WritePNG(testing::TempDir() + "bekit-minimized.png", {0, 0, 800, 600});

	ASSERT_EQ(ask(false), B_OK);
	EXPECT_TRUE(program.WaitFor("minimized 0"));
	EXPECT_TRUE(x.FindWindow(title).has_value());
	EXPECT_EQ(x.WaitForPixel(cx, cy, onRed), onRed);
	x.WritePNG(testing::TempDir() + "bekit-restored.png", {0, 0, 800, 600});

	// The window manager minimises it itself: the hook hears of it.
	ASSERT_EQ(x.Xdotool({"windowminimize", std::to_string(*window)}), 0);
	EXPECT_TRUE(program.WaitFor("minimized 1"));
	EXPECT_TRUE(x.WaitUntilGone(title));
	ASSERT_EQ(ask(false), B_OK);
	EXPECT_TRUE(program.WaitFor("minimized 0"));
	EXPECT_EQ(x.WaitForPixel(cx, cy, onRed), onRed);
}

// A window whose hints ask the window manager to keep it iconic when it is
// first mapped is shown, then brought back, then hidden: the window manager
// keeps it off the screen at first, and the display goes on serving the
// program meanwhile (an answer from the display thread comes), then shows
// it once the program restores it, and takes it away again when hidden. A
// watchdog ends the test if the display thread stops answering.
TEST_F(SdlWindowManagerTest, AWindowItKeepsIconicLeavesTheDisplayFree)
{
	xtest::XServer& x = fX;
	DisplayServer* server = fServer;
	// The display thread is stuck for good if it does not answer within
	// a minute: the test cannot end by itself then.
	class Watchdog {
	public:
		Watchdog()
			: fThread([this] {
				std::unique_lock<std::mutex> guard(fLock);
				if (!fChanged.wait_for(guard, std::chrono::seconds(60),
						[this] { return fDone; })) {
					ADD_FAILURE() << "the display thread stopped answering";
					fflush(stdout);
					_exit(1);
				}
			})
		{
		}
		~Watchdog()
		{
			{
				std::lock_guard<std::mutex> guard(fLock);
				fDone = true;
			}
			fChanged.notify_all();
			fThread.join();
		}

	private:
		std::mutex fLock;
		std::condition_variable fChanged;
		bool fDone = false;
		std::thread fThread;
	} watchdog;
	// A question only the display thread answers.
	int asked = 0;
	auto answers = [&] {
		std::string text = "answer " + std::to_string(++asked), read;
		return server->SetClipboardText(text.c_str()) == B_OK
			&& server->GetClipboardText(&read) == B_OK && read == text;
	};

	WaitingSink sink;
	WindowSpec spec;
	spec.title = "iconic at first";
	spec.frame = DisplayRect{60, 70, 160, 100};
	spec.flags = kNotResizable;
	int32 id = -1;
	ASSERT_EQ(server->CreateWindow(spec, &sink, &id), B_OK);
	Canvas red(160, 100);
	red.Fill(argb(kRed));
	ASSERT_EQ(server->Present(id, red.Data(), 160, 100, red.Stride(),
		DisplayRect{0, 0, 160, 100}), B_OK);
	std::optional<unsigned long> window = x.FindAnyWindow("^iconic at first$");
	ASSERT_TRUE(window.has_value());
	ASSERT_TRUE(x.AskToStartIconic(*window));

	ASSERT_EQ(server->ShowWindow(id), B_OK);
	EXPECT_TRUE(answers());
	// The window manager took it (it is framed) and kept it iconic.
	EXPECT_TRUE(x.HasFrameExtents(*window));
	EXPECT_TRUE(answers());
	EXPECT_FALSE(x.HasWindow("^iconic at first$"));

	// Brought back by the program, it is on the screen with its frame.
	ASSERT_EQ(server->MinimizeWindow(id, false), B_OK);
	EXPECT_TRUE(x.FindWindow("^iconic at first$").has_value());
	// Its content stays where it was put (while the window manager's
	// animation of the restore runs, the frame passes elsewhere).
	const xtest::Pixel onRed{255, 0, 0};
	EXPECT_EQ(x.WaitForPixel(60 + 80, 70 + 50, onRed), onRed);

	ASSERT_EQ(server->HideWindow(id), B_OK);
	EXPECT_TRUE(answers());
	EXPECT_TRUE(x.WaitUntilGone("^iconic at first$"));

	// No longer asking to start iconic: hidden while its map is still with
	// the window manager, it does not come; shown again, it does.
	ASSERT_TRUE(x.AskToStartIconic(*window, false));
	ASSERT_EQ(server->ShowWindow(id), B_OK);
	ASSERT_EQ(server->HideWindow(id), B_OK);
	EXPECT_TRUE(answers());
	EXPECT_TRUE(x.WaitUntilGone("^iconic at first$"));
	ASSERT_EQ(server->ShowWindow(id), B_OK);
	EXPECT_TRUE(x.FindWindow("^iconic at first$").has_value());
	EXPECT_EQ(x.WaitForPixel(60 + 80, 70 + 50, onRed), onRed);
	EXPECT_EQ(server->DestroyWindow(id), B_OK);
	EXPECT_TRUE(answers());
}

// Errors come back from the X server after the fact, and one about a window
// that has gone is a race no client rules out. With the display running
// such an error (here: an event sent to no window, on another connection of
// this process; Xlib's handler is the process's) no longer ends the
// program, and the display goes on working.
TEST_F(SdlDisplayTest, AnXErrorAboutAWindowThatIsGoneDoesNotEndTheProgram)
{
	const unsigned long kNoSuchWindow = 0x1fffff0;
	fX.CloseWindow(kNoSuchWindow);
	ASSERT_EQ(B_OK, fServer->SetClipboardText("still here"));
	std::string text;
	ASSERT_EQ(B_OK, fServer->GetClipboardText(&text));
	EXPECT_EQ("still here", text);
}

// SDL closes its connections as it shuts down, and the errors still unread
// on them (a wake-up it sent to a window that had just gone) are reported
// then, after SDL has put back the handler it found when it started. That
// handler is the display's too, so the program that closes its display
// goes on; here an error comes after the shutdown, to show which handler
// is left in place.
TEST_F(SdlDisplayTest, AnXErrorAfterTheDisplayClosesDoesNotEndTheProgram)
{
	DisplayServer::Shutdown();
	const unsigned long kNoSuchWindow = 0x1fffff0;
	fX.CloseWindow(kNoSuchWindow);
	SUCCEED() << "still running";
}

TEST_F(SdlDisplayTest, KeysArriveOnceWithTheKitsBytes)
{
	WaitingSink sink;
	int32 id = Create(&sink, "bekit key test", DisplayRect{20, 20, 160, 100});
	ASSERT_GE(id, 0);
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);
	Barrier();

	std::string windows;
	ASSERT_EQ(Xdotool({"search", "--name", "bekit key test"}, &windows), 0);
	std::string window = windows.substr(0, windows.find('\n'));
	ASSERT_FALSE(window.empty());
	ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
	BMessage activated;
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) {
		return m.what == B_WINDOW_ACTIVATED && m.GetBool("active", false);
	}, &activated));

	ASSERT_EQ(Xdotool({"key", "a", "shift+b", "Return", "BackSpace", "Left",
		"ctrl+c", "Escape"}), 0);
	BMessage last;
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) {
		return m.what == B_KEY_DOWN && m.GetString("bytes", "")[0] == B_ESCAPE;
	}, &last));
	const std::vector<std::string> expected = {"a", "B", "\n", "\x08", "\x1c", "c",
		"\x1b"};
	EXPECT_EQ(sink.KeyBytesSoFar(), expected);
	EXPECT_EQ(fServer->DestroyWindow(id), B_OK);
}

TEST_F(SdlDisplayTest, ModifiersOfShortcuts)
{
	WaitingSink sink;
	int32 id = Create(&sink, "bekit shortcut test", DisplayRect{20, 20, 160, 100});
	ASSERT_GE(id, 0);
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);
	Barrier();
	std::string windows;
	ASSERT_EQ(Xdotool({"search", "--name", "bekit shortcut test"}, &windows), 0);
	ASSERT_EQ(Xdotool({"windowfocus", "--sync", windows.substr(0, windows.find('\n'))}),
		0);
	ASSERT_EQ(Xdotool({"key", "ctrl+v"}), 0);
	BMessage paste;
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) { return m.what == B_KEY_DOWN; },
		&paste));
	EXPECT_STREQ(paste.GetString("bytes", ""), "v");
	EXPECT_TRUE(paste.GetInt32("modifiers", 0) & B_COMMAND_KEY);
	EXPECT_TRUE(paste.GetInt32("modifiers", 0) & B_LEFT_COMMAND_KEY);
	EXPECT_EQ(paste.GetInt32("raw_char", 0), 'v');
	EXPECT_EQ(fServer->DestroyWindow(id), B_OK);
}

// A window, and a menu that opens from it (its parent); the menu is shown
// by each test.
class SdlGrabTest : public SdlDisplayTest {
protected:
	void SetUp() override
	{
		SdlDisplayTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		fWindow = Create(&fWindowSink, "bekit menu owner",
			DisplayRect{50, 60, 200, 120});
		ASSERT_GE(fWindow, 0);
		fMenu = Create(&fMenuSink, "bekit menu", DisplayRect{100, 100, 80, 50},
			0, true, fWindow);
		ASSERT_GE(fMenu, 0);
		ASSERT_EQ(fServer->ShowWindow(fWindow), B_OK);
		Barrier();
		ASSERT_EQ(fServer->WindowFrame(fWindow, &fOwner), B_OK);
	}

	void ShowMenu()
	{
		ASSERT_EQ(fServer->ShowWindow(fMenu), B_OK);
		Barrier();
		ASSERT_EQ(fServer->WindowFrame(fMenu, &fPopUp), B_OK);
	}

	// Clicks at a screen point.
	void ClickAt(int32 x, int32 y)
	{
		ASSERT_EQ(Xdotool({"mousemove", std::to_string(x), std::to_string(y),
			"click", "1"}), 0);
	}

	// Once the menu is gone, a click on the window is the first press the
	// window gets: none before it reached the window.
	void ExpectNoPressReachedTheWindow()
	{
		fServer->HideWindow(fMenu);
		Barrier();
		ClickAt(fOwner.left + 7, fOwner.top + 9);
		BMessage down;
		ASSERT_TRUE(fWindowSink.WaitFor([](const BMessage& m) {
			return m.what == B_MOUSE_DOWN; }, &down));
		EXPECT_EQ(down.GetFloat("where_x", -1), 7.0f);
		EXPECT_EQ(down.GetFloat("where_y", -1), 9.0f);
	}

	WaitingSink fWindowSink, fMenuSink;
	int32 fWindow = -1;
	int32 fMenu = -1;
	DisplayRect fOwner, fPopUp;
};

TEST_F(SdlGrabTest, AMenuOpenedByAPressTakesItsRelease)
{
	// Pressed in the window; the menu opens in answer while the button is
	// held; released over the menu.
	ASSERT_EQ(Xdotool({"mousemove", std::to_string(fOwner.left + 5),
		std::to_string(fOwner.top + 5), "mousedown", "1"}), 0);
	BMessage down, cancelled, up;
	ASSERT_TRUE(fWindowSink.WaitFor([](const BMessage& m) {
		return m.what == B_MOUSE_DOWN; }, &down));
	ShowMenu();
	ASSERT_TRUE(fWindowSink.WaitFor([](const BMessage& m) {
		return m.what == kMsgMouseCancelled; }, &cancelled));
	ASSERT_EQ(Xdotool({"mousemove", std::to_string(fPopUp.left + 20),
		std::to_string(fPopUp.top + 30), "mouseup", "1"}), 0);
	ASSERT_TRUE(fMenuSink.WaitFor([](const BMessage& m) {
		return m.what == B_MOUSE_UP; }, &up));
	EXPECT_EQ(up.GetFloat("where_x", -1), 20.0f);
	EXPECT_EQ(up.GetFloat("where_y", -1), 30.0f);
	EXPECT_FALSE(fMenuSink.Received(kMsgDismissPopUp));
	EXPECT_FALSE(fWindowSink.Received(B_MOUSE_UP));
}

TEST_F(SdlGrabTest, APressOnAnotherOfOurWindowsDismissesTheMenuAndIsNotDelivered)
{
	ShowMenu();
	ClickAt(fOwner.left + 5, fOwner.top + 5);
	BMessage dismissed;
	ASSERT_TRUE(fMenuSink.WaitFor([](const BMessage& m) {
		return m.what == kMsgDismissPopUp; }, &dismissed));
	ExpectNoPressReachedTheWindow();
	EXPECT_FALSE(fMenuSink.Received(B_MOUSE_DOWN));
}

TEST_F(SdlGrabTest, APressOnTheRootWindowDismissesTheMenu)
{
	ShowMenu();
	ClickAt(700, 500);
	BMessage dismissed;
	ASSERT_TRUE(fMenuSink.WaitFor([](const BMessage& m) {
		return m.what == kMsgDismissPopUp; }, &dismissed));
	ExpectNoPressReachedTheWindow();
}

TEST_F(SdlGrabTest, AKeyTypedWhileTheMenuIsOpenGoesToIt)
{
	std::string windows;
	ASSERT_EQ(Xdotool({"search", "--name", "bekit menu owner"}, &windows), 0);
	ASSERT_EQ(Xdotool({"windowfocus", "--sync",
		windows.substr(0, windows.find('\n'))}), 0);
	BMessage activated, key;
	ASSERT_TRUE(fWindowSink.WaitFor([](const BMessage& m) {
		return m.what == B_WINDOW_ACTIVATED && m.GetBool("active", false);
	}, &activated));
	ShowMenu();
	ASSERT_EQ(Xdotool({"key", "Down"}), 0);
	ASSERT_TRUE(fMenuSink.WaitFor([](const BMessage& m) {
		return m.what == B_KEY_DOWN; }, &key));
	EXPECT_EQ(key.GetString("bytes", "")[0], B_DOWN_ARROW);
	EXPECT_FALSE(fWindowSink.Received(B_KEY_DOWN));
}

TEST_F(SdlDisplayTest, ClipboardRoundTrip)
{
	ASSERT_EQ(fServer->SetClipboardText("Pelbrook \xe2\x82\xac"), B_OK);
	std::string text;
	ASSERT_EQ(fServer->GetClipboardText(&text), B_OK);
	EXPECT_EQ(text, "Pelbrook \xe2\x82\xac");
}

// The X server ends under the program (as at logout). The windows are told
// (a modal one too, which holds back only input), the pop-ups are not (they
// go with their owners); from then on the server no longer counts as
// available, its operations fail at once instead of waiting for the display
// thread, which is parked for good, and shutting it down does not wait for
// that thread. SDL is never quit on the dead connection, so no display can
// follow in the same process: the test runs in a process of its own.
TEST_F(SdlDisplayTest, ALostConnectionTellsTheWindowsAndStopsTheServer)
{
	auto loseTheConnection = [this]() -> int {
		auto fail = [](const char* why) {
			fprintf(stderr, "FAILED: %s\n", why);
			return 1;
		};
		WaitingSink menuSink, windowSink, modalSink;
		int32 menu = Create(&menuSink, "bekit menu", DisplayRect{10, 10, 80, 50},
			0, true);
		int32 window = Create(&windowSink, "bekit window",
			DisplayRect{100, 100, 200, 120});
		WindowSpec modalSpec;
		modalSpec.title = "bekit modal";
		modalSpec.frame = DisplayRect{150, 150, 100, 60};
		modalSpec.modal = true;
		modalSpec.parent = window;
		int32 modal = -1;
		if (menu < 0 || window < 0
			|| fServer->CreateWindow(modalSpec, &modalSink, &modal) != B_OK)
			return fail("the windows were not made");
		fServer->ShowWindow(window);
		fServer->ShowWindow(modal);
		fServer->ShowWindow(menu);
		Barrier();

		fX.StopServer();
		auto lost = [](const BMessage& m) { return m.what == kMsgDisplayLost; };
		BMessage message;
		if (!windowSink.WaitFor(lost, &message))
			return fail("the window was not told");
		if (!modalSink.WaitFor(lost, &message))
			return fail("the modal window was not told");
		if (menuSink.Received(kMsgDisplayLost))
			return fail("the pop-up was told");
		if (!fServer->ConnectionLost() || DisplayServer::IsAvailable())
			return fail("the server still counts as available");
		std::string text;
		if (fServer->GetClipboardText(&text) != B_NO_INIT)
			return fail("a command did not fail");
		Canvas canvas(200, 120);
		if (fServer->Present(window, canvas.Data(), 200, 120, canvas.Stride(),
				DisplayRect{0, 0, 200, 120}) != B_NO_INIT)
			return fail("a frame was taken");
		WaitingSink lateSink;
		int32 late = -1;
		if (fServer->CreateWindow(modalSpec, &lateSink, &late) != B_NO_INIT)
			return fail("a window was made");
		fServer->DestroyWindow(modal);
		fServer->DestroyWindow(window);
		DisplayServer::Shutdown();
		fprintf(stderr, "all held\n");
		return 0;
	};
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(exit(loseTheConnection()), ::testing::ExitedWithCode(0),
		"connection to the display was lost(.|\n)*all held");
}

namespace {

// The X server ends while window threads keep calling the display (moves,
// titles, frames: every one wakes the display thread). However the loss
// falls among those calls, it is found where no window thread waits for
// it: every call returns, the windows are told, and nothing is left
// waiting for the 10 s end. Each round is a process of its own with an X
// server of its own (SDL cannot follow a lost connection in one process),
// forked before any display starts.
//
// The second case breaks first the one other connection SDL opens (the one
// SDL would wake a waiting thread through, the second the program makes,
// through a relay), while the calls go on: no thread of ours uses it, so
// nothing is found there, nothing waits on it, and the windows are told
// only once the server itself ends.
struct LostUnderCalls {
	const char* name;
	bool secondConnectionFirst;
};

void
PrintTo(const LostUnderCalls& lost, std::ostream* out)
{
	*out << lost.name;
}

class SdlLostUnderCallsTest : public ::testing::TestWithParam<LostUnderCalls> {
protected:
	void SetUp() override
	{
		if (!xtest::InPath("Xvfb"))
			GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
	}
};

int
loseTheConnectionUnderCalls(bool secondConnectionFirst)
{
	// Ends the process at once: window threads may still be running.
	auto fail = [](const char* why) {
		fprintf(stderr, "FAILED: %s\n", why);
		fflush(stderr);
		_exit(1);
		return 1;
	};
	xtest::XServer x;
	x.SetScreenSize(640, 480);
	if (!x.Start())
		return fail("no X server");
	xtest::XRelay relay;
	std::string display = x.Display();
	if (secondConnectionFirst) {
		display = relay.Start(x.Display());
		if (display.empty())
			return fail("no relay");
	}
	setenv("DISPLAY", display.c_str(), 1);
	unsetenv("WAYLAND_DISPLAY");
	if (!DisplayServer::UseOffscreen(false))
		return fail("the offscreen display was chosen");
	status_t error = B_ERROR;
	DisplayServer* server = DisplayServer::Get(&error);
	if (server == nullptr)
		return fail("no display");
	if (secondConnectionFirst && relay.Connections() < 2)
		return fail("SDL made one connection only");
	WaitingSink sink;
	WindowSpec spec;
	spec.title = "bekit window";
	spec.frame = DisplayRect{40, 40, 160, 100};
	int32 window = -1;
	if (server->CreateWindow(spec, &sink, &window) != B_OK)
		return fail("the window was not made");
	server->ShowWindow(window);

	const int kCallers = 4;
	std::atomic<bool> stop{false};
	std::atomic<int> calls{0};
	std::mutex lock;
	std::condition_variable changed;
	int finished = 0;
	std::vector<std::thread> callers;
	for (int caller = 0; caller < kCallers; caller++) {
		callers.emplace_back([&, caller] {
			Canvas canvas(160, 100);
			canvas.Fill(argb(caller % 2 == 0 ? kRed : kBlue));
			for (int i = 0; !stop; i++) {
				server->MoveWindow(window, 40 + i % 30, 40 + caller);
				server->SetTitle(window, i % 2 == 0 ? "bekit even" : "bekit odd");
				server->Present(window, canvas.Data(), 160, 100,
					canvas.Stride(), DisplayRect{0, 0, 160, 100});
				calls++;
				// A pause, so that the display thread goes back to its wait
				// between calls and each one has to wake it.
				usleep(300);
			}
			std::lock_guard<std::mutex> guard(lock);
			finished++;
			changed.notify_all();
		});
	}
	auto callsReach = [&](int count) {
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
		while (calls < count && std::chrono::steady_clock::now() < deadline)
			usleep(1000);
		return calls >= count;
	};
	callsReach(200);
	if (secondConnectionFirst) {
		relay.Cut(1);
		const int before = calls;
		if (!callsReach(before + 400))
			return fail("the calls stopped with the second connection");
		if (sink.Received(kMsgDisplayLost))
			return fail("the window was told while the server still runs");
	}
	x.StopServer();
	BMessage message;
	const bool told = sink.WaitFor([](const BMessage& m) {
		return m.what == kMsgDisplayLost; }, &message);
	stop = true;
	bool returned;
	{
		std::unique_lock<std::mutex> guard(lock);
		returned = changed.wait_for(guard, std::chrono::seconds(4),
			[&] { return finished == kCallers; });
	}
	if (!returned)
		return fail("a window thread was left waiting in a call");
	for (std::thread& caller : callers)
		caller.join();
	if (!told)
		return fail("the window was not told");
	server->DestroyWindow(window);
	DisplayServer::Shutdown();
	fprintf(stderr, "all held\n");
	return 0;
}

}  // namespace

TEST_P(SdlLostUnderCallsTest, NoWindowThreadIsLeftWaiting)
{
	GTEST_FLAG_SET(death_test_style, "fast");
	for (int round = 0; round < 10; round++) {
		SCOPED_TRACE("round " + std::to_string(round));
		EXPECT_EXIT(exit(loseTheConnectionUnderCalls(
			GetParam().secondConnectionFirst)),
			::testing::ExitedWithCode(0), "all held");
	}
}

INSTANTIATE_TEST_SUITE_P(Lost, SdlLostUnderCallsTest,
	::testing::Values(LostUnderCalls{"TheServerEnds", false},
		LostUnderCalls{"AnotherConnectionBreaksFirst", true}),
	[](const ::testing::TestParamInfo<LostUnderCalls>& info) {
		return std::string(info.param.name);
	});
