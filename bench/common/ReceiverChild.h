// A receiver of the delivery benchmarks (Receivers.h) run as a child
// process: its standard input is a pipe from us (closing it ends the
// child), its standard output a pipe to us, read line by line.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

struct ReceiverChild {
	pid_t pid = -1;
	int input = -1;
	int output = -1;

	// Starts `args` (argv[0] a path) and waits for its "ready".
	bool Start(const std::vector<std::string>& args)
	{
		int in[2], out[2];
		if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
			return false;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, in[0], 0);
		posix_spawn_file_actions_adddup2(&actions, out[1], 1);
		std::vector<char*> argv;
		for (const std::string& arg : args)
			argv.push_back(const_cast<char*>(arg.c_str()));
		argv.push_back(nullptr);
		int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
			environ);
		posix_spawn_file_actions_destroy(&actions);
		close(in[0]);
		close(out[1]);
		input = in[1];
		output = out[0];
		return error == 0 && WaitLine("ready");
	}

	// Whether the next line it writes, within `timeoutMs` for each byte, is
	// `expected`.
	bool WaitLine(const char* expected, int timeoutMs = 60000)
	{
		std::string line;
		char c;
		for (;;) {
			struct pollfd entry = {output, POLLIN, 0};
			if (poll(&entry, 1, timeoutMs) != 1)
				return false;
			if (read(output, &c, 1) != 1)
				return false;
			if (c == '\n')
				return line == expected;
			line += c;
		}
	}

	// Closes its input, which ends it, and reaps it.
	void Stop()
	{
		close(input);
		int status;
		waitpid(pid, &status, 0);
		close(output);
	}
};

}  // namespace bench
