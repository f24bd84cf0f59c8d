// first_frame_bench: measures how long programs take to put their first
// frame on the screen, and how much memory they use to get there.
//
//   first_frame_bench [--runs N] [--timeout SECONDS] [--verbose]
//                     [COMMAND [ARGS...] [--- COMMAND [ARGS...]]...]
//
// It starts its own Xvfb (so every run sees the same empty X server; see
// tests/xvfb), then
// runs the commands N times in turns (first, second, ..., first, second,
// ...), so that a drift of the machine's load during the benchmark falls on
// all of them alike. A command reports its
// first frame by writing the line "BEKIT_FIRST_FRAME NS" on standard output,
// NS being CLOCK_MONOTONIC in nanoseconds taken right after the frame was
// handed to the display; the runner sets BEKIT_FIRST_FRAME_MARKER to that
// marker text in the command's environment (the bare program and bekit's SDL
// display both honour it). The time to first present is NS minus the
// monotonic time taken just before fork. Once the marker is seen a command
// that is still running is ended with SIGTERM; its peak resident set comes
// from wait4's rusage (ru_maxrss), so it covers the run up to the first
// frame and its shutdown. One warm-up run per command is not counted.
//
// The commands run with private XDG_RUNTIME_DIR, XDG_CONFIG_HOME and
// XDG_DATA_HOME folders, made afresh for the benchmark and removed after
// it, so that a bekit program registers nowhere else.
//
// Without a command it measures first_frame_bare and first_frame_display,
// found beside itself, and the gallery (examples/gallery: a window with
// every control of the kit) when it was built. The first command is the
// reference: the table gives every other command's median time and peak
// memory as a multiple of it, and whether that is within the goal
// (--goal, 1.5 by default).
#include "XvfbServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* kMarker = "BEKIT_FIRST_FRAME";

int64_t
MonotonicNs()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Reads from fd until a full line is there or the deadline passes.
// Returns false on end of file or timeout.
bool
ReadLine(int fd, std::string& buffer, std::string& line, int64_t deadlineNs)
{
	for (;;) {
		size_t end = buffer.find('\n');
		if (end != std::string::npos) {
			line = buffer.substr(0, end);
			buffer.erase(0, end + 1);
			return true;
		}
		int64_t left = (deadlineNs - MonotonicNs()) / 1000000;
		if (left <= 0)
			return false;
		pollfd p = {fd, POLLIN, 0};
		int ready = poll(&p, 1, (int)std::min<int64_t>(left, 1000));
		if (ready < 0 && errno != EINTR)
			return false;
		if (ready <= 0)
			continue;
		char chunk[4096];
		ssize_t got = read(fd, chunk, sizeof(chunk));
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return false;
		buffer.append(chunk, (size_t)got);
	}
}

struct Run {
	bool ok = false;
	double firstFrameMs = 0;
	double peakRssMb = 0;
	std::string failure;
};

