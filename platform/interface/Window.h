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
#pragma once

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Point.h>
#include <Rect.h>

#include <string>
#include <vector>

class BMessage;
class BView;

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

	// Attributes.
	const char* Title() const { return fTitle.c_str(); }
	void SetTitle(const char* title);
	window_type Type() const { return fType; }
	window_look Look() const { return fLook; }
	window_feel Feel() const { return fFeel; }
	uint32 Flags() const { return fFlags; }
	void SetFlags(uint32 flags) { fFlags = flags; }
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

	// bekit: the hidden view that holds the window's views.
	BView* _TopView() const { return fTopView; }
	// bekit: the view that receives mouse events while a button is held.
	BView* _MouseTrackingView() const { return fTrackingView; }
	void _SetMouseTrackingView(BView* view) { fTrackingView = view; }
	// bekit: the view the mouse was last over (for entered/exited transit).
	BView* _LastMouseMovedView() const { return fLastMouseView; }
	void _SetLastMouseMovedView(BView* view) { fLastMouseView = view; }

	// bekit: the areas (window coordinates) waiting to be redrawn. Each
	// rectangle is clipped to the bounds; rectangles inside another are
	// dropped, and past a small count they are merged into one.
	void _Invalidate(BRect rect);
	bool _NeedsUpdate() const { return !fDirty.empty(); }
	const std::vector<BRect>& _DirtyRects() const { return fDirty; }
	std::vector<BRect> _TakeDirtyRects();

private:
	friend class BView;

	void _InitWindow(BRect frame, const char* title, uint32 flags,
		uint32 workspace);
	// Applies a new screen frame: the top view follows, hooks are called.
	void _SetFrame(BRect frame);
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
	BView* fTopView = nullptr;
	BView* fFocus = nullptr;
	BView* fTrackingView = nullptr;
	BView* fLastMouseView = nullptr;
	std::vector<BRect> fDirty;
};
