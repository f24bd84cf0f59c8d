// settings_bench: the saved list at its largest usual size, replayed and
// shown.
//
// "replay": "Pelbrook -r" over a startup file of 2,000 enabled entries of
// four data items each, all addressed to one running receiver (this same
// program, started as --receiver), timed from the start of Pelbrook until
// the receiver has seen all 2,000 messages and Pelbrook has exited. Beside
// it, in the same rounds, the floor: Pelbrook -r over an empty list, plus
// 2,000 raw writes of the same message's frame on one AF_UNIX stream
// connection to a reader in another process (--raw-receiver). Goal: the
// replay within 2x of the floor.
//
// "first-frame": the editor's first frame with the same 2,000 entries,
// measured by first_frame_bench beside its bare SDL2 + cairo + pango
// program. Goal: within 1.5x.
//
// Every run is in private user folders made for the benchmark: the
// receiver's application is "installed" there as a file carrying its
// signature, on a volume of its own.
//
// Usage: settings_bench [replay|first-frame|all] [--rounds N] [--entries N]
#include <AppDefs.h>
#include <Application.h>
#include <List.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>
#include <TypeConstants.h>

#include "../common/PlainFrame.h"
#include "../common/Receivers.h"
#include "../common/ReceiverChild.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"
#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"

#include <algorithm>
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
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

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

double
NowMs()
{
	return std::chrono::duration<double, std::milli>(
		std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs Pelbrook with `args` and XDG_CONFIG_HOME set to `config`; the
// status it exited with, -1 when it did not exit normally.
int
RunPelbrook(const std::vector<std::string>& args, const std::string& config)
{
	pid_t pid = fork();
	if (pid == 0) {
		setenv("XDG_CONFIG_HOME", config.c_str(), 1);
		unsetenv("DISPLAY");
		unsetenv("WAYLAND_DISPLAY");
		int devnull = open("/dev/null", O_WRONLY);
		dup2(devnull, STDOUT_FILENO);
		std::vector<char*> argv = {const_cast<char*>(PELBROOK_PATH)};
		for (const std::string& arg : args)
			argv.push_back(const_cast<char*>(arg.c_str()));
		argv.push_back(nullptr);
		execv(PELBROOK_PATH, argv.data());
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double
Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	size_t n = values.size();
	return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
			== StartupWrite::written;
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
	// One warm-up round, then the counted ones, the two sides in turns.
	for (int round = -1; round < rounds; round++) {
		double start = NowMs();
		int status = RunPelbrook({"-r"}, world.full);
		bool all = receiver.WaitLine("done", 10000);
		double replayMs = NowMs() - start;
		if (status != 0 || !all) {
			fprintf(stderr, "settings_bench: Pelbrook -r exited with %d and "
				"the receiver %s all %d messages\n", status,
				all ? "got" : "did not get", entries);
			return 1;
		}

		start = NowMs();
		status = RunPelbrook({"-r"}, world.empty);
		double emptyMs = NowMs() - start;
		if (status != 0) {
			fprintf(stderr, "settings_bench: Pelbrook -r over an empty list "
				"exited with %d\n", status);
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
	row("floor: Pelbrook -r over an empty list", emptyRun);
	row("       + raw frames on one connection", rawWrites);
	row("       = floor", floor);
	printf("  replay / floor %.2fx, goal 2.00x: %s\n", ratio,
		ratio <= 2.0 ? "met" : "missed");
	return 0;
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
			fprintf(stderr, "usage: settings_bench [replay|first-frame|all] "
				"[--rounds N] [--entries N]\n");
			return 2;
		}
	}

	World world;
	if (!world.Make(entries)) {
		fprintf(stderr, "settings_bench: cannot make the private folders\n");
		return 1;
	}
	int failures = 0;
	if (mode == "replay" || mode == "all")
		failures += Replay(world, entries, rounds);
	if (mode == "first-frame" || mode == "all")
		failures += FirstFrame(world, rounds);
	return failures != 0 ? 1 : 0;
}
