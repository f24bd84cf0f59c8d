#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace xtest {

namespace {

// The executable `program` names: itself when it has a slash, otherwise
// the first match in PATH; empty when there is none.
std::string
Resolve(const std::string& program)
{
	if (program.find('/') != std::string::npos)
		return access(program.c_str(), X_OK) == 0 ? program : std::string();
	const char* path = getenv("PATH");
	std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
	size_t start = 0;
	while (start <= dirs.size()) {
		size_t end = dirs.find(':', start);
		if (end == std::string::npos)
			end = dirs.size();
		std::string dir = dirs.substr(start, end - start);
		std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
		if (access(candidate.c_str(), X_OK) == 0)
			return candidate;
		start = end + 1;
	}
	return std::string();
}

int
MillisecondsLeft(Clock::time_point deadline)
{
	auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
		deadline - Clock::now()).count();
	return left > 0 ? (int)left : 0;
}

// Reads what `fd` has, waiting until `deadline`: the bytes read, 0 at the
// end of the stream, -1 on timeout or error.
ssize_t
ReadBefore(int fd, char* buffer, size_t size, Clock::time_point deadline)
{
	for (;;) {
		int left = MillisecondsLeft(deadline);
		if (left <= 0)
			return -1;
		pollfd p = {fd, POLLIN, 0};
		int ready = poll(&p, 1, left);
		if (ready < 0 && errno != EINTR)
			return -1;
		if (ready <= 0)
			continue;
		ssize_t got = read(fd, buffer, size);
		if (got < 0 && errno == EINTR)
			continue;
		return got;
	}
}

// argv for execve, pointing into `words`.
std::vector<char*>
Argv(const std::vector<std::string>& words)
{
	std::vector<char*> argv;
	for (const std::string& word : words)
		argv.push_back(const_cast<char*>(word.c_str()));
	argv.push_back(nullptr);
	return argv;
}

}  // namespace

bool
InPath(const char* program)
{
	return !Resolve(program).empty();
}

std::string
PathOf(const char* program)
{
	return Resolve(program);
}

