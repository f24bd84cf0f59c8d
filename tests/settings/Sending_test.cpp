// "Pelbrook -r" end to end with a receiver: "bekit catch" runs under the
// target's signature and prints every message it gets. The saved list's
// enabled entries arrive once each, in list order, with their data items as
// fields; a first run without a settings file sends the presets of the
// installed applications and saves them.
#include "ProgramWorld.h"
#include "SessionBus.h"
#include "XServer.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <thread>

using namespace settings_test;

namespace {

const char kTest[] = "application/x-vnd.Test-Receiver";

// "bekit catch SIGNATURE --idle 1" running until it has been idle for a
// second (or the given arguments after the signature); ready once "bekit
// apps" lists it.
class Catcher {
public:
	explicit Catcher(const char* signature,
		const std::vector<std::string>& options = {"--idle", "1"},
		bool wait = true)
	{
		std::vector<std::string> args = {"catch", signature};
		args.insert(args.end(), options.begin(), options.end());
		fPid = spawnProgram(BEKIT_TOOL_PATH, args, &fOut, &fErr, {}, {});
		if (wait)
			fReady = AllRunning({signature});
	}
	~Catcher()
	{
		if (!fCollected && fPid > 0) {
			kill(fPid, SIGKILL);
			kill(fPid, SIGCONT);
			collect(fPid, fOut, fErr, std::chrono::seconds(10));
		}
	}

	bool Ready() const { return fReady; }
	pid_t Pid() const { return fPid; }