Run
RunOnce(const std::vector<std::string>& command, const std::string& display,
	const std::string& home, double timeoutSeconds, bool verbose)
{
	Run run;
	int fds[2];
	if (pipe(fds) != 0) {
		run.failure = strerror(errno);
		return run;
	}
	int64_t start = MonotonicNs();
	pid_t pid = fork();
	if (pid < 0) {
		run.failure = strerror(errno);
		return run;
	}
	if (pid == 0) {
		close(fds[0]);
		dup2(fds[1], STDOUT_FILENO);
		close(fds[1]);
		if (!verbose) {
			int devnull = open("/dev/null", O_WRONLY);
			dup2(devnull, STDERR_FILENO);
		}
		setenv("DISPLAY", display.c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
		setenv("BEKIT_FIRST_FRAME_MARKER", kMarker, 1);
		if (!home.empty()) {
			setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
			setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
			setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
		}
		std::vector<char*> argv;
		for (const std::string& word : command)
			argv.push_back(const_cast<char*>(word.c_str()));
		argv.push_back(nullptr);
		execvp(argv[0], argv.data());
		fprintf(stderr, "first_frame_bench: %s: %s\n", argv[0], strerror(errno));
		_exit(127);
	}
	close(fds[1]);

	std::string buffer, line;
	int64_t deadline = start + (int64_t)(timeoutSeconds * 1e9);
	std::optional<int64_t> presented;
	while (ReadLine(fds[0], buffer, line, deadline)) {
		if (line.compare(0, strlen(kMarker), kMarker) == 0
			&& line.size() > strlen(kMarker) && line[strlen(kMarker)] == ' ') {
			presented = strtoll(line.c_str() + strlen(kMarker) + 1, nullptr, 10);
			break;
		} else if (verbose) {
			fprintf(stderr, "  | %s\n", line.c_str());
		}
	}
	close(fds[0]);
	// Still running (a real program, or one that hung): end it.
	kill(pid, SIGTERM);
	int status = 0;
	rusage usage = {};
	int64_t killAt = MonotonicNs() + 5000000000LL;
	for (;;) {
		pid_t done = wait4(pid, &status, WNOHANG, &usage);
		if (done == pid)
			break;
		if (MonotonicNs() > killAt) {
			kill(pid, SIGKILL);
			wait4(pid, &status, 0, &usage);
			break;
		}
		struct timespec pause = {0, 2000000};
		nanosleep(&pause, nullptr);
	}
	if (!presented) {
		run.failure = WIFEXITED(status) && MonotonicNs() < deadline
			? "exited with status " + std::to_string(WEXITSTATUS(status))
				+ " before its first frame"
			: "no first frame within the timeout";
		return run;
	}
	run.ok = true;
	run.firstFrameMs = (double)(*presented - start) / 1e6;
	run.peakRssMb = (double)usage.ru_maxrss / 1024.0;
	return run;
}

// Private user folders for the commands, removed with the object.
struct PrivateFolders {
	std::string root;

	bool Make()
	{
		char pattern[] = "/tmp/first-frame-XXXXXX";
		if (mkdtemp(pattern) == nullptr)
			return false;
		root = pattern;
		std::error_code error;
		for (const char* sub : {"run", "config", "data"})
			std::filesystem::create_directories(root + "/" + sub, error);
		std::filesystem::permissions(root + "/run",
			std::filesystem::perms::owner_all,
			std::filesystem::perm_options::replace, error);
		return !error;
	}
	~PrivateFolders()
	{
		if (!root.empty()) {
			std::error_code ignored;
			std::filesystem::remove_all(root, ignored);
		}
	}
};

double
Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	size_t n = values.size();
	if (n == 0)
		return 0;
	return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string
Joined(const std::vector<std::string>& words)
{
	std::string text;
	for (const std::string& word : words)
		text += (text.empty() ? "" : " ") + word;
	return text;
}

int
Usage()
{
	fprintf(stderr, "usage: first_frame_bench [--runs N] [--timeout SECONDS] "
		"[--goal RATIO] [--verbose] [COMMAND [ARGS...] [--- COMMAND [ARGS...]]...]\n");
	return 2;
}

}  // namespace

