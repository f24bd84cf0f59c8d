// The display server: the one place where bekit's windows meet the screen.
//
// There is one server per process, started by the first call of Get(). It
// runs one of two backends: the SDL2 backend (SdlDisplay), whose own display
// thread owns SDL and every window on the screen, or the offscreen backend
// (OffscreenDisplay), which keeps windows in memory for tests. Nothing here
// calls SDL before Get() starts the SDL backend, so a program that never
// shows a window runs without a display.
//
// A BWindow talks to its display window through the operations below, from
// its own thread; every operation is thread-safe. The window renders into
// its own ARGB32 image and hands finished frames to Present(), which copies
// what it needs before returning. Input comes back through the EventSink the
// window registered: the server builds a BMessage per event (the message
// codes and fields are written down in docs/display.md) and calls
// DisplayEvent, which must only queue the message (post it to the window's
// port) without blocking and without calling back into the server.
// DestroyWindow synchronises with delivery: once it returns, the sink is
// never called again, so the window may be deleted right after.
//
// The grab. While a pop-up (a menu) is shown, the pointer and the keys of
// the window it opened from are the pop-up's. One function on the thread
// that reads the input (_DeliverInput) decides every input event of both
// backends:
//   - the pointer over a shown pop-up goes to that pop-up (the newest on
//     top), in its own coordinates, whichever window the screen gave it
//     to (while a button is held the screen keeps sending the pointer to
//     the window where it went down, even over a menu opened from that
//     press);
//   - a press anywhere else, on another of our windows or on no window of
//     ours (the X root window), is told to every pop-up as one
//     kMsgDismissPopUp and reaches no window; its moves and its release
//     are dropped too;
//   - the moves and the release of a button held since before the pop-up
//     showed go to the newest pop-up, in its coordinates;
//   - a key of the window a pop-up opened from (WindowSpec::parent) goes to
//     the newest pop-up of that window;
//   - moves without a button and the wheel go to their own window.
// A pop-up counts until it is hidden or dismissed. When a pop-up shows,
// the window it opened from is sent kMsgMouseCancelled, so the view that
// had its mouse (the field the press opened the menu from) lets it go. A
// pop-up that had the activation and loses it is dismissed too (the user
// went to another window), unless a pop-up shown after it is there. The
// display knows windows, never views: what a
// pop-up does with the dismissal is its own affair.
#pragma once

#include <SupportDefs.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

class BMessage;

namespace bekit {

// Private message codes of the display.
enum {
	// The display lost the window's pixels (first show, a resize): render
	// the whole window and present it.
	kMsgDisplayUpdate = '_UPD',
	// A tray icon's window left the tray (the tray ended): it is off the
	// screen for good; the display does not dock it again.
	kMsgTrayGone = '_TRG',
	// The connection to the screen is lost for good (the X server ended,
	// as at logout): the window closes as by its close box. Not input: a
	// modal window does not hold it back.
	kMsgDisplayLost = '_DLS',
	// The window was minimised ("minimize" true) or brought back (false)
	// on the screen, by the window manager or the user.
	kMsgDisplayMinimized = '_DMZ',
	// To a pop-up: the user went elsewhere (a press outside every pop-up,
	// or the pop-up lost the keyboard focus it had). Close without a
	// choice.
	kMsgDismissPopUp = '_DPU',
	// To the window a pop-up opened from, when the pop-up shows: the
	// pointer is the pop-up's now, and the release of a button held since
	// before goes there; forget the view that had the mouse and the
	// buttons held.
	kMsgMouseCancelled = '_MCN',
};

// Where a press on no window of the process lands (InjectOnRoot, the X
// root window): window ids are positive.
inline constexpr int32 kRootWindow = 0;

// A rectangle of whole pixels: left/top of the first pixel, and size.
struct DisplayRect {
	int32 left = 0;
	int32 top = 0;
	int32 width = 0;
	int32 height = 0;

