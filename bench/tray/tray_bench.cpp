// tray_bench: the icon back in the tray.
//
// In a private Xvfb with trayer (the freedesktop X11 tray) and the user
// folders of a temporary root, trayicon is installed on a volume of its own
// (its signature stamped and indexed) and Pelbrook's saved list holds the
// two entries of its preset ("Remove Icon", "Load Icon"). Measured, each
// over --rounds rounds (default 10), as medians with min and max:
//
//   floor     trayicon started alone: from the moment its AddItem was
//             called (the time it reports) until the icon is on the screen
//             (its colour read back from the screen), which includes the
//             start of its display;
//   again     the tray restarted, the running example's own AddItem asked
//             for directly ("SQRL" true from here): from its call until the
//             icon is on the screen again (the display already up);
//   pelbrook  the tray restarted (the icon gone), then "Pelbrook -r": from
//             starting Pelbrook until the icon is on the screen again;
//   ratio     pelbrook / floor and pelbrook / again, against the goal of 1.5;
//   idle      trayicon's CPU time (all threads, from /proc) over 10 seconds
//             with its icon shown and nothing happening, against the goal
//             of 20 ms (--idle SECONDS changes the span).
//
// Without Xvfb or trayer it says so and ends with status 0.
#include "XvfbServer.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"
#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"

#include <List.h>
#include <Message.h>
#include <Messenger.h>
#include <Node.h>
#include <Path.h>
#include <TypeConstants.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSignature = "application/x-vnd.bekit-trayicon";
// The disc trayicon draws (examples/trayicon/TrayIconView.cpp).
constexpr unsigned long kDisc = 0xff8c00;

int64_t
now_ns()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// A child with its standard output on a pipe, read line by line.
struct Child {
	pid_t pid = -1;
	int out = -1;
	std::string partial;

	bool Start(const std::vector<std::string>& argv,
		const std::vector<std::string>& unset = {})
	{
		int fds[2];
		if (pipe(fds) != 0)
			return false;
		pid = fork();
		if (pid < 0)
			return false;
		if (pid == 0) {
			dup2(fds[1], STDOUT_FILENO);
			close(fds[0]);
			close(fds[1]);
			for (const std::string& name : unset)
				unsetenv(name.c_str());
			std::vector<char*> args;
			for (const std::string& word : argv)
				args.push_back(const_cast<char*>(word.c_str()));
			args.push_back(nullptr);
			execv(args[0], args.data());
			_exit(127);
		}
		close(fds[1]);
		out = fds[0];
		return true;
	}
	// The next line that starts with `prefix`, within `timeoutMs`.
	std::optional<std::string> WaitFor(const std::string& prefix, int timeoutMs = 10000)
	{
		int64_t deadline = now_ns() + (int64_t)timeoutMs * 1000000;
		for (;;) {
			size_t end;
			while ((end = partial.find('\n')) != std::string::npos) {
				std::string line = partial.substr(0, end);
				partial.erase(0, end + 1);
				if (line.compare(0, prefix.size(), prefix) == 0)
					return line;
			}
			int left = (int)((deadline - now_ns()) / 1000000);
			if (left <= 0)
				return std::nullopt;
			pollfd p = {out, POLLIN, 0};
			if (poll(&p, 1, left) <= 0)
				continue;
			char chunk[1024];
			ssize_t got = read(out, chunk, sizeof(chunk));
			if (got <= 0)
				return std::nullopt;
			partial.append(chunk, (size_t)got);
		}
	}
	void Stop(int signal = SIGTERM)
	{
		if (pid <= 0)
			return;
		kill(pid, signal);
		xtest::Reap(pid, xtest::Clock::now() + std::chrono::seconds(5));
		pid = -1;
		if (out >= 0)
			close(out);
		out = -1;
	}
	~Child() { Stop(SIGKILL); }
};

// Whether the icon's colour is anywhere on the top strip of the screen,
// where trayer sits.
bool
icon_shown(Display* display)
{
	XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, 240,
		40, AllPlanes, ZPixmap);
	if (image == nullptr)
		return false;
	bool found = false;
	for (int y = 0; y < 40 && !found; y++) {
		for (int x = 0; x < 240 && !found; x++)
			found = (XGetPixel(image, x, y) & 0xffffff) == kDisc;
	}
	XDestroyImage(image);
	return found;
}

