// Runs the bekit command in a child process (posix_spawn) with pipes for its
// standard input, output and error. Every wait has a watchdog: a child that
// is still running when its deadline passes is killed and reported.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct ToolResult {
	int status = -1;        // exit status, or -1 when killed or not started
	bool timedOut = false;  // the watchdog killed the child
	std::string out;
	std::string err;
};

// A child process of the bekit command.
class ToolProcess {
public:
	typedef std::chrono::steady_clock Clock;

	ToolProcess() = default;
	ToolProcess(const ToolProcess&) = delete;
	ToolProcess& operator=(const ToolProcess&) = delete;
	~ToolProcess()
	{
		if (fPid > 0) {
			kill(fPid, SIGKILL);
			waitpid(fPid, nullptr, 0);
		}
		_CloseAll();
	}

	// Starts `bekit ARGS...`; `input` is written to its standard input,
	// which is then closed.
	bool Start(const std::vector<std::string>& args,
		const std::string& input = std::string())
	{
		int inPipe[2], outPipe[2], errPipe[2];
		if (pipe2(inPipe, O_CLOEXEC) != 0)
			return false;
		if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
			return false;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
		posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
		posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

		std::vector<std::string> words = {BEKIT_TOOL_PATH};
		words.insert(words.end(), args.begin(), args.end());
		std::vector<char*> argv;
		for (std::string& word : words)
			argv.push_back(word.data());
		argv.push_back(nullptr);
		// A child that exits before it read its input must not kill the
		// test with SIGPIPE; the child itself gets the default disposition.
		signal(SIGPIPE, SIG_IGN);
		posix_spawnattr_t attributes;
		posix_spawnattr_init(&attributes);
		sigset_t defaults;
		sigemptyset(&defaults);
		sigaddset(&defaults, SIGPIPE);
		posix_spawnattr_setsigdefault(&attributes, &defaults);
		posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
		int result = posix_spawn(&fPid, BEKIT_TOOL_PATH, &actions, &attributes,
			argv.data(), environ);
		posix_spawnattr_destroy(&attributes);
		posix_spawn_file_actions_destroy(&actions);
		close(inPipe[0]);
		close(outPipe[1]);
		close(errPipe[1]);
		fIn = inPipe[1];
		fOut = outPipe[0];
		fErr = errPipe[0];
		fInput = input;
		fInputDone = 0;
		if (result != 0) {
			fPid = -1;
			_CloseAll();
			return false;
		}
		fcntl(fIn, F_SETFL, O_NONBLOCK);
		if (fInput.empty())
			_Close(fIn);
		return true;
	}

	pid_t Pid() const { return fPid; }
	const std::string& Out() const { return fResult.out; }
	const std::string& Err() const { return fResult.err; }

	// Moves data through the pipes until `done` holds, the child closed its
	// output, or the deadline passed. Returns what `done` last said.
	bool PumpUntil(const std::function<bool()>& done, Clock::time_point deadline)
	{
		for (;;) {
			if (done())
				return true;
			if (fOut < 0 && fErr < 0)
				return done();
			auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
				deadline - Clock::now()).count();
			if (left <= 0)
				return done();
			_Pump(int(left < 20 ? left : 20));
		}
	}

	// Reads until the child ends its output and exits, or kills it at the
	// deadline.
	ToolResult Finish(Clock::time_point deadline)
	{
		PumpUntil([] { return false; }, deadline);
		if (fOut >= 0 || fErr >= 0) {
			kill(fPid, SIGKILL);
			fResult.timedOut = true;
		}
		_CloseAll();
		int status = 0;
		if (fPid > 0 && waitpid(fPid, &status, 0) == fPid) {
			fResult.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
			if (fResult.timedOut)
				fResult.status = -1;
		}
		fPid = -1;
		return fResult;
	}

	ToolResult Finish(std::chrono::milliseconds timeout = std::chrono::seconds(30))
	{
		return Finish(Clock::now() + timeout);
	}

private:
	void _Pump(int timeoutMs)
	{
		pollfd fds[3];
		int count = 0;
		int* owners[3];
		for (int* fd : {&fIn, &fOut, &fErr}) {
			if (*fd < 0)
				continue;
			fds[count].fd = *fd;
			fds[count].events = fd == &fIn ? POLLOUT : POLLIN;
			fds[count].revents = 0;
			owners[count] = fd;
			count++;
		}
		if (poll(fds, nfds_t(count), timeoutMs) <= 0)
			return;
		for (int i = 0; i < count; i++) {
			if (fds[i].revents == 0)
				continue;
			int* fd = owners[i];
			if (fd == &fIn) {
				ssize_t wrote = write(fIn, fInput.data() + fInputDone,
					fInput.size() - fInputDone);
				if (wrote > 0)
					fInputDone += size_t(wrote);
				if ((wrote < 0 && errno != EAGAIN && errno != EINTR)
					|| fInputDone == fInput.size())
					_Close(fIn);
				continue;
			}
			char buffer[4096];
			ssize_t got = read(*fd, buffer, sizeof(buffer));
			if (got > 0)
				(fd == &fOut ? fResult.out : fResult.err).append(buffer, size_t(got));
			else if (got == 0 || (errno != EAGAIN && errno != EINTR))
				_Close(*fd);
		}
	}

	static void _Close(int& fd)
	{
		if (fd >= 0)
			close(fd);
		fd = -1;
	}
	void _CloseAll()
	{
		_Close(fIn);
		_Close(fOut);
		_Close(fErr);
	}

	pid_t fPid = -1;
	int fIn = -1;
	int fOut = -1;
	int fErr = -1;
	std::string fInput;
	size_t fInputDone = 0;
	ToolResult fResult;
};

// Runs `bekit ARGS...` to its end (with a watchdog) and returns what it did.
inline ToolResult RunTool(const std::vector<std::string>& args,
	const std::string& input = std::string())
{
	ToolProcess process;
	if (!process.Start(args, input))
		return ToolResult();
	return process.Finish();
}
