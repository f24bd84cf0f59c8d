// BView: a rectangular area of a window, one node of the window's view tree.
//
// A view's frame is given in its parent's coordinate system (the window's,
// for a view added to the window itself), so moving a parent moves its
// children with it. Bounds() is the same rectangle in the view's own system:
// its left-top corner is the scroll origin, (0, 0) until the view is
// scrolled. Right - left is the width, as for every BRect.
//
// A view is a BHandler. When it is attached to a window (added to a view
// that is in one, or to the window itself) it and all its descendants join
// the window's looper as handlers; each view's next handler is its parent,
// and that of a view added to the window itself is the window, so a message
// that a view does not understand travels up to the window. The hooks
// AttachedToWindow (parents before children) and then AllAttached (children
// before parents) run once the whole subtree is in the window; removal runs
// DetachedFromWindow and AllDetached the same way before the subtree leaves.
// A parent deletes its children when it is deleted; RemoveChild does not.
//
// Changes that alter what is on screen (moving, resizing, showing, hiding,
// adding, removing, Invalidate) record a dirty rectangle in the window's
// coordinates with the window; the window redraws dirty areas after it has
// handled a batch of messages. Calls that touch a view in a window are made
// with that window locked.
//
// Show and Hide nest: a view hidden twice is shown again by the second Show.
// A view is hidden when it or one of its ancestors is.
#pragma once

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <Message.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

class BMessage;
class BScrollBar;
class BWindow;

namespace bekit {
class Painter;
class ToolTipTracker;
struct ViewAccess;
}

