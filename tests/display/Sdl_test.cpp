// The SDL display on a private Xvfb server: a window is created, shown and
// presented; clicks and keys that xdotool makes arrive as the kit's
// messages at the right window coordinates. Skipped when Xvfb or xdotool
// is not installed.
#include "PixelTesting.h"

#include <AppDefs.h>
#include <DisplayServer.h>
#include <KeyDefs.h>
#include <Message.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace bekit;

namespace {

// Looks for an executable of this name in each directory of PATH, or in two usual ones when PATH
// is unset. With "/usr/bin:/bin" (13 characters) the first colon is at 8, so the second part
// starts at 9; its end is the size, 13, which makes start 14 and ends the loop.
bool
InPath(const char* program)
{
	const char* path = getenv("PATH");
	std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
	size_t start = 0;
	while (start <= dirs.size()) {
		size_t end = dirs.find(':', start);
		if (end == std::string::npos)
			end = dirs.size();
		std::string candidate = dirs.substr(start, end - start) + "/" + program;
		if (access(candidate.c_str(), X_OK) == 0)
			return true;
		start = end + 1;
	}
	return false;
}

// Runs a command to its end, for at most `seconds`; its output is returned.
int
RunCommand(const std::vector<std::string>& command, std::string* output = nullptr,
	int seconds = 20)
{
	int fds[2];
	if (pipe(fds) != 0)
		return -1;
	pid_t pid = fork();
	// The child sends its standard output into the pipe. Both original descriptors are closed
	// after dup2, so the copy on standard output is the one write end the command holds.
	if (pid == 0) {
		dup2(fds[1], STDOUT_FILENO);
		close(fds[0]);
		close(fds[1]);
		std::vector<char*> argv;
		// execvp wants pointers to non-const characters. They point into the caller's strings,
		// which stay valid in the child's copy of memory until the exec replaces it.
		for (const std::string& word : command)
			argv.push_back(const_cast<char*>(word.c_str()));
		argv.push_back(nullptr);
		execvp(argv[0], argv.data());
		// Reached when the exec fails. _exit skips the exit handlers and stream buffers copied
		// from the test process, which would otherwise run or be written twice; 127 is the shell's
		// status for a command not found.
		_exit(127);
	}
	// The parent must give up its write end, or read would never report the end of the output.
	close(fds[1]);
	std::string text;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
	for (;;) {
		// The time left is worked out anew for each chunk, so the limit holds for the whole output
		// and a command that keeps printing cannot extend it.
		int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - std::chrono::steady_clock::now()).count();
		pollfd p = {fds[0], POLLIN, 0};
		if (left <= 0 || poll(&p, 1, left) <= 0)
			break;
		char chunk[256];
		ssize_t got = read(fds[0], chunk, sizeof(chunk));
		if (got <= 0)
			break;
		text.append(chunk, (size_t)got);
	}
	close(fds[0]);
	if (std::chrono::steady_clock::now() >= deadline)
		kill(pid, SIGKILL);
	int status = 0;
	waitpid(pid, &status, 0);
	if (output != nullptr)
		*output = text;
	// A command ended by a signal, including the kill at the deadline, gives -1, which no exit
	// status can equal.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An Xvfb server of this test's own, on a display number it picks itself.
class Xvfb {
public:
	// Starts the server and waits until it reports its display number through a pipe. Descriptors
	// from pipe() stay open across exec, so the server can be told the write end by its number.
	bool Start()
	{
		int fds[2];
		if (pipe(fds) != 0)
			return false;
		fPid = fork();
		if (fPid == 0) {
			close(fds[0]);
			int null = open("/dev/null", O_RDWR);
			dup2(null, STDOUT_FILENO);
			dup2(null, STDERR_FILENO);
			std::string fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
				"800x600x24", "-nolisten", "tcp", (char*)nullptr);
			_exit(127);
		}
		// With this copy closed, a server that dies early ends the pipe: read then returns 0 and
		// the loop stops without waiting out the watchdog.
		close(fds[1]);
		// Watchdog: a server that does not answer in 15 s counts as failed.
		std::string number;
		pollfd p = {fds[0], POLLIN, 0};
		while (poll(&p, 1, 15000) > 0) {
			char c;
			if (read(fds[0], &c, 1) != 1 || c == '\n')
				break;
			number += c;
		}
		close(fds[0]);
		// fPid is already set here, so the destructor still ends and reaps a server that never
		// reported a number.
		if (number.empty())
			return false;
		// The server writes the bare number: "99" becomes the display name ":99".
		fDisplay = ":" + number;
		return true;
	}
	~Xvfb()
	{
		// The guard matters: fPid is -1 until a server is started, and kill would take -1 as every
		// process it may signal.
		if (fPid > 0) {
			kill(fPid, SIGTERM);
			waitpid(fPid, nullptr, 0);
		}
	}
	const std::string& Display() const { return fDisplay; }

private:
	pid_t fPid = -1;
	std::string fDisplay;
};

