// BWindow: a looper with a frame on screen and a tree of views.
//
// The frame is in screen coordinates; Bounds() is the same size at (0, 0),
// the coordinate system of the views added to the window itself. Those views
// hang from a hidden top view that always covers the bounds; ChildAt,
// CountChildren and FindView see only what was added.
//
// A window starts hidden. Its first Show starts the looper thread; Show and
// Hide nest like a view's. Every window registers with the application
// object (when there is one) at construction and leaves its list when
// destroyed. Quitting follows BLooper: a window that was never shown is
// destroyed by Quit at once (so the application's quit handling, which
// locks each window, asks QuitRequested and calls Quit, destroys it on the
// application's thread); a shown one ends its thread first. The destructor
// detaches the views (their DetachedFromWindow and AllDetached hooks run)
// and deletes them.
//
// The window tracks the focus view (keyboard input), the view that follows
// the mouse while a button is held, and the view the mouse was last over;
// removing a view clears each of these that points into it.
//
// Messages the window handles itself: B_WINDOW_MOVED ("where_x",
// "where_y": floats, the new left-top in screen coordinates), B_WINDOW_RESIZED
// ("width", "height": floats), B_WINDOW_ACTIVATED ("active": bool). The
// display posts them when the user moves, resizes or activates the window;
// MoveTo and ResizeTo apply a change at once and call the same hooks.
//
// On the display. The first Show creates the window's display window
// (through bekit::DisplayServer; without a display the program ends with an
// error on standard error and status 1) and a canvas the size of the
// bounds, then starts the thread. Windows never shown never touch the
// display. Views draw into the canvas; after the window has handled a batch
// of messages (BLooper::_QueueDrained) it runs its update pass: for each
// dirty rectangle, every shown view that meets it, in tree order (parents
// before children), is erased to its view colour (unless that is
// B_TRANSPARENT_COLOR) and drawn with Draw, clipped to its visible part and
// the dirty area; then what changed is presented. The display window is
// shown once its first frame has been presented, so it never appears empty.
// Invalidating from another thread (with the window locked) wakes the
// window for a pass. Quitting or deleting the window destroys its display
// window first: no display event arrives after that.
//
// Input (the fields of docs/display.md). A press goes to the deepest shown
// view under the pointer, in its own coordinates; that view keeps the mouse
// until the last button is released: every move and the release go to it,
// wherever the pointer is, unless the display takes the pointer away (a
// pop-up opened: bekit::kMsgMouseCancelled), when the window forgets that
// view and the buttons. Without a press, moves go to the view under the
// pointer with B_ENTERED_VIEW, B_INSIDE_VIEW and B_EXITED_VIEW. Keys go to
// the focus view's KeyDown and KeyUp; Tab and Shift+Tab (without Command,
// Control or Option) move the focus among the navigable views (see
// BView::_IsNavigable). A B_RETURN that the focus leaves to BView::KeyDown
// (or that comes with no focus view) goes to the default button: its
// KeyDown gets the B_KEY_DOWN and its KeyUp the matching B_KEY_UP, with
// that message as CurrentMessage, just as if it had the focus. The wheel
// goes to MessageReceived of the view under the pointer (and up its parents
// as next handlers). During each hook CurrentMessage() is the event, for
// "modifiers", "buttons", "clicks" and the rest.
#pragma once

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <Point.h>
#include <Rect.h>
#include <View.h>

#include <memory>
#include <string>
#include <vector>

class BMessage;
class BMenuBar;
class BView;

namespace bekit {
class DisplayServer;
class Painter;
class ToolTipTracker;
struct WindowAccess;
// A window's state toward the display, and its idle bookkeeping; defined
// in Window.cpp.
struct WindowDisplayState;
struct WindowSyncState;
}

// MoveOnScreen's flags.
enum {
	B_DO_NOT_RESIZE_TO_FIT = 0x0001,  // bekit never resizes there anyway
	B_MOVE_IF_PARTIALLY_OFFSCREEN = 0x0002
};

