// Timing whole processes for the benchmarks: a program run to its end, its
// wall time from fork to exit, the processor time it used (user and
// system, all its threads) and its largest resident size (from wait4), and
// the median of a set of figures.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

inline double
NowMs()
{
	return std::chrono::duration<double, std::milli>(
		std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct ProcessRun {
	int status = -1;  // the exit status; -1 when it did not exit normally
	double ms = 0;
	double cpuMs = 0;  // less disturbed than wall time by a loaded machine
	long peakKb = 0;
};

// Runs `args` (argv[0] a path, or a name looked up in PATH) with standard
// input and output on
// /dev/null, the environment ours with `set` ("NAME=value") set and the
// names in `unset` taken out.
inline ProcessRun
RunProcess(const std::vector<std::string>& args,
	const std::vector<std::string>& set = {},
	const std::vector<std::string>& unset = {})
{
	ProcessRun run;
	double start = NowMs();
	pid_t pid = fork();
	if (pid == 0) {
		for (const std::string& name : unset)
			unsetenv(name.c_str());
		for (const std::string& entry : set) {
			size_t equals = entry.find('=');
			setenv(entry.substr(0, equals).c_str(),
				entry.substr(equals + 1).c_str(), 1);
		}
		int devnull = open("/dev/null", O_RDWR);
		dup2(devnull, STDIN_FILENO);
		dup2(devnull, STDOUT_FILENO);
		std::vector<char*> argv;
		for (const std::string& arg : args)
			argv.push_back(const_cast<char*>(arg.c_str()));
		argv.push_back(nullptr);
		execvp(argv[0], argv.data());
		_exit(127);
	}
	int status = 0;
	struct rusage usage = {};
	if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
		return run;
	run.ms = NowMs() - start;
	run.peakKb = usage.ru_maxrss;
	auto toMs = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
	run.cpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
	run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return run;
}

inline double
Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	size_t n = values.size();
	return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
