// settings_bench: the saved list at its largest usual size, replayed and
// shown, and "Pelbrook -r" over short lists.
//
// "replay": "Pelbrook -r" over a startup file of 2,000 enabled entries of
// four data items each, all addressed to one running receiver (this same
// program, started as --receiver), timed from the start of Pelbrook until
// the receiver has seen all 2,000 messages and Pelbrook has exited. Beside
// it, in the same rounds, the floor: the minimal program (headless_floor,
// HeadlessFloor.cpp) over an empty list, plus 2,000 raw writes of the same
// message's frame on one AF_UNIX stream connection to a reader in another
// process (--raw-receiver). Goal: the replay within 1.5x of the floor.
//
// "headless": "Pelbrook -r" over an empty list and over 5 entries, without
// DISPLAY and with DISPLAY naming a private Xvfb, beside headless_floor
// over the same file (it reads it with the same code and library and sends
// the same messages, and does nothing else), in turns. Goals: at most 2x
// the floor, and the same with and without DISPLAY within 10%. Peak memory
// (the largest resident size) is printed beside the times.
//
// "world": the private world of "replay" made and its receiver started,
// the environment that runs "Pelbrook -r" over the long list printed as
// NAME=value lines, and kept until standard input closes: for running the
// replay by hand under a profiler.
//
// "first-frame": the editor's first frame with the 2,000 entries,
// measured by first_frame_bench beside its bare SDL2 + cairo + pango
// program. Goal: within 1.5x.
//
// Every run is in private user folders made for the benchmark: the
// receiver's application is "installed" there as a file carrying its
// signature, on a volume of its own.
//
// Usage: settings_bench [replay|headless|first-frame|world|all] [--rounds N]
//   [--entries N]
#include <AppDefs.h>
#include <Application.h>
#include <List.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>
#include <TypeConstants.h>

#include "../common/PlainFrame.h"
#include "../common/ProcessRun.h"
#include "XvfbServer.h"
#include "../common/Receivers.h"
#include "../common/ReceiverChild.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"
#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using bench::Median;
using bench::NowMs;
using bench::ProcessRun;
using bench::RunProcess;
using bench::RunRawReceiver;
using bench::RunReceiver;
using bench::Say;

const char* const kSignature = "application/x-vnd.Test-SettingsBench";
const char kCommand[] = "BNCH";
const uint32 kWhat = 'BNCH';

// The message each entry turns into: its four data items, one field each.
BMessage
EntryMessage(int index)
{
	BMessage message(kWhat);
	message.AddInt32("index", index);
	message.AddString("name", "entry");
	message.AddBool("enabled", true);
	message.AddDouble("value", 1.5);
	return message;
}

// #pragma mark - driver

using Child = bench::ReceiverChild;

// Runs `program` with `args` and XDG_CONFIG_HOME set to `config`, DISPLAY
// set to `display` (unset when empty) and no WAYLAND_DISPLAY.
ProcessRun
RunProgram(const char* program, const std::vector<std::string>& args,
	const std::string& config, const std::string& display = "")
{
	std::vector<std::string> argv = {program};
	argv.insert(argv.end(), args.begin(), args.end());
	std::vector<std::string> set = {"XDG_CONFIG_HOME=" + config};
	std::vector<std::string> unset = {"WAYLAND_DISPLAY"};
	if (display.empty())
		unset.push_back("DISPLAY");
	else
		set.push_back("DISPLAY=" + display);
	return RunProcess(argv, set, unset);
}

// The private world: user folders, the receiver's application installed,
// and two settings folders, one with the long list and one with none.
struct World {
	std::string root;
	std::string full;   // XDG_CONFIG_HOME with the long list
	std::string empty;  // XDG_CONFIG_HOME with an empty list

