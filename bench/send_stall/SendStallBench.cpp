// send_stall_bench: what the program's sending does when the target stops
// taking messages, measured with real receivers in other processes.
//
//   send_stall_bench [busy SIGNATURE]
//
// Without arguments it runs, in a private runtime folder:
//  1. a pass of entries to a running `bekit catch`: time per entry, with
//     one pass for all (the program's send-all) and with a pass per entry;
//  2. the same receiver stopped with SIGSTOP: how many entries a pass hands
//     over before SendMessage blocks, whether it stays blocked, and what
//     arrives after SIGCONT;
//  3. a receiver whose message loop is held (it waits on its standard
//     input inside its first message): the same questions for a full queue;
//  4. a send with a finite time-out to the stopped receiver.
// "busy SIGNATURE" is the held receiver of step 3 (this program as a child).
#include "delivery/MessageSender.h"
#include "model/DataListItem.h"
#include "model/DataTypes.h"
#include "model/MsgListItem.h"

#include <Application.h>
#include <List.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Roster.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double
Seconds(Clock::duration d)
{
	return std::chrono::duration<double>(d).count();
}

// The held receiver: its first message from outside blocks the loop until
// a byte arrives on standard input; it counts what it got afterwards.
class Busy : public BApplication {
public:
	explicit Busy(const char* signature) : BApplication(signature) {}
	void DispatchMessage(BMessage* message, BHandler* handler) override
	{
		if (!message->IsSourceRemote()) {
			BApplication::DispatchMessage(message, handler);
			return;
		}
		if (message->what == 'DONE') {
			printf("received %ld\n", fCount);
			fflush(stdout);
			Quit();
			return;
		}
		if (fCount++ == 0) {
			printf("held\n");
			fflush(stdout);
			char byte;
			if (read(STDIN_FILENO, &byte, 1) < 0)
				perror("read");
		}
	}

private:
	long fCount = 0;
};

struct Child {
	pid_t pid = -1;
	int in = -1;   // its standard input
	int out = -1;  // its standard output
};

// Standard output goes to a pipe, or to the file `outFile` when given (a
// catcher writes far more than a pipe holds).
Child
Spawn(const std::vector<std::string>& words, const char* outFile = nullptr)
{
	int inPipe[2], outPipe[2];
	if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0)
		return Child();
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
	if (outFile != nullptr) {
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile,
			O_WRONLY | O_CREAT | O_TRUNC, 0600);
	} else
		posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
	std::vector<std::string> copy = words;
	std::vector<char*> argv;
	for (std::string& word : copy)
		argv.push_back(word.data());
	argv.push_back(nullptr);
	Child child;
	if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(),
			environ) != 0)
		child.pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	close(inPipe[0]);
	close(outPipe[1]);
	child.in = inPipe[1];
	child.out = outPipe[0];
	return child;
}

// Reads the child's output until it ends (or `lines` lines came).
std::string
ReadOutput(const Child& child, int lines = -1)
{
	std::string text;
	char buffer[65536];
	int seen = 0;
	while (lines < 0 || seen < lines) {
		ssize_t got = read(child.out, buffer, sizeof(buffer));
		if (got <= 0)
			break;
		for (ssize_t i = 0; i < got; i++)
			seen += buffer[i] == '\n';
		text.append(buffer, size_t(got));
	}
	return text;
}

bool
WaitRunning(const char* signature)
{
	for (int i = 0; i < 2000; i++) {
		if (be_roster->IsRunning(signature))
			return true;
		usleep(10000);
	}
	return false;
}

MsgListItem*
MakeEntry(const char* signature)
{
	MsgListItem* entry = new MsgListItem(signature, BPath("/opt/App"), "",
		true, true, true);
	entry->msgCmd = "SQRL";
	entry->dataItems->AddItem(new DataListItem(DATA_TYPE_BOOL, "enabled",
		"true", false, false));
	return entry;
}

