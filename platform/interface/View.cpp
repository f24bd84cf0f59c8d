// The view tree. Attaching and detaching work on a snapshot of the subtree
// taken before any hook runs, so hooks that add views (which attach
// themselves through their own AddChild) are not attached twice.
//
// Drawing. A view keeps its own drawing state (colours, mode, pen, font);
// each drawing call asks the window for its painter set up for this view
// (origin at the view's (0, 0) in the window, clip to the view's visible
// part and, inside the update pass, to the dirty area), copies the state
// into it and draws. Without a window, or before the window has a canvas,
// the calls keep the state and draw nothing; measuring works always.
//
// In this file, in order (search for the name):
//   construction and the empty hooks (BView::BView ... WindowActivated),
//     the focus (MakeFocus);
//   the tree: AddChild, RemoveChild, the siblings, FindView, attaching and
//     detaching (_Attach, _Detach, _SetTopView);
//   the frame: MoveTo ... ResizeBy, _SetFrame, following the parent
//     (_FollowParent);
//   scrolling and the scroll bars (ScrollTo ... ScrollBy);
//   coordinates: ConvertToParent ... ConvertFromScreen, and hit-testing
//     (_ViewAt);
//   showing, flags and invalidating (Show ... _InvalidateInParent), keyboard
//     navigation (_IsNavigable, _TakesTab), GetMouse;
//   drawing: the painter (_Painter), the drawing state (SetHighColor ...
//     StringWidth), then the drawing calls (FillRect ... DrawString).
#include <View.h>

#include <HandlerAccess.h>

#include <ScrollBar.h>

#include <Message.h>
#include <Painter.h>
#include <Window.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr rgb_color kDefaultViewColor = {255, 255, 255, 255};

// How far one side of a view moves when its parent grows by `delta`, for
// the rule of that side (one nibble of the resizing mode).
float
follow_shift(uint32 rule, uint32 farSide, float delta)
{
	// When the parent grows by 10, a side tied to the parent's far side moves 10, a centred one 5,
	// and any other stays where it is.
	if (rule == farSide)
		return delta;
	if (rule == _VIEW_CENTER_)
		return delta / 2;
	return 0;
}

}  // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	:
	BHandler(name),
	fFrame(frame),
	fResizingMode(resizingMode),
	fFlags(flags),
	fViewColor(kDefaultViewColor)
{
}

BView::~BView()
{
	// The bars may outlive their target: they forget it here.
	for (BScrollBar* bar : fScrollBars) {
		// Both links are cleared directly on the bar, without calling its methods, because this
		// view is already being destroyed. The list is emptied next, so the detaching below finds
		// no bars.
		bar->fLinked = nullptr;
		bar->fTarget = nullptr;
	}
	fScrollBars.clear();
	// Leaves the tree while the children are still there, so the whole subtree is detached from
	// the window. The other branch serves a view with a window but no parent. Hooks called on this
	// view now reach BView's own versions, as the subclass part is already gone.
	if (fParent != nullptr)
		fParent->RemoveChild(this);
	else if (fWindow != nullptr)
		_Detach();

	// The list is moved out and each child's parent link cleared before the delete; otherwise the
	// child's destructor would call RemoveChild here and change the list during the loop. Children
	// still in the tree are owned and deleted with their parent.
	std::vector<BView*> children;
	children.swap(fChildren);
	for (BView* child : children) {
		child->fParent = nullptr;
		delete child;
	}
}

// #pragma mark - hooks

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}

void
BView::KeyDown(const char*, int32)
{
	// Left to the window (Enter for the default button).
	if (fWindow != nullptr)
		fWindow->fKeyLeftAlone = true;
}