// Waits until the icon is shown (or gone); the time it was first seen so,
// or 0 after 10 s.
int64_t
wait_for_icon(Display* display, bool shown)
{
	int64_t deadline = now_ns() + 10000000000LL;
	while (now_ns() < deadline) {
		if (icon_shown(display) == shown)
			return now_ns();
		std::this_thread::sleep_for(std::chrono::microseconds(200));
	}
	return 0;
}

bool
start_tray(Child& tray, Display* display)
{
	if (!tray.Start({xtest::PathOf("trayer"), "--edge", "top", "--align",
			"left", "--widthtype", "request", "--height", "24",
			"--SetDockType", "false", "--SetPartialStrut", "false",
			"--expand", "false"}))
		return false;
	Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
	int64_t deadline = now_ns() + 10000000000LL;
	while (now_ns() < deadline) {
		if (XGetSelectionOwner(display, selection) != None)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return false;
}

// The CPU time of every thread of the process, in nanoseconds.
int64_t
cpu_ns(pid_t pid)
{
	int64_t total = 0;
	std::error_code error;
	for (const auto& task : fs::directory_iterator(
			"/proc/" + std::to_string(pid) + "/task", error)) {
		std::ifstream in(task.path() / "schedstat");
		int64_t onCpu = 0;
		if (in >> onCpu)
			total += onCpu;
	}
	return total;
}

struct Figures {
	std::vector<double> ms;
	void Add(int64_t ns) { ms.push_back((double)ns / 1e6); }
	double Median() const
	{
		std::vector<double> sorted = ms;
		std::sort(sorted.begin(), sorted.end());
		if (sorted.empty())
			return 0;
		size_t n = sorted.size();
		return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
	}
	void Print(const char* what) const
	{
		printf("%-9s median %7.2f ms  (min %.2f, max %.2f, %zu rounds)\n", what,
			Median(), *std::min_element(ms.begin(), ms.end()),
			*std::max_element(ms.begin(), ms.end()), ms.size());
	}
};

bool
write_startup(const std::string& config, const std::string& executable)
{
	BMessage archive;
	archive.AddFloat("KVB:windowTop", 80);
	archive.AddFloat("KVB:windowLeft", 120);
	BList list;
	const char* names[] = {"Remove Icon", "Load Icon"};
	const char* values[] = {"false", "true"};
	for (int i = 0; i < 2; i++) {
		MsgListItem* entry = new MsgListItem(kSignature,
			BPath(executable.c_str()), names[i], true, true, false);
		entry->msgCmd = "SQRL";
		entry->dataItems->AddItem(new DataListItem(0, "enabled", values[i],
			false, false));
		list.AddItem(entry);
	}
	storeMsgList(archive, list);
	for (int32 i = 0; i < list.CountItems(); i++) {
		MsgListItem* entry = static_cast<MsgListItem*>(list.ItemAt(i));
		for (int32 k = 0; k < entry->dataItems->CountItems(); k++)
			delete static_cast<DataListItem*>(entry->dataItems->ItemAt(k));
		delete entry;
	}
	fs::create_directories(config + "/Pelbrook");
	return writeStartupFile((config + "/Pelbrook/startup").c_str(), archive)
		== StartupWrite::kWritten;
}

}  // namespace

