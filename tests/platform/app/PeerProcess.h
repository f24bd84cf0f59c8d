// A helper process for delivery tests: started with pipes on its standard
// input and output, read line by line with a timeout, ended by closing its
// input or by a signal. Waiting never sleeps: it polls the pipe or a pidfd.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ipc {

// Generous: these bound a wait for something that should take milliseconds,
// so they only matter when a test is failing.
constexpr int kWatchdogMs = 15000;

class PeerProcess {
public:
	static std::unique_ptr<PeerProcess> Spawn(const std::vector<std::string>& args)
	{
		int input[2];
		int output[2];
		if (pipe2(input, O_CLOEXEC) != 0)
			return nullptr;
		if (pipe2(output, O_CLOEXEC) != 0) {
			close(input[0]);
			close(input[1]);
			return nullptr;
		}
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, input[0], 0);
		posix_spawn_file_actions_adddup2(&actions, output[1], 1);
		std::vector<char*> argv;
		for (const std::string& arg : args)
			argv.push_back(const_cast<char*>(arg.c_str()));
		argv.push_back(nullptr);
		pid_t pid;
		int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
			environ);
		posix_spawn_file_actions_destroy(&actions);
		close(input[0]);
		close(output[1]);
		if (error != 0) {
			close(input[1]);
			close(output[0]);
			return nullptr;
		}
		auto peer = std::unique_ptr<PeerProcess>(new PeerProcess);
		peer->fPid = pid;
		peer->fInput = input[1];
		peer->fOutput = output[0];
		peer->fPidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
		return peer;
	}

	~PeerProcess()
	{
		CloseInput();
		if (fPid > 0 && Wait(kWatchdogMs) < 0) {
			kill(fPid, SIGKILL);
			Wait(kWatchdogMs);
		}
		if (fOutput >= 0)
			close(fOutput);
		if (fPidFd >= 0)
			close(fPidFd);
	}

	pid_t Pid() const { return fPid; }

	// The next line without its newline; false at the end of the output or
	// when none came within the timeout.
	bool ReadLine(std::string* line, int timeoutMs = kWatchdogMs)
	{
		for (;;) {
			size_t end = fPending.find('\n', fScanned);
			if (end != std::string::npos) {
				*line = fPending.substr(0, end);
				fPending.erase(0, end + 1);
				fScanned = 0;
				return true;
			}
			fScanned = fPending.size();
			struct pollfd entry = {fOutput, POLLIN, 0};
			int ready = poll(&entry, 1, timeoutMs);
			if (ready < 0 && errno == EINTR)
				continue;
			if (ready <= 0)
				return false;
			char buffer[65536];
			ssize_t got = read(fOutput, buffer, sizeof(buffer));
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0)
				return false;
			fPending.append(buffer, got);
		}
	}

	bool Write(const std::string& text)
	{
		return fInput >= 0
			&& write(fInput, text.data(), text.size()) == ssize_t(text.size());
	}

	void CloseInput()
	{
		if (fInput >= 0)
			close(fInput);
		fInput = -1;
	}

	void Kill(int signal) { kill(fPid, signal); }

	// Reaps the process; its wait status, or -1 when it did not end in time.
	int Wait(int timeoutMs)
	{
		if (fPid <= 0)
			return fStatus;
		if (fPidFd >= 0) {
			struct pollfd entry = {fPidFd, POLLIN, 0};
			int ready;
			do {
				ready = poll(&entry, 1, timeoutMs);
			} while (ready < 0 && errno == EINTR);
			if (ready <= 0)
				return -1;
		}
		int status = 0;
		if (waitpid(fPid, &status, 0) != fPid)
			return -1;
		fPid = -1;
		fStatus = status;
		return status;
	}

private:
	PeerProcess() = default;

	pid_t fPid = -1;
	int fInput = -1;
	int fOutput = -1;
	int fPidFd = -1;
	int fStatus = -1;
	std::string fPending;
	size_t fScanned = 0;	// bytes of fPending known to hold no newline
};

}  // namespace ipc