// Sends `count` entries in one pass on a thread and watches its progress:
// reports how many went out before it stopped moving for `patience`.
struct StallResult {
	long before = 0;       // entries handed over before the stall
	double firstStall = 0; // seconds until the stall began
	bool stalled = false;
};

StallResult
PassUntilStall(const char* signature, long count, std::atomic<long>& sent,
	std::thread& sender, std::chrono::milliseconds patience)
{
	sent = 0;
	sender = std::thread([signature, count, &sent] {
		MsgListItem* entry = MakeEntry(signature);
		MessageSender pass;
		for (long i = 0; i < count; i++) {
			pass.send(*entry);
			sent++;
		}
		destroyEntry(entry);
	});
	StallResult result;
	const Clock::time_point start = Clock::now();
	long last = -1;
	Clock::time_point lastMove = start;
	while (true) {
		usleep(5000);
		long now = sent.load();
		if (now >= count)
			return result;
		if (now != last) {
			last = now;
			lastMove = Clock::now();
		} else if (Clock::now() - lastMove >= patience) {
			result.before = now;
			result.firstStall = Seconds(lastMove - start);
			result.stalled = true;
			return result;
		}
	}
}

// The lines of the file that hold `word` (all lines for "").
int
CountLines(const std::string& path, const char* word = "")
{
	FILE* file = fopen(path.c_str(), "r");
	if (file == nullptr)
		return -1;
	int lines = 0;
	char line[4096];
	while (fgets(line, sizeof(line), file) != nullptr)
		lines += strstr(line, word) != nullptr;
	fclose(file);
	return lines;
}

std::string gOutFile;
BMessenger gEarly;

void
MeasurePassCost(const char* signature, long count)
{
	Child catcher = Spawn({BEKIT_TOOL_PATH, "catch", signature, "--count",
		std::to_string(2 * count)}, gOutFile.c_str());
	if (!WaitRunning(signature)) {
		printf("catcher did not start\n");
		return;
	}
	std::vector<MsgListItem*> entries;
	for (long i = 0; i < count; i++)
		entries.push_back(MakeEntry(signature));

	Clock::time_point start = Clock::now();
	{
		MessageSender pass;
		for (MsgListItem* entry : entries)
			pass.send(*entry);
	}
	const double onePass = Seconds(Clock::now() - start);

	start = Clock::now();
	for (MsgListItem* entry : entries)
		sendOneEntry(*entry);
	const double passPerEntry = Seconds(Clock::now() - start);

	waitpid(catcher.pid, nullptr, 0);
	const int lines = CountLines(gOutFile);
	printf("1. running receiver, %ld entries: one pass %.1f us/entry, "
		"a pass per entry %.1f us/entry; received %d of %ld\n", count,
		1e6 * onePass / count, 1e6 * passPerEntry / count, lines, 2 * count);
	for (MsgListItem* entry : entries)
		destroyEntry(entry);
}