class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags, uint32 workspace = B_CURRENT_WORKSPACE);
	~BWindow() override;

	// Looper.
	void Quit() override;
	bool QuitRequested() override;  // true
	void DispatchMessage(BMessage* message, BHandler* handler) override;
	void MessageReceived(BMessage* message) override;

	// Visibility.
	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	// Minimising takes the window off the screen into the window manager's
	// list of minimised windows (it stays shown: IsHidden is false), and
	// Minimize(false) brings it back. It is also the hook called when the
	// user minimises the window or brings it back, or when the window is
	// sent B_MINIMIZE ("minimize": bool, true when absent); a window
	// minimised while hidden is minimised when it is shown.
	virtual void Minimize(bool minimize);
	bool IsMinimized() const;

	// While updates are disabled (each DisableUpdates needs its
	// EnableUpdates) the window draws nothing; what was invalidated is
	// drawn when they are enabled again.
	void DisableUpdates();
	void EnableUpdates();

	// The menu bar whose items the window's Command-key shortcuts choose;
	// the first BMenuBar added to the window, unless set otherwise.
	BMenuBar* KeyMenuBar() const { return fKeyMenuBar; }
	void SetKeyMenuBar(BMenuBar* bar) { fKeyMenuBar = bar; }

	// Hooks.
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WindowActivated(bool active);
	bool IsActive() const { return fActive; }

	// Geometry.
	BRect Frame() const { return fFrame; }
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dx, float dy);
	// Brings a window that lies off every screen back onto one, moved as
	// little as it takes to the screen it covers most (never resized; a
	// window larger than the screen keeps its top left on it). With
	// B_MOVE_IF_PARTIALLY_OFFSCREEN a window partly off its screen moves
	// too. The screens are the display's: before the first Show the request
	// waits for it and applies when the window comes on the display, so a
	// window that is never shown (a headless run) never asks the display.
	void MoveOnScreen(uint32 flags = 0);

	// Attributes.
	const char* Title() const { return fTitle.c_str(); }
	void SetTitle(const char* title);
	window_type Type() const { return fType; }
	window_look Look() const { return fLook; }
	window_feel Feel() const { return fFeel; }
	uint32 Flags() const { return fFlags; }
	// After the first Show the display follows (B_NOT_RESIZABLE).
	// B_QUIT_ON_WINDOW_CLOSE: when the window agrees to close (its
	// QuitRequested, asked for the close box or a B_QUIT_REQUESTED sent to
	// it), it posts B_QUIT_REQUESTED to be_app before it quits.
	status_t SetFlags(uint32 flags);
	uint32 Workspaces() const { return fWorkspaces; }
	void SetWorkspaces(uint32 workspaces) { fWorkspaces = workspaces; }

	// The views added to the window itself. AddChild and RemoveChild lock
	// the window.
	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	// The first view (depth first) with that name, or nullptr.
	BView* FindView(const char* name) const;
	// The deepest shown view under `point` (window coordinates), or nullptr.
	BView* FindView(BPoint point) const;

	BView* CurrentFocus() const { return fFocus; }

	// Keyboard shortcuts: Command with `key` (a character, either case)
	// and exactly the other `modifiers` (B_SHIFT_KEY, B_OPTION_KEY,
	// B_CONTROL_KEY; Command is implied) posts a copy of `message` with
	// "when" to `target` (the window by default; the window when the target
	// has left it). The window owns the message; a second shortcut for the
	// same keys replaces the first. Shortcuts come before the focus view:
	// first the window's own, then the items of the menus its menu fields
	// show (BMenuItem's shortcut and modifiers): the first enabled one is
	// chosen as a click on it would (marked in radio mode, invoked). A key
	// held down fires once; its repeats are swallowed. Every window but a
	// pop-up starts with the standard two: Command+W (and Left Alt+W, the
	// Command key of BeOS keyboards) posts B_QUIT_REQUESTED to the window,
	// as its close box does (not for a B_NOT_CLOSABLE window), and
	// Command+Q posts B_QUIT_REQUESTED to the application.
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message,
		BHandler* target);
	void RemoveShortcut(uint32 key, uint32 modifiers);
	bool HasShortcut(uint32 key, uint32 modifiers);

	// The view that B_RETURN presses when the focus leaves the key alone
	// (see above); nullptr for none. BButton::MakeDefault sets it; removing
	// the view clears it. The button decides what the keys do (a disabled
	// one ignores them) and draws its own default look.
	void SetDefaultButton(BView* button);
	BView* DefaultButton() const { return fDefaultButton; }

	// Runs the update pass now: draws what is dirty and presents it. Call
	// with the window locked.
	void UpdateIfNeeded();