	// Waits until "bekit apps" lists every signature.
	static bool AllRunning(const std::vector<std::string>& signatures)
	{
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::seconds(30);
		while (std::chrono::steady_clock::now() < deadline) {
			RunResult apps = runTool({"apps"});
			bool all = true;
			for (const std::string& signature : signatures)
				all = all && apps.out.find(signature + "\t") != std::string::npos;
			if (all)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		return false;
	}

	// The messages it printed, once it has ended.
	std::vector<nlohmann::json> Messages()
	{
		fCollected = true;
		RunResult run = collect(fPid, fOut, fErr, std::chrono::seconds(30));
		EXPECT_TRUE(run.finished) << "the catch did not end";
		std::vector<nlohmann::json> messages;
		std::istringstream lines(run.out);
		for (std::string line; std::getline(lines, line);)
			messages.push_back(nlohmann::json::parse(line));
		return messages;
	}

private:
	static RunResult runTool(const std::vector<std::string>& args)
	{
		int out, err;
		pid_t pid = spawnProgram(BEKIT_TOOL_PATH, args, &out, &err, {}, {});
		return collect(pid, out, err, std::chrono::seconds(10));
	}

	pid_t fPid = -1;
	int fOut = -1, fErr = -1;
	bool fReady = false;
	bool fCollected = false;
};

uint32
what(const char* code)
{
	return static_cast<uint32>(code[0]) << 24 | static_cast<uint32>(code[1]) << 16
		| static_cast<uint32>(code[2]) << 8 | static_cast<uint32>(code[3]);
}

// The first value of a field of a printed message.
nlohmann::json
field(const nlohmann::json& message, const char* name)
{
	for (const nlohmann::json& f : message["fields"]) {
		if (f["name"] == name)
			return f["values"][0];
	}
	return nullptr;
}

class SendingTest : public ProgramTest {};

TEST_F(SendingTest, EnabledEntriesSentOnceEachInListOrder)
{
	Install(kTest, "Receiver");
	WriteStartup(ArchiveOf({
		{kTest, "one!", "first", true, true, true, {{3, "count", "1"}}},
		{kTest, "off!", "disabled", false, true, true, {{3, "count", "2"}}},
		{kTest, "two!", "second", true, true, true,
			{{7, "text", "a b"}, {0, "flag", "true"}}},
		{kTest, "thr!", "third", true, true, true, {}}}));
	Catcher catcher(kTest);
	ASSERT_TRUE(catcher.Ready());

	RunResult run = runPelbrook({"-r"});
	ASSERT_TRUE(run.finished && run.exited);
	EXPECT_EQ(run.status, 0);
	EXPECT_EQ(run.err, "");

	std::vector<nlohmann::json> messages = catcher.Messages();
	ASSERT_EQ(messages.size(), 3u);
	EXPECT_EQ(messages[0]["what"], what("one!"));
	EXPECT_EQ(field(messages[0], "count"), 1);
	EXPECT_EQ(messages[1]["what"], what("two!"));
	EXPECT_EQ(field(messages[1], "text"), "a b");
	EXPECT_EQ(field(messages[1], "flag"), true);
	EXPECT_EQ(messages[2]["what"], what("thr!"));
	EXPECT_EQ(ReadStartup().GetInt32("PBK:appListNumber", -1), 4);
}

TEST_F(SendingTest, FirstRunSendsAndSavesThePresets)
{
	Install(kBeAIM, "BeAIM");
	Catcher catcher(kBeAIM);
	ASSERT_TRUE(catcher.Ready());

	RunResult run = runPelbrook({"-r"});
	ASSERT_TRUE(run.finished && run.exited);
	EXPECT_EQ(run.status, 0);
	EXPECT_EQ(run.err, "");

	std::vector<nlohmann::json> messages = catcher.Messages();
	ASSERT_EQ(messages.size(), 2u);
	for (const nlohmann::json& message : messages)
		EXPECT_EQ(message["what"], what("SQRL"));
	EXPECT_EQ(field(messages[0], "enabled"), false);
	EXPECT_EQ(field(messages[1], "enabled"), true);

	std::vector<EntrySpec> saved = EntriesOf(ReadStartup());
	ASSERT_EQ(saved.size(), 2u);
	EXPECT_EQ(saved[0].name, "Remove Icon");
	EXPECT_EQ(saved[1].name, "Load Icon");
}

// A pass is told as a Linux desktop tells things: a notification that a
// real daemon (dunst, on a session bus of the test's own) shows, and on
// standard error a line for the entry a Bool item stopped, naming the
// entry and the item, and one for the entry whose application is
// installed but not running. The options file turns the notification off.
TEST_F(SendingTest, APassIsToldInANotificationAndAStoppedEntryOnStandardError)
{
	if (!xtest::InPath("dbus-daemon") || !xtest::InPath("dbus-send"))
		GTEST_SKIP() << "dbus-daemon is not installed (package dbus-daemon)";
	if (!xtest::InPath("dunst") || !xtest::InPath("dunstctl"))
		GTEST_SKIP() << "dunst is not installed (package dunst)";
	if (!xtest::InPath("Xvfb"))
		GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
	xtest::XServer server;
	ASSERT_TRUE(server.Start()) << server.Error();
	xtest::SessionBus bus;
	ASSERT_TRUE(bus.Start());
	ASSERT_TRUE(bus.StartNotificationDaemon(server.Display()));

	const char kIdle[] = "application/x-vnd.Test-Idle";
	Install(kTest, "Receiver");
	Install(kIdle, "Idle");
	WriteStartup(ArchiveOf({
		{kTest, "one!", "first", true, true, true, {}},
		{kIdle, "idle", "waiting", true, true, true, {}},
		{kTest, "bad!", "stopped", true, true, true,
			{{7, "text", "a"}, {0, "flag", "maybe"}}},
		{kTest, "off!", "disabled", false, true, true, {}},
		{kTest, "two!", "second", true, true, true, {}}}));
	{
		Catcher catcher(kTest);
		ASSERT_TRUE(catcher.Ready());
		RunResult run = runPelbrook({"-r"});
		ASSERT_TRUE(run.finished && run.exited);
		EXPECT_EQ(run.status, 0);
		EXPECT_EQ(run.err, "Pelbrook: Error adding data to message\n"
			"Pelbrook: not sent: stopped (application/x-vnd.Test-Receiver): "
			"data item 2 \"flag\" is a Bool but \"maybe\" is neither true nor "
			"false\n"
			"Pelbrook: not sent: waiting (application/x-vnd.Test-Idle): the "
			"application is not running\n");
		EXPECT_EQ(catcher.Messages().size(), 2u);
	}
	std::optional<std::string> shown = bus.Dunstctl({"count", "displayed"});
	ASSERT_TRUE(shown.has_value());
	EXPECT_EQ(atoi(shown->c_str()), 1);
	if (const char* folder = getenv("BEKIT_SCREENSHOT_DIR"); folder && *folder) {
		fs::create_directories(folder);
		EXPECT_TRUE(server.WritePNG(std::string(folder)
			+ "/notification-pass.png", {0, 0, 1024, 768}));
	}
	ASSERT_TRUE(bus.Dunstctl({"close-all"}).has_value());
	std::optional<std::string> history = bus.Dunstctl({"history"});
	ASSERT_TRUE(history.has_value());
	EXPECT_NE(history->find("2 messages sent; Idle is not running"),
		std::string::npos) << *history;

	// Turned off: the next pass shows nothing.
	std::ofstream(fFolder / "options") << "# no desktop notifications\n"
		"notifications off\n";
	{
		Catcher catcher(kTest);
		ASSERT_TRUE(catcher.Ready());
		RunResult run = runPelbrook({"-r"});
		ASSERT_TRUE(run.finished && run.exited);
		EXPECT_EQ(catcher.Messages().size(), 2u);
	}
	shown = bus.Dunstctl({"count", "displayed"});
	ASSERT_TRUE(shown.has_value());
	EXPECT_EQ(atoi(shown->c_str()), 0);
	std::optional<std::string> waiting = bus.Dunstctl({"count", "waiting"});
	ASSERT_TRUE(waiting.has_value());
	EXPECT_EQ(atoi(waiting->c_str()), 0);
}

}  // namespace

namespace {

// A receiver that stopped (SIGSTOP) before it took the connection: its
// socket fills with the first large message, and a send to it would wait
// for good. The run skips it with one line, within its bound, sends the
// rest in order and saves the list.
TEST_F(SendingTest, AStoppedReceiverIsSkippedWithOneLineAndTheRestGoOut)
{
	const char wedged[] = "application/x-vnd.Test-Wedged";
	Install(kTest, "Receiver");
	Install(wedged, "Wedged");
	const std::string blob(1 << 20, 'x');
	WriteStartup(ArchiveOf({
		{kTest, "one!", "", true, true, true, {}},
		{wedged, "big!", "", true, true, true, {{7, "blob", blob}}},
		{wedged, "aft!", "", true, true, true, {}},
		{kTest, "two!", "", true, true, true, {}}}));
	Catcher catcher(kTest, {"--count", "2", "--idle", "30"});
	Catcher stopped(wedged, {"--idle", "60"});
	ASSERT_TRUE(catcher.Ready() && stopped.Ready());
	ASSERT_EQ(kill(stopped.Pid(), SIGSTOP), 0);

	auto start = std::chrono::steady_clock::now();
	RunResult run = runPelbrook({"-r"});
	double seconds = std::chrono::duration<double>(
		std::chrono::steady_clock::now() - start).count();
	ASSERT_TRUE(run.finished) << "the run waited for the stopped receiver";
	ASSERT_TRUE(run.exited);
	EXPECT_EQ(run.status, 0);
	EXPECT_EQ(run.err, std::string("Pelbrook: Application ") + wedged
		+ " did not take its message within 3 seconds: skipped.\n");
	EXPECT_LT(seconds, 30.0);

	std::vector<nlohmann::json> messages = catcher.Messages();
	ASSERT_EQ(messages.size(), 2u);
	EXPECT_EQ(messages[0]["what"], what("one!"));
	EXPECT_EQ(messages[1]["what"], what("two!"));
	EXPECT_EQ(ReadStartup().GetInt32("PBK:appListNumber", -1), 4);
}

// Under "ulimit -n 32" the run cannot keep a connection open to each of 40
// receivers: every one of them still gets its message, or the run says
// which did not.
TEST_F(SendingTest, FortyReceiversWithThirtyTwoDescriptorsAreAllReached)
{
#if defined(__SANITIZE_ADDRESS__)
	// The sanitizers' runtime needs descriptors of its own (its check of a
	// vtable pointer opens a pipe to probe the memory): with none left it
	// reports faults that are not the program's.
	GTEST_SKIP() << "not under the sanitizers: they need descriptors of their own";
#endif
	const int count = 40;
	std::vector<std::string> signatures;
	std::vector<EntrySpec> entries;
	for (int i = 0; i < count; i++) {
		char signature[64];
		snprintf(signature, sizeof(signature), "application/x-vnd.Test-Many%02d",
			i);
		signatures.push_back(signature);
		Install(signature, (std::string("Many") + std::to_string(i)).c_str());
		entries.push_back({signature, "many", "", true, true, true,
			{{3, "n", std::to_string(i)}}});
	}
	WriteStartup(ArchiveOf(entries));
	std::vector<std::unique_ptr<Catcher>> catchers;
	for (const std::string& signature : signatures) {
		catchers.push_back(std::make_unique<Catcher>(signature.c_str(),
			std::vector<std::string>{"--count", "1", "--idle", "60"}, false));
	}
	ASSERT_TRUE(Catcher::AllRunning(signatures));

	int out, err;
	pid_t pid = spawnProgram("/bin/sh", {"-c", "ulimit -n 32 && exec \"$0\" -r",
		PELBROOK_PATH}, &out, &err, {"DISPLAY", "WAYLAND_DISPLAY"},
		{});
	ASSERT_GT(pid, 0);
	RunResult run = collect(pid, out, err, std::chrono::seconds(60));
	ASSERT_TRUE(run.finished && run.exited) << run.err;
	EXPECT_EQ(run.status, 0);
	EXPECT_EQ(run.err, "");

	for (int i = 0; i < count; i++) {
		std::vector<nlohmann::json> messages = catchers[i]->Messages();
		bool reported = run.err.find(signatures[i] + " ") != std::string::npos;
		EXPECT_TRUE(reported || messages.size() == 1u) << signatures[i]
			<< " got nothing, and the run did not say so";
		if (messages.size() == 1u) {
			EXPECT_EQ(field(messages[0], "n"), i);
		}
	}
	EXPECT_EQ(ReadStartup().GetInt32("PBK:appListNumber", -1), count);
}

}  // namespace
