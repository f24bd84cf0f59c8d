/*
 * Drives a private X server for a test by two routes: one Xlib connection, held as an untyped
 * pointer, reads pixels, properties and window state and changes a few of them, while short
 * xdotool runs search for windows and make mouse and keyboard input. Start has to succeed before
 * the rest is used; PixelAt, WritePNG and CloseWindow rely on the connection without testing it.
 * Waiting methods fix a deadline on entry, then look, pause and look again. Those that wait for
 * property changes borrow this connection's event mask on the window and clear it when done.
 */
#include "XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <cairo.h>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace xtest {

namespace {

::Display*
Connection(void* connection)
{
	return static_cast<::Display*>(connection);
}

}  // namespace

XServer::~XServer()
{
	// The window manager and the connection go before the server does.
	StopServer();
}

void
XServer::StopServer()
{
	// The test also protects the caller: kill with -1, the value for no window manager, would
	// signal every process the user may signal. Reap turns to SIGKILL when SIGTERM has not worked
	// within 5 s.
	if (fWindowManager > 0) {
		kill(fWindowManager, SIGTERM);
		Reap(fWindowManager, Clock::now() + std::chrono::seconds(5));
	}
	fWindowManager = -1;
	// Closed while the server still answers, because Xlib's default handling of a lost connection
	// ends the whole process.
	if (fConnection != nullptr)
		XCloseDisplay(Connection(fConnection));
	// With both members reset, a second call, such as the destructor's after an explicit
	// StopServer, closes and signals nothing twice.
	fConnection = nullptr;
	fServer.Stop();
}

bool
XServer::Start()
{
	if (!fServer.Start())
		return false;
	// When this fails the server is left running, and Error() tells the two failures apart by
	// that.
	fConnection = XOpenDisplay(fServer.Display().c_str());
	return fConnection != nullptr;
}

bool
XServer::StartWindowManager(const std::string& program)
{
	::Display* display = Connection(fConnection);
	// Looking in PATH first reports a missing program at once, without a fork whose exec must
	// fail.
	if (display == nullptr || !InPath(program.c_str()))
		return false;
	// Now and then (under load) openbox takes the screen and then leaves
	// the requests of the first windows unhandled for good, idle in its
	// loop. A window manager that has managed a window of ours is past
	// that; one that does not within a few seconds is started again.
	for (int attempt = 0; attempt < 3; attempt++) {
		// A failed launch is not tried again; the three attempts are for a window manager that
		// took the screen but framed nothing.
		if (!_LaunchWindowManager(program))
			return false;
		if (_ManagesAWindow(std::chrono::seconds(5)))
			return true;
		// The stuck process must be gone before the next launch, since X lets only one client at a
		// time redirect the root window's children.
		kill(fWindowManager, SIGKILL);
		Reap(fWindowManager, Clock::now() + std::chrono::seconds(5));
		// Keeps StopServer from signalling a process that has already been reaped, should this
		// have been the last attempt.
		fWindowManager = -1;
	}
	return false;
}

