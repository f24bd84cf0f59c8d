// Alerts: answered through the test library's recorder; as real modal
// windows on the offscreen display, where Go blocks its caller (a test
// thread, or a window's own thread) until a button is pressed by click or
// key and returns that button; and without any display, where the text
// goes to standard error.
#include "ControlsTestSupport.h"

#include <Alert.h>
#include <Button.h>
#include <AppDefs.h>
#include <DisplayServer.h>
#include <OffscreenDisplay.h>
#include <WindowAccess.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using bekit::WindowAccess;

// The child process test copies this list, less the display variables, for posix_spawn. POSIX
// leaves the declaration to the program.
extern char** environ;

namespace controls_test {
namespace {

// A limit, not a delay: the waits that use it end as soon as their condition holds.
constexpr auto kWatchdog = std::chrono::seconds(10);

// Waits for Go's result; a Go that never returns ends the test program,
// as nothing else would ever unblock its thread.
int32
AwaitResult(std::future<int32>& result, std::thread& thread)
{
	// wait_for leaves the result in the future, so get() below can still fetch it.
	if (result.wait_for(kWatchdog) != std::future_status::ready) {
		ADD_FAILURE() << "BAlert::Go did not return";
		// abort() need not flush the standard streams, so without this the failure just reported
		// could be lost.
		std::fflush(nullptr);
		std::abort();
	}
	// The lambda on that thread refers to a promise that is a local of the test. Joining makes
	// sure set_value has finished with it before the test returns and destroys it.
	thread.join();
	return result.get();
}

// Waits until Go has shown the alert (a condition, with a watchdog).
bool
WaitUntilShown(BAlert* alert)
{
	auto deadline = std::chrono::steady_clock::now() + kWatchdog;
	while (std::chrono::steady_clock::now() < deadline) {
		{
			// Locked for one look at a time and released on each turn, so that the thread showing
			// the alert can get the lock.
			BAutolock guard(alert);
			if (!alert->IsHidden())
				break;
		}
		std::this_thread::yield();
	}
	// Looks once more instead of keeping a flag, which serves both ways out of the loop: after the
	// deadline a still hidden alert gives false.
	BAutolock guard(alert);
	return !alert->IsHidden();
}

TEST(AlertRecorded, GoReturnsTheQueuedAnswerAndTheAlertIsRecorded)
{
	test::UseOffscreen();
	// The recorder hands this index to the next Go without any press; 2 is the third button,
	// "Save".
	test::QueueAlertAnswer(2);
	BAlert* alert = new BAlert("Title", "Save changes?", "Cancel",
		"Don't save", "Save", B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	EXPECT_EQ(alert->Go(), 2);
	// Nothing queued: the first button.
	alert = new BAlert("", "Error adding data to message", "OK");
	EXPECT_EQ(alert->Go(), 0);

	// Go is done with the alerts, so what they showed is checked from the records and not through
	// the old pointers.
	std::vector<test::AlertRecord> records = test::TakeAlerts();
	ASSERT_EQ(records.size(), 2u);
	EXPECT_EQ(records[0].title, "Title");
	EXPECT_EQ(records[0].text, "Save changes?");
	EXPECT_EQ(records[0].buttons,
		(std::vector<std::string>{"Cancel", "Don't save", "Save"}));
	EXPECT_EQ(records[0].type, B_WARNING_ALERT);
	// Buttons that were not given leave no empty entries in the record.
	EXPECT_EQ(records[1].buttons, std::vector<std::string>{"OK"});
	EXPECT_EQ(records[1].type, B_INFO_ALERT);
}

// Fixture for alerts that really open as windows. With recording left on, Go would be answered by
// the recorder and nothing would be shown.
class AlertWindow : public testing::Test {
public:
	void SetUp() override
	{
		test::UseOffscreen();
		test::SetRecordAlerts(false);
	}

	// The setting outlives the test object, so it is put back for tests that expect the recorder.
	void TearDown() override { test::SetRecordAlerts(true); }

	// Button indexes are 0 "Cancel", 1 "Don't save" and 2 "Save". The caller must either run Go on
	// the alert or quit it.
	static BAlert* ThreeButtons()
	{
		return new BAlert("", "Save the changes to the entry list before "
			"closing the window?", "Cancel", "Don't save", "Save",
			B_WIDTH_AS_USUAL, B_STOP_ALERT);
	}
};

TEST_F(AlertWindow, IsModalWithTheLastButtonAsDefault)
{
	BAlert* alert = ThreeButtons();
	{
		BAutolock guard(alert);
		EXPECT_EQ(alert->Feel(), B_MODAL_APP_WINDOW_FEEL);
		ASSERT_EQ(alert->CountButtons(), 3);
		EXPECT_EQ(alert->DefaultButton(), alert->ButtonAt(2));
		// One row at the bottom, left to right, default rightmost, none
		// narrower than the usual width, inside the window.
		BRect bounds = alert->Bounds();
		for (int32 i = 0; i < 3; i++) {
			BRect frame = alert->ButtonAt(i)->Frame();
			// Be rectangles include both edges, so the width in pixels is Width() + 1: a frame
			// from 10 to 84 has a Width() of 74 and covers 75 pixels.
			EXPECT_GE(frame.Width() + 1, 75);
			EXPECT_TRUE(bounds.Contains(frame));
			EXPECT_EQ(frame.top, alert->ButtonAt(0)->Frame().top);
			if (i > 0) {
				// Strictly greater, as equal edges would share one column of pixels.
				EXPECT_GT(frame.left, alert->ButtonAt(i - 1)->Frame().right);
			}
		}
	}
	// Go was not called, so the test ends the window itself. Quit needs the lock and deletes the
	// window, which is why the guard above had to go out of scope first: it would otherwise unlock
	// a deleted object.
	alert->Lock();
	alert->Quit();
}

enum class Answer { kClickSecond, kReturn, kEscapeShortcut };

struct AnswerCase {
	const char* name;
	Answer answer;
	// Index of the button that Go must return.
	int32 expected;
};

// googletest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void
PrintTo(const AnswerCase& c, std::ostream* os)
{
	*os << c.name;
}

class AlertAnswer : public AlertWindow,
	public testing::WithParamInterface<AnswerCase> {};

TEST_P(AlertAnswer, GoBlocksUntilAButtonIsPressedAndReturnsIt)
{
	const AnswerCase& c = GetParam();
	BAlert* alert = ThreeButtons();
	// Set before the thread that calls Go exists. It makes Escape answer with button 0, which
	// differs from the default button's 2, so the two keys cannot be confused.
	alert->SetShortcut(0, B_ESCAPE);
	BButton* second = alert->ButtonAt(1);

	std::promise<int32> promise;
	std::future<int32> result = promise.get_future();
	// Go blocks, so it gets a thread of its own. The promise brings its answer back through a
	// future, which can be waited for with a limit, while a plain join could hang.
	std::thread caller([&promise, alert] { promise.set_value(alert->Go()); });
	ASSERT_TRUE(WaitUntilShown(alert));
	test::ShowAndWait(alert);
	// A wait of zero just polls: the alert is on the display and Go has still not returned.
	EXPECT_NE(result.wait_for(std::chrono::seconds(0)),
		std::future_status::ready);

	switch (c.answer) {
		case Answer::kClickSecond:
			test::Click(second);
			break;
		case Answer::kReturn:
			test::Key(alert, B_RETURN);
			break;
		case Answer::kEscapeShortcut:
			test::Key(alert, B_ESCAPE);
			break;
	}
	EXPECT_EQ(AwaitResult(result, caller), c.expected);
}

// The expected indexes follow the button order of ThreeButtons: the click hits 1, Return goes to
// the default at 2, and Escape to the shortcut at 0.
INSTANTIATE_TEST_SUITE_P(Answers, AlertAnswer, testing::Values(
	AnswerCase{"ClickSecond", Answer::kClickSecond, 1},
	AnswerCase{"ReturnPressesDefault", Answer::kReturn, 2},
	AnswerCase{"EscapeShortcut", Answer::kEscapeShortcut, 0}),
	[](const testing::TestParamInfo<AnswerCase>& info) {
		return std::string(info.param.name);
	});

// The program's alerts have one "OK" button: Return and Escape both
// answer it.
TEST_F(AlertWindow, ReturnAndEscapeAnswerAOneButtonAlert)
{
	for (char key : {char(B_RETURN), char(B_ESCAPE)}) {
		// Both keys run through the same lines; the trace tells which one a failure belongs to.
		SCOPED_TRACE(int(key));
		BAlert* alert = new BAlert("", "Error creating settings folder", "OK",
			nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
		std::promise<int32> promise;
		std::future<int32> result = promise.get_future();
		std::thread caller([&promise, alert] { promise.set_value(alert->Go()); });
		ASSERT_TRUE(WaitUntilShown(alert));
		test::ShowAndWait(alert);
		test::Key(alert, key);
		EXPECT_EQ(AwaitResult(result, caller), 0);
	}
}

TEST_F(AlertWindow, APressBeforeGoIsTheAnswer)
{
	BAlert* alert = ThreeButtons();
	// The test opens the alert itself, with no Go running yet, so the press has to be remembered
	// by the alert.
	test::ShowAndWait(alert);
	test::Click(alert->ButtonAt(1));
	// Go finds the answer there and returns it at once.
	std::promise<int32> promise;
	std::future<int32> result = promise.get_future();
	std::thread caller([&promise, alert] { promise.set_value(alert->Go()); });
	// Still waited for with the watchdog: if the early press were lost, Go would block for good.
	EXPECT_EQ(AwaitResult(result, caller), 1);
}

// A window whose handler asks with an alert, on the window's own thread.
class AskingWindow : public ControlsWindow {
public:
	void MessageReceived(BMessage* message) override
	{
		if (message->what != 'ask!') {
			ControlsWindow::MessageReceived(message);
			return;
		}
		BAlert* alert = new BAlert("", "Remove the entry?", "Keep", "Remove");
		// Published before Go, which does not return until a button is pressed; the test needs the
		// pointer to press one.
		fAlert.store(alert);
		int32 answer = alert->Go();
		BMessage done('done');
		done.AddInt32("answer", answer);
		// Recorded directly and not posted, so the answer comes before messages that queued up
		// while Go was blocking.
		Record(&done);
	}

	// Written on the window's thread and read on the test's, hence atomic. It stays null until the
	// window has been asked.
	std::atomic<BAlert*> fAlert{nullptr};
};

TEST_F(AlertWindow, GoFromAWindowsThreadBlocksThatWindowOnly)
{
	auto* window = new AskingWindow();
	window->AddChild(new BButton(BRect(10, 10, 100, 20), "b", "Behind",
		new BMessage('bhnd')));
	test::ShowAndWait(window);
	// Found now: while the window's thread is blocked, its lock is taken.
	int32 windowId;
	{
		BAutolock guard(window);
		windowId = WindowAccess::DisplayWindowId(*window);
	}
	window->PostMessage('ask!');

	auto deadline = std::chrono::steady_clock::now() + kWatchdog;
	while (window->fAlert.load() == nullptr
		&& std::chrono::steady_clock::now() < deadline)
		std::this_thread::yield();
	BAlert* alert = window->fAlert.load();
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(WaitUntilShown(alert));
	test::ShowAndWait(alert);
	bekit::OffscreenDisplay* display = bekit::OffscreenDisplay::Instance();
	int32 alertId;
	{
		BAutolock guard(alert);
		alertId = WindowAccess::DisplayWindowId(*alert);
	}
	bekit::WindowSnapshot shown;
	ASSERT_EQ(display->Snapshot(alertId, &shown), B_OK);
	EXPECT_EQ(shown.spec.parent, windowId) << "transient for the asking window";
	EXPECT_TRUE(shown.spec.modal);
	EXPECT_EQ(display->ActiveWindow(), alertId);

	// The window is blocked in its handler: what is posted waits; the
	// alert, being modal, holds input to the window back.
	window->PostMessage('ping');
	// The point (15, 15) lies within the frame given to "Behind", 10 to 100 across and 10 to 20
	// down, so this press would reach that button if the display let it through.
	BMessage* press = new BMessage(B_MOUSE_DOWN);
	press->AddFloat("where_x", 15);
	press->AddFloat("where_y", 15);
	press->AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
	press->AddInt32("modifiers", 0);
	press->AddInt32("clicks", 1);
	EXPECT_EQ(bekit::OffscreenDisplay::Instance()->Inject(windowId, press),
		B_NOT_ALLOWED);
	test::Click(alert->ButtonAt(1));

	ASSERT_TRUE(window->WaitFor(2));
	// Waiting for idle after the second message gives an unwanted third one, such as 'bhnd', the
	// time to show up in the count below.
	ASSERT_TRUE(test::WaitUntilIdle(window));
	std::vector<BMessage> received = window->Received();
	ASSERT_EQ(received.size(), 2u);
	EXPECT_EQ(received[0].what, (uint32)'done');
	EXPECT_EQ(received[0].GetInt32("answer", -1), 1);
	EXPECT_EQ(received[1].what, (uint32)'ping');
	// The keyboard is the asking window's again.
	EXPECT_EQ(display->ActiveWindow(), windowId);
	{
		BAutolock guard(window);
		EXPECT_TRUE(window->IsActive());
	}
	window->Lock();
	window->Quit();
}

TEST_F(AlertWindow, AnAlertFromAThreadOfNoWindowHasNoParent)
{
	BAlert* alert = ThreeButtons();
	std::promise<int32> promise;
	std::future<int32> result = promise.get_future();
	std::thread caller([&promise, alert] { promise.set_value(alert->Go()); });
	ASSERT_TRUE(WaitUntilShown(alert));
	test::ShowAndWait(alert);
	int32 alertId;
	{
		BAutolock guard(alert);
		alertId = WindowAccess::DisplayWindowId(*alert);
	}
	bekit::WindowSnapshot shown;
	ASSERT_EQ(bekit::OffscreenDisplay::Instance()->Snapshot(alertId, &shown),
		B_OK);
	// The caller's thread belongs to no window, so there is none to be transient for; the display
	// reports that as -1.
	EXPECT_EQ(shown.spec.parent, -1);
	test::Click(alert->ButtonAt(0));
	EXPECT_EQ(AwaitResult(result, caller), 0);
}

// Run in a child process without a display (see below); not on its own.
TEST(AlertChild, DISABLED_WithoutDisplay)
{
	// Stops a run by hand with disabled tests switched on, as the variable is set by the parent
	// test below.
	ASSERT_NE(getenv("BEKIT_ALERT_CHILD"), nullptr);
	BAlert* alert = new BAlert("", "Could not save the settings file.",
		"Cancel", "OK", nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
	// Nobody can press a button here, so Go must return at once, with the first button's index
	// even though that is "Cancel".
	EXPECT_EQ(alert->Go(), 0);
	// Asking must not have started a display server either.
	EXPECT_EQ(bekit::DisplayServer::Running(), nullptr);
}

TEST(AlertWithoutDisplay, WritesItsTextOnStandardErrorAndReturnsZero)
{
	char self[PATH_MAX];
	// readlink does not terminate the string, so one byte is kept free for the zero added below.
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';

	std::vector<std::string> environment;
	for (char** variable = environ; *variable != nullptr; variable++) {
		// The lengths 8 and 16 include the equals sign, so whole names are matched: DISPLAY=:0 is
		// dropped, while DISPLAY_MODE=1 would be kept.
		if (strncmp(*variable, "DISPLAY=", 8) != 0
			&& strncmp(*variable, "WAYLAND_DISPLAY=", 16) != 0)
			environment.push_back(*variable);
	}
	environment.push_back("BEKIT_ALERT_CHILD=1");
	std::vector<char*> envp;
	// The pointers lead into the strings of environment, so this runs after the last push_back
	// there; growing the vector could move the strings.
	for (std::string& variable : environment)
		envp.push_back(variable.data());
	envp.push_back(nullptr);
	std::string filter = "--gtest_filter=AlertChild.DISABLED_WithoutDisplay";
	// Naming a DISABLED_ test in the filter is not enough for googletest to run it.
	std::string disabled = "--gtest_also_run_disabled_tests";
	char* argv[] = {self, filter.data(), disabled.data(), nullptr};

	int err[2];
	ASSERT_EQ(pipe(err), 0);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// The child's standard error goes into the pipe. Its standard output, with googletest's
	// report, is discarded, so the pipe carries what the alert writes.
	posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
	posix_spawn_file_actions_addclose(&actions, err[0]);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
		O_WRONLY, 0);
	pid_t child;
	int spawned = posix_spawn(&child, self, &actions, nullptr, argv,
		envp.data());
	posix_spawn_file_actions_destroy(&actions);
	// While the parent held this end open, read would not report the end of the output, even after
	// the child had exited.
	close(err[1]);
	ASSERT_EQ(spawned, 0);

	std::string output;
	auto deadline = std::chrono::steady_clock::now() + kWatchdog;
	for (;;) {
		// Worked out anew on each turn from one deadline, so a child that keeps writing cannot
		// stretch the wait.
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - std::chrono::steady_clock::now()).count();
		pollfd fd = {err[0], POLLIN, 0};
		if (left <= 0 || poll(&fd, 1, (int)left) <= 0) {
			ADD_FAILURE() << "the child did not finish";
			// Killed so that the waitpid below, which has no limit of its own, returns.
			kill(child, SIGKILL);
			break;
		}
		char buffer[512];
		ssize_t got = read(err[0], buffer, sizeof(buffer));
		if (got <= 0)
			break;
		output.append(buffer, (size_t)got);
	}
	close(err[0]);
	int status = 0;
	waitpid(child, &status, 0);
	// googletest exits with a status other than 0 when a test fails, so this brings the child's
	// own expectations into this test.
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
	// The alert's text is prefixed with the program's file name: for /tmp/tests the line begins
	// with "tests: ". The link gives an absolute path, so there is a slash to find.
	std::string name = strrchr(self, '/') + 1;
	EXPECT_NE(output.find(name + ": Could not save the settings file.\n"),
		std::string::npos) << output;
}

}  // namespace
}  // namespace controls_test
