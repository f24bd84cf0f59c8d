// "Pelbrook -r" end to end with a receiver: "bekit catch" runs under the
// target's signature and prints every message it gets. The saved list's
// enabled entries arrive once each, in list order, with their data items as
// fields; a first run without a settings file sends the presets of the
// installed applications and saves them.
#include "ProgramWorld.h"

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

}  // namespace