void BView::KeyUp(const char*, int32) {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::WindowActivated(bool) {}

void
BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

// #pragma mark - focus

void
BView::MakeFocus(bool focus)
{
	BWindow* window = fWindow;
	// Without a window there is no focus to hold, and the top view never takes it.
	if (window == nullptr || fIsTopView)
		return;

	if (focus) {
		if (window->fFocus == this)
			return;
		// The previous focus is told first, while it still is the focus, so
		// that its own MakeFocus(false) sees the change and redraws.
		BView* previous = window->fFocus;
		// This call comes back into MakeFocus and clears window->fFocus through the branch below,
		// before the new focus is entered.
		if (previous != nullptr)
			previous->MakeFocus(false);
		window->fFocus = this;
	} else if (window->fFocus == this) {
		// Reached just by the view that holds the focus, so giving up a focus one does not have
		// leaves another view's alone.
		window->fFocus = nullptr;
	}
}

bool
BView::IsFocus() const
{
	return fWindow != nullptr && fWindow->fFocus == this;
}

// #pragma mark - the tree

void
BView::AddChild(BView* child, BView* before)
{
	if (child == nullptr)
		return;
	// A child must be free: no parent, no window, and not the top view of a window.
	bool refused = child->fParent != nullptr || child->fWindow != nullptr
		|| child->fIsTopView;
	// Walks from this view up to the root. Meeting the child on the way means it is this view or
	// contains it, and adding it would close a loop that the walks through the tree never leave.
	for (const BView* v = this; v != nullptr && !refused; v = v->fParent)
		refused = v == child;  // a view cannot go below itself
	if (refused) {
		std::fprintf(stderr, "BView::AddChild: \"%s\" cannot be added to "
			"\"%s\": it has a parent already or contains it\n", child->Name(),
			Name());
		return;
	}

	auto position = fChildren.end();
	if (before != nullptr) {
		position = std::find(fChildren.begin(), fChildren.end(), before);
		// Refused before anything is changed, so the child stays free and the caller still owns
		// it.
		if (position == fChildren.end()) {
			std::fprintf(stderr, "BView::AddChild: \"%s\" is no child of "
				"\"%s\"\n", before->Name(), Name());
			return;
		}
	}
	fChildren.insert(position, child);
	// The parent link must stand before _Attach, which picks the next handler from it, and before
	// the invalidation, which goes through the parent.
	child->fParent = this;

	if (fWindow != nullptr) {
		child->_Attach(fWindow);
		child->_InvalidateInParent(child->fFrame);
	}
}

bool
BView::RemoveChild(BView* child)
{
	if (child == nullptr || child->fParent != this)
		return false;

	if (fWindow != nullptr) {
		// Invalidated before detaching, because without a window the call does nothing and the old
		// picture would stay on the screen. The detach hooks then run while the child is still in
		// the tree.
		child->_InvalidateInParent(child->fFrame);
		child->_Detach();
	}
	// A detach hook may have removed the child already.
	auto it = std::find(fChildren.begin(), fChildren.end(), child);
	if (it != fChildren.end())
		fChildren.erase(it);
	child->fParent = nullptr;
	// The child is not deleted: ownership goes back to the caller, who may add it elsewhere.
	return true;
}

bool
BView::RemoveSelf()
{
	return fParent != nullptr && fParent->RemoveChild(this);
}

BView*
BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= CountChildren())
		return nullptr;
	return fChildren[index];
}

BView*
BView::NextSibling() const
{
	if (fParent == nullptr)
		return nullptr;
	// Reads the parent's list directly and not through Parent(), so views that lie directly in a
	// window, whose Parent() is null, still find their siblings.
	const auto& siblings = fParent->fChildren;
	auto it = std::find(siblings.begin(), siblings.end(), this);
	if (it == siblings.end() || ++it == siblings.end())
		return nullptr;
	return *it;
}

BView*
BView::PreviousSibling() const
{
	if (fParent == nullptr)
		return nullptr;
	const auto& siblings = fParent->fChildren;
	auto it = std::find(siblings.begin(), siblings.end(), this);
	// The first child has no predecessor; stepping back from begin() would be undefined.
	if (it == siblings.end() || it == siblings.begin())
		return nullptr;
	return *(it - 1);
}

BView*
BView::Parent() const
{
	// The window's top view is internal, so a view lying directly in it reports no parent.
	return fParent != nullptr && !fParent->fIsTopView ? fParent : nullptr;
}

BView*
BView::FindView(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	// The view itself is tested first, then the children depth first in order, so with duplicate
	// names the first in that order is returned.
	if (std::strcmp(Name(), name) == 0)
		return const_cast<BView*>(this);
	for (BView* child : fChildren) {
		if (BView* found = child->FindView(name))
			return found;
	}
	return nullptr;
}

void
BView::_CollectSubtree(std::vector<BView*>& views)
{
	// Parents come before their children in the list; _Attach and _Detach rely on this and walk it
	// backwards where children have to come first.
	views.push_back(this);
	for (BView* child : fChildren)
		child->_CollectSubtree(views);
}

