// Where a window of the SDL backend lands on an X11 screen. A bekit window's
// frame is its content area (BWindow::Frame()), so the point a program moves
// it to is the content's top left, also under a window manager that puts a
// title bar and borders around it.
//
// By default (NorthWest gravity in WM_NORMAL_HINTS) an X window manager
// puts its frame's corner where the client asked the window to be, so the
// content lands one border and one title bar further down and right, and a
// program that saves its Frame() and moves back there walks a little on
// every start. KeepContentPlace() asks for static gravity before the window
// is first mapped: the window manager keeps the content where it was put and
// draws its frame around it. MoveContent() then moves a mapped window by its
// content's corner as well (SDL's own move counts the frame out, which
// static gravity would count twice).
//
// A window that must never take the keyboard (a tooltip) is shown by
// ShowWithoutFocus(): without a window manager SDL gives every window it
// shows the X input focus, which then goes straight back to where it was.
//
// SDL's own show and restore map the window and then wait for its
// MapNotify with no bound; under a window manager that keeps the window
// iconic the map never comes, and the display thread, which serves every
// window, would wait for good. MapWithoutWaiting(), RestoreWithoutWaiting()
// and WithdrawWithoutWaiting() send the same requests (the map raised, the
// wish to be active on a restore, the withdrawal) and return; SDL learns that the window
// is shown or hidden from the MapNotify and UnmapNotify its event pump
// reads, as for any change the window manager makes. Override-redirect
// windows (pop-ups, tooltips) are mapped by the server itself and keep
// SDL's show.
//
// Xlib is the one SDL uses; off X11 these return false and change nothing
// beyond SDL's own show, and the caller goes the SDL way. Display thread
// only.
#pragma once

struct SDL_Window;

namespace bekit {

// Before the first show: the window manager is to keep the content's place.
bool KeepContentPlace(SDL_Window* window);
// Moves the window so that its content's top left is at (left, top).
bool MoveContent(SDL_Window* window, int left, int top);
// Shows the window (SDL_ShowWindow) and leaves the X input focus where it
// was.
bool ShowWithoutFocus(SDL_Window* window);
// Maps the window raised without waiting for the map; without a window
// manager it also gives the window the keyboard, as SDL's show does.
bool MapWithoutWaiting(SDL_Window* window);
// Brings a minimised window back (maps it, asks for it to be active) and
// takes a maximised one's state off, without waiting. `minimized` and
// `maximized` are what SDL knows; a window off the screen is brought back
// also when SDL never heard it was minimised (the window manager kept it
// iconic from its first map). A window on the screen and neither is left
// as it is.
bool RestoreWithoutWaiting(SDL_Window* window, bool minimized, bool maximized);
// Unmaps and withdraws the window, also one whose map is still with the
// window manager, without waiting.
bool WithdrawWithoutWaiting(SDL_Window* window);

}  // namespace bekit