// Collects a window's messages for the test. DisplayEvent may run on another thread than the
// waiting test, so the list and the position in it are used under fLock.
class WaitingSink : public EventSink {
public:
	void DisplayEvent(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		// The sink takes ownership of the message and keeps it until the sink itself is destroyed.
		fMessages.emplace_back(message);
		fChanged.notify_all();
	}
	// Waits (at most 10 s) for a message that `match` accepts, and removes
	// the messages up to it.
	bool WaitFor(const std::function<bool(const BMessage&)>& match, BMessage* found)
	{
		std::unique_lock<std::mutex> guard(fLock);
		// The condition is tested before the first wait, so a message that came earlier is found
		// at once. It runs with fLock held, so `match` must not call back into the sink. On a
		// timeout `found` and fSeen are left as they were.
		return fChanged.wait_for(guard, std::chrono::seconds(10), [&] {
			for (size_t i = fSeen; i < fMessages.size(); i++) {
				if (match(*fMessages[i])) {
					*found = *fMessages[i];
					// A match at index 4 sets fSeen to 5: messages 0 to 3 are passed over too, and
					// a later wait cannot find them. They stay in the list for KeyBytesSoFar.
					fSeen = i + 1;
					return true;
				}
			}
			return false;
		});
	}
	// Reads the list from its start, whatever WaitFor has passed. A key message without bytes
	// shows as "?" and so cannot go unnoticed in a comparison.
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

// Gives each test its own X server and a display server freshly started on it. When a program is
// missing, the skip in SetUp keeps the test body from running.
class SdlDisplayTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (!InPath("Xvfb"))
			GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
		if (!InPath("xdotool"))
			GTEST_SKIP() << "xdotool is not installed (package xdotool)";
		ASSERT_TRUE(fXvfb.Start()) << "Xvfb did not start";
		// The environment has to be ready before the display server starts, because SDL picks its
		// video driver and X display from it. A Wayland session left in place could draw the
		// windows on the user's own screen.
		setenv("DISPLAY", fXvfb.Display().c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
		// Ends a display server left by an earlier test, which would not be connected to this
		// Xvfb.
		DisplayServer::Shutdown();
		ASSERT_TRUE(DisplayServer::UseOffscreen(false));
		status_t error = B_ERROR;
		fServer = DisplayServer::Get(&error);
		ASSERT_NE(fServer, nullptr) << DisplayServer::StartError();
		// Makes sure that the SDL display answered, not the offscreen one.
		ASSERT_STREQ(fServer->Name(), "sdl");
	}
	// Runs before fXvfb is destroyed with the fixture, so the display server closes while its X
	// server is still there.
	void TearDown() override { DisplayServer::Shutdown(); }

	// Every command queued before has run once this returns.
	void Barrier()
	{
		std::string ignored;
		fServer->GetClipboardText(&ignored);
	}
	int Xdotool(std::vector<std::string> arguments, std::string* output = nullptr)
	{
		arguments.insert(arguments.begin(), "xdotool");
		return RunCommand(arguments, output);
	}

	Xvfb fXvfb;
	DisplayServer* fServer = nullptr;
};

}  // namespace

TEST_F(SdlDisplayTest, ClicksArriveAtWindowCoordinates)
{
	WaitingSink sink;
	WindowSpec spec;
	spec.title = "bekit display test";
	spec.frame = DisplayRect{50, 60, 200, 120};
	spec.flags = kNotResizable;
	int32 id = -1;
	ASSERT_EQ(fServer->CreateWindow(spec, &sink, &id), B_OK);
	Canvas canvas(200, 120);
	canvas.Fill(argb(kRed));
	ASSERT_EQ(fServer->Present(id, canvas.Data(), 200, 120, canvas.Stride(),
		DisplayRect{0, 0, 200, 120}), B_OK);
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);
	Barrier();

	// The pointer positions are taken from the frame the server reports, not from the one asked
	// for, so the test does not depend on where the window really landed.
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
	// This wait starts after the press found above, so it also proves that the release came later.
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) { return m.what == B_MOUSE_UP; }, &up));
	// The default of -1 keeps a missing field from passing as "no button held".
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