void
BView::_Attach(BWindow* window)
{
	std::vector<BView*> views;
	_CollectSubtree(views);
	for (BView* view : views) {
		view->fWindow = window;
		window->AddHandler(view);
		BView* parent = view->fParent;
		if (parent != nullptr && !parent->fIsTopView)
			bekit::HandlerAccess::SetNextHandler(*view, parent);
		else
			bekit::HandlerAccess::SetNextHandler(*view, window);
	}
	for (BView* view : views)
		view->AttachedToWindow();
	for (auto it = views.rbegin(); it != views.rend(); ++it)
		(*it)->AllAttached();
}

void
BView::_Detach()
{
	BWindow* window = fWindow;
	if (window == nullptr)
		return;

	std::vector<BView*> views;
	_CollectSubtree(views);
	BView* focus = window->fFocus;
	if (focus != nullptr
		&& std::find(views.begin(), views.end(), focus) != views.end())
		focus->MakeFocus(false);

	for (BView* view : views)
		view->DetachedFromWindow();
	for (auto it = views.rbegin(); it != views.rend(); ++it)
		(*it)->AllDetached();

	window->_ForgetViews(this);
	for (BView* view : views) {
		if (!view->fIsTopView)
			window->RemoveHandler(view);
		view->fWindow = nullptr;
		bekit::HandlerAccess::SetNextHandler(*view, nullptr);
	}
}

void
BView::_SetTopView(BWindow* window)
{
	// The top view gets its window here and not through _Attach. The flag makes it the end of
	// coordinate walks and keeps it out of focus, scrolling and reparenting.
	fIsTopView = true;
	fWindow = window;
}

// #pragma mark - geometry

BRect
BView::Bounds() const
{
	// In the view's own coordinates, so the left-top is the scroll origin and not always 0. A
	// frame 100 wide scrolled to x 30 has bounds from 30 to 130.
	return BRect(fOrigin.x, fOrigin.y, fOrigin.x + fFrame.Width(),
		fOrigin.y + fFrame.Height());
}

void
BView::MoveTo(BPoint where)
{
	BRect frame = fFrame;
	frame.OffsetTo(where);
	_SetFrame(frame);
}

void
BView::MoveBy(float dx, float dy)
{
	MoveTo(BPoint(fFrame.left + dx, fFrame.top + dy));
}

void
BView::ResizeTo(float width, float height)
{
	BRect frame = fFrame;
	// Sizes below zero become 0, so shrinking a view of width 100 by 200 gives width 0, not an
	// inverted frame.
	frame.right = frame.left + std::max(width, 0.0f);
	frame.bottom = frame.top + std::max(height, 0.0f);
	_SetFrame(frame);
}