	bool IsEmpty() const { return width <= 0 || height <= 0; }
	int64 Area() const { return IsEmpty() ? 0 : (int64)width * height; }
	DisplayRect Intersect(const DisplayRect& other) const;
	DisplayRect Union(const DisplayRect& other) const;
	bool operator==(const DisplayRect& other) const = default;
};

// What a display window looks like. `frame` is the content area (without
// the window manager's border) in screen coordinates.
struct WindowSpec {
	std::string title;
	DisplayRect frame;
	// The window_type of the window (B_TITLED_WINDOW 1, B_MODAL_WINDOW 3,
	// B_DOCUMENT_WINDOW 11, B_NO_BORDER_WINDOW 19, B_BORDERED_WINDOW 20,
	// B_FLOATING_WINDOW 21); 19 and 20 get no window manager border.
	int32 type = 1;
	// The window flags: B_NOT_RESIZABLE (0x02) makes the window fixed in
	// size, B_NOT_ZOOMABLE (0x40) removes the maximise control.
	uint32 flags = 0;
	// A modal window takes all input of the process while it is shown:
	// mouse and keyboard events of the other windows (pop-ups excepted)
	// are dropped. With a parent (the id of another display window) it is
	// also transient for that window in the window manager: it stays above
	// it and is modal for it.
	bool modal = false;
	int32 parent = -1;
	// A pop-up (a menu): no border, no task bar entry, placed exactly where
	// asked, above the other windows. Its parent is the window it opened
	// from, whose keys it takes while it is shown (see the grab, below).
	bool popup = false;
	// A tooltip: no border, no task bar entry, placed exactly where asked,
	// above the other windows, and it never takes input: showing it
	// activates nothing, and no pointer or key event reaches it (the grab
	// of the pop-ups does not count it either).
	bool tooltip = false;
	// A tray icon: the window goes into the desktop's system tray instead
	// of onto the screen, at the size the tray gives it (the window is sent
	// B_WINDOW_RESIZED for it), and CreateWindow returns once the tray has
	// taken it in. Without a tray CreateWindow fails: B_NAME_NOT_FOUND
	// when the display has no tray, B_UNSUPPORTED when the backend knows
	// none, B_TIMED_OUT when the tray did not take the window within
	// kTrayDockTimeout. ShowWindow and HideWindow only say whether frames
	// reach the screen; the tray decides where the icon is. When the tray
	// goes away the window is sent kMsgTrayGone.
	bool trayIcon = false;
};

// How long CreateWindow waits for a tray to take in an icon.
inline constexpr int64 kTrayDockTimeout = 3000000;  // microseconds

enum {
	kNotResizable = 0x00000002,
	kNotZoomable = 0x00000040,
};

class EventSink {
public:
	virtual ~EventSink() = default;
	// Takes ownership of the message. Called on the display's thread (or a
	// test's thread for injected events); must not block and must not call
	// the display server.
	virtual void DisplayEvent(BMessage* message) = 0;
};

class DisplayServer {
public:
	virtual ~DisplayServer();

	// The server of the process, started on the first call: the offscreen
	// backend when UseOffscreen() was called before, otherwise the SDL
	// backend when DISPLAY or WAYLAND_DISPLAY is set and SDL can open the
	// display. Returns nullptr with *error set when there is no display; the
	// outcome of the first start is kept, later calls give the same answer.
	static DisplayServer* Get(status_t* error = nullptr);
	// The running server, or nullptr when none is started; starts nothing.
	static DisplayServer* Running();
	// Selects the offscreen backend (or, with false, the SDL one again) for
	// the next start. Returns false when a server of the other kind is
	// running; Shutdown() it first.
	static bool UseOffscreen(bool offscreen = true);
	// Whether the offscreen backend is selected (or runs).
	static bool OffscreenSelected();
	// Whether Get() could succeed, judged without starting anything: the
	// offscreen backend is selected, or a display variable is set (and no
	// earlier start failed); false once the running server lost its
	// connection.
	static bool IsAvailable();
	// The error of a failed start, as a sentence, or "" (for messages).
	static std::string StartError();
	// Stops the running server: detaches every sink, closes its windows
	// and, for SDL, ends the display thread and SDL. The next Get() starts
	// afresh (with the backend then selected). Used by tests and at exit.
	static void Shutdown();
	// For callers that keep a server they got earlier (a window calling its
	// display window from its own thread): held shared around each call,
	// with Generation() checked under it. Shutdown takes it exclusively
	// and starts a new generation, so a server is never deleted under a
	// call, and a caller sees that the server it kept is gone.
	static std::shared_mutex& UseLock();
	// Guarded by UseLock(); starts at 1.
	static uint64 Generation();

