// XvfbServer: a private Xvfb for a test or a benchmark, and the small
// process tools that go with driving one.
//
// The server picks its display number itself (-displayfd): it takes the
// first number whose listening sockets it can bind, and the kernel lets
// only one process bind an address, so servers started at the same time by
// parallel test programs never share a number, and none takes the number
// of an X server that is already running. It writes the number to the pipe
// once it accepts connections, so Start() returns with a server that is
// ready, or false after the timeout; nothing waits on a guess.
//
// The server is this process's child: Stop() (and the destructor) ends it
// by its own process id and reaps it, and it is asked to end with the
// thread that started it if that thread dies first (PR_SET_PDEATHSIG), so a
// crashed test leaves no server behind. Start it from the thread that will
// stop it (the test's or the benchmark's main thread).
//
// No Xlib here: programs that only need a server (a benchmark, a test of
// the SDL display) link this without libX11.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace xtest {

using Clock = std::chrono::steady_clock;

// Whether `program` is an executable file in one of PATH's folders.
bool InPath(const char* program);
// Its path: `program` itself when it has a slash, else the first match in
// PATH; empty when there is none.
std::string PathOf(const char* program);

// Waits for the child `pid` to end, at most until `deadline`; then kills it
// (SIGKILL) and reaps it. Its exit status, or -1 when it did not exit by
// itself with one.
int Reap(pid_t pid, Clock::time_point deadline);

// Runs a command to its end, with DISPLAY set to `display`, for at most
// `timeoutMs` (then it is killed and -1 returned); its standard output goes
// to `output`. Its exit status, or -1 (not run, killed, or a signal).
int Run(const std::vector<std::string>& command, const std::string& display,
	std::string* output = nullptr, int timeoutMs = 15000);

struct XvfbOptions {
	// Screen 0: width x height pixels, depth bits.
	int width = 1024;
	int height = 768;
	int depth = 24;
	// The resolution the server reports for its screen (-dpi); 0 keeps the
	// server's own. (Xft.dpi, which fonts follow, is an X resource: see
	// XServer::SetResources.)
	int dpi = 0;
	// More arguments for Xvfb, after the ones above.
	std::vector<std::string> extraArguments;
	// How long the server may take to accept connections.
	std::chrono::milliseconds startTimeout{15000};
};

class XvfbServer {
public:
	explicit XvfbServer(XvfbOptions options = {});
	XvfbServer(const XvfbServer&) = delete;
	XvfbServer& operator=(const XvfbServer&) = delete;
	~XvfbServer();

	XvfbOptions& Options() { return fOptions; }

	// Starts the server and waits until it accepts connections. False (and
	// Error() says why) when Xvfb could not be run, ended before it was
	// ready, or was not ready within the timeout; no server is left
	// running then.
	bool Start();
	// Ends the server (SIGTERM, then SIGKILL after 5 s) and reaps it.
	void Stop();
	// Whether the server ended by itself within `wait` (it is reaped
	// then); false while it runs.
	bool WaitForEnd(std::chrono::milliseconds wait);
	bool IsRunning() const { return fPid > 0; }

	// ":N" while running, empty before.
	const std::string& Display() const { return fDisplay; }
	pid_t Pid() const { return fPid; }
	const std::string& Error() const { return fError; }

	// The command line Start() runs, without the -displayfd argument.
	std::vector<std::string> Arguments() const;

private:
	XvfbOptions fOptions;
	pid_t fPid = -1;
	std::string fDisplay;
	std::string fError;
};

}  // namespace xtest