int
main(int argc, char** argv)
{
	int runs = 10;
	double timeout = 20;
	double goal = 1.5;
	bool verbose = false;
	int i = 1;
	for (; i < argc; i++) {
		std::string arg = argv[i];
		if (arg == "--runs" && i + 1 < argc) {
			runs = atoi(argv[++i]);
			if (runs < 1)
				return Usage();
		} else if (arg == "--timeout" && i + 1 < argc) {
			timeout = atof(argv[++i]);
			if (!(timeout > 0))
				return Usage();
		} else if (arg == "--goal" && i + 1 < argc) {
			goal = atof(argv[++i]);
			if (!(goal > 0))
				return Usage();
		} else if (arg == "--verbose") {
			verbose = true;
		} else if (arg == "--") {
			i++;
			break;
		} else if (arg.compare(0, 2, "--") == 0) {
			return Usage();
		} else {
			break;
		}
	}
	std::vector<std::vector<std::string>> commands(1);
	for (; i < argc; i++) {
		if (strcmp(argv[i], "---") == 0)
			commands.emplace_back();
		else
			commands.back().push_back(argv[i]);
	}
	commands.erase(std::remove_if(commands.begin(), commands.end(),
		[](const auto& c) { return c.empty(); }), commands.end());
	if (commands.empty()) {
		std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
		commands.push_back({(self.parent_path() / "first_frame_bare").string()});
		commands.push_back({(self.parent_path() / "first_frame_display").string()});
#ifdef FIRST_FRAME_GALLERY
		if (access(FIRST_FRAME_GALLERY, X_OK) == 0)
			commands.push_back({FIRST_FRAME_GALLERY});
#endif
	}

	PrivateFolders folders;
	if (!folders.Make()) {
		fprintf(stderr, "first_frame_bench: could not make private folders\n");
		return 1;
	}
	xtest::XvfbOptions screen;
	screen.width = 1280;
	screen.height = 1024;
	screen.startTimeout = std::chrono::seconds(10);
	xtest::XvfbServer xvfb(screen);
	if (!xvfb.Start()) {
		fprintf(stderr, "first_frame_bench: could not start Xvfb: %s\n",
			xvfb.Error().c_str());
		return 1;
	}
	signal(SIGPIPE, SIG_IGN);

	struct Results {
		std::vector<double> times, rss;
		std::string failure;
	};
	std::vector<Results> results(commands.size());
	// One warm-up run each, then the counted runs in turns.
	for (int r = -1; r < runs; r++) {
		for (size_t c = 0; c < commands.size(); c++) {
			Results& result = results[c];
			if (!result.failure.empty())
				continue;
			Run run = RunOnce(commands[c], xvfb.Display(), folders.root, timeout,
				verbose);
			if (!run.ok) {
				result.failure = run.failure;
				continue;
			}
			if (r >= 0) {
				result.times.push_back(run.firstFrameMs);
				result.rss.push_back(run.peakRssMb);
			}
		}
	}
	std::string display = xvfb.Display();
	xvfb.Stop();

	int failures = 0;
	printf("first frame on Xvfb %s, %d runs each in turns after one warm-up "
		"run; ratios to the first command, goal %.2fx\n",
		display.c_str(), runs, goal);
	printf("%-10s %-9s %-9s %-12s %-8s %-8s %-6s  %s\n", "median ms", "min ms",
		"max ms", "peak RSS MB", "time x", "RSS x", "goal", "command");
	double referenceTime = 0, referenceRss = 0;
	for (size_t c = 0; c < commands.size(); c++) {
		const Results& result = results[c];
		std::string name = Joined(commands[c]);
		if (!result.failure.empty()) {
			printf("%-10s %-9s %-9s %-12s %-8s %-8s %-6s  %s: %s\n", "FAILED",
				"", "", "", "", "", "", name.c_str(), result.failure.c_str());
			failures++;
			continue;
		}
		double time = Median(result.times), rss = Median(result.rss);
		if (c == 0) {
			referenceTime = time;
			referenceRss = rss;
			printf("%-10.1f %-9.1f %-9.1f %-12.1f %-8s %-8s %-6s  %s\n", time,
				*std::min_element(result.times.begin(), result.times.end()),
				*std::max_element(result.times.begin(), result.times.end()),
				rss, "1.00", "1.00", "", name.c_str());
		} else if (referenceTime > 0 && referenceRss > 0) {
			double timeRatio = time / referenceTime, rssRatio = rss / referenceRss;
			printf("%-10.1f %-9.1f %-9.1f %-12.1f %-8.2f %-8.2f %-6s  %s\n",
				time,
				*std::min_element(result.times.begin(), result.times.end()),
				*std::max_element(result.times.begin(), result.times.end()),
				rss, timeRatio, rssRatio,
				timeRatio <= goal && rssRatio <= goal ? "met" : "missed",
				name.c_str());
		} else {
			printf("%-10.1f %-9.1f %-9.1f %-12.1f %-8s %-8s %-6s  %s\n", time,
				*std::min_element(result.times.begin(), result.times.end()),
				*std::max_element(result.times.begin(), result.times.end()),
				rss, "", "", "", name.c_str());
		}
	}
	fflush(stdout);
	return failures ? 1 : 0;
}
