// first_frame_bench: measures how long programs take to put their first
// frame on the screen, and how much memory they use to get there.
//
//   first_frame_bench [--runs N] [--timeout SECONDS] [--verbose]
//                     [COMMAND [ARGS...] [--- COMMAND [ARGS...]]...]
//
// It starts its own Xvfb (so every run sees the same empty X server), then
// runs each command N times, one after the other. A command reports its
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
// Without a command it measures first_frame_bare, found beside itself.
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

struct Xvfb {
	pid_t pid = -1;
	std::string display;

	bool Start(double timeoutSeconds)
	{
		int fds[2];
		if (pipe(fds) != 0)
			return false;
		pid = fork();
		if (pid < 0)
			return false;
		if (pid == 0) {
			close(fds[0]);
			int devnull = open("/dev/null", O_RDWR);
			dup2(devnull, STDIN_FILENO);
			dup2(devnull, STDOUT_FILENO);
			dup2(devnull, STDERR_FILENO);
			std::string fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
				"1280x1024x24", "-nolisten", "tcp", (char*)nullptr);
			_exit(127);
		}
		close(fds[1]);
		std::string buffer, line;
		bool ok = ReadLine(fds[0], buffer, line,
			MonotonicNs() + (int64_t)(timeoutSeconds * 1e9));
		close(fds[0]);
		if (!ok || line.empty()) {
			Stop();
			return false;
		}
		display = ":" + line;
		return true;
	}

	void Stop()
	{
		if (pid > 0) {
			kill(pid, SIGTERM);
			waitpid(pid, nullptr, 0);
			pid = -1;
		}
	}
};

struct Run {
	bool ok = false;
	double firstFrameMs = 0;
	double peakRssMb = 0;
	std::string failure;
};

Run
RunOnce(const std::vector<std::string>& command, const std::string& display,
	double timeoutSeconds, bool verbose)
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
		"[--verbose] [COMMAND [ARGS...] [--- COMMAND [ARGS...]]...]\n");
	return 2;
}

}  // namespace

int
main(int argc, char** argv)
{
	int runs = 10;
	double timeout = 20;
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
	}

	Xvfb xvfb;
	if (!xvfb.Start(10)) {
		fprintf(stderr, "first_frame_bench: could not start Xvfb "
			"(is the xvfb package installed?)\n");
		return 1;
	}
	signal(SIGPIPE, SIG_IGN);

	int failures = 0;
	printf("first frame on Xvfb %s, %d runs each after one warm-up run\n",
		xvfb.display.c_str(), runs);
	printf("%-10s %-10s %-10s %-12s  %s\n", "median ms", "min ms", "max ms",
		"peak RSS MB", "command");
	for (const auto& command : commands) {
		RunOnce(command, xvfb.display, timeout, verbose);
		std::vector<double> times, rss;
		std::string failure;
		for (int r = 0; r < runs; r++) {
			Run run = RunOnce(command, xvfb.display, timeout, verbose);
			if (!run.ok) {
				failure = run.failure;
				break;
			}
			times.push_back(run.firstFrameMs);
			rss.push_back(run.peakRssMb);
		}
		if (!failure.empty()) {
			printf("%-46s  %s: %s\n", "FAILED", Joined(command).c_str(),
				failure.c_str());
			failures++;
			continue;
		}
		printf("%-10.1f %-10.1f %-10.1f %-12.1f  %s\n", Median(times),
			*std::min_element(times.begin(), times.end()),
			*std::max_element(times.begin(), times.end()), Median(rss),
			Joined(command).c_str());
		fflush(stdout);
	}
	xvfb.Stop();
	return failures ? 1 : 0;
}