protected:
	// bekit: makes the display window a pop-up (a menu: no border, no task
	// bar entry, above the others). Set before the first Show. A window of
	// B_NO_BORDER_WINDOW_LOOK with B_FLOATING_ALL_WINDOW_FEEL is one anyway.
	void _SetPopup(bool popup) { fPopup = popup; }
	// bekit: makes the display window a tooltip (no border, above the
	// others, never taking input or the keyboard; bekit::ToolTipWindow).
	// Set before the first Show.
	void _SetToolTipWindow(bool tooltip) { fToolTipWindow = tooltip; }
	// bekit: the display window this one is transient for (an alert's
	// parent), or a pop-up's opener: set before the first Show. A modal
	// window is then modal for it in the window manager, and when the
	// window closes after it was shown, the parent gets the keyboard focus
	// back (a pop-up decides that itself). While a pop-up is shown the
	// display hands it its opener's keys. -1 for none.
	void _SetParentDisplayWindow(int32 id) { fParentDisplay = id; }
	// bekit: opens the window's display window as a tray icon
	// (bekit::WindowSpec::trayIcon: in the desktop's tray, at the size the
	// tray gives it, sent B_WINDOW_RESIZED for it) on `server`, or on the
	// process's display when nullptr; the first Show then shows it there.
	// Returns the display's status (B_NO_INIT when the process has no
	// display): without B_OK the window stays without a display window and
	// is never to be shown. Call with the window locked, before the first
	// Show. A window on a server of its own is not stopped by
	// _ShutdownDisplay.
	status_t _OpenTrayIcon(bekit::DisplayServer* server);