bool
XServer::_ManagesAWindow(std::chrono::milliseconds timeout)
{
	::Display* display = Connection(fConnection);
	::Window root = DefaultRootWindow(display);
	::Window probe = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
	// Once a window manager redirects the root, this becomes a request to it. If it never answers,
	// the probe stays an unmapped child of the root.
	XMapWindow(display, probe);
	XFlush(display);
	// Managed: put into a frame of the window manager's and mapped there.
	Clock::time_point deadline = Clock::now() + timeout;
	bool managed = false;
	while (!managed && Clock::now() < deadline) {
		::Window rootOut, parent;
		::Window* children = nullptr;
		unsigned int count = 0;
		XWindowAttributes attributes;
		if (XQueryTree(display, probe, &rootOut, &parent, &children, &count)) {
			if (children != nullptr)
				XFree(children);
			// A new parent alone is not enough, as framing comes before mapping. IsViewable also
			// requires every ancestor, so the frame too, to be mapped.
			managed = parent != root && XGetWindowAttributes(display, probe,
				&attributes) && attributes.map_state == IsViewable;
		}
		if (!managed)
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	XDestroyWindow(display, probe);
	// The server has handled the destruction before the caller goes on, so later window searches
	// do not meet the probe.
	XSync(display, False);
	return managed;
}

bool
XServer::_LaunchWindowManager(const std::string& program)
{
	::Display* display = Connection(fConnection);
	fWindowManager = fork();
	if (fWindowManager < 0)
		return false;
	if (fWindowManager == 0) {
		// Set after the fork, so only the child's DISPLAY changes and the test keeps its own.
		setenv("DISPLAY", fServer.Display().c_str(), 1);
		int null = open("/dev/null", O_WRONLY);
		if (null >= 0) {
			dup2(null, STDOUT_FILENO);
			dup2(null, STDERR_FILENO);
		}
		execlp(program.c_str(), program.c_str(), "--sm-disable", nullptr);
		// Reached only when exec failed. _exit skips the exit handlers and stdio buffers copied
		// from the test, and the waitpid below notices the end early.
		_exit(127);
	}
	// A window manager that has taken the screen names its check window on
	// the root window; it has then also selected the root's redirect events.
	Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
	// Selected before the first read, so a property set between that read and the poll still
	// brings an event that wakes it.
	XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
	Clock::time_point deadline = Clock::now() + std::chrono::seconds(15);
	for (;;) {
		Atom type;
		int format;
		unsigned long count, after;
		unsigned char* data = nullptr;
		if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1,
				False, XA_WINDOW, &type, &format, &count, &after, &data)
				== Success && data != nullptr) {
			// Freed before the count is judged, because a property that is empty or of another
			// type can bring a buffer too.
			XFree(data);
			if (count == 1) {
				XSelectInput(display, DefaultRootWindow(display), NoEventMask);
				return true;
			}
		}
		// Wait for the next property change of the root window.
		int fd = ConnectionNumber(display);
		// The events serve only as a wake-up, so their content is dropped. Emptying the queue
		// matters because poll sees the socket, not what Xlib has already read from it.
		while (XPending(display) > 0) {
			XEvent event;
			XNextEvent(display, &event);
		}
		int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - Clock::now()).count();
		int status = 0;
		// waitpid gives 0 while the child runs; anything else means it has ended or cannot be
		// waited for, and waiting on would be useless.
		if (left <= 0 || waitpid(fWindowManager, &status, WNOHANG) != 0) {
			XSelectInput(display, DefaultRootWindow(display), NoEventMask);
			return false;
		}
		pollfd p = {fd, POLLIN, 0};
		// Capped so that a window manager that died without touching a property is noticed: with
		// 15000 ms left it sleeps at most 200, with 120 left at most 120.
		poll(&p, 1, std::min(left, 200));
	}
}

std::optional<Geometry>
XServer::ContentGeometry(unsigned long window)
{
	::Display* display = Connection(fConnection);
	if (display == nullptr)
		return std::nullopt;
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(display, window, &attributes))
		return std::nullopt;
	int x = 0, y = 0;
	::Window child;
	// The attributes' own x and y are relative to the parent, which may be a frame. With content
	// at (1, 20) in a frame at (100, 100), translating the window's origin to the root gives (101,
	// 120).
	if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0,
			0, &x, &y, &child))
		return std::nullopt;
	return Geometry{x, y, attributes.width, attributes.height};
}

unsigned long
XServer::FocusWindow(unsigned long expected, int timeoutMs)
{
	::Display* display = Connection(fConnection);
	if (display == nullptr)
		return 0;
	Clock::time_point deadline = Clock::now()
		+ std::chrono::milliseconds(timeoutMs);
	for (;;) {
		::Window focus = 0;
		int revert = 0;
		XGetInputFocus(display, &focus, &revert);
		// On timeout the actual focus is returned, not 0, so a caller that gave an expected window
		// must compare the result.
		if (expected == 0 || focus == expected || Clock::now() >= deadline)
			return focus;
		// Focus changes come with no event on this connection: look again
		// shortly, until the deadline.
		poll(nullptr, 0, 20);
	}
}

bool
XServer::HasFrameExtents(unsigned long window, int timeoutMs)
{
	::Display* display = Connection(fConnection);
	if (display == nullptr)
		return false;
	Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
	XSelectInput(display, window, PropertyChangeMask);
	Clock::time_point deadline = Clock::now()
		+ std::chrono::milliseconds(timeoutMs);
	bool found = false;
	for (;;) {
		Atom type;
		int format;
		unsigned long count, after;
		unsigned char* data = nullptr;
		if (XGetWindowProperty(display, window, extents, 0, 4, False,
				XA_CARDINAL, &type, &format, &count, &after, &data) == Success
				&& data != nullptr) {
			XFree(data);
			// The property holds four widths: left, right, top and bottom. Anything shorter counts
			// as not yet set.
			if (count == 4) {
				found = true;
				break;
			}
		}
		while (XPending(display) > 0) {
			XEvent event;
			XNextEvent(display, &event);
		}
		int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - Clock::now()).count();
		if (left <= 0)
			break;
		pollfd p = {ConnectionNumber(display), POLLIN, 0};
		poll(&p, 1, std::min(left, 200));
	}
	// Success and timeout both leave the loop by break, so the event mask is cleared either way.
	XSelectInput(display, window, NoEventMask);
	XSync(display, False);
	return found;
}