class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	~BView() override;

	// Hooks.
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage);
	// A key the view does not handle goes on to this base version, which
	// leaves it to the window: B_RETURN then presses the window's default
	// button (see BWindow::SetDefaultButton). The message is the window's
	// CurrentMessage ("modifiers", "key", "raw_char", "be:key_repeat").
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	// Called with B_FRAME_EVENTS set, when the view is in a window.
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WindowActivated(bool active);
	void MessageReceived(BMessage* message) override;

	// Focus: the window's one view that receives keyboard input. Making a
	// view the focus takes the focus from the previous one (its MakeFocus
	// is called with false). Overrides call this base version.
	virtual void MakeFocus(bool focus = true);
	bool IsFocus() const;

	// The pointer in the view's coordinates and the buttons held, as of the
	// last mouse message the window handled (the window follows the mouse
	// through its messages: a view tracks a press in MouseMoved and MouseUp,
	// not in a loop). Without a window: (0, 0), no buttons.
	void GetMouse(BPoint* location, uint32* buttons,
		bool checkMessageQueue = true);

	// The tree.
	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const { return static_cast<int32>(fChildren.size()); }
	BView* ChildAt(int32 index) const;
	BView* NextSibling() const;
	BView* PreviousSibling() const;
	// nullptr for a view added to the window itself, or to no view.
	BView* Parent() const;
	BWindow* Window() const { return fWindow; }
	// This view or the first descendant (depth first) with that name.
	BView* FindView(const char* name) const;

	// Geometry.
	BRect Frame() const { return fFrame; }
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dx, float dy);
	virtual void ScrollTo(BPoint where);
	void ScrollTo(float x, float y) { ScrollTo(BPoint(x, y)); }
	void ScrollBy(float dx, float dy);
	// The scroll bar of that orientation that targets this view, or null.
	BScrollBar* ScrollBar(orientation direction) const;

	BPoint ConvertToParent(BPoint point) const;
	void ConvertToParent(BPoint* point) const;
	BRect ConvertToParent(BRect rect) const;
	void ConvertToParent(BRect* rect) const;
	BPoint ConvertFromParent(BPoint point) const;
	void ConvertFromParent(BPoint* point) const;
	BRect ConvertFromParent(BRect rect) const;
	void ConvertFromParent(BRect* rect) const;
	// Screen coordinates: the window's frame gives the offset. Without a
	// window they equal the top-level coordinates.
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertToScreen(BPoint* point) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertToScreen(BRect* rect) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BRect ConvertFromScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;

	// Visibility.
	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;

	// The view's tooltip: a line of text shown in a small window after the
	// pointer rests over the view (or a child of it without a tooltip of
	// its own), closed when it leaves, on a press or a key. nullptr or ""
	// is none; a changed text shows at once in an open tip.
	void SetToolTip(const char* text);
	// Closes the view's open tip; the next rest opens it again.
	void HideToolTip();

	// Flags and resizing mode (B_FOLLOW_*).
	uint32 Flags() const { return fFlags; }
	virtual void SetFlags(uint32 flags);
	uint32 ResizingMode() const { return fResizingMode; }
	virtual void SetResizingMode(uint32 mode);

	// The colour the view's background is erased to before Draw.
	virtual void SetViewColor(rgb_color color);
	void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
	{
		SetViewColor(make_color(red, green, blue, alpha));
	}
	rgb_color ViewColor() const { return fViewColor; }

	// Marks an area (in the view's own coordinates) to be redrawn; clipped
	// to the view and its ancestors. Nothing happens outside a window or
	// while the view is hidden.
	void Invalidate(BRect rect);
	void Invalidate();

	// Drawing state and drawing. Calls draw into the window's canvas at
	// once, clipped to the view's visible part (and, inside Draw, to the
	// area being updated); the window presents what changed after it has
	// handled its batch of messages. Without a window they do nothing but
	// keep the state. Rectangles are inclusive (FillRect(BRect(0, 0, 9, 9))
	// fills 10 x 10 pixels); DrawString's point is the left end of the
	// baseline, and the pen moves to the end of the text.
	void SetHighColor(rgb_color color);
	void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		SetHighColor(make_color(r, g, b, a));
	}
	rgb_color HighColor() const { return fHighColor; }
	void SetLowColor(rgb_color color);
	void SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		SetLowColor(make_color(r, g, b, a));
	}
	rgb_color LowColor() const { return fLowColor; }
	void SetDrawingMode(drawing_mode mode);
	drawing_mode DrawingMode() const { return fDrawingMode; }
	void SetPenSize(float size);
	float PenSize() const { return fPenSize; }
	void MovePenTo(BPoint where);
	void MovePenTo(float x, float y) { MovePenTo(BPoint(x, y)); }
	void MovePenBy(float dx, float dy);
	BPoint PenLocation() const { return fPenLocation; }

	void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const;
	void SetFontSize(float size);
	void GetFontHeight(font_height* height) const;
	float StringWidth(const char* text) const;
	float StringWidth(const char* text, int32 length) const;

	void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
	void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
	void StrokeLine(BPoint start, BPoint end, pattern p = B_SOLID_HIGH);
	void StrokeLine(BPoint end, pattern p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, pattern p = B_SOLID_HIGH);
	void FillRoundRect(BRect rect, float xRadius, float yRadius,
		pattern p = B_SOLID_HIGH);
	void StrokeRoundRect(BRect rect, float xRadius, float yRadius,
		pattern p = B_SOLID_HIGH);
	void FillPolygon(const BPoint* points, int32 count,
		pattern p = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
		pattern p = B_SOLID_HIGH);
	void DrawString(const char* text, BPoint where);
	void DrawString(const char* text, int32 length, BPoint where);
	void DrawString(const char* text);  // at the pen location
	// Inverts the pixels of the rectangle, whatever the mode.
	void InvertRect(BRect rect);
	void FillTriangle(BPoint a, BPoint b, BPoint c, pattern p = B_SOLID_HIGH);

