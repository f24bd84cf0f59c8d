#include "PointerGrab.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>

namespace bekit {

namespace {

struct Xlib {
	decltype(&XGrabPointer) grab = nullptr;
	decltype(&XUngrabPointer) ungrab = nullptr;
	decltype(&XFlush) flush = nullptr;
	decltype(&XSync) sync = nullptr;
	decltype(&XSetErrorHandler) setErrorHandler = nullptr;
	decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
	decltype(&XEventsQueued) eventsQueued = nullptr;
	bool loaded = false;
};

// The Xlib that SDL uses (loaded here when SDL has not loaded it yet: the
// error handler is set before SDL opens its display).
const Xlib&
xlib()
{
	static const Xlib functions = [] {
		Xlib found;
		void* library = dlopen("libX11.so.6", RTLD_LAZY);
		if (library == nullptr)
			return found;
		found.grab = reinterpret_cast<decltype(&XGrabPointer)>(
			dlsym(library, "XGrabPointer"));
		found.ungrab = reinterpret_cast<decltype(&XUngrabPointer)>(
			dlsym(library, "XUngrabPointer"));
		found.flush = reinterpret_cast<decltype(&XFlush)>(
			dlsym(library, "XFlush"));
		found.sync = reinterpret_cast<decltype(&XSync)>(
			dlsym(library, "XSync"));
		found.setErrorHandler = reinterpret_cast<decltype(&XSetErrorHandler)>(
			dlsym(library, "XSetErrorHandler"));
		found.setIOErrorHandler
			= reinterpret_cast<decltype(&XSetIOErrorHandler)>(
				dlsym(library, "XSetIOErrorHandler"));
		found.eventsQueued = reinterpret_cast<decltype(&XEventsQueued)>(
			dlsym(library, "XEventsQueued"));
		found.loaded = found.grab != nullptr && found.ungrab != nullptr
			&& found.flush != nullptr && found.sync != nullptr;
		return found;
	}();
	return functions;
}

::Display* gGrabbedDisplay = nullptr;
// The connection the display thread waits on (EventConnection).
::Display* gEventDisplay = nullptr;
::Window gGrabbedRoot = 0;

// Xlib's default handler ends the process on a protocol error; this one prints and returns, so the
// program carries on.
int
report_x_error(::Display*, XErrorEvent* error)
{
	fprintf(stderr, "bekit: X protocol error %d (request %d.%d, resource "
		"0x%lx) ignored\n", error->error_code, error->request_code,
		error->minor_code, error->resourceid);
	return 0;
}

// The display thread, and what it does when its connection is lost; the
// handler Xlib had before, for every other connection.
std::atomic<void (*)()> gConnectionLost{nullptr};
std::atomic<XIOErrorHandler> gXlibIOHandler{nullptr};

int
connection_lost(::Display* display)
{
	void (*lost)() = gConnectionLost.load();
	if (lost != nullptr)
		lost();  // on the display thread, does not return
	if (XIOErrorHandler xlib = gXlibIOHandler.load())
		return xlib(display);
	fprintf(stderr, "bekit: the connection to the X server was lost\n");
	return 0;
}

}  // namespace

void
WatchXConnection(void (*lost)())
{
	const Xlib& x = xlib();
	if (x.setIOErrorHandler == nullptr)
		return;
	gConnectionLost = lost;
	XIOErrorHandler previous = x.setIOErrorHandler(connection_lost);
	// Set again (SDL may have put its own in between): keep Xlib's.
	if (previous != connection_lost)
		gXlibIOHandler = previous;
}

void
KeepGoingOnXErrors()
{
	const Xlib& x = xlib();
	if (x.setErrorHandler != nullptr)
		x.setErrorHandler(report_x_error);
}

int
EventConnection(SDL_Window* window)
{
	const Xlib& x = xlib();
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (x.eventsQueued == nullptr || window == nullptr
		|| !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11
		|| info.info.x11.display == nullptr)
		return -1;
	gEventDisplay = info.info.x11.display;
	return ConnectionNumber(gEventDisplay);
}

bool
XEventsWaiting()
{
	const Xlib& x = xlib();
	if (gEventDisplay == nullptr || x.eventsQueued == nullptr)
		return false;
	return x.eventsQueued(gEventDisplay, QueuedAfterFlush) > 0;
}

bool
HoldPointer(SDL_Window* window)
{
	const Xlib& x = xlib();
	if (!x.loaded)
		return false;
	if (window == nullptr) {
		if (gGrabbedDisplay != nullptr) {
			x.ungrab(gGrabbedDisplay, CurrentTime);
			x.flush(gGrabbedDisplay);
		}
		gGrabbedDisplay = nullptr;
		gGrabbedRoot = 0;
		return true;
	}
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return false;
	::Display* display = info.info.x11.display;
	::Window root = DefaultRootWindow(display);
	// SDL lets the grab go as it reads a focus change or the pointer
	// entering one of its windows. Showing a window without a window
	// manager moves the focus to it at once: such changes still on their
	// way are read first, so that SDL does not drop the new grab right
	// after it is taken (the display takes it again only once it has seen
	// the change, and a press in between would be lost).
	x.sync(display, False);
	SDL_PumpEvents();
	int status = x.grab(display, root, True, ButtonPressMask
		| ButtonReleaseMask, GrabModeAsync, GrabModeAsync, None, None,
		CurrentTime);
	x.flush(display);
	if (status != GrabSuccess)
		return false;
	gGrabbedDisplay = display;
	gGrabbedRoot = root;
	return true;
}

bool
IsOutsidePress(const SDL_Event& event, int* screenX, int* screenY)
{
	if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr
		|| event.syswm.msg->subsystem != SDL_SYSWM_X11
		|| gGrabbedDisplay == nullptr)
		return false;
	const XEvent& xevent = event.syswm.msg->msg.x11.event;
	// Buttons 4 to 7 are the wheel.
	if (xevent.type != ButtonPress || xevent.xbutton.window != gGrabbedRoot
		|| xevent.xbutton.button < Button1 || xevent.xbutton.button > Button3)
		return false;
	*screenX = xevent.xbutton.x_root;
	*screenY = xevent.xbutton.y_root;
	return true;
}

}  // namespace bekit
