// Running a program of the build as a test's child: its environment the
// test's own with some names taken out or set, its standard output and
// error collected until it exits, and a watchdog that kills it at a limit.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct RunResult {
	bool finished = false;  // false: killed by the watchdog
	bool exited = false;
	int status = -1;
	std::string out;
	std::string err;
};

// The variables `set` and, unless it sets LSAN_OPTIONS itself, the leak
// checker's options with its report of the suppressions it used turned
// off: under the leak checker a program would write that report to its
// standard error as it exits, after whatever the test reads there.
inline std::vector<std::string>
withQuietLeakChecker(const std::vector<std::string>& set)
{
	std::vector<std::string> withOptions = set;
	for (const std::string& entry : set) {
		if (entry.rfind("LSAN_OPTIONS=", 0) == 0)
			return withOptions;
	}
	const char* lsan = getenv("LSAN_OPTIONS");
	withOptions.push_back(std::string("LSAN_OPTIONS=")
		+ (lsan != nullptr && lsan[0] != '\0' ? std::string(lsan) + ":" : "")
		+ "print_suppressions=0");
	return withOptions;
}

// Starts `program` with `args`, the current environment minus `unset` plus
// `set` ("NAME=value"; the leak checker kept quiet as above), standard
// output and error to pipes.
inline pid_t
spawnProgram(const char* program, const std::vector<std::string>& args,
	int* outFd, int* errFd, const std::vector<std::string>& unset,
	const std::vector<std::string>& given)
{
	const std::vector<std::string> set = withQuietLeakChecker(given);
	std::vector<std::string> envText;
	for (char** e = environ; *e != nullptr; e++) {
		std::string entry(*e);
		std::string name = entry.substr(0, entry.find('='));
		bool drop = false;
		for (const std::string& u : unset)
			drop = drop || name == u;
		for (const std::string& s : set)
			drop = drop || name == s.substr(0, s.find('='));
		if (!drop)
			envText.push_back(entry);
	}
	envText.insert(envText.end(), set.begin(), set.end());
	std::vector<char*> envp;
	for (std::string& e : envText)
		envp.push_back(e.data());
	envp.push_back(nullptr);
	std::vector<std::string> argText = {program};
	argText.insert(argText.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (std::string& a : argText)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	int outPipe[2], errPipe[2];
	if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
	posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
	pid_t pid = -1;
	int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
		envp.data());
	posix_spawn_file_actions_destroy(&actions);
	close(outPipe[1]);
	close(errPipe[1]);
	if (spawned != 0) {
		close(outPipe[0]);
		close(errPipe[0]);
		return -1;
	}
	*outFd = outPipe[0];
	*errFd = errPipe[0];
	return pid;
}

// Collects the output of a spawned program until it exits; kills it at
// the watchdog's limit.
inline RunResult
collect(pid_t pid, int outFd, int errFd, std::chrono::seconds limit)
{
	RunResult result;
	auto deadline = std::chrono::steady_clock::now() + limit;
	pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
	std::string* sinks[2] = {&result.out, &result.err};
	int open = 2;
	bool killed = false;
	while (open > 0) {
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - std::chrono::steady_clock::now()).count();
		if (left <= 0) {
			kill(pid, SIGKILL);
			killed = true;
			break;
		}
		int ready = poll(fds, 2, static_cast<int>(left));
		if (ready < 0 && errno == EINTR)
			continue;
		for (int i = 0; i < 2; i++) {
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			char buffer[4096];
			ssize_t got = read(fds[i].fd, buffer, sizeof(buffer));
			if (got > 0) {
				sinks[i]->append(buffer, got);
			} else {
				close(fds[i].fd);
				fds[i].fd = -1;
				open--;
			}
		}
	}
	for (pollfd& fd : fds) {
		if (fd.fd >= 0)
			close(fd.fd);
	}
	int status = 0;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	result.finished = !killed;
	result.exited = WIFEXITED(status);
	result.status = result.exited ? WEXITSTATUS(status) : -1;
	return result;
}