	bool Make(int entries)
	{
		char pattern[] = "/tmp/settings-bench-XXXXXX";
		if (mkdtemp(pattern) == nullptr)
			return false;
		root = pattern;
		full = root + "/config-full";
		empty = root + "/config-empty";
		for (const char* sub : {"run", "data", "home", "apps",
				"config-full/bekit", "config-full/Pelbrook",
				"config-empty/bekit", "config-empty/Pelbrook"})
			fs::create_directories(root + "/" + sub);
		fs::permissions(root + "/run", fs::perms::owner_all,
			fs::perm_options::replace);
		setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
		setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
		setenv("HOME", (root + "/home").c_str(), 1);
		setenv("XDG_CONFIG_HOME", full.c_str(), 1);
		for (const std::string& config : {full, empty})
			std::ofstream(config + "/bekit/volumes") << root << "/apps\n";

		std::string app = root + "/apps/SettingsBench";
		std::ofstream(app) << "\x7f" "ELF";
		BNode node(app.c_str());
		if (node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0, kSignature,
				strlen(kSignature) + 1) <= 0)
			return false;
		return WriteList(full, entries) && WriteList(empty, 0);
	}

	bool WriteList(const std::string& config, int entries)
	{
		BMessage archive;
		archive.AddFloat("KVB:windowTop", 80);
		archive.AddFloat("KVB:windowLeft", 120);
		BList list;
		for (int i = 0; i < entries; i++) {
			MsgListItem* entry = new MsgListItem(kSignature,
				BPath((root + "/apps/SettingsBench").c_str()),
				("entry " + std::to_string(i)).c_str(), true, true, true);
			entry->msgCmd = kCommand;
			entry->dataItems->AddItem(new DataListItem(3, "index",
				std::to_string(i).c_str(), true, true));
			entry->dataItems->AddItem(new DataListItem(7, "name", "entry",
				true, true));
			entry->dataItems->AddItem(new DataListItem(0, "enabled", "true",
				true, true));
			entry->dataItems->AddItem(new DataListItem(6, "value", "1.5",
				true, true));
			list.AddItem(entry);
		}
		storeMsgList(archive, list);
		for (int32 i = 0; i < list.CountItems(); i++)
			destroyEntry(static_cast<MsgListItem*>(list.ItemAt(i)));
		return writeStartupFile((config + "/Pelbrook/startup").c_str(), archive)
			== StartupWrite::kWritten;
	}

	~World()
	{
		if (!root.empty())
			fs::remove_all(root);
	}
};

int
Replay(World& world, int entries, int rounds)
{
	std::string self = fs::read_symlink("/proc/self/exe");
	std::string rawPath = world.root + "/raw.sock";
	Child receiver, rawReceiver;
	if (!receiver.Start({self, "--receiver", std::to_string(entries)})
		|| !rawReceiver.Start({self, "--raw-receiver", rawPath,
			std::to_string(entries)})) {
		fprintf(stderr, "settings_bench: cannot start the receivers\n");
		return 1;
	}
	int raw = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, rawPath.c_str(), sizeof(address.sun_path) - 1);
	if (connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof(address))
			!= 0) {
		perror("raw connect");
		return 1;
	}

	std::vector<double> replay, emptyRun, rawWrites, floor;
	std::vector<double> replayCpu, emptyCpu;
	// One warm-up round, then the counted ones, the two sides in turns.
	for (int round = -1; round < rounds; round++) {
		double start = NowMs();
		ProcessRun run = RunProgram(PELBROOK_PATH, {"-r"}, world.full);
		int status = run.status;
		bool all = receiver.WaitLine("done", 10000);
		double replayMs = NowMs() - start;
		if (status != 0 || !all) {
			fprintf(stderr, "settings_bench: Pelbrook -r exited with %d and "
				"the receiver %s all %d messages\n", status,
				all ? "got" : "did not get", entries);
			return 1;
		}

		ProcessRun empty = RunProgram(HEADLESS_FLOOR, {}, world.empty);
		double emptyMs = empty.ms;
		if (empty.status != 0) {
			fprintf(stderr, "settings_bench: headless_floor over an empty "
				"list exited with %d\n", empty.status);
			return 1;
		}
		std::vector<char> frame;
		bench::EncodeFrame(EntryMessage(entries - 1), frame);
		start = NowMs();
		for (int i = 0; i < entries; i++) {
			size_t done = 0;
			while (done < frame.size()) {
				ssize_t written = send(raw, frame.data() + done,
					frame.size() - done, MSG_NOSIGNAL);
				if (written <= 0) {
					perror("raw send");
					return 1;
				}
				done += written;
			}
		}
		if (!rawReceiver.WaitLine("done", 10000)) {
			fprintf(stderr, "settings_bench: the raw receiver did not get "
				"everything\n");
			return 1;
		}
		double rawMs = NowMs() - start;
		if (round >= 0) {
			replay.push_back(replayMs);
			emptyRun.push_back(emptyMs);
			rawWrites.push_back(rawMs);
			floor.push_back(emptyMs + rawMs);
			replayCpu.push_back(run.cpuMs);
			emptyCpu.push_back(empty.cpuMs);
		}
	}
	close(raw);
	receiver.Stop();
	rawReceiver.Stop();

	double ratio = Median(replay) / Median(floor);
	printf("Pelbrook -r over %d enabled entries of four data items, %d rounds "
		"after one warm-up; ms, median (min .. max):\n", entries, rounds);
	auto row = [](const char* what, const std::vector<double>& values) {
		printf("  %-44s %8.1f  (%.1f .. %.1f)\n", what, Median(values),
			*std::min_element(values.begin(), values.end()),
			*std::max_element(values.begin(), values.end()));
	};
	row("replay, until every message was received", replay);
	row("floor: headless_floor over an empty list", emptyRun);
	row("       + raw frames on one connection", rawWrites);
	row("       = floor", floor);
	printf("  replay / floor %.2fx, goal 1.50x: %s\n", ratio,
		ratio <= 1.5 ? "met" : "missed");
	// The raw writes' own processor time is the benchmark's and the raw
	// receiver's, not measured here: beside the replay's, the empty run's.
	printf("  processor ms, median: replay %.1f, headless_floor over an "
		"empty list %.1f\n", Median(replayCpu), Median(emptyCpu));
	return 0;
}