int
XServer::Xdotool(std::vector<std::string> arguments, std::string* output,
	int timeoutMs)
{
	arguments.insert(arguments.begin(), "xdotool");
	// The result is xdotool's exit status, or -1 when it could not be run or was killed at the
	// timeout.
	return Run(arguments, fServer.Display(), output, timeoutMs);
}

std::optional<unsigned long>
XServer::FindWindow(const std::string& name, int timeoutMs)
{
	// With --sync xdotool itself blocks until a window matches, so the time limit is kept by Run,
	// which ends it at the deadline.
	return FirstWindow({"search", "--sync", "--onlyvisible", "--name", name},
		timeoutMs);
}

std::optional<unsigned long>
XServer::FindAnyWindow(const std::string& name, int timeoutMs)
{
	return FirstWindow({"search", "--sync", "--name", name}, timeoutMs);
}

std::optional<unsigned long>
XServer::FirstWindow(std::vector<std::string> search, int timeoutMs)
{
	std::string output;
	if (Xdotool(std::move(search), &output, timeoutMs) != 0)
		return std::nullopt;
	// Parsing stops at the first line's end: "4194307\n4194310\n" gives 4194307. Output without a
	// leading number gives 0, which is no window.
	unsigned long id = strtoul(output.c_str(), nullptr, 10);
	if (id == 0)
		return std::nullopt;
	return id;
}

bool
XServer::HasWindow(const std::string& name)
{
	std::string output;
	// Without --sync the search returns at once. A run that fails for another reason also counts
	// as no window.
	return Xdotool({"search", "--onlyvisible", "--name", name}, &output) == 0
		&& strtoul(output.c_str(), nullptr, 10) != 0;
}

bool
XServer::WaitUntilGone(const std::string& name, int timeoutMs)
{
	// Each look is a run of xdotool, which paces the loop.
	Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
	// The deadline is tested only between runs, so the last search may end after it.
	while (HasWindow(name)) {
		if (Clock::now() >= deadline)
			return false;
	}
	return true;
}

std::optional<Geometry>
XServer::WindowGeometry(unsigned long window)
{
	std::string output;
	if (Xdotool({"getwindowgeometry", "--shell", std::to_string(window)},
			&output) != 0)
		return std::nullopt;
	Geometry geometry;
	int found = 0;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line)) {
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		std::string key = line.substr(0, equals);
		int value = atoi(line.c_str() + equals + 1);
		// Picks the field a line such as "X=40" fills; lines with other keys are skipped.
		int* field = key == "X" ? &geometry.x : key == "Y" ? &geometry.y
			: key == "WIDTH" ? &geometry.width : key == "HEIGHT" ? &geometry.height
			: nullptr;
		if (field != nullptr) {
			*field = value;
			found++;
		}
	}
	// All four values are required, so a partial report is not passed off as a geometry with zeros
	// in it.
	if (found != 4)
		return std::nullopt;
	return geometry;
}

bool
XServer::ClickAt(int x, int y)
{
	// Move and click go in one xdotool run, in this order, so the click lands at the new position.
	return Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click",
		"1"}) == 0;
}

bool
XServer::MoveTo(int x, int y)
{
	return Xdotool({"mousemove", std::to_string(x), std::to_string(y)}) == 0;
}

bool
XServer::Type(const std::string& text)
{
	return Xdotool({"type", "--delay", "20", text}) == 0;
}

bool
XServer::Keys(std::vector<std::string> keys)
{
	keys.insert(keys.begin(), "key");
	return Xdotool(keys) == 0;
}