protected:
	// bekit: the painter of the current drawing pass, set up with this
	// view's origin, clip, colours, mode, pen and font; nullptr outside a
	// window. Valid until the next call on another view.
	bekit::Painter* _Painter();

	// bekit: the view's coordinates in its window's (top-level) system.
	BPoint _ConvertToWindow(BPoint point) const;
	BRect _ConvertToWindow(BRect rect) const;
	BPoint _ConvertFromWindow(BPoint point) const;
	BRect _ConvertFromWindow(BRect rect) const;
	// bekit: the parent, including the window's top view.
	BView* _RealParent() const { return fParent; }
	// bekit: keyboard navigation. Tab and Shift+Tab move the focus among the
	// shown views (in tree order, wrapping) for which _IsNavigable() holds:
	// by default, those with B_NAVIGABLE; BControl adds "and enabled". A
	// focus view for which _TakesTab() holds (an editor that types tabs)
	// gets B_TAB in KeyDown instead. Overrides call no base version.
	virtual bool _IsNavigable() const;
	virtual bool _TakesTab() const;

	// bekit: the deepest shown view (this one or a descendant) that holds
	// `point`, given in this view's coordinates; nullptr when the point is
	// outside the view or the view is hidden.
	BView* _ViewAt(BPoint point);
	bool _IsTopView() const { return fIsTopView; }
	// bekit: the part of the view that can be seen, in window coordinates:
	// its bounds cut by every ancestor's; invalid when the view or an
	// ancestor is hidden or the view is in no window.
	BRect _VisibleRectInWindow() const;

	// bekit: the scroll bars that target this view. A view that scrolls
	// gives them their range, proportion, steps and value in
	// _FixupScrollBar, calls _UpdateScrollBars whenever what it shows or
	// its size changes, and says where it has scrolled to in _ScrollOrigin
	// (Bounds().LeftTop() unless it scrolls its content itself), from which
	// a bar moves one axis. The base view leaves its bars as they are set.
	const std::vector<BScrollBar*>& _ScrollBars() const { return fScrollBars; }
	void _UpdateScrollBars();
	virtual void _FixupScrollBar(BScrollBar* bar);
	virtual BPoint _ScrollOrigin() const;

	// bekit: measuring that waits for the window to be shown. While its
	// window is hidden (never shown yet, or hidden again) a view may leave
	// the measuring of what it shows, and what follows from it (its layout,
	// its scroll bars' range), for later: _LayoutDeferred says whether it
	// can. _SettleLayout does what was left, and is called for every view
	// of a window as it is shown, by a scroll bar before it tells its
	// range, proportion, steps or value, and by the view itself before it
	// answers a question about its geometry, so that what any caller sees is
	// what measuring at once would have given. A window that is never shown
	// measures only what its callers ask for. The base view leaves nothing.
	bool _LayoutDeferred() const;
	virtual void _SettleLayout();

private:
	friend class BWindow;
	friend class BScrollBar;
	friend class bekit::ToolTipTracker;
	friend struct bekit::ViewAccess;

	// The tooltip's text, "" for none.
	const char* _ToolTipText() const { return fToolTip.c_str(); }

	void _AttachScrollBar(BScrollBar* bar);
	void _DetachScrollBar(BScrollBar* bar);

	// The subtree in tree order (this view first).
	void _CollectSubtree(std::vector<BView*>& views);
	void _Attach(BWindow* window);
	void _Detach();
	// Applies a new frame (in the parent's system), lays out the children
	// by their resizing modes and calls the frame hooks.
	void _SetFrame(BRect frame);
	// Moves and resizes this view after its parent changed size by dx, dy.
	void _FollowParent(float dx, float dy);
	// Records `rect` (in the parent's system) dirty; used for changes of
	// the frame, which cover area outside the view's own bounds.
	void _InvalidateInParent(BRect rect);
	void _SetTopView(BWindow* window);

	BRect fFrame;
	BPoint fOrigin;  // scroll origin: Bounds().LeftTop()
	std::vector<BScrollBar*> fScrollBars;
	bool fUpdatingScrollBars = false;
	uint32 fResizingMode;
	uint32 fFlags;
	rgb_color fViewColor;
	int32 fHideLevel = 0;
	BView* fParent = nullptr;
	BWindow* fWindow = nullptr;
	std::vector<BView*> fChildren;
	bool fIsTopView = false;
	rgb_color fHighColor = {0, 0, 0, 255};
	rgb_color fLowColor = {255, 255, 255, 255};
	drawing_mode fDrawingMode = B_OP_COPY;
	float fPenSize = 1.0f;
	BPoint fPenLocation;
	BFont fFont;
	std::string fToolTip;
};