void
BView::ResizeBy(float dx, float dy)
{
	ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

void
BView::_SetFrame(BRect frame)
{
	BRect old = fFrame;
	if (frame == old)
		return;
	// Size differences, not edge differences: a view that is merely moved does not disturb its
	// children's layout.
	float dx = frame.Width() - old.Width();
	float dy = frame.Height() - old.Height();
	bool moved = frame.LeftTop() != old.LeftTop();
	bool resized = dx != 0 || dy != 0;

	// The old place is marked while fFrame still holds it, the new one after the change, so both
	// what was uncovered and what is now covered get drawn.
	_InvalidateInParent(old);
	fFrame = frame;
	if (resized) {
		// A copy, because the children's own frame hooks may add or remove views while the loop
		// runs.
		std::vector<BView*> children = fChildren;
		for (BView* child : children)
			child->_FollowParent(dx, dy);
	}
	_InvalidateInParent(frame);

	// The hooks come last, when frame and children are settled, and just for attached views that
	// asked with B_FRAME_EVENTS.
	if (fWindow != nullptr && (fFlags & B_FRAME_EVENTS) != 0) {
		if (moved)
			FrameMoved(frame.LeftTop());
		if (resized)
			FrameResized(frame.Width(), frame.Height());
	}
}

void
BView::_FollowParent(float dx, float dy)
{
	// The mode holds one nibble per side: left in bits 12 to 15, then top, right and bottom. For a
	// frame from 10 to 50 and dx 20, a right side tied to the parent's right gives 10 to 70, both
	// sides tied give 30 to 70, both centred give 20 to 60.
	uint32 mode = fResizingMode;
	BRect frame = fFrame;
	frame.left += follow_shift((mode >> 12) & 0xf, _VIEW_RIGHT_, dx);
	frame.top += follow_shift((mode >> 8) & 0xf, _VIEW_BOTTOM_, dy);
	frame.right += follow_shift((mode >> 4) & 0xf, _VIEW_RIGHT_, dx);
	frame.bottom += follow_shift(mode & 0xf, _VIEW_BOTTOM_, dy);
	_SetFrame(frame);
}

void
BView::ScrollTo(BPoint where)
{
	if (where == fOrigin || fIsTopView)
		return;
	// The origin is changed before the bars are updated, because they read it back. If a bar
	// answers by scrolling here to the same place, the test above ends it.
	fOrigin = where;
	Invalidate();
	_UpdateScrollBars();
}

BScrollBar*
BView::ScrollBar(orientation direction) const
{
	for (BScrollBar* bar : fScrollBars) {
		if (bar->Orientation() == direction)
			return bar;
	}
	return nullptr;
}

void
BView::_AttachScrollBar(BScrollBar* bar)
{
	// A bar that targets the view again is not listed twice; it is just brought up to date.
	if (std::find(fScrollBars.begin(), fScrollBars.end(), bar)
			== fScrollBars.end())
		fScrollBars.push_back(bar);
	bar->fLinked = this;
	_FixupScrollBar(bar);
}

void
BView::_DetachScrollBar(BScrollBar* bar)
{
	// Takes the bar off this list and leaves the bar's own links to whoever calls it.
	fScrollBars.erase(std::remove(fScrollBars.begin(), fScrollBars.end(), bar),
		fScrollBars.end());
}

void
BView::_UpdateScrollBars()
{
	// A bar given a new range may move, and so scroll the view again, which
	// comes back here: the outer round finishes the work.
	if (fUpdatingScrollBars)
		return;
	fUpdatingScrollBars = true;
	// A copy, since fixing up a bar may lead to code that changes the list.
	std::vector<BScrollBar*> bars = fScrollBars;
	for (BScrollBar* bar : bars)
		_FixupScrollBar(bar);
	fUpdatingScrollBars = false;
}

void
BView::_FixupScrollBar(BScrollBar* bar)
{
	// The base view sets no range; its bars follow where it scrolls.
	BPoint origin = _ScrollOrigin();
	// Asks the virtual _ScrollOrigin and not fOrigin, so a subclass that scrolls its content in
	// its own way still reports the right position.
	bar->SetValue(bar->Orientation() == B_VERTICAL ? origin.y : origin.x);
}

BPoint
BView::_ScrollOrigin() const
{
	return fOrigin;
}

bool
BView::_LayoutDeferred() const
{
	return fWindow != nullptr && fWindow->IsHidden();
}

void
BView::_SettleLayout()
{
}

void
BView::ScrollBy(float dx, float dy)
{
	ScrollTo(BPoint(fOrigin.x + dx, fOrigin.y + dy));
}

// #pragma mark - coordinates

BPoint
BView::ConvertToParent(BPoint point) const
{
	// With the frame's left at 20 and the view scrolled to 5, x 7 becomes 7 - 5 + 20 = 22 in the
	// parent. ConvertFromParent turns 22 back into 7.
	return BPoint(point.x - fOrigin.x + fFrame.left,
		point.y - fOrigin.y + fFrame.top);
}

void
BView::ConvertToParent(BPoint* point) const
{
	*point = ConvertToParent(*point);
}

BRect
BView::ConvertToParent(BRect rect) const
{
	// Converting the two corners is enough because the conversion just shifts; the size stays the
	// same.
	return BRect(ConvertToParent(rect.LeftTop()),
		ConvertToParent(rect.RightBottom()));
}

void
BView::ConvertToParent(BRect* rect) const
{
	*rect = ConvertToParent(*rect);
}

BPoint
BView::ConvertFromParent(BPoint point) const
{
	return BPoint(point.x - fFrame.left + fOrigin.x,
		point.y - fFrame.top + fOrigin.y);
}

void
BView::ConvertFromParent(BPoint* point) const
{
	*point = ConvertFromParent(*point);
}

BRect
BView::ConvertFromParent(BRect rect) const
{
	return BRect(ConvertFromParent(rect.LeftTop()),
		ConvertFromParent(rect.RightBottom()));
}

void
BView::ConvertFromParent(BRect* rect) const
{
	*rect = ConvertFromParent(*rect);
}

BPoint
BView::_ConvertToWindow(BPoint point) const
{
	// Stops below the top view, whose coordinates are taken as those of the window.
	for (const BView* view = this; view != nullptr && !view->fIsTopView;
		view = view->fParent)
		point = view->ConvertToParent(point);
	return point;
}

BRect
BView::_ConvertToWindow(BRect rect) const
{
	return BRect(_ConvertToWindow(rect.LeftTop()),
		_ConvertToWindow(rect.RightBottom()));
}

BPoint
BView::_ConvertFromWindow(BPoint point) const
{
	// The way down has to start at the outermost view, but the links lead upwards, so the chain is
	// gathered first and then applied backwards.
	std::vector<const BView*> chain;
	for (const BView* view = this; view != nullptr && !view->fIsTopView;
		view = view->fParent)
		chain.push_back(view);
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
		point = (*it)->ConvertFromParent(point);
	return point;
}

BRect
BView::_ConvertFromWindow(BRect rect) const
{
	return BRect(_ConvertFromWindow(rect.LeftTop()),
		_ConvertFromWindow(rect.RightBottom()));
}

BPoint
BView::ConvertToScreen(BPoint point) const
{
	point = _ConvertToWindow(point);
	// Without a window the result is relative to the outermost view of the detached tree.
	if (fWindow != nullptr)
		point += fWindow->Frame().LeftTop();
	return point;
}

void
BView::ConvertToScreen(BPoint* point) const
{
	*point = ConvertToScreen(*point);
}

BRect
BView::ConvertToScreen(BRect rect) const
{
	return BRect(ConvertToScreen(rect.LeftTop()),
		ConvertToScreen(rect.RightBottom()));
}

void
BView::ConvertToScreen(BRect* rect) const
{
	*rect = ConvertToScreen(*rect);
}

BPoint
BView::ConvertFromScreen(BPoint point) const
{
	// The window's position is removed first, in the reverse order of ConvertToScreen.
	if (fWindow != nullptr)
		point -= fWindow->Frame().LeftTop();
	return _ConvertFromWindow(point);
}

void
BView::ConvertFromScreen(BPoint* point) const
{
	*point = ConvertFromScreen(*point);
}

BRect
BView::ConvertFromScreen(BRect rect) const
{
	return BRect(ConvertFromScreen(rect.LeftTop()),
		ConvertFromScreen(rect.RightBottom()));
}

void
BView::ConvertFromScreen(BRect* rect) const
{
	*rect = ConvertFromScreen(*rect);
}

BView*
BView::_ViewAt(BPoint point)
{
	// The point is in this view's coordinates. A hidden view hides its children from the mouse as
	// well, and the part of a child that lies outside its parent cannot be hit.
	if (fHideLevel > 0 || !Bounds().Contains(point))
		return nullptr;
	// Later children are drawn over earlier ones.
	for (auto it = fChildren.rbegin(); it != fChildren.rend(); ++it) {
		BView* child = *it;
		if (BView* hit = child->_ViewAt(child->ConvertFromParent(point)))
			return hit;
	}
	return this;
}

// #pragma mark - visibility and looks

void
BView::Show()
{
	// Hide and Show nest: after two calls of Hide the second Show brings the view back. A Show too
	// many is ignored, so the level never drops below 0.
	if (fHideLevel == 0)
		return;
	// The level goes down before the area is marked, because a view that still counts as hidden
	// invalidates nothing.
	if (--fHideLevel == 0)
		_InvalidateInParent(fFrame);
}

void
BView::Hide()
{
	// For the same reason the area is marked before the level goes up; later nested calls find
	// nothing more to clear.
	if (fHideLevel == 0)
		_InvalidateInParent(fFrame);
	fHideLevel++;
}

void
BView::SetToolTip(const char* text)
{
	if (text == nullptr)
		text = "";
	if (fToolTip == text)
		return;
	fToolTip = text;
	if (fWindow != nullptr)
		fWindow->_ToolTipChanged(this);
}

void
BView::HideToolTip()
{
	if (fWindow != nullptr)
		fWindow->_CloseToolTip(this);
}

bool
BView::IsHidden() const
{
	// A view is hidden when any view above it is, even if its own level is 0.
	for (const BView* view = this; view != nullptr && !view->fIsTopView;
		view = view->fParent) {
		if (view->fHideLevel > 0)
			return true;
	}
	return false;
}

void
BView::SetFlags(uint32 flags)
{
	fFlags = flags;
}

void
BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}

