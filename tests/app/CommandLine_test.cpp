// The command line: the usage text for any first argument but "-r", byte for
// byte, with nothing touched; "-r" (with or without more arguments) runs the
// headless pass without a display. Every run exits with status 0.
#include "ProgramRun.h"
#include "TempEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char kUsage[] =
	"Pelbrook usage:\n"
	"PelBrook [-r]\n"
	"\n"
	"Pelbrook& will simply run the application\n"
	"If the -r option is used, no GUI will appear and all enabled BMessages "
	"from the previous session will be sent.\n";


// Runs the program with the given arguments and the current environment
// minus the names in `unset`; collects its output until it exits, with a
// watchdog that kills it after `limit`.
RunResult
runPelbrook(const std::vector<std::string>& args,
	const std::vector<std::string>& unset,
	std::chrono::seconds limit = std::chrono::seconds(60))
{
	int out = -1, err = -1;
	pid_t pid = spawnProgram(PELBROOK_PATH, args, &out, &err, unset, {});
	if (pid < 0)
		return RunResult();
	return collect(pid, out, err, limit);
}

// Watches folders for every kind of inotify event (open, read, create,
// write, delete, attribute change, listing).
class FolderWatch {
public:
	FolderWatch() : fFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
	~FolderWatch() { if (fFd >= 0) close(fFd); }

	bool Add(const std::filesystem::path& path)
	{
		int wd = inotify_add_watch(fFd, path.c_str(), IN_ALL_EVENTS);
		if (wd < 0)
			return false;
		fNames[wd] = path.string();
		return true;
	}

	// Every event queued so far, as "folder: name mask" lines.
	std::vector<std::string> Events()
	{
		std::vector<std::string> events;
		alignas(inotify_event) char buffer[8192];
		for (;;) {
			ssize_t got = read(fFd, buffer, sizeof(buffer));
			if (got <= 0)
				break;
			for (ssize_t at = 0; at < got;) {
				const inotify_event* event
					= reinterpret_cast<const inotify_event*>(buffer + at);
				std::string line = fNames[event->wd] + ": "
					+ (event->len > 0 ? event->name : "")
					+ " mask 0x" + std::to_string(event->mask);
				events.push_back(line);
				at += sizeof(inotify_event) + event->len;
			}
		}
		return events;
	}

	bool IsOpen() const { return fFd >= 0; }

private:
	int fFd;
	std::map<int, std::string> fNames;
};

struct UsageCase {
	const char* label;
	std::vector<std::string> args;
};

void PrintTo(const UsageCase& value, std::ostream* out)
{
	*out << value.label;
}

class UsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, PrintsUsageAndTouchesNothing)
{
	TempEnv env;
	// A settings folder with a startup file the program must not even open,
	// and a garbage entry beside it.
	std::filesystem::path settings = env.Config() / "Pelbrook";
	std::filesystem::create_directories(settings);
	{
		std::ofstream(settings / "startup") << "not a flattened message";
	}
	std::filesystem::create_directories(env.Config() / "bekit");

	FolderWatch watch;
	ASSERT_TRUE(watch.IsOpen());
	for (const std::filesystem::path& folder : {env.Root(), env.Runtime(),
			env.Config(), settings, env.Config() / "bekit", env.Data(),
			env.Home()})
		ASSERT_TRUE(watch.Add(folder)) << folder;

	RunResult run = runPelbrook(GetParam().args, {});
	ASSERT_TRUE(run.finished);
	ASSERT_TRUE(run.exited);
	EXPECT_EQ(run.status, 0);
	EXPECT_EQ(run.out, kUsage);
	EXPECT_EQ(run.err, "");

	std::vector<std::string> events = watch.Events();
	EXPECT_TRUE(events.empty()) << "first event: " << events.front();
	EXPECT_TRUE(std::filesystem::is_empty(env.Runtime()));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, UsageTest, testing::Values(
	UsageCase{"UpperCase", {"-R"}},
	UsageCase{"LongerOption", {"-rx"}},
	UsageCase{"OptionSecond", {"x", "-r"}},
	UsageCase{"Empty", {""}},
	UsageCase{"TrailingBlank", {"-r "}},
	UsageCase{"DoubleDash", {"--r"}},
	UsageCase{"Help", {"--help"}}),
	[](const testing::TestParamInfo<UsageCase>& info) {
		return std::string(info.param.label);
	});

struct HeadlessCase {
	const char* label;
	std::vector<std::string> args;
};

void PrintTo(const HeadlessCase& value, std::ostream* out)
{
	*out << value.label;
}

class HeadlessTest : public testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessTest, RunsWithoutDisplayAndExitsZero)
{
	TempEnv env;
	RunResult run = runPelbrook(GetParam().args,
		{"DISPLAY", "WAYLAND_DISPLAY"});
	ASSERT_TRUE(run.finished) << "still running at the watchdog's limit";
	ASSERT_TRUE(run.exited) << run.err;
	EXPECT_EQ(run.status, 0) << run.err;
	EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, HeadlessTest, testing::Values(
	HeadlessCase{"Alone", {"-r"}},
	HeadlessCase{"WithMoreArguments", {"-r", "extra", "-R"}}),
	[](const testing::TestParamInfo<HeadlessCase>& info) {
		return std::string(info.param.label);
	});

}  // namespace
