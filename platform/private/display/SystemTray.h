// The X11 system tray: windows of the SDL backend docked as tray icons.
//
// An X11 panel's notification area (Xfce's, MATE's, LXDE's, trayer,
// stalonetray, i3bar, KDE's proxy for old icons) speaks the freedesktop
// system tray protocol. The tray of screen N owns the selection
// _NET_SYSTEM_TRAY_SN. A client docks a window by sending the selection's
// owner a _NET_SYSTEM_TRAY_OPCODE client message (SYSTEM_TRAY_REQUEST_DOCK,
// with the window's id); the tray then embeds it by the XEmbed protocol:
// it reparents the window into one of its own, sizes it (the tray decides
// the size, typically its own height) and maps it, as the window's
// _XEMBED_INFO property asks (XEMBED_MAPPED). The window is never mapped by
// its client, so no window manager ever sees it.
//
// When the tray ends, its window (the selection owner) is destroyed and the
// X server hands the embedded windows back to the root window, mapped (they
// were in the tray's save-set). The display watches for both: the owner's
// DestroyNotify and an icon reparented to the root. Either means the icon
// has left the tray; the display then unmaps it (so it does not sit on the
// desktop as a stray window) and tells its window. A tray that comes later
// is not joined by itself.
//
// Xlib is the one SDL uses, loaded by name (like PointerGrab.cpp), and the
// calls happen on the display thread, which owns SDL's X connection. Off
// X11 nothing here succeeds. Xlib's macros (None, Bool, Status) stay in
// SystemTray.cpp.
#pragma once

#include <SupportDefs.h>

union SDL_Event;
struct SDL_Window;

namespace bekit {

// Asks the tray of the window's screen to dock it. B_OK once asked (the
// tray embeds it a moment later: see ReadTrayEvent), with the tray's
// window in *tray and the window's own X id in *icon; B_NAME_NOT_FOUND
// when no tray owns the selection; B_UNSUPPORTED when the window is not on
// X11. The tray's window is watched for its end from here on.
status_t RequestDock(SDL_Window* window, unsigned long* tray,
	unsigned long* icon);

// Takes a docked window out of the screen's sight: unmapped, and parked
// on the root window if a tray still holds it.
void WithdrawIcon(SDL_Window* window);

struct TrayEvent {
	enum Kind {
		kNone,
		// The icon window `window` was reparented into a tray window.
		kEmbedded,
		// The icon window `window` was handed back to the root window.
		kReturned,
		// The tray window `window` was destroyed.
		kTrayDestroyed,
	};
	Kind kind = kNone;
	unsigned long window = 0;
};

// What an X event (an SDL_SYSWMEVENT) tells about trays and icons.
TrayEvent ReadTrayEvent(const SDL_Event& event);

}  // namespace bekit