	virtual const char* Name() const = 0;

	// Whether the server lost its connection to the screen (its windows
	// were sent kMsgDisplayLost). From then on every operation fails or
	// does nothing, and IsAvailable() is false.
	bool ConnectionLost() const { return fConnectionLost.load(); }
	// What is done once the connection is lost, after the windows were
	// sent kMsgDisplayLost (the window kit asks the application to quit).
	// Called on the display's thread; must not block.
	static void SetConnectionLostHandler(void (*handler)());

	// Windows. Ids are positive; a destroyed id is never given out again.
	// The window starts hidden.
	virtual status_t CreateWindow(const WindowSpec& spec, EventSink* sink,
		int32* id) = 0;
	// After it returns no event reaches the window's sink.
	virtual status_t DestroyWindow(int32 id) = 0;
	virtual status_t ShowWindow(int32 id) = 0;
	virtual status_t HideWindow(int32 id) = 0;
	// Raises the window and gives it the keyboard focus.
	virtual status_t ActivateWindow(int32 id) = 0;
	// Minimises a shown window (out of sight, in the window manager's list
	// of minimised windows) or brings it back. B_UNSUPPORTED where windows
	// cannot be minimised.
	virtual status_t MinimizeWindow(int32 id, bool minimize) = 0;
	virtual status_t MoveWindow(int32 id, int32 left, int32 top) = 0;
	virtual status_t ResizeWindow(int32 id, int32 width, int32 height) = 0;
	virtual status_t SetTitle(int32 id, const char* title) = 0;
	// The window flags changed after the window was made (WindowSpec's
	// flags: a window may become fixed in size or resizable again).
	virtual status_t SetWindowFlags(int32 id, uint32 flags) = 0;
	// Hands over a frame: `pixels` is the window's whole image (premultiplied
	// ARGB32 in native byte order, as cairo makes it), `dirty` the part that
	// changed since the last present. Only `dirty` is taken (all of it when
	// the size changed); once the call returns the window may draw into its
	// image again.
	virtual status_t Present(int32 id, const void* pixels, int32 width,
		int32 height, int32 stride, const DisplayRect& dirty) = 0;
	// Where the window's content area is on the screen, as last known.
	virtual status_t WindowFrame(int32 id, DisplayRect* frame) = 0;
	// The screens' areas in the one coordinate space of the windows, the
	// main screen first.
	virtual status_t ScreenFrames(std::vector<DisplayRect>* screens) = 0;
	// Where a window whose content is at `frame` goes to be on a screen:
	// `frame` itself when it lies wholly on one (or, unless `ifPartly`, on
	// any part of one); otherwise moved, not resized, onto the screen it
	// covers most (the first when it covers none) as little as it takes,
	// its top left kept on that screen when it is larger than the screen.
	static DisplayRect FitOnScreens(const DisplayRect& frame,
		const std::vector<DisplayRect>& screens, bool ifPartly);

