// BApplication: the loop on the calling thread, ReadyToRun, the quit
// handling that asks the windows, and the end of windows in every path.
#include "Watchdog.h"

#include <LooperAccess.h>
#include <TempEnv.h>

#include <AppDefs.h>
#include <Application.h>
#include <DisplayServer.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using bekit::LooperAccess;

namespace {

enum {
	kFirst = 'frst',
	kLast = 'last',
};

// Everything a window and its view went through.
struct WindowLog {
	std::atomic<int32> asked{0};
	std::atomic<thread_id> askedOn{-1};
	std::atomic<bool> agree{true};
	std::atomic<int32> destroyed{0};
	std::atomic<thread_id> destroyedOn{-1};
	std::atomic<int32> viewsDestroyed{0};
	std::atomic<int32> viewsDetached{0};
	bool postQuitToApp = false;
};

class LoggedView : public BView {
public:
	explicit LoggedView(WindowLog& log)
		: BView(BRect(0, 0, 9, 9), "logged", B_FOLLOW_NONE, 0), fLog(log) {}
	~LoggedView() override { fLog.viewsDestroyed++; }
	void DetachedFromWindow() override { fLog.viewsDetached++; }

private:
	WindowLog& fLog;
};

class LoggedWindow : public BWindow {
public:
	LoggedWindow(const char* title, WindowLog& log)
		:
		BWindow(BRect(10, 10, 109, 109), title, B_TITLED_WINDOW, 0),
		fLog(log)
	{
		AddChild(new LoggedView(log));
	}
	~LoggedWindow() override
	{
		fLog.destroyedOn = LooperAccess::CurrentThread();
		fLog.destroyed++;
	}

	bool QuitRequested() override
	{
		fLog.askedOn = LooperAccess::CurrentThread();
		fLog.asked++;
		if (fLog.postQuitToApp)
			be_app->PostMessage(B_QUIT_REQUESTED);
		return fLog.agree;
	}

private:
	WindowLog& fLog;
};

class TestApp : public BApplication {
public:
	// Status reports go to `status` (so nothing is printed), or are read
	// with InitCheck.
	explicit TestApp(const char* signature, status_t* status = nullptr)
		: BApplication(signature, status != nullptr ? status : &sIgnored) {}

	void ReadyToRun() override
	{
		events.push_back("ready");
		readyOn = LooperAccess::CurrentThread();
		if (onReady)
			onReady();
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kFirst:
				events.push_back("first");
				break;
			case kLast:
				events.push_back("last");
				PostMessage(B_QUIT_REQUESTED);
				break;
			default:
				BApplication::MessageReceived(message);
		}
	}

	void ArgvReceived(int32 argc, char** argv) override
	{
		for (int32 i = 0; i < argc; i++)
			args.push_back(argv[i]);
		EXPECT_EQ(argv[argc], nullptr);
	}

	bool QuitRequested() override
	{
		bool agreed = BApplication::QuitRequested();
		quitAnswers.push_back(agreed);
		if (onQuitRequested)
			onQuitRequested(agreed);
		return agreed;
	}

	static inline status_t sIgnored = B_OK;
	std::vector<std::string> events;
	std::vector<std::string> args;
	std::vector<bool> quitAnswers;
	thread_id readyOn = -1;
	std::function<void()> onReady;
	std::function<void(bool)> onQuitRequested;
};

std::string
signature_for(const char* test)
{
	return std::string("application/x-vnd.bekit-apptest-") + test;
}

}  // namespace

TEST(Application, RunCallsReadyToRunOnceBeforeAnythingElse)
{
	TempEnv env;
	TestApp app(signature_for("ready").c_str());
	ASSERT_EQ(app.InitCheck(), B_OK);
	EXPECT_EQ(be_app, &app);

	app.PostMessage(kFirst);  // queued before Run
	app.PostMessage(B_READY_TO_RUN);
	app.onReady = [&app] { app.PostMessage(kLast); };
	thread_id thread = app.Run();

	EXPECT_EQ(thread, LooperAccess::CurrentThread());
	EXPECT_EQ(app.readyOn, LooperAccess::CurrentThread());
	EXPECT_EQ(app.events, (std::vector<std::string>{"ready", "first", "last"}));
	EXPECT_FALSE(app.IsRunning());
	// Nothing posted after the loop ended is accepted.
	EXPECT_EQ(app.PostMessage(kFirst), B_BAD_PORT_ID);
}

TEST(Application, QuitFromAnotherThreadEndsRun)
{
	TempEnv env;
	TestApp app(signature_for("quit-elsewhere").c_str());
	std::thread quitter;
	app.onReady = [&quitter] { quitter = std::thread([] { be_app->Quit(); }); };
	app.Run();
	quitter.join();
	EXPECT_EQ(app.events, std::vector<std::string>{"ready"});
}

TEST(Application, ArgvReceivedGetsTheArguments)
{
	TempEnv env;
	TestApp app(signature_for("argv").c_str());
	BMessage argv(B_ARGV_RECEIVED);
	for (const char* arg : {"Pelbrook", "-x", "a file"})
		argv.AddString("argv", arg);
	argv.AddInt32("argc", 3);
	app.PostMessage(&argv);
	app.PostMessage(B_QUIT_REQUESTED);
	app.Run();
	// The posted arguments come after the test's own command line, which
	// the application hands to ArgvReceived first when it has arguments.
	ASSERT_GE(app.args.size(), 3u);
	EXPECT_EQ(std::vector<std::string>(app.args.end() - 3, app.args.end()),
		(std::vector<std::string>{"Pelbrook", "-x", "a file"}));
}

