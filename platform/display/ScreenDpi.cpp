#include "ScreenDpi.h"

#include "DisplayServer.h"

#include <algorithm>
#include <mutex>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace bekit {

namespace {

// The probe's connection while it is kept open, and how to close it.
std::mutex sProbeLock;
void* sProbeConnection = nullptr;
int (*sProbeClose)(void*) = nullptr;
int (*sProbeSocket)(void*) = nullptr;

// Closes the probe's connection, under sProbeLock. XCloseDisplay waits for
// the server's answer, and a server that has gone (an X server that ended
// while the probe was kept) makes Xlib report a lost connection, which
// ends the process: such a connection only has its socket closed.
void
close_probe()
{
	if (sProbeConnection == nullptr || sProbeClose == nullptr)
		return;
	int socket = sProbeSocket != nullptr ? sProbeSocket(sProbeConnection) : -1;
	bool ended = false;
	if (socket >= 0) {
		char byte;
		ssize_t peeked = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
		ended = peeked == 0 || (peeked < 0 && errno != EAGAIN
			&& errno != EWOULDBLOCK && errno != EINTR);
	}
	if (ended)
		close(socket);  // the Display's memory is left: it is small
	else
		sProbeClose(sProbeConnection);
	sProbeConnection = nullptr;
}

}  // namespace

void
ReleaseScreenProbe()
{
	std::lock_guard<std::mutex> guard(sProbeLock);
	close_probe();
}

double
XftDpiIn(const char* resources)
{
	if (resources == nullptr)
		return 0;
	const char* line = resources;
	while (*line != '\0') {
		const char* end = std::strchr(line, '\n');
		size_t length = end != nullptr ? size_t(end - line) : std::strlen(line);
		std::string text(line, length);
		// Advanced before any continue, so skipped lines cannot loop; a last line without a
		// newline lands on the terminator.
		line = end != nullptr ? end + 1 : line + length;
		size_t colon = text.find(':');
		if (colon == std::string::npos)
			continue;
		std::string name = text.substr(0, colon);
		// Resource names may carry blanks around them.
		name.erase(0, name.find_first_not_of(" \t"));
		// For an all-blank name npos + 1 wraps to 0, which is valid on the emptied string.
		name.erase(name.find_last_not_of(" \t") + 1);
		if (name != "Xft.dpi" && name != "*dpi" && name != "Xft*dpi")
			continue;
		const char* value = text.c_str() + colon + 1;
		char* rest = nullptr;
		double dpi = std::strtod(value, &rest);
		if (rest == value)
			return 0;
		while (*rest == ' ' || *rest == '\t' || *rest == '\r')
			rest++;
		// The first matching line decides, even when its value is bad: "144 " gives 144, "144x"
		// gives 0.
		return *rest == '\0' && dpi > 0 ? dpi : 0;
	}
	return 0;
}

double
ScreenTextDpi()
{
	const char* display = std::getenv("DISPLAY");
	if (display == nullptr || display[0] == '\0'
		|| DisplayServer::OffscreenSelected())
		return kBaseDpi;

	// Xlib is loaded here, when a program first asks (one that will show
	// windows; SDL uses the same copy later), so that bekit needs no Xlib
	// of its own at build time and a headless run never maps it.
	void* library = dlopen("libX11.so.6", RTLD_LAZY);
	if (library == nullptr)
		return kBaseDpi;
	using OpenDisplay = void* (*)(const char*);
	using ResourceString = char* (*)(void*);
	using CloseDisplay = int (*)(void*);
	auto open = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
	auto resources = reinterpret_cast<ResourceString>(
		dlsym(library, "XResourceManagerString"));
	auto close = reinterpret_cast<CloseDisplay>(
		dlsym(library, "XCloseDisplay"));
	auto socket = reinterpret_cast<int (*)(void*)>(
		dlsym(library, "XConnectionNumber"));
	if (open == nullptr || resources == nullptr || close == nullptr)
		return kBaseDpi;
	void* connection = open(nullptr);
	if (connection == nullptr)
		return kBaseDpi;
	double dpi = XftDpiIn(resources(connection));
	// A running display holds its own connection already: nothing would
	// release the probe, and a probe kept past its server's end cannot be
	// closed cleanly. (Asked before the probe's lock is taken: the
	// display's start holds its own lock while it releases the probe.)
	bool displayRunning = DisplayServer::Running() != nullptr;
	{
		std::lock_guard<std::mutex> guard(sProbeLock);
		close_probe();
		sProbeConnection = connection;
		sProbeClose = close;
		sProbeSocket = socket;
		if (displayRunning)
			close_probe();
	}
	if (dpi <= kBaseDpi)
		return kBaseDpi;
	return std::min(dpi, 480.0);
}

}  // namespace bekit
