// The SDL2 backend of the display server.
//
// One display thread owns SDL: it initialises the video subsystem, creates
// and changes every window, reads every event, and quits SDL at the end. No
// other thread ever calls SDL. The other threads queue commands for it and
// wake it through a descriptor of its own (an eventfd); it waits in poll()
// on that and on the X connection SDL reads its events from (learnt from
// the first window; until then, and off X11, see _Wait), then runs the
// commands and pumps SDL's events.
// Commands run in the order they were queued; the ones that return a value
// (creating a window, the clipboard, presenting a frame) wait for their
// result, the others (show, move, ...) return at once. Once the display
// thread has stopped, the ones that wait fail with B_NO_INIT.
//
// A lost connection to the X server (it ended, as at logout) is found by
// the display thread alone, in some SDL or Xlib call of its own. Xlib would
// end the process there; instead (PointerGrab.h) the display thread stops
// taking commands (the ones waiting, the one it was running included, fail
// with B_NO_INIT), sends every window but pop-ups and tray icons
// kMsgDisplayLost, runs the server's connection-lost handler (the
// application is asked to quit), and parks for good inside Xlib: SDL cannot
// be used or quit on a dead connection. As no window thread ever waits on
// SDL or Xlib, none is held by the parked thread: the windows close as by
// their close box, with the place last known. The server no longer counts
// as available (alerts go to standard error); its end waits until the
// thread has parked and then leaves it be. A program still running 10
// seconds after the loss (a window or the application refusing to quit) is
// ended (status 1), as Xlib would have ended it at once.
//
// Frames: Present() blits the changed rectangle of the window's image
// straight into the SDL window surface, on the display thread while the
// window waits, and updates that rectangle on the screen; no other copy of
// the frame is kept. The window surface holds the last frame, so exposures
// are repaired from it without asking the window; only when it holds no
// whole frame of the window's size (nothing presented since it was made, or
// a resize) is the window sent kMsgDisplayUpdate to render afresh. A hidden
// window's surface takes its frames too, so a window shown after its first
// present shows that frame at once.
//
// Framebuffer acceleration is switched off: with it SDL backs the window
// surface with an OpenGL renderer, which costs about 110 ms and 90 MB at
// start for nothing, as we only blit finished frames.
//
// Tray icons (WindowSpec::trayIcon) go into the X11 system tray
// (SystemTray.h): the window is made but never mapped by us, the dock is
// asked for, and CreateWindow waits, off the display thread, until the tray
// has reparented it.
//
// With BEKIT_FIRST_FRAME_MARKER set, the first frame that reaches the
// screen is announced on standard output as "MARKER NS" (NS being
// CLOCK_MONOTONIC in nanoseconds), for bench/first_frame.
#pragma once

#include "DisplayServer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <thread>

union SDL_Event;

namespace bekit {

class SdlDisplay : public DisplayServer {
public:
	// Starts the display thread and SDL in it; nullptr with the status and
	// a sentence when SDL cannot open the display.
	static std::unique_ptr<DisplayServer> Start(status_t* status,
		std::string* error);
	~SdlDisplay() override;

	const char* Name() const override { return "sdl"; }

	status_t CreateWindow(const WindowSpec& spec, EventSink* sink,
		int32* id) override;
	status_t DestroyWindow(int32 id) override;
	status_t ShowWindow(int32 id) override;
	status_t HideWindow(int32 id) override;
	status_t ActivateWindow(int32 id) override;
	status_t MinimizeWindow(int32 id, bool minimize) override;
	status_t MoveWindow(int32 id, int32 left, int32 top) override;
	status_t ResizeWindow(int32 id, int32 width, int32 height) override;
	status_t SetTitle(int32 id, const char* title) override;
	status_t SetWindowFlags(int32 id, uint32 flags) override;
	status_t Present(int32 id, const void* pixels, int32 width, int32 height,
		int32 stride, const DisplayRect& dirty) override;
	status_t WindowFrame(int32 id, DisplayRect* frame) override;
	status_t ScreenFrames(std::vector<DisplayRect>* screens) override;
	status_t SetClipboardText(const char* text) override;
	status_t GetClipboardText(std::string* text) override;

private:
	struct Window;
	struct PendingKey;

	SdlDisplay();