Pixel
XServer::PixelAt(int x, int y)
{
	Pixel pixel;
	::Display* display = Connection(fConnection);
	// An image of the root window includes the windows shown on it, so this is what the screen
	// displays. If it cannot be read, the result keeps its -1 components, which match no real
	// colour.
	XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1,
		AllPlanes, ZPixmap);
	if (image == nullptr)
		return pixel;
	unsigned long value = XGetPixel(image, 0, 0);
	XDestroyImage(image);
	// Red is taken from the highest of the three low bytes: 0x336699 becomes 51, 102, 153.
	pixel.red = (int)((value >> 16) & 0xff);
	pixel.green = (int)((value >> 8) & 0xff);
	pixel.blue = (int)(value & 0xff);
	return pixel;
}

Pixel
XServer::WaitForPixel(int x, int y, Pixel expected, int timeoutMs)
{
	Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
	Pixel seen = PixelAt(x, y);
	while (!(seen == expected) && Clock::now() < deadline) {
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
		seen = PixelAt(x, y);
	}
	return seen;
}

bool
XServer::WritePNG(const std::string& path, const Geometry& area)
{
	::Display* display = Connection(fConnection);
	XImage* image = XGetImage(display, DefaultRootWindow(display), area.x,
		area.y, (unsigned)area.width, (unsigned)area.height, AllPlanes, ZPixmap);
	if (image == nullptr)
		return false;
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24,
		area.width, area.height);
	unsigned char* data = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	for (int y = 0; y < area.height; y++) {
		// The stride is in bytes and may exceed four times the width, so the row is found on the
		// byte pointer before the cast.
		uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
		for (int x = 0; x < area.width; x++)
			row[x] = (uint32_t)(XGetPixel(image, x, y) & 0xffffff);
	}
	XDestroyImage(image);
	// Cairo has to be told that the pixels were changed behind its back before it reads them.
	cairo_surface_mark_dirty(surface);
	bool ok = cairo_surface_write_to_png(surface, path.c_str())
		== CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy(surface);
	return ok;
}

bool
XServer::CloseWindow(unsigned long window)
{
	::Display* display = Connection(fConnection);
	XEvent event = {};
	event.xclient.type = ClientMessage;
	// In format 32 the data is passed as longs, even where a long has 64 bits.
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW",
		False);
	event.xclient.data.l[1] = CurrentTime;
	// With an empty event mask the server sends the event to the client that created the window.
	// Success means only that it was sent; WaitUntilGone can confirm the closing.
	Status sent = XSendEvent(display, window, False, NoEventMask, &event);
	XSync(display, False);
	return sent != 0;
}

bool
XServer::AskToStartIconic(unsigned long window, bool iconic)
{
	::Display* display = Connection(fConnection);
	if (display == nullptr)
		return false;
	XWMHints hints = {};
	XWMHints* found = XGetWMHints(display, window);
	if (found != nullptr) {
		// XSetWMHints replaces the whole property, so the present hints are copied first and only
		// the state is changed. Without any, the zeroed structure is the start.
		hints = *found;
		XFree(found);
	}
	hints.flags |= StateHint;
	hints.initial_state = iconic ? IconicState : NormalState;
	XSetWMHints(display, window, &hints);
	XSync(display, False);
	return true;
}

unsigned long
XServer::SelectionOwner(const std::string& selection)
{
	::Display* display = Connection(fConnection);
	if (display == nullptr)
		return 0;
	Atom atom = XInternAtom(display, selection.c_str(), False);
	return XGetSelectionOwner(display, atom);
}

unsigned long
XServer::WaitForSelectionOwner(const std::string& selection, int timeoutMs)
{
	Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
	for (;;) {
		unsigned long owner = SelectionOwner(selection);
		// Tested before the deadline, so even a timeout of 0 gets one look.
		if (owner != 0)
			return owner;
		if (Clock::now() >= deadline)
			return 0;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
}

bool
XServer::SetResources(const std::string& resources)
{
	::Display* display = Connection(fConnection);
	if (display == nullptr)
		return false;
	// What xrdb writes: the RESOURCE_MANAGER property of the root window.
	Atom property = XInternAtom(display, "RESOURCE_MANAGER", False);
	// Replaces all earlier resources instead of adding to them. The length is in bytes, without a
	// terminating null.
	XChangeProperty(display, DefaultRootWindow(display), property, XA_STRING,
		8, PropModeReplace,
		reinterpret_cast<const unsigned char*>(resources.data()),
		(int)resources.size());
	// Ensures the server holds the property before a program started next reads it.
	XSync(display, False);
	return true;
}

}  // namespace xtest