int
KeepWorld(World& world, int entries)
{
	std::string self = fs::read_symlink("/proc/self/exe");
	Child receiver;
	if (!receiver.Start({self, "--receiver", std::to_string(entries)})) {
		fprintf(stderr, "settings_bench: cannot start the receiver\n");
		return 1;
	}
	for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "HOME"})
		printf("%s=%s\n", name, getenv(name));
	printf("XDG_CONFIG_HOME=%s\n", world.full.c_str());
	fflush(stdout);
	char buffer[64];
	while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
	}
	receiver.Stop();
	return 0;
}

// "Pelbrook -r" and headless_floor over `config`, without DISPLAY and with
// `display`, in turns; prints one block of rows and the goals.
int
Headless(World& world, Child& receiver, const std::string& config,
	int entries, const std::string& display, int rounds)
{
	struct Side {
		const char* label;
		const char* program;
		std::vector<std::string> args;
		std::string display;
		std::vector<double> ms;
		std::vector<double> cpu;
		std::vector<double> kb;
	};
	Side sides[] = {
		{"Pelbrook -r, no DISPLAY", PELBROOK_PATH, {"-r"}, "", {}, {}, {}},
		{"Pelbrook -r, DISPLAY set", PELBROOK_PATH, {"-r"}, display, {}, {}, {}},
		{"floor, no DISPLAY", HEADLESS_FLOOR, {}, "", {}, {}, {}},
		{"floor, DISPLAY set", HEADLESS_FLOOR, {}, display, {}, {}, {}},
	};
	for (int round = -1; round < rounds; round++) {
		for (Side& side : sides) {
			ProcessRun run = RunProgram(side.program, side.args, config,
				side.display);
			bool all = entries == 0 || receiver.WaitLine("done", 10000);
			if (run.status != 0 || !all) {
				fprintf(stderr, "settings_bench: %s exited with %d and the "
					"receiver %s all %d messages\n", side.label, run.status,
					all ? "got" : "did not get", entries);
				return 1;
			}
			if (round >= 0) {
				side.ms.push_back(run.ms);
				side.cpu.push_back(run.cpuMs);
				side.kb.push_back(static_cast<double>(run.peakKb));
			}
		}
	}
	printf("%d enabled entries, %d rounds after one warm-up; wall ms median "
		"(min .. max), processor ms median, peak kB median:\n", entries, rounds);
	for (const Side& side : sides) {
		printf("  %-28s %7.1f  (%.1f .. %.1f)  cpu %5.1f  %8.0f kB\n", side.label,
			Median(side.ms), *std::min_element(side.ms.begin(), side.ms.end()),
			*std::max_element(side.ms.begin(), side.ms.end()),
			Median(side.cpu), Median(side.kb));
	}
	double without = Median(sides[0].ms) / Median(sides[2].ms);
	double with = Median(sides[1].ms) / Median(sides[3].ms);
	double display_cost = Median(sides[1].ms) / Median(sides[0].ms) - 1;
	printf("  Pelbrook / floor, no DISPLAY  %.2fx, goal 2.00x: %s\n", without,
		without <= 2.0 ? "met" : "missed");
	printf("  Pelbrook / floor, DISPLAY set %.2fx, goal 2.00x: %s\n", with,
		with <= 2.0 ? "met" : "missed");
	printf("  processor time, Pelbrook / floor: %.2fx without DISPLAY, %.2fx "
		"with\n", Median(sides[0].cpu) / Median(sides[2].cpu),
		Median(sides[1].cpu) / Median(sides[3].cpu));
	printf("  Pelbrook with DISPLAY against without: %+.1f%%, goal within "
		"10%%: %s\n", 100 * display_cost,
		std::abs(display_cost) <= 0.10 ? "met" : "missed");
	(void)world;
	return 0;
}

