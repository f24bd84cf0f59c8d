// The X11 side of the SDL backend: a pop-up menu holding the pointer,
// protocol errors that do not end the program, and a lost connection that
// does not end it before the windows have closed. Kept apart because Xlib's
// macros (None, Bool, Status) clash with other headers.
//
// A menu on X11 holds the pointer while it is open, so that a press
// anywhere on the screen closes it. SDL has no such grab that leaves the
// pointer free (its mouse grab confines the pointer to one window, and it
// drops every grab of ours whenever the pointer enters one of its windows),
// so bekit takes an active grab on the root window with owner events:
// presses over the application's own windows go to them as before, SDL
// sees nothing else of it, and presses anywhere else come as X events on
// the root window, which SDL hands over as SDL_SYSWMEVENT (the display
// turns those on before it takes the grab, and off once nothing needs
// them). The display thread takes the grab again after the events that
// make SDL drop it (the pointer entering a window, focus changes, a
// release).
//
// Xlib is the one SDL uses (the same library, loaded once); off X11
// everything here does nothing and returns false. Display thread only.
#pragma once

union SDL_Event;
struct SDL_Window;

namespace bekit {

// Grabs the pointer on the root window of `window`'s X display (again);
// with nullptr, lets it go. True when the grab is held (or was let go).
// Grabbing reads the X events that have come in first (SDL_PumpEvents):
// the SDL events they make are queued for the display thread's loop.
bool HoldPointer(SDL_Window* window);
// The display thread waits for X events itself (SdlDisplay.h): the
// descriptor of the X connection SDL reads `window`'s events from, or -1
// off X11. From then on XEventsWaiting tells whether X events have come
// that SDL has not read yet: it sends the requests still buffered and reads
// what the server has sent, so that nothing waits unseen in Xlib's queue
// while the thread sleeps on the descriptor.
int EventConnection(SDL_Window* window);
bool XEventsWaiting();

// Whether the event is a press of a button (not the wheel) outside the
// application's windows while the grab is held; then the screen point.
bool IsOutsidePress(const SDL_Event& event, int* screenX, int* screenY);

// Xlib's own handler ends the program on any protocol error. Errors come
// back asynchronously, and some are races no client can rule out: a
// request about a window that went away in the meantime (a pop-up closed
// while a raise or focus change for it was on its way, another client's
// window a selection answer is sent to). From here on such an error is
// written to standard error and the program goes on; a lost connection
// still ends it. Call before SDL opens its display and again once it has:
// SDL keeps the handler it finds and puts it back as it shuts down, before
// it closes its connections with the errors still unread on them.
void KeepGoingOnXErrors();

// When the X server goes away (it ended, as at logout, or was killed),
// Xlib's own handler writes "X connection ... broken" and ends the process
// there and then, so nothing the windows hold is ever saved. Once
// WatchXConnection has been called, a lost connection calls `lost` first,
// on the thread that found it. Xlib ends the process when its handler
// returns, so on the display thread `lost` never returns: it tells the
// windows and then parks the thread for good. On another thread (another
// connection: no other thread uses SDL's) it returns, and the process then
// ends as Xlib has it end.
void WatchXConnection(void (*lost)());

}  // namespace bekit