void
BView::SetViewColor(rgb_color color)
{
	if (color == fViewColor)
		return;
	fViewColor = color;
	Invalidate();
}

// #pragma mark - dirty areas

void
BView::Invalidate(BRect rect)
{
	if (fWindow == nullptr || IsHidden())
		return;
	// Clipped at every level on the way up. A rectangle that becomes invalid ends the walk, so
	// nothing is drawn for parts scrolled or moved out of a parent.
	rect = rect & Bounds();
	// Into each parent's system, clipped to what the parent shows.
	const BView* view = this;
	while (rect.IsValid() && !view->fIsTopView && view->fParent != nullptr) {
		rect = view->ConvertToParent(rect);
		view = view->fParent;
		rect = rect & view->Bounds();
	}
	if (rect.IsValid())
		fWindow->_Invalidate(rect);
}

void
BView::Invalidate()
{
	Invalidate(Bounds());
}

void
BView::_InvalidateInParent(BRect rect)
{
	if (fWindow == nullptr || IsHidden())
		return;
	// The rectangle is in the parent's coordinates. The parent's Invalidate clips it and carries
	// it on; without a parent it goes to the window as it is.
	if (fIsTopView || fParent == nullptr)
		fWindow->_Invalidate(rect);
	else
		fParent->Invalidate(rect);
}