TEST_F(SdlDisplayTest, KeysArriveOnceWithTheKitsBytes)
{
	WaitingSink sink;
	WindowSpec spec;
	spec.title = "bekit key test";
	spec.frame = DisplayRect{20, 20, 160, 100};
	int32 id = -1;
	ASSERT_EQ(fServer->CreateWindow(spec, &sink, &id), B_OK);
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);
	Barrier();

	std::string windows;
	ASSERT_EQ(Xdotool({"search", "--name", "bekit key test"}, &windows), 0);
	// The search prints one window id per line; the first is taken.
	std::string window = windows.substr(0, windows.find('\n'));
	ASSERT_FALSE(window.empty());
	// Nothing here starts a window manager on the private server, so the window must be given the
	// keyboard focus explicitly.
	ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
	BMessage activated;
	// Keys are sent after the activation has arrived, since earlier ones might not reach the
	// window.
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) {
		return m.what == B_WINDOW_ACTIVATED && m.GetBool("active", false);
	}, &activated));

	ASSERT_EQ(Xdotool({"key", "a", "shift+b", "Return", "BackSpace", "Left",
		"ctrl+c", "Escape"}), 0);
	BMessage last;
	// Escape is the last key sent, so once it is here the earlier ones have been recorded too.
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) {
		return m.what == B_KEY_DOWN && m.GetString("bytes", "")[0] == B_ESCAPE;
	}, &last));
	// Shift and Ctrl add no entries of their own. Shift+b gives "B", while ctrl+c gives a plain
	// "c" and not the control character 3. A key reported twice would make the list longer and
	// fail.
	const std::vector<std::string> expected = {"a", "B", "\n", "\x08", "\x1c", "c",
		"\x1b"};
	EXPECT_EQ(sink.KeyBytesSoFar(), expected);
	EXPECT_EQ(fServer->DestroyWindow(id), B_OK);
}

TEST_F(SdlDisplayTest, ModifiersOfShortcuts)
{
	WaitingSink sink;
	WindowSpec spec;
	spec.title = "bekit shortcut test";
	spec.frame = DisplayRect{20, 20, 160, 100};
	int32 id = -1;
	ASSERT_EQ(fServer->CreateWindow(spec, &sink, &id), B_OK);
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);
	Barrier();
	std::string windows;
	ASSERT_EQ(Xdotool({"search", "--name", "bekit shortcut test"}, &windows), 0);
	ASSERT_EQ(Xdotool({"windowfocus", "--sync", windows.substr(0, windows.find('\n'))}),
		0);
	ASSERT_EQ(Xdotool({"key", "ctrl+v"}), 0);
	BMessage paste;
	// This accepts the first key press of any kind, so a B_KEY_DOWN for Ctrl itself would be
	// caught here and fail the check for "v".
	ASSERT_TRUE(sink.WaitFor([](const BMessage& m) { return m.what == B_KEY_DOWN; },
		&paste));
	EXPECT_STREQ(paste.GetString("bytes", ""), "v");
	// The PC's Ctrl key acts as the kit's Command key; both the general bit and the one for the
	// left key must be set.
	EXPECT_TRUE(paste.GetInt32("modifiers", 0) & B_COMMAND_KEY);
	EXPECT_TRUE(paste.GetInt32("modifiers", 0) & B_LEFT_COMMAND_KEY);
	EXPECT_EQ(paste.GetInt32("raw_char", 0), 'v');
	EXPECT_EQ(fServer->DestroyWindow(id), B_OK);
}