	// Queues a command for the display thread and wakes it.
	void _Queue(std::function<void()> command);
	// Runs a command on the display thread and waits for its result.
	status_t _Call(std::function<status_t()> command);
	std::shared_ptr<Window> _Get(int32 id) const;

	// On the display thread.
	void _Run(std::function<void(status_t, std::string)> started);
	// Sleeps until a command is queued or an event may have come; returns
	// at once while SDL or Xlib holds events not handled yet. Before the X
	// connection is known it waits for commands alone, with no window there
	// is nothing to read; off X11 SDL is pumped every 10 ms besides.
	void _Wait();
	// Takes the wake-ups so far; a command queued after this wakes again.
	void _TakeWakeUps();
	void _RunCommands();
	void _Handle(const SDL_Event& event);
	void _HandleWindowEvent(const SDL_Event& event);
	void _HandleKey(const SDL_Event& event);
	void _HandleText(const SDL_Event& event);
	void _FlushPendingKey();
	// Puts the dirty part of a presented image into the window surface and,
	// while the window is shown, on the screen (all of it when the size
	// changed).
	void _Blit(const std::shared_ptr<Window>& window, const void* pixels,
		int32 width, int32 height, int32 stride, const DisplayRect& dirty);
	// Puts the last frame on the screen again, or asks the window for one.
	void _Reshow(const std::shared_ptr<Window>& window);
	// A frame reached the screen (writes the first-frame marker once).
	void _Shown();
	void _UpdateFrame(const std::shared_ptr<Window>& window);
	int32 _IdForSdl(uint32 sdlWindowId) const;
	void _RaiseModal();
	// While a pop-up holds the grab (DisplayServer.h) the pointer is held
	// on the X server too (PointerGrab.h), so that a press anywhere,
	// outside the application too, reaches the display; it is let go as
	// soon as no pop-up holds the grab. SDL drops the X grab when the
	// pointer enters one of its windows, the focus moves or a button is
	// released, so it is taken again after those (fPointerGrabStale), but
	// never while a button is held: that would take the pointer from the
	// press's own window in the middle of a drag. Called after every event
	// and command; on the way out it runs before the pop-up goes.
	void _KeepPointerGrab();
	// X events (SDL_SYSWMEVENT) are read while the pointer is held or a
	// tray icon is docked, and not otherwise.
	void _UpdateSystemEvents();
	// A tray taking an icon in, or going away (SystemTray.h).
	void _HandleTrayEvent(const SDL_Event& event);
	// The connection to the X server is lost: tells the windows and parks
	// the display thread; never returns.
	[[noreturn]] void _ConnectionLost();
	// Xlib's handler calls it on the thread that found the loss.
	static void _XConnectionLost();
	// The display thread ended or parked (the destructor waits for it).
	void _NoteThreadDone(bool parked);

	std::thread fThread;
	std::mutex fQueueLock;
	std::deque<std::function<void()>> fQueue;
	bool fStopped = false;  // guarded by fQueueLock
	// The eventfd that wakes the display thread; a wake-up written and not
	// yet taken.
	int fWakeFd = -1;
	std::atomic<bool> fWakePending{false};
	std::atomic<bool> fQuit{false};
	std::thread::id fThreadId;
	// The display thread ended, or parked for good (_ConnectionLost).
	std::mutex fDoneLock;
	std::condition_variable fDoneChanged;
	bool fThreadDone = false;  // guarded by fDoneLock
	bool fParked = false;      // guarded by fDoneLock

	// Display thread only.
	// SDL's X connection (EventConnection), once a window showed it; -1
	// before, and off X11.
	int fXConnection = -1;
	bool fOnX11 = false;
	std::map<uint32, int32> fIdsBySdl;
	std::map<int32, std::shared_ptr<Window>> fLive;
	std::unique_ptr<PendingKey> fPendingKey;
	uint32 fButtons = 0;
	bool fHoldingPointer = false;
	bool fPointerGrabWanted = false;
	bool fPointerGrabStale = false;
	int32 fTrayIcons = 0;
	bool fMarkerWritten = false;
	// The waiter of the command running now (_Call), answered when the
	// connection is lost under it.
	std::shared_ptr<std::promise<status_t>> fCallWaiter;
};

}  // namespace bekit