private:
	friend class BView;
	friend struct bekit::WindowAccess;

	// The hidden view that holds the window's views.
	BView* _TopView() const { return fTopView; }
	// The view that receives mouse events while a button is held.
	BView* _MouseTrackingView() const { return fTrackingView; }
	void _SetMouseTrackingView(BView* view) { fTrackingView = view; }
	// A view's tooltip changed, or is to close (BView::SetToolTip,
	// HideToolTip).
	void _ToolTipChanged(BView* view);
	void _CloseToolTip(BView* view);
	// The view the mouse was last over (for entered/exited transit).
	BView* _LastMouseMovedView() const { return fLastMouseView; }
	void _SetLastMouseMovedView(BView* view) { fLastMouseView = view; }

	// The areas (window coordinates) waiting to be redrawn. Each rectangle
	// is clipped to the bounds; rectangles inside another are dropped, and
	// past a small count they are merged into one.
	void _Invalidate(BRect rect);
	bool _NeedsUpdate() const { return !fDirty.empty(); }
	const std::vector<BRect>& _DirtyRects() const { return fDirty; }
	std::vector<BRect> _TakeDirtyRects();

	// The id of the display window, or -1 (never shown, or gone).
	int32 _DisplayWindowId() const;
	// For the test library: posts a marker to `window` and waits until
	// the window has handled it, found its queue empty and finished the
	// update pass after it. B_OK also when the window is gone (or goes
	// meanwhile); B_NO_INIT when its thread never ran; B_TIMED_OUT.
	static status_t _WaitUntilIdle(BWindow* window, bigtime_t timeout);
	// Stops the display server (DisplayServer::Shutdown) so that windows
	// still alive no longer use it; BApplication calls it when its loop has
	// ended. Windows shown after it open a new display.
	static void _ShutdownDisplay();
	// The display lost its connection to the screen: the application is
	// asked to quit, as nothing can be shown any more.
	static void _DisplayLost();

	// bekit: the painter set up for drawing `view` now (origin, clip to its
	// visible part, and to the dirty area inside the update pass), or
	// nullptr while the window has no canvas (it was never shown).
	bekit::Painter* _PainterFor(BView* view);


	void _InitWindow(BRect frame, const char* title, uint32 flags,
		uint32 workspace);
	// Applies a new screen frame: the top view follows, hooks are called;
	// `forward` tells the display window (the change is the program's).
	void _SetFrame(BRect frame, bool forward = true);
	// Every view does the measuring it left while the window was hidden
	// (BView::_SettleLayout); Show calls it as the window comes on screen.
	void _SettleViews();
	// The display window: opened by the first Show, closed by Quit.
	void _OpenDisplay();
	// Makes the display window on `server`; the failure as a sentence.
	status_t _CreateDisplayWindow(bekit::DisplayServer* server, bool trayIcon,
		bool ownServer, std::string* failure);
	void _MoveOnScreen(bekit::DisplayServer* server, uint32 flags);
	void _CloseDisplay();
	void _SyncDisplayVisibility();
	// Tells the display the minimised state, for a window on the screen.
	void _SyncDisplayMinimized();
	void _ResizeCanvas();
	// Asks for an update pass from a thread other than the window's.
	void _RequestUpdate();
	void _UpdatePass();
	void _DrawView(BView* view, const std::vector<BRect>& rects);
	void _Present();
	void _QueueDrained() override;

	// Input.
	void _MouseDown(BMessage* message);
	void _MouseUp(BMessage* message);
	void _MouseMoved(BMessage* message);
	void _MouseWheel(BMessage* message);
	void _KeyDown(BMessage* message);
	void _KeyUp(BMessage* message);
	// A shortcut for the key (see AddShortcut); true when one took it.
	bool _Shortcut(BMessage* message);
	bool _IsNavigationKey(BMessage* message) const;
	bool _MoveFocus(bool forward);
	void _NotePointer(BMessage* message, BPoint* where);
	// Forgets the focus, tracking and last-mouse views inside `view`'s
	// subtree; called when the subtree leaves the window.
	void _ForgetViews(BView* view);

	BRect fFrame;
	std::string fTitle;
	window_type fType = B_TITLED_WINDOW;
	window_look fLook = B_TITLED_WINDOW_LOOK;
	window_feel fFeel = B_NORMAL_WINDOW_FEEL;
	uint32 fFlags = 0;
	uint32 fWorkspaces = B_CURRENT_WORKSPACE;
	int32 fHideLevel = 1;  // windows start hidden
	bool fShownOnce = false;
	bool fActive = false;
	bool fMinimized = false;
	// A MoveOnScreen asked for before the display window exists.
	bool fMoveOnScreenPending = false;
	uint32 fMoveOnScreenFlags = 0;
	BView* fTopView = nullptr;
	BView* fFocus = nullptr;
	BView* fTrackingView = nullptr;
	BView* fLastMouseView = nullptr;
	BView* fDefaultButton = nullptr;
	// The B_RETURN down that went to the default button; its up follows.
	bool fDefaultButtonKeyDown = false;
	// Set by BView::KeyDown when a view leaves a key to the window.
	bool fKeyLeftAlone = false;
	struct Shortcut {
		uint32 key;
		uint32 modifiers;
		std::unique_ptr<BMessage> message;
		BHandler* target;
	};
	std::vector<Shortcut> fShortcuts;
	BMenuBar* fKeyMenuBar = nullptr;
	int32 fUpdatesDisabled = 0;
	BPoint fMousePosition;
	uint32 fMouseButtons = 0;
	bool fPopup = false;
	bool fToolTipWindow = false;
	// The views' tooltips (bekit::ToolTipTracker).
	std::unique_ptr<bekit::ToolTipTracker> fToolTips;
	bool fTrayIcon = false;
	int32 fParentDisplay = -1;
	std::vector<BRect> fDirty;
	std::unique_ptr<bekit::WindowDisplayState> fDisplay;
	std::shared_ptr<bekit::WindowSyncState> fSync;
};
