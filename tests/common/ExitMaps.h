// What a program of the build had mapped when it ended: the program is
// started as a traced child and held at its exit (PTRACE_EVENT_EXIT), when
// everything it ever loaded, at start or later with dlopen, is still in
// /proc/PID/maps; the maps are read there and the program is let go.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ExitMaps {
	bool held = false;     // the program was held at its exit
	int exitStatus = -1;   // its exit status, when it exited
	std::set<std::string> files;  // the files it had mapped
	std::string error;     // why nothing could be read

	// Whether a mapped file's name starts with `prefix` (as
	// "libSDL2" or "libX11.").
	bool Maps(const std::string& prefix) const
	{
		for (const std::string& file : files) {
			std::string name = file.substr(file.rfind('/') + 1);
			if (name.compare(0, prefix.size(), prefix) == 0)
				return true;
		}
		return false;
	}
};

// Runs `program` with `args` and the current environment plus `set`
// ("NAME=value") and minus `unset`, standard output and error to
// /dev/null; a watchdog of `seconds` kills it.
inline ExitMaps
mapsAtExit(const std::string& program, const std::vector<std::string>& args,
	const std::vector<std::string>& set = {},
	const std::vector<std::string>& unset = {}, unsigned seconds = 60)
{
	ExitMaps result;
	std::vector<std::string> argText = {program};
	argText.insert(argText.end(), args.begin(), args.end());
	pid_t pid = fork();
	if (pid < 0) {
		result.error = "fork failed";
		return result;
	}
	if (pid == 0) {
		for (const std::string& name : unset)
			unsetenv(name.c_str());
		for (const std::string& entry : set) {
			size_t equals = entry.find('=');
			setenv(entry.substr(0, equals).c_str(),
				entry.substr(equals + 1).c_str(), 1);
		}
		int null = open("/dev/null", O_RDWR);
		dup2(null, 1);
		dup2(null, 2);
		std::vector<char*> argv;
		for (std::string& a : argText)
			argv.push_back(a.data());
		argv.push_back(nullptr);
		alarm(seconds);
		ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
		raise(SIGSTOP);
		execv(argv[0], argv.data());
		_exit(127);
	}
	int status = 0;
	if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
		result.error = "the child did not stop before its start";
		return result;
	}
	ptrace(PTRACE_SETOPTIONS, pid, nullptr,
		reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
	ptrace(PTRACE_CONT, pid, nullptr, nullptr);
	for (;;) {
		if (waitpid(pid, &status, __WALL) != pid) {
			if (errno == EINTR)
				continue;
			result.error = "lost the child";
			return result;
		}
		if (WIFEXITED(status) || WIFSIGNALED(status)) {
			if (WIFEXITED(status))
				result.exitStatus = WEXITSTATUS(status);
			else if (result.error.empty())
				result.error = "killed by signal "
					+ std::to_string(WTERMSIG(status));
			return result;
		}
		if (!WIFSTOPPED(status))
			continue;
		int signal = WSTOPSIG(status);
		if (signal == SIGTRAP && (status >> 16) == PTRACE_EVENT_EXIT) {
			std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
			std::string line;
			while (std::getline(maps, line)) {
				size_t slash = line.find('/');
				if (slash != std::string::npos)
					result.files.insert(line.substr(slash));
			}
			result.held = true;
			ptrace(PTRACE_CONT, pid, nullptr, nullptr);
			continue;
		}
		// Every other stop is a signal for the program (its own threads'
		// start stops included): hand it on.
		if (signal == SIGTRAP || signal == SIGSTOP)
			signal = 0;
		ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(
			static_cast<long>(signal)));
	}
}
