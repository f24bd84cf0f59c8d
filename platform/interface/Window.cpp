#include <Window.h>

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <View.h>

#include <algorithm>

namespace {

constexpr size_t kMaxDirtyRects = 16;

struct LookAndFeel {
	window_type type;
	window_look look;
	window_feel feel;
};

constexpr LookAndFeel kTypes[] = {
	{B_TITLED_WINDOW, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
	{B_DOCUMENT_WINDOW, B_DOCUMENT_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
	{B_MODAL_WINDOW, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL},
	{B_FLOATING_WINDOW, B_FLOATING_WINDOW_LOOK, B_FLOATING_APP_WINDOW_FEEL},
	{B_BORDERED_WINDOW, B_BORDERED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
};

bool
is_inside(const BView* view, const BView* root)
{
	for (; view != nullptr; view = view->_RealParent()) {
		if (view == root)
			return true;
	}
	return false;
}

}  // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type,
	uint32 flags, uint32 workspace)
	:
	BLooper(title),
	fType(type)
{
	for (const LookAndFeel& entry : kTypes) {
		if (entry.type == type) {
			fLook = entry.look;
			fFeel = entry.feel;
		}
	}
	_InitWindow(frame, title, flags, workspace);
}

BWindow::BWindow(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32 workspace)
	:
	BLooper(title),
	fType(B_UNTYPED_WINDOW),
	fLook(look),
	fFeel(feel)
{
	for (const LookAndFeel& entry : kTypes) {
		if (entry.look == look && entry.feel == feel)
			fType = entry.type;
	}
	_InitWindow(frame, title, flags, workspace);
}

void
BWindow::_InitWindow(BRect frame, const char* title, uint32 flags,
	uint32 workspace)
{
	fFrame = frame;
	fTitle = title != nullptr ? title : "";
	fFlags = flags;
	fWorkspaces = workspace;
	fTopView = new BView(Bounds(), "", B_FOLLOW_ALL, 0);
	fTopView->_SetTopView(this);
	if (be_app != nullptr)
		be_app->_AddWindow(this);
}

BWindow::~BWindow()
{
	// The views leave first (their detach hooks see a whole window), then
	// go; the window leaves the application's list last, when nothing of
	// its own is left to tear down.
	if (fTopView != nullptr) {
		fTopView->_Detach();
		delete fTopView;
		fTopView = nullptr;
	}
	fFocus = nullptr;
	fTrackingView = nullptr;
	fLastMouseView = nullptr;
	if (be_app != nullptr)
		be_app->_RemoveWindow(this);
}

// #pragma mark - looper

void
BWindow::Quit()
{
	if (!IsHidden())
		Hide();
	BLooper::Quit();
}

bool
BWindow::QuitRequested()
{
	return true;
}

void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler == this || handler == nullptr) {
		switch (message->what) {
			case B_WINDOW_MOVED:
			{
				float x, y;
				if (message->FindFloat("where_x", &x) == B_OK
					&& message->FindFloat("where_y", &y) == B_OK)
					_SetFrame(fFrame.OffsetToCopy(x, y));
				return;
			}
			case B_WINDOW_RESIZED:
			{
				float width, height;
				if (message->FindFloat("width", &width) == B_OK
					&& message->FindFloat("height", &height) == B_OK)
					ResizeTo(width, height);
				return;
			}
			case B_WINDOW_ACTIVATED:
			{
				bool active = message->GetBool("active", true);
				if (active == fActive)
					return;
				fActive = active;
				WindowActivated(active);
				std::vector<BView*> views;
				fTopView->_CollectSubtree(views);
				for (BView* view : views) {
					if (view != fTopView)
						view->WindowActivated(active);
				}
				return;
			}
			default:
				break;
		}
	}
	BLooper::DispatchMessage(message, handler);
}

void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

// #pragma mark - visibility

void
BWindow::Show()
{
	if (!Lock())
		return;
	if (fHideLevel > 0)
		fHideLevel--;
	if (!fShownOnce) {
		fShownOnce = true;
		if (!IsRunning())
			Run();
	}
	Unlock();
}

void
BWindow::Hide()
{
	if (!Lock())
		return;
	fHideLevel++;
	Unlock();
}

bool
BWindow::IsHidden() const
{
	return fHideLevel > 0;
}

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WindowActivated(bool) {}

// #pragma mark - geometry

BRect
BWindow::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

void
BWindow::MoveTo(BPoint where)
{
	_SetFrame(fFrame.OffsetToCopy(where.x, where.y));
}

void
BWindow::MoveBy(float dx, float dy)
{
	_SetFrame(fFrame.OffsetByCopy(dx, dy));
}

void
BWindow::ResizeTo(float width, float height)
{
	BRect frame = fFrame;
	frame.right = frame.left + std::max(width, 0.0f);
	frame.bottom = frame.top + std::max(height, 0.0f);
	_SetFrame(frame);
}

void
BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

void
BWindow::_SetFrame(BRect frame)
{
	bool moved = frame.LeftTop() != fFrame.LeftTop();
	bool resized = frame.Width() != fFrame.Width()
		|| frame.Height() != fFrame.Height();
	if (!moved && !resized)
		return;

	fFrame = frame;
	if (resized) {
		fTopView->_SetFrame(Bounds());
		_Invalidate(Bounds());
	}
	if (moved)
		FrameMoved(frame.LeftTop());
	if (resized)
		FrameResized(frame.Width(), frame.Height());
}

void
BWindow::SetTitle(const char* title)
{
	fTitle = title != nullptr ? title : "";
	SetName(title);
}

// #pragma mark - views

void
BWindow::AddChild(BView* child, BView* before)
{
	if (!Lock())
		return;
	fTopView->AddChild(child, before);
	Unlock();
}

bool
BWindow::RemoveChild(BView* child)
{
	if (child == nullptr || child->_RealParent() != fTopView || !Lock())
		return false;
	bool removed = fTopView->RemoveChild(child);
	Unlock();
	return removed;
}

int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}

BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}

BView*
BWindow::FindView(const char* name) const
{
	for (BView* child : fTopView->fChildren) {
		if (BView* found = child->FindView(name))
			return found;
	}
	return nullptr;
}

BView*
BWindow::FindView(BPoint point) const
{
	BView* view = fTopView->_ViewAt(point);
	return view != fTopView ? view : nullptr;
}

void
BWindow::_ForgetViews(BView* view)
{
	if (is_inside(fFocus, view))
		fFocus = nullptr;
	if (is_inside(fTrackingView, view))
		fTrackingView = nullptr;
	if (is_inside(fLastMouseView, view))
		fLastMouseView = nullptr;
}

// #pragma mark - dirty areas

void
BWindow::_Invalidate(BRect rect)
{
	rect = rect & Bounds();
	if (!rect.IsValid())
		return;
	for (const BRect& dirty : fDirty) {
		if (dirty.Contains(rect))
			return;
	}
	fDirty.erase(std::remove_if(fDirty.begin(), fDirty.end(),
		[&rect](const BRect& dirty) { return rect.Contains(dirty); }),
		fDirty.end());
	fDirty.push_back(rect);
	if (fDirty.size() > kMaxDirtyRects) {
		BRect all = fDirty.front();
		for (const BRect& dirty : fDirty)
			all = all | dirty;
		fDirty.assign(1, all);
	}
}

std::vector<BRect>
BWindow::_TakeDirtyRects()
{
	std::vector<BRect> dirty;
	dirty.swap(fDirty);
	return dirty;
}
