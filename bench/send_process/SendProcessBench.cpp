// send_process_bench: one message sent by a whole process, start to exit.
//
// "bekit send SIGNATURE BNCH enabled:bool=true" to a running receiver (this
// same program, started as --receiver: a BApplication under the
// signature), beside "dbus-send --type=signal" of one boolean through a
// dbus-daemon that the benchmark starts on a private bus. Both hand the
// message over and exit without waiting for it to be read; after each
// bekit send the receiver's word that the message came is awaited outside
// the timing, so every timed send is known to have arrived. The two run in
// turns, many rounds, so that a change in the machine's load falls on
// both alike. Wall time from fork to the end of the child, and peak memory
// (the child's largest resident size, from wait4).
//
// Goals: the bekit send within 1.2x of dbus-send's wall time, and its peak
// memory within 1.5x of dbus-send's.
//
// Usage: send_process_bench [--rounds N]
// Needs dbus-daemon and dbus-send (Debian: dbus-daemon, dbus-bin).
#include "../common/ProcessRun.h"
#include "../common/ReceiverChild.h"
#include "../common/Receivers.h"
#include "XvfbServer.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using bench::Median;
using bench::ProcessRun;
using bench::RunProcess;

const char* const kSignature = "application/x-vnd.bekit-send-process-bench";

// A dbus-daemon on a private bus at `socket`; ready once it printed its
// address.
struct Daemon {
	pid_t pid = -1;
	std::string address;

	bool Start(const std::string& socket)
	{
		int out[2];
		if (pipe2(out, O_CLOEXEC) != 0)
			return false;
		std::string listen = "--address=unix:path=" + socket;
		pid = fork();
		if (pid == 0) {
			dup2(out[1], STDOUT_FILENO);
			execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork",
				"--nopidfile", listen.c_str(), "--print-address=1",
				static_cast<char*>(nullptr));
			_exit(127);
		}
		close(out[1]);
		char c;
		for (;;) {
			struct pollfd entry = {out[0], POLLIN, 0};
			if (poll(&entry, 1, 10000) != 1 || read(out[0], &c, 1) != 1) {
				close(out[0]);
				return false;
			}
			if (c == '\n')
				break;
			address += c;
		}
		close(out[0]);
		return !address.empty();
	}

	~Daemon()
	{
		if (pid > 0) {
			kill(pid, SIGTERM);
			waitpid(pid, nullptr, 0);
		}
	}
};

}  // namespace

int
main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "--receiver") == 0)
		return bench::RunReceiver(kSignature, atoll(argv[2]));
	int rounds = 30;
	for (int i = 1; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--rounds") == 0)
			rounds = std::max(1, atoi(argv[i + 1]));
	}
	if (!xtest::InPath("dbus-daemon") || !xtest::InPath("dbus-send")) {
		fprintf(stderr, "send_process_bench: needs dbus-daemon and dbus-send "
			"(Debian packages dbus-daemon and dbus-bin)\n");
		return 1;
	}

	char pattern[] = "/tmp/send-process-bench-XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		perror("mkdtemp");
		return 1;
	}
	std::string root = pattern;
	fs::create_directories(root + "/run");
	fs::permissions(root + "/run", fs::perms::owner_all,
		fs::perm_options::replace);
	setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
	setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
	setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
	setenv("HOME", root.c_str(), 1);
	unsetenv("DISPLAY");
	unsetenv("WAYLAND_DISPLAY");

	int failures = 0;
	{
		Daemon bus;
		if (!bus.Start(root + "/bus")) {
			fprintf(stderr, "send_process_bench: the dbus-daemon did not "
				"start\n");
			fs::remove_all(root);
			return 1;
		}
		std::string self = fs::read_symlink("/proc/self/exe");
		bench::ReceiverChild receiver;
		if (!receiver.Start({self, "--receiver", "1"})) {
			fprintf(stderr, "send_process_bench: cannot start the receiver\n");
			fs::remove_all(root);
			return 1;
		}
		std::vector<std::string> bekitSend = {BEKIT_TOOL_PATH, "send",
			kSignature, "BNCH", "enabled:bool=true"};
		std::vector<std::string> dbus = {"dbus-send", "--bus=" + bus.address,
			"--type=signal", "/org/example/Bench", "org.example.Bench.Ping",
			"boolean:true"};
		std::vector<double> bekitMs, bekitKb, dbusMs, dbusKb;
		for (int round = -1; round < rounds && failures == 0; round++) {
			ProcessRun b = RunProcess(bekitSend);
			if (b.status != 0 || !receiver.WaitLine("done", 10000)) {
				fprintf(stderr, "send_process_bench: bekit send exited with "
					"%d or its message did not arrive\n", b.status);
				failures++;
				break;
			}
			ProcessRun d = RunProcess(dbus);
			if (d.status != 0) {
				fprintf(stderr, "send_process_bench: dbus-send exited with "
					"%d\n", d.status);
				failures++;
				break;
			}
			if (round >= 0) {
				bekitMs.push_back(b.ms);
				bekitKb.push_back(static_cast<double>(b.peakKb));
				dbusMs.push_back(d.ms);
				dbusKb.push_back(static_cast<double>(d.peakKb));
			}
		}
		receiver.Stop();
		if (failures == 0) {
			auto row = [](const char* what, const std::vector<double>& ms,
					const std::vector<double>& kb) {
				printf("  %-46s %6.2f ms (%.2f .. %.2f)  %6.0f kB\n", what,
					Median(ms), *std::min_element(ms.begin(), ms.end()),
					*std::max_element(ms.begin(), ms.end()), Median(kb));
			};
			printf("one message per process, %d rounds after one warm-up; "
				"wall median (min .. max), peak memory median:\n", rounds);
			row("bekit send to a running application", bekitMs, bekitKb);
			row("dbus-send --type=signal through dbus-daemon", dbusMs, dbusKb);
			double wall = Median(bekitMs) / Median(dbusMs);
			double memory = Median(bekitKb) / Median(dbusKb);
			printf("  wall   bekit / dbus-send %.2fx, goal 1.20x: %s\n", wall,
				wall <= 1.2 ? "met" : "missed");
			printf("  memory bekit / dbus-send %.2fx, goal 1.50x: %s\n",
				memory, memory <= 1.5 ? "met" : "missed");
		}
	}
	fs::remove_all(root);
	return failures != 0 ? 1 : 0;
}