// #pragma mark - keyboard navigation and the mouse

bool
BView::_IsNavigable() const
{
	return (fFlags & B_NAVIGABLE) != 0;
}

bool
BView::_TakesTab() const
{
	return false;
}

void
BView::GetMouse(BPoint* location, uint32* buttons, bool)
{
	BPoint where;
	uint32 held = 0;
	if (fWindow != nullptr) {
		where = _ConvertFromWindow(fWindow->fMousePosition);
		// Position and buttons are what the window last recorded. Without a window no button is
		// reported as held.
		held = fWindow->fMouseButtons;
	}
	if (location != nullptr)
		*location = where;
	if (buttons != nullptr)
		*buttons = held;
}

BRect
BView::_VisibleRectInWindow() const
{
	if (fWindow == nullptr || IsHidden())
		return BRect();
	BRect rect = Bounds();
	const BView* view = this;
	// The same walk as in Invalidate, but for the whole view: what is left is the part no parent
	// cuts off, in window coordinates.
	while (rect.IsValid() && !view->fIsTopView && view->fParent != nullptr) {
		rect = view->ConvertToParent(rect);
		view = view->fParent;
		rect = rect & view->Bounds();
	}
	// The walk can stop early, either in a tree without a top view or because nothing is left of
	// the rectangle; both count as not visible.
	if (!view->fIsTopView)
		return BRect();  // not below the window's top view
	return rect.IsValid() ? rect : BRect();
}

// #pragma mark - drawing state

bekit::Painter*
BView::_Painter()
{
	if (fWindow == nullptr)
		return nullptr;
	bekit::Painter* painter = fWindow->_PainterFor(this);
	if (painter == nullptr)
		return nullptr;
	// The painter is set afresh on each call because it is obtained from the window and may hold
	// other state. Setters therefore need no painter; their values take effect with the next
	// drawing call.
	painter->SetHighColor(fHighColor);
	painter->SetLowColor(fLowColor);
	painter->SetDrawingMode(fDrawingMode);
	painter->SetPenSize(fPenSize);
	painter->SetFont(fFont);
	return painter;
}

void
BView::SetHighColor(rgb_color color)
{
	fHighColor = color;
}

void
BView::SetLowColor(rgb_color color)
{
	fLowColor = color;
}

void
BView::SetDrawingMode(drawing_mode mode)
{
	fDrawingMode = mode;
}

void
BView::SetPenSize(float size)
{
	// Written so that negative sizes and NaN, which fails the comparison, both become 0.
	fPenSize = size > 0 ? size : 0;
}

void
BView::MovePenTo(BPoint where)
{
	fPenLocation = where;
}

void
BView::MovePenBy(float dx, float dy)
{
	fPenLocation.x += dx;
	fPenLocation.y += dy;
}

