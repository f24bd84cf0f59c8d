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
// second; ready once "bekit apps" lists it.
class Catcher {
public:
	explicit Catcher(const char* signature)
	{
		fPid = spawnProgram(BEKIT_TOOL_PATH, {"catch", signature, "--idle", "1"},
			&fOut, &fErr, {}, {});
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::seconds(10);
		while (!fReady && std::chrono::steady_clock::now() < deadline) {
			RunResult apps = runTool({"apps"});
			fReady = apps.out.find(signature) != std::string::npos;
			if (!fReady)
				std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
	}

	bool Ready() const { return fReady; }

	// The messages it printed, once it has ended.
	std::vector<nlohmann::json> Messages()
	{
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
// entry and the item. The options file turns the notification off.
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

	Install(kTest, "Receiver");
	WriteStartup(ArchiveOf({
		{kTest, "one!", "first", true, true, true, {}},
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
			"false\n");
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
	EXPECT_NE(history->find("2 messages sent"), std::string::npos) << *history;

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
