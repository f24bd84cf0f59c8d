// Runs the bekit command with its standard output and error on a terminal
// (a pseudo-terminal the test reads), for what a command does differently
// there.
#pragma once

#include "ToolProcess.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <utility>
#include <vector>

// Which of the command's streams go to the terminal.
enum class OnTerminalStreams {
	kOutputAndError,
	kErrorOnly,  // standard output goes to /dev/null
};

// Runs `bekit ARGS` with its standard output and error (or its error
// alone) on a terminal; returns what appeared there and the exit status.
inline std::pair<std::string, int>
RunOnTerminal(const std::vector<std::string>& args,
	OnTerminalStreams streams = OnTerminalStreams::kOutputAndError)
{
	int master = -1, slave = -1;
	if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
		return {"openpty failed", -1};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (streams == OnTerminalStreams::kErrorOnly) {
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
			O_WRONLY, 0);
	} else {
		posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
	}
	posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
	posix_spawn_file_actions_addclose(&actions, master);
	std::vector<std::string> words = {BEKIT_TOOL_PATH};
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(word.data());
	argv.push_back(nullptr);
	pid_t pid = -1;
	int spawned = posix_spawn(&pid, BEKIT_TOOL_PATH, &actions, nullptr,
		argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(slave);
	std::string seen;
	int status = -1;
	if (spawned == 0) {
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		for (;;) {
			int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
				deadline - std::chrono::steady_clock::now()).count());
			pollfd fd = {master, POLLIN, 0};
			if (left <= 0 || poll(&fd, 1, left) <= 0) {
				kill(pid, SIGKILL);
				break;
			}
			char buffer[4096];
			ssize_t got = read(master, buffer, sizeof(buffer));
			if (got <= 0)
				break;
			seen.append(buffer, size_t(got));
		}
		int wstatus = 0;
		if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
			status = WEXITSTATUS(wstatus);
	}
	close(master);
	return {seen, status};
}