int
main(int argc, char** argv)
{
	int rounds = 10;
	int idleSeconds = 10;
	for (int i = 1; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--rounds") == 0)
			rounds = std::max(1, atoi(argv[i + 1]));
		else if (strcmp(argv[i], "--idle") == 0)
			idleSeconds = std::max(1, atoi(argv[i + 1]));
	}
	for (const char* program : {"Xvfb", "trayer"}) {
		if (!xtest::InPath(program)) {
			printf("tray_bench: %s is not installed; nothing measured\n", program);
			return 0;
		}
	}

	// A private world: user folders, a volume for the application.
	char pattern[] = "/tmp/tray-bench-XXXXXX";
	if (mkdtemp(pattern) == nullptr)
		return 1;
	std::string root = pattern;
	for (const char* sub : {"run", "config/bekit", "data", "home", "apps"})
		fs::create_directories(root + "/" + sub);
	fs::permissions(root + "/run", fs::perms::owner_all, fs::perm_options::replace);
	setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
	setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
	setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
	setenv("HOME", (root + "/home").c_str(), 1);
	setenv("BEKIT_TRAY", "xembed", 1);
	unsetenv("WAYLAND_DISPLAY");
	std::ofstream(root + "/config/bekit/volumes") << root << "/apps\n";
	std::string executable = root + "/apps/trayicon";
	fs::copy_file(TRAYICON_PATH, executable);
	// Its modules where an installed program finds them.
	fs::create_directories(root + "/lib/bekit");
	fs::create_symlink(BEKIT_SDL_MODULE, root + "/lib/bekit/bekit_sdl.so");
	fs::create_symlink(BEKIT_PAINT_MODULE, root + "/lib/bekit/bekit_paint.so");
	fs::create_symlink(BEKIT_TEXT_MODULE, root + "/lib/bekit/bekit_text.so");
	fs::create_symlink(BEKIT_BUS_MODULE, root + "/lib/bekit/bekit_bus.so");
	BNode node(executable.c_str());
	if (node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0, kSignature,
			strlen(kSignature) + 1) <= 0) {
		fprintf(stderr, "tray_bench: %s keeps no attributes\n", root.c_str());
		fs::remove_all(root);
		return 1;
	}
	if (!write_startup(root + "/config", executable)) {
		fprintf(stderr, "tray_bench: cannot write the startup file\n");
		fs::remove_all(root);
		return 1;
	}

	int status = 1;
	{
		xtest::XvfbServer server;
		if (!server.Start()) {
			fprintf(stderr, "tray_bench: %s\n", server.Error().c_str());
			fs::remove_all(root);
			return 1;
		}
		setenv("DISPLAY", server.Display().c_str(), 1);
		Display* display = XOpenDisplay(server.Display().c_str());
		Child tray;
		if (display == nullptr || !start_tray(tray, display)) {
			fprintf(stderr, "tray_bench: trayer did not start\n");
		} else {
			Figures floor, pelbrook;
			// The example alone: AddItem to the icon on the screen.
			for (int round = 0; round < rounds; round++) {
				Child example;
				example.Start({executable, "--report"});
				std::optional<std::string> added = example.WaitFor("icon added ");
				int64_t shown = wait_for_icon(display, true);
				long long called = 0;
				int id = 0;
				if (!added || shown == 0
					|| sscanf(added->c_str(), "icon added %d %lld", &id, &called) != 2) {
					fprintf(stderr, "tray_bench: the icon did not show\n");
					break;
				}
				floor.Add(shown - called);
				example.Stop();
				wait_for_icon(display, false);
			}

			// Pelbrook bringing it back after the tray restarted.
			Child example;
			example.Start({executable, "--report"});
			bool ready = example.WaitFor("icon added ").has_value()
				&& wait_for_icon(display, true) != 0;
			Figures again;
			for (int round = 0; ready && round < rounds; round++) {
				// The example's own AddItem again, in the running example
				// (its display up): asked directly, timed from the call.
				tray.Stop(SIGKILL);
				wait_for_icon(display, false);
				if (!start_tray(tray, display))
					break;
				BMessage load('SQRL');
				load.AddBool("enabled", true);
				BMessenger(kSignature).SendMessage(&load);
				std::optional<std::string> added = example.WaitFor("icon added ");
				int64_t shownAgain = wait_for_icon(display, true);
				long long called = 0;
				int id = 0;
				if (!added || shownAgain == 0
					|| sscanf(added->c_str(), "icon added %d %lld", &id, &called) != 2) {
					fprintf(stderr, "tray_bench: the icon did not come back\n");
					break;
				}
				again.Add(shownAgain - called);

				tray.Stop(SIGKILL);
				wait_for_icon(display, false);
				if (!start_tray(tray, display))
					break;
				int64_t started = now_ns();
				Child run;
				run.Start({PELBROOK_PATH, "-r"});
				int64_t shown = wait_for_icon(display, true);
				run.Stop(0);
				if (shown == 0) {
					fprintf(stderr, "tray_bench: Pelbrook did not bring the icon back\n");
					break;
				}
				pelbrook.Add(shown - started);
			}

			if (!floor.ms.empty() && !pelbrook.ms.empty() && !again.ms.empty()) {
				floor.Print("floor");
				again.Print("again");
				pelbrook.Print("pelbrook");
				printf("ratio     %.2f of the floor, %.2f of again (goal: at most 1.50)\n",
					pelbrook.Median() / floor.Median(),
					pelbrook.Median() / again.Median());
				// Idle, the icon shown.
				int64_t before = cpu_ns(example.pid);
				std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
				int64_t used = cpu_ns(example.pid) - before;
				printf("idle      %.2f ms of CPU over %d s (goal: under 20 ms)\n",
					(double)used / 1e6, idleSeconds);
				status = 0;
			}
			example.Stop();
		}
		tray.Stop();
		if (display != nullptr)
			XCloseDisplay(display);
	}
	fs::remove_all(root);
	return status;
}