void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == nullptr)
		return;
	// Needs every bit of B_FONT_ALL; with fewer, the parts named in the mask are applied one by
	// one below.
	if ((mask & B_FONT_ALL) == B_FONT_ALL) {
		fFont = *font;
		return;
	}
	if ((mask & B_FONT_FAMILY_AND_STYLE) != 0) {
		// The given font is copied whole and the old size put back, which also brings over its
		// attributes besides family and style. A 12 point view given a 20 point bold font by style
		// alone ends up bold at 12.
		float size = fFont.Size();
		fFont = *font;
		fFont.SetSize(size);
	}
	if ((mask & B_FONT_SIZE) != 0)
		fFont.SetSize(font->Size());
}

void
BView::GetFont(BFont* font) const
{
	if (font != nullptr)
		*font = fFont;
}

void
BView::SetFontSize(float size)
{
	fFont.SetSize(size);
}

void
BView::GetFontHeight(font_height* height) const
{
	if (height != nullptr)
		fFont.GetHeight(height);
}

float
BView::StringWidth(const char* text) const
{
	return text != nullptr ? fFont.StringWidth(text) : 0;
}

float
BView::StringWidth(const char* text, int32 length) const
{
	return text != nullptr ? fFont.StringWidth(text, length) : 0;
}

// #pragma mark - drawing

void
BView::FillRect(BRect rect, pattern p)
{
	if (bekit::Painter* painter = _Painter())
		painter->FillRect(rect, p);
}

void
BView::StrokeRect(BRect rect, pattern p)
{
	if (bekit::Painter* painter = _Painter())
		painter->StrokeRect(rect, p);
}

void
BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	if (bekit::Painter* painter = _Painter())
		painter->StrokeLine(start, end, p);
	// The pen moves even when nothing could be drawn, so a chain of StrokeLine(end) calls keeps
	// its geometry without a window.
	fPenLocation = end;
}

void
BView::StrokeLine(BPoint end, pattern p)
{
	StrokeLine(fPenLocation, end, p);
}

void
BView::FillEllipse(BRect rect, pattern p)
{
	if (bekit::Painter* painter = _Painter())
		painter->FillEllipse(rect, p);
}

void
BView::StrokeEllipse(BRect rect, pattern p)
{
	if (bekit::Painter* painter = _Painter())
		painter->StrokeEllipse(rect, p);
}

void
BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	if (bekit::Painter* painter = _Painter())
		painter->FillRoundRect(rect, xRadius, yRadius, p);
}

void
BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	if (bekit::Painter* painter = _Painter())
		painter->StrokeRoundRect(rect, xRadius, yRadius, p);
}

void
BView::FillPolygon(const BPoint* points, int32 count, pattern p)
{
	// Rejected here, so the painter is never handed a null array or an empty one.
	if (points == nullptr || count <= 0)
		return;
	if (bekit::Painter* painter = _Painter())
		painter->FillPolygon(points, count, p);
}

void
BView::StrokePolygon(const BPoint* points, int32 count, bool closed,
	pattern p)
{
	if (points == nullptr || count <= 0)
		return;
	if (bekit::Painter* painter = _Painter())
		painter->StrokePolygon(points, count, closed, p);
}

void
BView::FillTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
	if (bekit::Painter* painter = _Painter())
		painter->FillTriangle(a, b, c, p);
}

void
BView::InvertRect(BRect rect)
{
	if (bekit::Painter* painter = _Painter())
		painter->InvertRect(rect);
}

void
BView::DrawString(const char* text, BPoint where)
{
	// The length -1 stands for the whole terminated string.
	DrawString(text, -1, where);
}

void
BView::DrawString(const char* text, int32 length, BPoint where)
{
	if (text == nullptr)
		return;
	// The painter reports the width it drew; without one the font measures the same text, so the
	// pen advances in both cases.
	float width;
	if (bekit::Painter* painter = _Painter())
		width = painter->DrawString(text, length, where);
	else
		width = fFont.StringWidth(text, length);
	// The pen goes to the end of the text on the same baseline: a string 40 wide drawn at x 10
	// leaves it at 50, where DrawString(text) continues.
	fPenLocation = BPoint(where.x + width, where.y);
}

void
BView::DrawString(const char* text)
{
	DrawString(text, -1, fPenLocation);
}
