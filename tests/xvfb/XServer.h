// A private X server for a test, and the tools that act on it: Xvfb on a
// display number it picks itself (-displayfd), xdotool run with a
// watchdog, and an Xlib connection that reads the screen's pixels, writes
// them to PNG and closes windows as a window manager's close box would.
// Xlib stays in XServer.cpp: its macros (None, Bool, Status) clash with
// other headers.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace xtest {

using Clock = std::chrono::steady_clock;

inline bool
InPath(const char* program)
{
	const char* path = getenv("PATH");
	std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
	size_t start = 0;
	while (start <= dirs.size()) {
		size_t end = dirs.find(':', start);
		if (end == std::string::npos)
			end = dirs.size();
		std::string candidate = dirs.substr(start, end - start) + "/" + program;
		if (access(candidate.c_str(), X_OK) == 0)
			return true;
		start = end + 1;
	}
	return false;
}

// Waits for `pid` to end, at most until `deadline`; then kills it. Returns
// its exit status, or -1 when it did not exit by itself.
inline int
Reap(pid_t pid, Clock::time_point deadline)
{
	int status = 0;
	for (;;) {
		pid_t done = waitpid(pid, &status, WNOHANG);
		if (done == pid)
			return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		if (done < 0)
			return -1;
		if (Clock::now() >= deadline) {
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			return -1;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
}

// Runs a command to its end with DISPLAY set, for at most `timeoutMs`
// (then it is killed and -1 returned); its standard output goes to
// `output`.
inline int
Run(const std::vector<std::string>& command, const std::string& display,
	std::string* output = nullptr, int timeoutMs = 15000)
{
	int fds[2];
	if (pipe(fds) != 0)
		return -1;
	pid_t pid = fork();
	if (pid < 0)
		return -1;
	if (pid == 0) {
		dup2(fds[1], STDOUT_FILENO);
		close(fds[0]);
		close(fds[1]);
		setenv("DISPLAY", display.c_str(), 1);
		std::vector<char*> argv;
		for (const std::string& word : command)
			argv.push_back(const_cast<char*>(word.c_str()));
		argv.push_back(nullptr);
		execvp(argv[0], argv.data());
		_exit(127);
	}
	close(fds[1]);
	std::string text;
	Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
	for (;;) {
		int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - Clock::now()).count();
		if (left <= 0)
			break;
		pollfd p = {fds[0], POLLIN, 0};
		int ready = poll(&p, 1, left);
		if (ready <= 0)
			continue;
		char chunk[512];
		ssize_t got = read(fds[0], chunk, sizeof(chunk));
		if (got <= 0)
			break;
		text.append(chunk, (size_t)got);
	}
	close(fds[0]);
	if (output != nullptr)
		*output = text;
	return Reap(pid, deadline);
}

struct Geometry {
	int x = 0, y = 0, width = 0, height = 0;
};

struct Pixel {
	int red = -1, green = -1, blue = -1;
	bool operator==(const Pixel&) const = default;
};

inline std::ostream&
operator<<(std::ostream& out, const Pixel& pixel)
{
	return out << "(" << pixel.red << ", " << pixel.green << ", " << pixel.blue
		<< ")";
}

// Xvfb of the test's own, with an Xlib connection to it.
class XServer {
public:
	XServer() = default;
	XServer(const XServer&) = delete;
	XServer& operator=(const XServer&) = delete;
	~XServer();

	// Starts the server, its screen 1024 x 768 pixels unless set before;
	// false when it did not answer within 15 s.
	void SetScreenSize(int width, int height)
	{
		fWidth = width;
		fHeight = height;
	}
	bool Start();
	const std::string& Display() const { return fDisplay; }

	int Xdotool(std::vector<std::string> arguments, std::string* output = nullptr,
		int timeoutMs = 15000);
	// The first shown window whose name matches the regular expression,
	// waiting for it at most `timeoutMs`.
	std::optional<unsigned long> FindWindow(const std::string& name,
		int timeoutMs = 10000);
	// Whether a shown window with such a name exists right now.
	bool HasWindow(const std::string& name);
	// Waits until no shown window has such a name; false on timeout.
	bool WaitUntilGone(const std::string& name, int timeoutMs = 10000);
	std::optional<Geometry> WindowGeometry(unsigned long window);

	// A click of the primary button at a point of the screen.
	bool ClickAt(int x, int y);
	bool MoveTo(int x, int y);
	// Text typed on the keyboard, to the window under the pointer (X's
	// focus follows the pointer when no window manager runs).
	bool Type(const std::string& text);
	bool Keys(std::vector<std::string> keys);

	// One pixel of the screen as it is now.
	Pixel PixelAt(int x, int y);
	// Waits until the pixel has `expected`; the pixel last seen is returned.
	Pixel WaitForPixel(int x, int y, Pixel expected, int timeoutMs = 10000);
	// Writes a rectangle of the screen to a PNG file.
	bool WritePNG(const std::string& path, const Geometry& area);
	// Asks the window to close, as a window manager's close box does:
	// WM_DELETE_WINDOW through WM_PROTOCOLS.
	bool CloseWindow(unsigned long window);
	// Sets the server's X resources as xrdb does ("Xft.dpi:\t192\n", ...),
	// for the programs started after it.
	bool SetResources(const std::string& resources);

private:
	pid_t fPid = -1;
	int fWidth = 1024;
	int fHeight = 768;
	std::string fDisplay;
	void* fConnection = nullptr;  // Display*
};

}  // namespace xtest