int
HeadlessRuns(int rounds)
{
	xtest::XvfbServer server;
	if (!server.Start()) {
		fprintf(stderr, "settings_bench: no Xvfb: %s\n",
			server.Error().c_str());
		return 1;
	}
	int failures = 0;
	for (int entries : {0, 5}) {
		World world;
		if (!world.Make(entries)) {
			fprintf(stderr, "settings_bench: cannot make the private "
				"folders\n");
			return 1;
		}
		std::string self = fs::read_symlink("/proc/self/exe");
		Child receiver;
		if (entries > 0
			&& !receiver.Start({self, "--receiver", std::to_string(entries)})) {
			fprintf(stderr, "settings_bench: cannot start the receiver\n");
			return 1;
		}
		failures += Headless(world, receiver, world.full, entries,
			server.Display(), rounds);
		if (entries > 0)
			receiver.Stop();
	}
	return failures;
}

int
FirstFrame(World& world, int rounds)
{
	std::string runs = std::to_string(rounds);
	std::string config = "XDG_CONFIG_HOME=" + world.full;
	std::string emptyConfig = "XDG_CONFIG_HOME=" + world.empty;
	std::string data = "XDG_DATA_HOME=" + world.root + "/data";
	// first_frame_bench gives every command private folders of its own;
	// Pelbrook's are set again, so that it finds the list and the
	// application's index. The last command, over an empty list, tells
	// what the list itself costs.
	std::vector<const char*> argv = {FIRST_FRAME_BENCH, "--runs", runs.c_str(),
		"--goal", "1.5", FIRST_FRAME_BARE, "---", "env", config.c_str(),
		data.c_str(), PELBROOK_PATH, "---", "env", emptyConfig.c_str(),
		data.c_str(), PELBROOK_PATH, nullptr};
	fflush(stdout);
	pid_t pid = fork();
	if (pid == 0) {
		execv(FIRST_FRAME_BENCH, const_cast<char**>(argv.data()));
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int
main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "--receiver") == 0)
		return RunReceiver(kSignature, atoll(argv[2]));
	if (argc == 4 && strcmp(argv[1], "--raw-receiver") == 0)
		return RunRawReceiver(argv[2], atoll(argv[3]));

	std::string mode = "all";
	int rounds = 10;
	int entries = 2000;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
			rounds = std::max(1, atoi(argv[++i]));
		else if (strcmp(argv[i], "--entries") == 0 && i + 1 < argc)
			entries = std::max(1, atoi(argv[++i]));
		else if (argv[i][0] != '-')
			mode = argv[i];
		else {
			fprintf(stderr, "usage: settings_bench "
				"[replay|headless|first-frame|world|all] "
				"[--rounds N] [--entries N]\n");
			return 2;
		}
	}

	int failures = 0;
	if (mode == "headless" || mode == "all")
		failures += HeadlessRuns(rounds);
	if (mode == "headless")
		return failures != 0 ? 1 : 0;

	World world;
	if (!world.Make(entries)) {
		fprintf(stderr, "settings_bench: cannot make the private folders\n");
		return 1;
	}
	if (mode == "world")
		return KeepWorld(world, entries);
	if (mode == "replay" || mode == "all")
		failures += Replay(world, entries, rounds);
	if (mode == "first-frame" || mode == "all")
		failures += FirstFrame(world, rounds);
	return failures != 0 ? 1 : 0;
}
