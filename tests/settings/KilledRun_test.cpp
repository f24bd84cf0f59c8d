// A headless run over a long list killed with SIGKILL at random moments:
// whenever it dies, loading, sending or writing, the startup file is one
// whole archive holding the whole list, and the next clean run leaves no
// temporary file behind. A list saved unchanged is not written again, so
// every run starts from a file that holds the list with its fields in
// another order than the program writes them: each run writes, and the
// file is either that one or the program's, whole.
#include "ProgramWorld.h"

#include <random>
#include <sys/inotify.h>
#include <thread>

using namespace settings_test;

namespace {

const char kTest[] = "application/x-vnd.Test-Killed";
const int kEntries = 20000;
const int kKills = 40;

// Tells when something in a folder is made or changed.
class ChangeWatch {
public:
	explicit ChangeWatch(const fs::path& folder)
		: fFd(inotify_init1(IN_CLOEXEC))
	{
		fOk = fFd >= 0 && inotify_add_watch(fFd, folder.c_str(),
			IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE) >= 0;
	}
	~ChangeWatch() { if (fFd >= 0) close(fFd); }

	bool Ok() const { return fOk; }

	// Waits for an event that `wanted` accepts; false after `limit`.
	template<typename F>
	bool WaitFor(F wanted, std::chrono::milliseconds limit)
	{
		auto deadline = std::chrono::steady_clock::now() + limit;
		alignas(inotify_event) char buffer[4096];
		for (;;) {
			auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
				deadline - std::chrono::steady_clock::now()).count();
			pollfd p = {fFd, POLLIN, 0};
			if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1)
				return false;
			ssize_t got = read(fFd, buffer, sizeof(buffer));
			for (ssize_t at = 0; at < got;) {
				const inotify_event* event
					= reinterpret_cast<const inotify_event*>(buffer + at);
				if (wanted(*event))
					return true;
				at += sizeof(inotify_event) + event->len;
			}
		}
	}

private:
	int fFd;
	bool fOk = false;
};

bool
startsWriting(const inotify_event& event)
{
	return (event.mask & (IN_CREATE | IN_MODIFY)) != 0;
}

bool
startupInPlace(const inotify_event& event)
{
	return (event.mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) != 0 && event.len > 0
		&& strcmp(event.name, "startup") == 0;
}

class KilledRunTest : public ProgramTest {};

TEST_F(KilledRunTest, StartupFileAlwaysHoldsTheWholeList)
{
	Install(kTest, "Killed");
	std::vector<EntrySpec> entries;
	for (int i = 0; i < kEntries; i++) {
		entries.push_back({kTest, "SQRL", "entry " + std::to_string(i),
			i % 3 != 0, true, true, {{3, "index", std::to_string(i)}}});
	}
	// The window's place after the list: the same list and place as the
	// program saves them, not the same bytes.
	WriteStartup(PlaceLastArchiveOf(entries));
	const std::string original = contentOf(fStartup);

	// One clean run: the file as the program writes this list, and how
	// long it takes until the file is in place (the rest is the teardown).
	std::chrono::microseconds untilWritten;
	{
		ChangeWatch watch(fFolder);
		ASSERT_TRUE(watch.Ok());
		auto start = std::chrono::steady_clock::now();
		int outFd, errFd;
		pid_t pid = spawnPelbrook({"-r"}, &outFd, &errFd);
		ASSERT_GT(pid, 0);
		bool written = watch.WaitFor(startupInPlace, std::chrono::seconds(60));
		untilWritten = std::chrono::duration_cast<std::chrono::microseconds>(
			std::chrono::steady_clock::now() - start);
		RunResult run = collect(pid, outFd, errFd, std::chrono::seconds(60));
		ASSERT_TRUE(written);
		ASSERT_TRUE(run.finished && run.exited && run.status == 0) << run.err;
	}
	const std::string expected = contentOf(fStartup);
	ASSERT_NE(expected, original);
	ASSERT_EQ(EntriesOf(ReadStartup()), entries);
	ASSERT_EQ(expected, contentOf(fStartup));

	// Half the kills fall anywhere in the run (loading, restoring,
	// sending, storing, writing), half a little after the program starts
	// writing into the settings folder.
	std::random_device seed;
	unsigned seedValue = seed();
	SCOPED_TRACE("seed " + std::to_string(seedValue));
	std::mt19937 random(seedValue);
	std::uniform_int_distribution<long> anywhere(0,
		untilWritten.count() + untilWritten.count() / 10);
	std::uniform_int_distribution<long> intoTheWrite(0, 2000);
	int replaced = 0;
	for (int kill = 0; kill < kKills; kill++) {
		bool duringTheWrite = kill % 2 == 1;
		writeBytes(fStartup, original);
		ChangeWatch watch(fFolder);
		ASSERT_TRUE(watch.Ok());
		int outFd, errFd;
		pid_t pid = spawnPelbrook({"-r"}, &outFd, &errFd);
		ASSERT_GT(pid, 0);
		long at = duringTheWrite ? intoTheWrite(random) : anywhere(random);
		if (duringTheWrite)
			watch.WaitFor(startsWriting, std::chrono::seconds(60));
		// The fault comes at a random moment; nothing waits on it.
		std::this_thread::sleep_for(std::chrono::microseconds(at));
		::kill(pid, SIGKILL);
		RunResult run = collect(pid, outFd, errFd, std::chrono::seconds(60));
		ASSERT_TRUE(run.finished);
		const std::string left = contentOf(fStartup);
		ASSERT_TRUE(left == original || left == expected)
			<< "killed " << at << " us after "
			<< (duringTheWrite ? "the write began" : "the start")
			<< " in run " << kill;
		replaced += left == expected;
	}
	RecordProperty("killedAfterTheFileWasReplaced", replaced);

	writeBytes(fStartup, original);
	RunResult last = runPelbrook({"-r"});
	ASSERT_TRUE(last.finished && last.exited && last.status == 0) << last.err;
	EXPECT_EQ(contentOf(fStartup), expected);
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
}

}  // namespace
