/*
 * Puts an SDL window into an X11 system tray and takes it out again. RequestDock finds the tray's
 * owner, asks it to be told when that window ends, and sends the dock request; B_OK means sent,
 * not accepted. The outcome arrives later as X events, which ReadTrayEvent translates from SDL's
 * system events. Xlib's functions are looked up at run time, so on a machine without the library
 * the dock request is refused.
 */
#include "SystemTray.h"

#include <Errors.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <dlfcn.h>

namespace bekit {

namespace {

// The system tray protocol's opcode for a dock request, and XEmbed's
// "mapped" flag.
constexpr long kRequestDock = 0;
constexpr unsigned long kXEmbedVersion = 0;
constexpr unsigned long kXEmbedMapped = 1;

// decltype takes the types from Xlib's declarations without using the functions, so the compiler
// checks the calls and nothing has to be linked.
struct Xlib {
	decltype(&XInternAtom) internAtom = nullptr;
	decltype(&XGetSelectionOwner) getSelectionOwner = nullptr;
	decltype(&XGrabServer) grabServer = nullptr;
	decltype(&XUngrabServer) ungrabServer = nullptr;
	decltype(&XSelectInput) selectInput = nullptr;
	decltype(&XSendEvent) sendEvent = nullptr;
	decltype(&XChangeProperty) changeProperty = nullptr;
	decltype(&XUnmapWindow) unmapWindow = nullptr;
	decltype(&XReparentWindow) reparentWindow = nullptr;
	decltype(&XFlush) flush = nullptr;
	bool loaded = false;
};

template<typename Function>
void
find(void* library, const char* name, Function* function)
{
	*function = reinterpret_cast<Function>(dlsym(library, name));
}

// Looked up once, on first use. A missing library or function leaves `loaded` false for the rest
// of the process, and callers must check it before using a pointer.
const Xlib&
xlib()
{
	static const Xlib functions = [] {
		Xlib found;
		void* library = dlopen("libX11.so.6", RTLD_LAZY);
		if (library == nullptr)
			return found;
		find(library, "XInternAtom", &found.internAtom);
		find(library, "XGetSelectionOwner", &found.getSelectionOwner);
		find(library, "XGrabServer", &found.grabServer);
		find(library, "XUngrabServer", &found.ungrabServer);
		find(library, "XSelectInput", &found.selectInput);
		find(library, "XSendEvent", &found.sendEvent);
		find(library, "XChangeProperty", &found.changeProperty);
		find(library, "XUnmapWindow", &found.unmapWindow);
		find(library, "XReparentWindow", &found.reparentWindow);
		find(library, "XFlush", &found.flush);
		found.loaded = found.internAtom && found.getSelectionOwner
			&& found.grabServer && found.ungrabServer && found.selectInput
			&& found.sendEvent && found.changeProperty && found.unmapWindow
			&& found.reparentWindow && found.flush;
		return found;
	}();
	return functions;
}

bool
x11_window(SDL_Window* window, ::Display** display, ::Window* xwindow)
{
	SDL_SysWMinfo info;
	// SDL reads this version to learn which layout of the structure the caller expects, so it must
	// be set before the call.
	SDL_VERSION(&info.version);
	if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)
		|| info.subsystem != SDL_SYSWM_X11)
		return false;
	*display = info.info.x11.display;
	*xwindow = info.info.x11.window;
	return true;
}

}  // namespace

status_t
RequestDock(SDL_Window* window, unsigned long* tray, unsigned long* icon)
{
	const Xlib& x = xlib();
	::Display* display;
	::Window xwindow;
	if (!x.loaded || !x11_window(window, &display, &xwindow))
		return B_UNSUPPORTED;

	// Each X screen has its own tray selection; for screen 0 the name is _NET_SYSTEM_TRAY_S0.
	char selectionName[64];
	snprintf(selectionName, sizeof(selectionName), "_NET_SYSTEM_TRAY_S%d",
		DefaultScreen(display));
	Atom selection = x.internAtom(display, selectionName, False);
	Atom opcode = x.internAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
	Atom embedInfo = x.internAtom(display, "_XEMBED_INFO", False);

	// The tray's window is watched before it can go: with the server
	// grabbed, the owner found is the one whose end we will hear of.
	x.grabServer(display);
	::Window owner = x.getSelectionOwner(display, selection);
	if (owner != None)
		x.selectInput(display, owner, StructureNotifyMask);
	x.ungrabServer(display);
	if (owner == None) {
		// The ungrab may still sit in Xlib's buffer; returning without a flush would leave the
		// server grabbed for other clients.
		x.flush(display);
		return B_NAME_NOT_FOUND;
	}

	// XEmbed: the embedder maps the window once it is in.
	unsigned long info[2] = {kXEmbedVersion, kXEmbedMapped};
	// For format 32 Xlib expects an array of longs, even where a long has 64 bits, hence the type
	// of `info`.
	x.changeProperty(display, xwindow, embedInfo, embedInfo, 32,
		PropModeReplace, reinterpret_cast<unsigned char*>(info), 2);

	XEvent request = {};
	request.xclient.type = ClientMessage;
	request.xclient.window = owner;
	request.xclient.message_type = opcode;
	request.xclient.format = 32;
	request.xclient.data.l[0] = CurrentTime;
	request.xclient.data.l[1] = kRequestDock;
	request.xclient.data.l[2] = (long)xwindow;
	// With an empty event mask the server delivers the message to the client that created the
	// tray's window.
	x.sendEvent(display, owner, False, NoEventMask, &request);
	x.flush(display);
	*tray = owner;
	*icon = xwindow;
	return B_OK;
}

void
WithdrawIcon(SDL_Window* window)
{
	const Xlib& x = xlib();
	::Display* display;
	::Window xwindow;
	if (!x.loaded || !x11_window(window, &display, &xwindow))
		return;
	x.unmapWindow(display, xwindow);
	// Back under the root window, the icon is no longer a child of the tray's window and does not
	// get destroyed along with it.
	x.reparentWindow(display, xwindow, DefaultRootWindow(display), 0, 0);
	x.flush(display);
}

// SDL2 leaves SDL_SYSWMEVENT off by default, so the program has to enable it for these events to
// arrive. Other events return the result as constructed.
TrayEvent
ReadTrayEvent(const SDL_Event& event)
{
	TrayEvent result;
	if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr
		|| event.syswm.msg->subsystem != SDL_SYSWM_X11)
		return result;
	const XEvent& xevent = event.syswm.msg->msg.x11.event;
	switch (xevent.type) {
		case ReparentNotify: {
			const XReparentEvent& reparent = xevent.xreparent;
			// Sent to the window itself and to its old and new parents:
			// only the window's own copy counts.
			if (reparent.event != reparent.window)
				break;
			result.window = reparent.window;
			// The root as new parent means the window is out of the tray, which is also what
			// WithdrawIcon causes; another parent counts as embedding.
			result.kind = reparent.parent == DefaultRootWindow(reparent.display)
				? TrayEvent::kReturned : TrayEvent::kEmbedded;
			break;
		}
		case DestroyNotify:
			// This copy comes from the watch RequestDock set on the tray's window. An icon
			// destroyed itself can look the same, so the caller has to compare `window` with the
			// tray it was given.
			if (xevent.xdestroywindow.event == xevent.xdestroywindow.window) {
				result.kind = TrayEvent::kTrayDestroyed;
				result.window = xevent.xdestroywindow.window;
			}
			break;
		default:
			break;
	}
	return result;
}

}  // namespace bekit
