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
			&& symbol(&found.sync, "XSync");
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

}  // namespace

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