int
Reap(pid_t pid, Clock::time_point deadline)
{
	int status = 0;
	for (;;) {
		pid_t done = waitpid(pid, &status, WNOHANG);
		if (done == pid)
			return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		if (done < 0 && errno != EINTR)
			return -1;
		if (Clock::now() >= deadline) {
			kill(pid, SIGKILL);
			while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
			}
			return -1;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
}

int
Run(const std::vector<std::string>& command, const std::string& display,
	std::string* output, int timeoutMs)
{
	if (output != nullptr)
		output->clear();
	if (command.empty())
		return -1;
	std::string program = Resolve(command[0]);
	if (program.empty())
		return -1;
	// Everything the child needs is made before fork: the caller may have
	// other threads, and the child may only exec.
	std::vector<char*> argv = Argv(command);
	std::string displayVariable = "DISPLAY=" + display;
	std::vector<char*> env;
	for (char** variable = environ; *variable != nullptr; variable++) {
		if (strncmp(*variable, "DISPLAY=", 8) != 0)
			env.push_back(*variable);
	}
	env.push_back(displayVariable.data());
	env.push_back(nullptr);

	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
		return -1;
	pid_t pid = fork();
	if (pid < 0) {
		close(fds[0]);
		close(fds[1]);
		return -1;
	}
	if (pid == 0) {
		dup2(fds[1], STDOUT_FILENO);
		execve(program.c_str(), argv.data(), env.data());
		_exit(127);
	}
	close(fds[1]);
	std::string text;
	Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
	for (;;) {
		char chunk[512];
		ssize_t got = ReadBefore(fds[0], chunk, sizeof(chunk), deadline);
		if (got <= 0)
			break;
		text.append(chunk, (size_t)got);
	}
	close(fds[0]);
	if (output != nullptr)
		*output = text;
	return Reap(pid, deadline);
}

XvfbServer::XvfbServer(XvfbOptions options)
	:
	fOptions(std::move(options))
{
}

XvfbServer::~XvfbServer()
{
	Stop();
}

std::vector<std::string>
XvfbServer::Arguments() const
{
	std::vector<std::string> arguments = {"Xvfb", "-screen", "0",
		std::to_string(fOptions.width) + "x" + std::to_string(fOptions.height)
			+ "x" + std::to_string(fOptions.depth),
		"-nolisten", "tcp"};
	if (fOptions.dpi > 0) {
		arguments.push_back("-dpi");
		arguments.push_back(std::to_string(fOptions.dpi));
	}
	arguments.insert(arguments.end(), fOptions.extraArguments.begin(),
		fOptions.extraArguments.end());
	return arguments;
}

bool
XvfbServer::Start()
{
	Stop();
	fError.clear();
	std::string program = Resolve("Xvfb");
	if (program.empty()) {
		fError = "Xvfb is not installed (package xvfb)";
		return false;
	}
	// The read end stays here; the write end, closed on exec too, is
	// passed on under a number of its own that the server writes to.
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0) {
		fError = std::string("pipe: ") + strerror(errno);
		return false;
	}
	std::vector<std::string> words = Arguments();
	words.push_back("-displayfd");
	words.push_back(std::to_string(fds[1]));
	std::vector<char*> argv = Argv(words);
	pid_t parent = getpid();

	fPid = fork();
	if (fPid < 0) {
		fError = std::string("fork: ") + strerror(errno);
		close(fds[0]);
		close(fds[1]);
		return false;
	}
	if (fPid == 0) {
		// Ends with the thread that started it; it may have gone already.
		prctl(PR_SET_PDEATHSIG, SIGTERM);
		if (getppid() != parent)
			_exit(1);
		int null = open("/dev/null", O_RDWR);
		dup2(null, STDIN_FILENO);
		dup2(null, STDOUT_FILENO);
		dup2(null, STDERR_FILENO);
		fcntl(fds[1], F_SETFD, 0);
		execv(program.c_str(), argv.data());
		_exit(127);
	}
	close(fds[1]);

	// The number comes as one line once the server accepts connections;
	// the pipe closes without it when the server ends first.
	std::string number;
	bool ended = false;
	Clock::time_point deadline = Clock::now() + fOptions.startTimeout;
	for (;;) {
		char c;
		ssize_t got = ReadBefore(fds[0], &c, 1, deadline);
		if (got < 0)
			break;
		if (got == 0) {
			ended = true;
			break;
		}
		if (c == '\n')
			break;
		number += c;
	}
	close(fds[0]);
	bool valid = !number.empty()
		&& number.find_first_not_of("0123456789") == std::string::npos;
	if (!valid) {
		int status = Reap(fPid, Clock::now() + std::chrono::seconds(
			ended ? 5 : 0));
		fPid = -1;
		fError = ended
			? "Xvfb ended before it was ready (exit status "
				+ std::to_string(status) + ")"
			: "Xvfb was not ready within "
				+ std::to_string(fOptions.startTimeout.count()) + " ms";
		return false;
	}
	fDisplay = ":" + number;
	return true;
}

bool
XvfbServer::WaitForEnd(std::chrono::milliseconds wait)
{
	if (fPid <= 0)
		return true;
	Clock::time_point deadline = Clock::now() + wait;
	for (;;) {
		int status = 0;
		pid_t done = waitpid(fPid, &status, WNOHANG);
		if (done == fPid || (done < 0 && errno == ECHILD)) {
			fPid = -1;
			fDisplay.clear();
			return true;
		}
		if (Clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
}

void
XvfbServer::Stop()
{
	if (fPid > 0) {
		kill(fPid, SIGTERM);
		Reap(fPid, Clock::now() + std::chrono::seconds(5));
	}
	fPid = -1;
	fDisplay.clear();
}

}  // namespace xtest