TEST_F(SdlDisplayTest, APopUpGetsTheMouseOverItWhileAButtonIsHeld)
{
	// Separate sinks show which of the two windows a message was sent to.
	WaitingSink windowSink, menuSink;
	WindowSpec spec;
	spec.title = "bekit menu owner";
	spec.frame = DisplayRect{50, 60, 200, 120};
	int32 window = -1, menu = -1;
	ASSERT_EQ(fServer->CreateWindow(spec, &windowSink, &window), B_OK);
	spec.title = "bekit menu";
	spec.frame = DisplayRect{100, 100, 80, 50};
	spec.popup = true;
	ASSERT_EQ(fServer->CreateWindow(spec, &menuSink, &menu), B_OK);
	ASSERT_EQ(fServer->ShowWindow(window), B_OK);
	ASSERT_EQ(fServer->ShowWindow(menu), B_OK);
	Barrier();
	DisplayRect owner, popup;
	ASSERT_EQ(fServer->WindowFrame(window, &owner), B_OK);
	ASSERT_EQ(fServer->WindowFrame(menu, &popup), B_OK);

	// Pressed in the window, away from the menu; released over the menu.
	ASSERT_EQ(Xdotool({"mousemove", std::to_string(owner.left + 5),
		std::to_string(owner.top + 5), "mousedown", "1", "mousemove",
		std::to_string(popup.left + 20), std::to_string(popup.top + 30),
		"mouseup", "1"}), 0);
	BMessage down, up;
	ASSERT_TRUE(windowSink.WaitFor([](const BMessage& m) {
		return m.what == B_MOUSE_DOWN; }, &down));
	// X normally keeps sending the mouse to the window where the button went down. Here the
	// release must reach the menu instead, in the menu's own coordinates: 20 and 30 from its
	// corner.
	ASSERT_TRUE(menuSink.WaitFor([](const BMessage& m) {
		return m.what == B_MOUSE_UP; }, &up));
	float x = -1, y = -1;
	EXPECT_EQ(up.FindFloat("where_x", &x), B_OK);
	EXPECT_EQ(up.FindFloat("where_y", &y), B_OK);
	EXPECT_EQ(x, 20.0f);
	EXPECT_EQ(y, 30.0f);
	fServer->DestroyWindow(menu);
	fServer->DestroyWindow(window);
}

TEST_F(SdlDisplayTest, APressOutsideAPopUpIsToldToIt)
{
	WaitingSink windowSink, menuSink;
	WindowSpec spec;
	spec.title = "bekit outside owner";
	spec.frame = DisplayRect{50, 60, 200, 120};
	int32 window = -1, menu = -1;
	ASSERT_EQ(fServer->CreateWindow(spec, &windowSink, &window), B_OK);
	spec.title = "bekit outside menu";
	spec.frame = DisplayRect{100, 100, 80, 50};
	spec.popup = true;
	ASSERT_EQ(fServer->CreateWindow(spec, &menuSink, &menu), B_OK);
	ASSERT_EQ(fServer->ShowWindow(window), B_OK);
	ASSERT_EQ(fServer->ShowWindow(menu), B_OK);
	Barrier();
	DisplayRect owner, popup;
	ASSERT_EQ(fServer->WindowFrame(window, &owner), B_OK);
	ASSERT_EQ(fServer->WindowFrame(menu, &popup), B_OK);

	ASSERT_EQ(Xdotool({"mousemove", std::to_string(owner.left + 5),
		std::to_string(owner.top + 5), "click", "1"}), 0);
	BMessage down, told;
	ASSERT_TRUE(windowSink.WaitFor([](const BMessage& m) {
		return m.what == B_MOUSE_DOWN; }, &down));
	EXPECT_FALSE(down.GetBool("be:outside", false));
	// The same press is reported twice: as an ordinary one to the window under it, and to the menu
	// with the "be:outside" mark.
	ASSERT_TRUE(menuSink.WaitFor([](const BMessage& m) {
		return m.what == B_MOUSE_DOWN; }, &told));
	EXPECT_TRUE(told.GetBool("be:outside", false));
	float x = 0, y = 0;
	EXPECT_EQ(told.FindFloat("where_x", &x), B_OK);
	EXPECT_EQ(told.FindFloat("where_y", &y), B_OK);
	// The position is relative to the menu and may be negative. With both windows placed as asked,
	// the press at screen (55, 65) is (-45, -35) from the menu's corner at (100, 100).
	EXPECT_EQ(x, (float)(owner.left + 5 - popup.left));
	EXPECT_EQ(y, (float)(owner.top + 5 - popup.top));
	fServer->DestroyWindow(menu);
	fServer->DestroyWindow(window);
}

TEST_F(SdlDisplayTest, ClipboardRoundTrip)
{
	// The text ends in a three-byte UTF-8 character, so the round trip also covers text beyond
	// ASCII.
	ASSERT_EQ(fServer->SetClipboardText("Pelbrook \xe2\x82\xac"), B_OK);
	std::string text;
	ASSERT_EQ(fServer->GetClipboardText(&text), B_OK);
	EXPECT_EQ(text, "Pelbrook \xe2\x82\xac");
}
