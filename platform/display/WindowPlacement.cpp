#include "WindowPlacement.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <type_traits>

namespace bekit {

namespace {

struct Xlib {
	decltype(&XAllocSizeHints) allocSizeHints = nullptr;
	decltype(&XGetWMNormalHints) getNormalHints = nullptr;
	decltype(&XSetWMNormalHints) setNormalHints = nullptr;
	decltype(&XMoveWindow) move = nullptr;
	decltype(&XFree) free = nullptr;
	decltype(&XFlush) flush = nullptr;
	decltype(&XGetInputFocus) getInputFocus = nullptr;
	decltype(&XSetInputFocus) setInputFocus = nullptr;
	decltype(&XSync) sync = nullptr;
	decltype(&XMapRaised) mapRaised = nullptr;
	decltype(&XWithdrawWindow) withdraw = nullptr;
	decltype(&XGetWindowAttributes) getAttributes = nullptr;
	decltype(&XInternAtom) internAtom = nullptr;
	decltype(&XSendEvent) sendEvent = nullptr;
	decltype(&XScreenNumberOfScreen) screenNumber = nullptr;
	bool loaded = false;
};

// SDL has loaded Xlib by the time it made an X11 window.
const Xlib&
xlib()
{
	static const Xlib functions = [] {
		Xlib found;
		void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
		if (library == nullptr)
			return found;
		auto symbol = [library](auto* slot, const char* name) {
			*slot = reinterpret_cast<std::remove_reference_t<decltype(*slot)>>(
				dlsym(library, name));
			return *slot != nullptr;
		};
		found.loaded = symbol(&found.allocSizeHints, "XAllocSizeHints")
			&& symbol(&found.getNormalHints, "XGetWMNormalHints")
			&& symbol(&found.setNormalHints, "XSetWMNormalHints")
			&& symbol(&found.move, "XMoveWindow")
			&& symbol(&found.free, "XFree")
			&& symbol(&found.flush, "XFlush")
			&& symbol(&found.getInputFocus, "XGetInputFocus")
			&& symbol(&found.setInputFocus, "XSetInputFocus")
			&& symbol(&found.sync, "XSync")
			&& symbol(&found.mapRaised, "XMapRaised")
			&& symbol(&found.withdraw, "XWithdrawWindow")
			&& symbol(&found.getAttributes, "XGetWindowAttributes")
			&& symbol(&found.internAtom, "XInternAtom")
			&& symbol(&found.sendEvent, "XSendEvent")
			&& symbol(&found.screenNumber, "XScreenNumberOfScreen");
		return found;
	}();
	return functions;
}

bool
x11_window(SDL_Window* window, ::Display** display, ::Window* xwindow)
{
	if (window == nullptr || !xlib().loaded)
		return false;
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return false;
	*display = info.info.x11.display;
	*xwindow = info.info.x11.window;
	return true;
}

// Whether a window manager decides what becomes of a map request: it has
// the root's substructure redirected to itself.
bool
managed(::Display* display, ::Window xwindow)
{
	const Xlib& x = xlib();
	XWindowAttributes window;
	if (!x.getAttributes(display, xwindow, &window))
		return false;
	XWindowAttributes root;
	if (!x.getAttributes(display, window.root, &root))
		return false;
	return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// A message to the window manager about the window (EWMH): sent to the
// root, where the window manager listens.
void
tell_window_manager(::Display* display, ::Window xwindow, const char* what,
	long first, long second, long third)
{
	const Xlib& x = xlib();
	XWindowAttributes attributes;
	if (!x.getAttributes(display, xwindow, &attributes))
		return;
	XEvent event{};
	event.xclient.type = ClientMessage;
	event.xclient.window = xwindow;
	event.xclient.message_type = x.internAtom(display, what, False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = first;
	event.xclient.data.l[1] = second;
	event.xclient.data.l[2] = third;
	x.sendEvent(display, attributes.root, False,
		SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

// Asks for the window to be the active one: the window manager raises it,
// gives it the keyboard and, if it is minimised, brings it back. The
// source is an application; the time is not known here.
void
ask_active(::Display* display, ::Window xwindow)
{
	tell_window_manager(display, xwindow, "_NET_ACTIVE_WINDOW", 1,
		CurrentTime, 0);
}

}  // namespace

bool
MapWithoutWaiting(SDL_Window* window)
{
	::Display* display;
	::Window xwindow;
	if (!x11_window(window, &display, &xwindow))
		return false;
	const Xlib& x = xlib();
	x.mapRaised(display, xwindow);
	if (!managed(display, xwindow)) {
		// Mapped as the server handles the request; nobody else hands out
		// the keyboard. (Under a window manager the map request went to it,
		// and it decides.)
		x.sync(display, False);
		x.setInputFocus(display, xwindow, RevertToNone, CurrentTime);
	}
	x.flush(display);
	return true;
}

bool
RestoreWithoutWaiting(SDL_Window* window, bool minimized, bool maximized)
{
	::Display* display;
	::Window xwindow;
	if (!x11_window(window, &display, &xwindow))
		return false;
	const Xlib& x = xlib();
	if (!minimized && !maximized) {
		XWindowAttributes attributes;
		if (!x.getAttributes(display, xwindow, &attributes)
			|| attributes.map_state == IsViewable)
			return true;
	}
	if (maximized) {
		tell_window_manager(display, xwindow, "_NET_WM_STATE", 0,
			x.internAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
			x.internAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
	}
	// Mapping an iconic window is how a client brings it back (ICCCM).
	x.mapRaised(display, xwindow);
	ask_active(display, xwindow);
	x.flush(display);
	return true;
}

bool
WithdrawWithoutWaiting(SDL_Window* window)
{
	::Display* display;
	::Window xwindow;
	if (!x11_window(window, &display, &xwindow))
		return false;
	const Xlib& x = xlib();
	XWindowAttributes attributes;
	if (!x.getAttributes(display, xwindow, &attributes))
		return false;
	x.withdraw(display, xwindow, x.screenNumber(attributes.screen));
	x.flush(display);
	return true;
}

bool
KeepContentPlace(SDL_Window* window)
{
	::Display* display;
	::Window xwindow;
	if (!x11_window(window, &display, &xwindow))
		return false;
	const Xlib& x = xlib();
	XSizeHints* hints = x.allocSizeHints();
	if (hints == nullptr)
		return false;
	// SDL's hints (the fixed size, the position it was given) stay; the
	// gravity is added, and the position marked as the user's, so that the
	// window manager places nothing by a policy of its own.
	long supplied = 0;
	if (!x.getNormalHints(display, xwindow, hints, &supplied))
		hints->flags = 0;
	hints->flags |= PWinGravity | USPosition;
	hints->win_gravity = StaticGravity;
	x.setNormalHints(display, xwindow, hints);
	x.free(hints);
	x.flush(display);
	return true;
}

bool
ShowWithoutFocus(SDL_Window* window)
{
	::Display* display;
	::Window xwindow;
	if (!x11_window(window, &display, &xwindow)) {
		SDL_ShowWindow(window);
		return false;
	}
	const Xlib& x = xlib();
	::Window before = None;
	int revert = RevertToNone;
	x.getInputFocus(display, &before, &revert);
	SDL_ShowWindow(window);
	x.sync(display, False);
	::Window now = None;
	int nowRevert = RevertToNone;
	x.getInputFocus(display, &now, &nowRevert);
	if (now == xwindow && before != xwindow && before != None)
		x.setInputFocus(display, before, revert, CurrentTime);
	x.flush(display);
	return true;
}

bool
MoveContent(SDL_Window* window, int left, int top)
{
	::Display* display;
	::Window xwindow;
	if (!x11_window(window, &display, &xwindow))
		return false;
	const Xlib& x = xlib();
	x.move(display, xwindow, left, top);
	x.flush(display);
	return true;
}

}  // namespace bekit
