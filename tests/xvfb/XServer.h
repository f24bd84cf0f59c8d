// A private X server for a test, and the tools that act on it: Xvfb
// started by XvfbServer (XvfbServer.h), xdotool run with a watchdog, and
// an Xlib connection that reads the screen's pixels, writes them to PNG
// and closes windows as a window manager's close box would.
// Xlib stays in XServer.cpp: its macros (None, Bool, Status) clash with
// other headers.
#pragma once

#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace xtest {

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

	// Starts the server, its screen 1024 x 768 pixels unless set before,
	// and connects to it; false when it did not answer within 15 s
	// (Error() says why).
	void SetScreenSize(int width, int height)
	{
		fServer.Options().width = width;
		fServer.Options().height = height;
	}
	bool Start();
	// Starts a window manager on the server (openbox, from Debian, with its
	// session management off) and waits until it has taken the screen
	// (_NET_SUPPORTING_WM_CHECK on the root window) and manages a window
	// (one of its own is mapped into a frame); false when it could not be
	// run or did not within 15 s, or three starts managed nothing. It ends
	// with the server object.
	bool StartWindowManager(const std::string& program = "openbox");
	// Ends the server (SIGTERM, as at the end of a session) with whatever
	// is still connected to it, after letting go of this object's own
	// connection and window manager.
	void StopServer();
	const std::string& Display() const { return fServer.Display(); }
	std::string Error() const
	{
		return fServer.Error().empty() && fServer.IsRunning()
			? "could not connect to " + fServer.Display() : fServer.Error();
	}

	int Xdotool(std::vector<std::string> arguments, std::string* output = nullptr,
		int timeoutMs = 15000);
	// The first shown window whose name matches the regular expression,
	// waiting for it at most `timeoutMs`.
	std::optional<unsigned long> FindWindow(const std::string& name,
		int timeoutMs = 10000);
	// The first window, shown or not, whose name matches, waiting for it
	// at most `timeoutMs`.
	std::optional<unsigned long> FindAnyWindow(const std::string& name,
		int timeoutMs = 10000);
	// Sets the window's WM_HINTS to ask the window manager to keep it
	// iconic (or not) when it is mapped from the withdrawn state (other
	// hints stay as they were).
	bool AskToStartIconic(unsigned long window, bool iconic = true);
	// Whether a shown window with such a name exists right now.
	bool HasWindow(const std::string& name);
	// Waits until no shown window has such a name; false on timeout.
	bool WaitUntilGone(const std::string& name, int timeoutMs = 10000);
	std::optional<Geometry> WindowGeometry(unsigned long window);
	// Where the window's own area (its content, inside any frame a window
	// manager put around it) is on the screen, read from the server.
	std::optional<Geometry> ContentGeometry(unsigned long window);
	// The window that has the keyboard focus now (0 for none, 1 for the
	// pointer's root), waiting at most `timeoutMs` for it to be `expected`
	// when that is given.
	unsigned long FocusWindow(unsigned long expected = 0, int timeoutMs = 5000);
	// Whether a window manager has framed the window and said so
	// (_NET_FRAME_EXTENTS on it); waits for that at most `timeoutMs`.
	bool HasFrameExtents(unsigned long window, int timeoutMs = 5000);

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
	// The window that owns the selection (such as "_NET_SYSTEM_TRAY_S0",
	// the system tray of screen 0) now, or 0.
	unsigned long SelectionOwner(const std::string& selection);
	// Waits until some window owns the selection; the owner, or 0 on
	// timeout.
	unsigned long WaitForSelectionOwner(const std::string& selection,
		int timeoutMs = 10000);
	// Sets the server's X resources as xrdb does ("Xft.dpi:\t192\n", ...),
	// for the programs started after it.
	bool SetResources(const std::string& resources);

private:
	// The first window an xdotool search names, waiting at most `timeoutMs`.
	std::optional<unsigned long> FirstWindow(std::vector<std::string> search,
		int timeoutMs);
	// Runs the window manager and waits until it has taken the screen.
	bool _LaunchWindowManager(const std::string& program);
	// Whether the window manager puts a window of this connection's into a
	// frame within `timeout`.
	bool _ManagesAWindow(std::chrono::milliseconds timeout);

	XvfbServer fServer;
	void* fConnection = nullptr;  // Display*
	pid_t fWindowManager = -1;
};

}  // namespace xtest