TEST(Application, OnlyOneAndOnlyWithAUsableSignature)
{
	TempEnv env;
	{
		TestApp first(signature_for("first").c_str());
		ASSERT_EQ(first.InitCheck(), B_OK);
		{
			status_t status = B_OK;
			TestApp second(signature_for("second").c_str(), &status);
			EXPECT_EQ(second.InitCheck(), B_NOT_ALLOWED);
			EXPECT_EQ(status, B_NOT_ALLOWED);
			EXPECT_EQ(be_app, &first);
		}
		EXPECT_EQ(be_app, &first);
	}
	EXPECT_EQ(be_app, nullptr);

	std::string longest = "application/x-vnd.";
	longest.append(255 - longest.size(), 'l');
	struct Case {
		std::string signature;
		status_t expected;
	} cases[] = {
		{"", B_BAD_VALUE},
		{longest + "l", B_BAD_VALUE},
		{longest, B_OK},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.signature.size());
		TestApp app(c.signature.c_str());
		EXPECT_EQ(app.InitCheck(), c.expected);
		EXPECT_EQ(be_app, &app);
	}
	EXPECT_EQ(be_app, nullptr);
}

// The default quit handling asks the windows in order: one that is shown,
// one never shown, one that refuses at first. A refusal cancels the quit and
// leaves the windows after it unasked; the next request goes on.
TEST(Application, QuitHandlingAsksEachWindowAndStopsAtARefusal)
{
	// Shown windows go to the offscreen display.
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen());
	struct Case {
		const char* name;
		std::vector<int> order;  // 0 shown, 1 never shown, 2 refuses first
		std::vector<int32> askedInFirstRound;
	} cases[] = {
		{"refusing last", {0, 1, 2}, {1, 1, 1}},
		{"refusing first", {2, 0, 1}, {0, 0, 1}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TempEnv env;
		WindowLog logs[3];
		logs[2].agree = false;
		std::vector<int32> askedInFirstRound;
		{
			TestApp app(signature_for("quit-windows").c_str());
			ASSERT_EQ(app.InitCheck(), B_OK);
			LoggedWindow* windows[3] = {};
			for (int which : c.order)
				windows[which] = new LoggedWindow("window", logs[which]);
			ASSERT_EQ(app.CountWindows(), 3);
			for (int32 i = 0; i < 3; i++)
				EXPECT_EQ(app.WindowAt(i), windows[c.order[i]]);
			EXPECT_EQ(app.WindowAt(3), nullptr);
			windows[0]->Show();

			app.onReady = [&app] { app.PostMessage(B_QUIT_REQUESTED); };
			app.onQuitRequested = [&](bool agreed) {
				if (agreed)
					return;
				for (WindowLog& log : logs)
					askedInFirstRound.push_back(log.asked);
				logs[2].agree = true;
				app.PostMessage(B_QUIT_REQUESTED);
			};
			app.Run();

			EXPECT_EQ(app.quitAnswers, (std::vector<bool>{false, true}));
			EXPECT_EQ(app.CountWindows(), 0);
		}
		EXPECT_EQ(askedInFirstRound, c.askedInFirstRound);
		for (int which = 0; which < 3; which++) {
			SCOPED_TRACE(which);
			const WindowLog& log = logs[which];
			EXPECT_EQ(log.asked.load(), which == 2 ? 2 : 1);
			EXPECT_EQ(log.askedOn.load(), LooperAccess::CurrentThread());
			EXPECT_EQ(log.destroyed.load(), 1);
			EXPECT_EQ(log.destroyedOn.load(), LooperAccess::CurrentThread());
			EXPECT_EQ(log.viewsDetached.load(), 1);
			EXPECT_EQ(log.viewsDestroyed.load(), 1);
		}
	}
}

// The close box: the window's own thread handles the quit request, the
// window tells the application and agrees. It ends once, on its thread, and
// the application's quit handling does not ask it again.
TEST(Application, WindowQuittingItselfEndsOnceOnItsThread)
{
	// Shown windows go to the offscreen display.
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen());
	TempEnv env;
	WindowLog log;
	log.postQuitToApp = true;
	thread_id windowThread = -1;
	{
		TestApp app(signature_for("close-box").c_str());
		auto* window = new LoggedWindow("closing", log);
		window->Show();
		windowThread = window->Thread();
		ASSERT_GT(windowThread, 0);
		app.onReady = [window] { window->PostMessage(B_QUIT_REQUESTED); };
		app.Run();
		EXPECT_EQ(app.quitAnswers, std::vector<bool>{true});
	}
	EXPECT_EQ(log.asked.load(), 1);
	EXPECT_EQ(log.askedOn.load(), windowThread);
	EXPECT_EQ(log.destroyed.load(), 1);
	EXPECT_EQ(log.destroyedOn.load(), windowThread);
	EXPECT_EQ(log.viewsDestroyed.load(), 1);
}

// A window the application never asked (the loop ended by Quit) is ended,
// without asking, when the application goes.
TEST(Application, DestroyingTheApplicationEndsTheRemainingWindows)
{
	// Shown windows go to the offscreen display.
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen());
	TempEnv env;
	WindowLog logs[2];
	{
		TestApp app(signature_for("teardown").c_str());
		auto* shown = new LoggedWindow("shown", logs[0]);
		new LoggedWindow("hidden", logs[1]);
		shown->Show();
		app.onReady = [&app] { app.Quit(); };
		app.Run();
		EXPECT_EQ(app.CountWindows(), 2);
		EXPECT_EQ(logs[0].destroyed.load() + logs[1].destroyed.load(), 0);
	}
	for (const WindowLog& log : logs) {
		EXPECT_EQ(log.asked.load(), 0);
		EXPECT_EQ(log.destroyed.load(), 1);
		EXPECT_EQ(log.viewsDestroyed.load(), 1);
	}
}