void
MeasureStopped(const char* signature, long count)
{
	Child catcher = Spawn({BEKIT_TOOL_PATH, "catch", signature},
		gOutFile.c_str());
	if (!WaitRunning(signature)) {
		printf("catcher did not start\n");
		return;
	}
	gEarly = BMessenger(signature, -1);
	kill(catcher.pid, SIGSTOP);
	std::atomic<long> sent;
	std::thread sender;
	StallResult stall = PassUntilStall(signature, count, sent, sender,
		std::chrono::milliseconds(3000));
	printf("2. receiver stopped (SIGSTOP): %s after %ld entries "
		"(%.3f s); still at %ld after 3 s more of waiting\n",
		stall.stalled ? "the pass blocks in SendMessage" : "no stall",
		stall.before, stall.firstStall, sent.load());

	// A finite time-out on the same stopped receiver, from another thread
	// while the pass is blocked: with a messenger made before the pass, and
	// with one made now. Each is given 2 s before it counts as blocked.
	auto probe = [&](const char* label, bool early, BMessenger* made) {
		auto done = std::make_shared<std::atomic<int>>(-1);
		auto took = std::make_shared<std::atomic<double>>(0);
		std::string target(signature);
		BMessenger copy = made != nullptr ? *made : BMessenger();
		std::thread([=] {
			BMessage message('PROB');
			Clock::time_point start = Clock::now();
			BMessenger messenger = early ? copy : BMessenger(target.c_str(), -1);
			*done = messenger.SendMessage(&message, nullptr, 200000);
			*took = Seconds(Clock::now() - start);
		}).detach();
		for (int i = 0; i < 400 && *done == -1; i++)
			usleep(5000);
		if (*done == -1)
			printf("4. %s: still blocked after 2 s\n", label);
		else
			printf("4. %s: %s after %.3f s\n", label,
				*done == B_TIMED_OUT ? "B_TIMED_OUT"
					: *done == B_OK ? "B_OK" : std::to_string(*done).c_str(),
				took->load());
	};
	probe("200 ms time-out, messenger made before the pass", true, &gEarly);
	probe("200 ms time-out, messenger made while the pass is blocked", false,
		nullptr);

	const Clock::time_point resumed = Clock::now();
	kill(catcher.pid, SIGCONT);
	sender.join();
	printf("   after SIGCONT the pass finished in %.3f s", 
		Seconds(Clock::now() - resumed));
	// Everything sent before DONE has arrived once DONE is printed.
	BMessage done('DONE');
	gEarly.SendMessage(&done);
	for (int i = 0; i < 4000 && CountLines(gOutFile, "DONE") < 1; i++)
		usleep(5000);
	kill(catcher.pid, SIGTERM);
	waitpid(catcher.pid, nullptr, 0);
	printf("; the receiver printed %d of the pass's %ld\n",
		CountLines(gOutFile, "SQRL"), count);
}

void
MeasureHeld(const char* self, const char* signature, long count)
{
	Child busy = Spawn({self, "busy", signature});
	if (!WaitRunning(signature)) {
		printf("held receiver did not start\n");
		return;
	}
	std::atomic<long> sent;
	std::thread sender;
	StallResult stall = PassUntilStall(signature, count, sent, sender,
		std::chrono::milliseconds(3000));
	printf("3. receiver's loop held (queue fills): %s after %ld entries "
		"(%.3f s); still at %ld after 3 s more\n",
		stall.stalled ? "the pass blocks in SendMessage" : "no stall",
		stall.before, stall.firstStall, sent.load());
	const Clock::time_point released = Clock::now();
	if (write(busy.in, "x", 1) != 1)
		perror("write");
	sender.join();
	printf("   after the loop is released the pass finished in %.3f s",
		Seconds(Clock::now() - released));
	BMessage done('DONE');
	BMessenger(signature, -1).SendMessage(&done);
	std::string out = ReadOutput(busy);
	waitpid(busy.pid, nullptr, 0);
	size_t at = out.find("received ");
	printf("; the receiver got %s of %ld\n",
		at == std::string::npos ? "?" : out.substr(at + 9,
			out.find('\n', at) - at - 9).c_str(), count);
}

}  // namespace

int
main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "busy") == 0) {
		Busy app(argv[2]);
		app.Run();
		return 0;
	}

	char pattern[] = "/tmp/send-stall-XXXXXX";
	const char* root = mkdtemp(pattern);
	if (root == nullptr)
		return 1;
	const std::string runtime = std::string(root) + "/run";
	std::filesystem::create_directories(runtime);
	std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
		std::filesystem::perm_options::replace);
	setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
	setenv("XDG_DATA_HOME", (std::string(root) + "/data").c_str(), 1);
	setenv("XDG_CONFIG_HOME", (std::string(root) + "/config").c_str(), 1);
	signal(SIGPIPE, SIG_IGN);
	setvbuf(stdout, nullptr, _IOLBF, 0);
	gOutFile = std::string(root) + "/caught";

	MeasurePassCost("application/x-vnd.Stall-Running", 2000);
	MeasureStopped("application/x-vnd.Stall-Stopped", 100000);
	MeasureHeld(argv[0], "application/x-vnd.Stall-Held", 100000);

	std::filesystem::remove_all(root);
	return 0;
}
