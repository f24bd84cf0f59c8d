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
#pragma once

#include <SupportDefs.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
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
	// as at logout): the window closes as by its close box, and the
	// application is asked to quit. Not input: a modal window does not
	// hold it back.
	kMsgDisplayLost = '_DLS',
};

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
	// asked, above the other windows.
	bool popup = false;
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

	virtual const char* Name() const = 0;

	// Whether the server lost its connection to the screen (its windows
	// were sent kMsgDisplayLost). From then on every operation fails or
	// does nothing, and IsAvailable() is false.
	bool ConnectionLost() const { return fConnectionLost.load(); }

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
		bool shown = false;  // guarded by fWindowsLock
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

	// The pointer over a shown pop-up belongs to the pop-up. While a button
	// is held the screen keeps sending the pointer's events to the window
	// where it was pressed, even over a menu opened from that press; both
	// backends hand such events to the pop-up, in its own coordinates.
	// Returns the window that takes mouse input at (x, y) of window `id`
	// (rewriting x, y for a pop-up), or `id` itself.
	int32 _RouteMouse(int32 id, float* x, float* y);
	// The shown pop-up that holds the screen point, or -1.
	int32 _PopUpAt(int32 screenX, int32 screenY);
	// A press that lands outside every shown pop-up is told to the pop-ups
	// too (InputBuilder::OutsidePress, in their coordinates), so a menu can
	// close when the user clicks elsewhere. _ShownPopUps gives them before
	// the press goes out: the pop-ups shown now, other than `except`, the
	// window that takes the press (-1: none of ours).
	std::vector<std::shared_ptr<WindowBase>> _ShownPopUps(int32 except);
	void _TellPopUpsOfOutsidePress(
		const std::vector<std::shared_ptr<WindowBase>>& popUps, int32 screenX,
		int32 screenY, uint32 buttons, uint32 modifiers);
	// Delivers a mouse message made for window `id` (B_MOUSE_DOWN, _UP,
	// _MOVED; where_x/where_y in its coordinates) the way the pointer goes:
	// routed to a pop-up under it, held back by a modal window, and a
	// press told to the other pop-ups once it is queued. Returns where it
	// went, or -1 (held back or gone).
	int32 _DeliverMouse(int32 id, BMessage* message);

	std::atomic<bool> fConnectionLost{false};
	mutable std::mutex fWindowsLock;
	std::map<int32, std::shared_ptr<WindowBase>> fWindows;
	int32 fNextId = 1;
};

// Whether a message code is user input that a modal window holds back.
bool is_input_event(uint32 what);

}  // namespace bekit