	// The clipboard, as UTF-8 text.
	virtual status_t SetClipboardText(const char* text) = 0;
	virtual status_t GetClipboardText(std::string* text) = 0;

protected:
	// What both backends keep of each window. The backends derive their own
	// records from it.
	struct WindowBase {
		virtual ~WindowBase() = default;
		int32 id = 0;
		bool modal = false;
		bool popup = false;
		bool tooltip = false;
		int32 parent = -1;  // WindowSpec::parent
		// Guarded by fWindowsLock: shown, the count of its last show, and
		// for a pop-up whether the grab has dismissed it since and whether
		// it had the activation.
		bool shown = false;
		uint64 shownOrder = 0;
		bool dismissed = false;
		bool hadActivation = false;
		// Guards `sink`: delivery holds it while it calls the sink, detaching
		// takes it, so no call can still be running after a detach.
		std::mutex sinkLock;
		EventSink* sink = nullptr;
	};

	DisplayServer() = default;

	// Copies the dirty part of a presented image into a backend's own copy
	// of the window (`copy`, `copyWidth` x `copyHeight` pixels); an image of
	// another size replaces the copy whole. Returns the area copied. The
	// caller holds whatever lock guards the copy.
	static DisplayRect _CopyPresented(std::vector<uint32>& copy,
		int32& copyWidth, int32& copyHeight, const void* pixels, int32 width,
		int32 height, int32 stride, const DisplayRect& dirty);

	// Runs the handler set with SetConnectionLostHandler, if any.
	static void _TellConnectionLost();

	// Gives the record an id and files it.
	int32 _AddWindow(std::shared_ptr<WindowBase> window);
	std::shared_ptr<WindowBase> _FindWindow(int32 id) const;
	// Detaches the sink (waiting for a delivery in progress) and drops the
	// record from the table; returns it for the backend's own clean-up.
	std::shared_ptr<WindowBase> _RemoveWindow(int32 id);
	std::vector<std::shared_ptr<WindowBase>> _AllWindows() const;
	void _SetShown(int32 id, bool shown);
	// Hands an event to the window's sink. Input events (mouse, keys,
	// wheel, close box) are dropped while a modal window other than this one
	// (or a pop-up) is shown. Takes ownership; returns whether it was
	// delivered.
	bool _Deliver(int32 id, BMessage* message);
	// Whether input to the window is blocked by a shown modal window.
	bool _BlockedByModal(int32 id) const;

	// Hands a user input event (mouse, wheel, keys) that the screen gave
	// window `id` (kRootWindow: a press on no window of ours, at screen
	// coordinates) to where the grab says it goes (see the top of the
	// file), and then as _Deliver does. Takes ownership. B_OK when it was
	// delivered or the grab took it; B_NOT_ALLOWED when a modal window held
	// it back; B_BAD_VALUE when the window is gone.
	status_t _DeliverInput(int32 id, BMessage* message);
	// The window was activated or lost the activation: a pop-up that had
	// it and lost it is dismissed, unless a pop-up shown after it is there
	// (the activation went on to that one).
	void _NoteActivation(int32 id, bool active);
	// Whether a pop-up holds the grab: one is shown and not dismissed.
	bool _GrabHeld() const;

	std::atomic<bool> fConnectionLost{false};
	mutable std::mutex fWindowsLock;
	std::map<int32, std::shared_ptr<WindowBase>> fWindows;
	int32 fNextId = 1;

private:
	struct GrabPopUp {
		std::shared_ptr<WindowBase> window;
		DisplayRect frame;
	};
	// The pop-ups that hold the grab, the newest first.
	std::vector<GrabPopUp> _GrabPopUps();
	// Delivers a pointer event at screen point (x, y) to `to`, in its
	// coordinates.
	status_t _DeliverAt(const GrabPopUp& to, float screenX, float screenY,
		BMessage* message);
	// Dismisses the pop-ups (once each).
	void _Dismiss(const std::vector<GrabPopUp>& popUps);

	// Guarded by fWindowsLock.
	uint64 fShows = 0;
	// A press that dismissed the pop-ups is not the windows': its moves and
	// its release are dropped until no button is held.
	bool fSwallowingPress = false;
};

// Whether a message code is user input that a modal window holds back.
bool is_input_event(uint32 what);

}  // namespace bekit
