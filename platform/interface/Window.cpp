// The window on the display.
//
// Display state. Everything the window keeps of its display window lives in
// its WindowDisplayState, touched only with the window locked: the server
// and the id of the display window, the sink that posts display events
// into the window's port (it holds the port itself, never the window), the
// canvas, the painter of the moment and what waits to be presented. Calls into the
// server go through with_display(), which holds a process-wide shared lock
// and checks the server's generation: DisplayServer::Shutdown takes that
// lock exclusively and starts a new generation, so a window still alive after
// the server went (the application's loop has ended, its windows go later)
// never calls a deleted server.
//
// Updates. Invalidate only adds to the dirty list. The pass runs in
// _QueueDrained, on the window's thread, after a batch of messages. Dirty
// areas recorded from another thread (which holds the lock) would wait for
// the next message, so such a change posts one private wake-up message
// (at most one in the queue at a time). Drawing done outside the pass goes
// straight into the canvas and is presented with the next pass.
//
// Idle. A window registers a WindowSyncState under its pointer in a
// process-wide table; _WaitUntilIdle finds it there (by pointer only, so a
// window that is gone is simply not found), posts a numbered marker
// through the port, and waits until the pass after that marker reports it
// done, or the window reports itself gone.
//
// In this file, in order, each part under its "#pragma mark" line:
// construction and teardown; the looper (dispatching, the quit request,
// the activation); input (the mouse, its tracking view, the wheel, the
// keys and focus navigation); shortcuts; visibility (Show, Hide); the
// display window (opening and closing it, the modal's parent, moving onto
// the screen, waiting until idle); geometry (frame, moves and resizes,
// coordinates); views (the tree, the focus, the default button); dirty
// areas and the update pass.
#include <Window.h>

#include <AppDefs.h>
#include <Application.h>
#include <Canvas.h>
#include <DisplayServer.h>
#include <Errors.h>
#include <Font.h>
#include <InputCodes.h>
#include <KeyDefs.h>
#include <LooperAccess.h>
#include <Menu.h>
#include <MenuAccess.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <MessageAccess.h>
#include <PaintBackend.h>
#include <Painter.h>
#include <Port.h>
#include <ToolTipTracker.h>
#include <View.h>
#include <ViewAccess.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unistd.h>
#include <unordered_map>

// The display names the input codes itself; they must be the kit's.
static_assert(uint32(B_SHIFT_KEY) == uint32(bekit::input::kShiftKey));
static_assert(uint32(B_COMMAND_KEY) == uint32(bekit::input::kCommandKey));
static_assert(uint32(B_CONTROL_KEY) == uint32(bekit::input::kControlKey));
static_assert(uint32(B_CAPS_LOCK) == uint32(bekit::input::kCapsLock));
static_assert(uint32(B_SCROLL_LOCK) == uint32(bekit::input::kScrollLock));
static_assert(uint32(B_NUM_LOCK) == uint32(bekit::input::kNumLock));
static_assert(uint32(B_OPTION_KEY) == uint32(bekit::input::kOptionKey));
static_assert(uint32(B_LEFT_SHIFT_KEY) == uint32(bekit::input::kLeftShiftKey));
static_assert(uint32(B_RIGHT_SHIFT_KEY) == uint32(bekit::input::kRightShiftKey));
static_assert(uint32(B_LEFT_COMMAND_KEY) == uint32(bekit::input::kLeftCommandKey));
static_assert(uint32(B_RIGHT_COMMAND_KEY) == uint32(bekit::input::kRightCommandKey));
static_assert(uint32(B_LEFT_CONTROL_KEY) == uint32(bekit::input::kLeftControlKey));
static_assert(uint32(B_RIGHT_CONTROL_KEY) == uint32(bekit::input::kRightControlKey));
static_assert(uint32(B_LEFT_OPTION_KEY) == uint32(bekit::input::kLeftOptionKey));
static_assert(uint32(B_RIGHT_OPTION_KEY) == uint32(bekit::input::kRightOptionKey));
static_assert(uint32(B_PRIMARY_MOUSE_BUTTON) == uint32(bekit::input::kPrimaryButton));
static_assert(uint32(B_SECONDARY_MOUSE_BUTTON) == uint32(bekit::input::kSecondaryButton));
static_assert(uint32(B_TERTIARY_MOUSE_BUTTON) == uint32(bekit::input::kTertiaryButton));
static_assert(uint32(B_BACKSPACE) == uint32(bekit::input::kBackspace));
static_assert(uint32(B_RETURN) == uint32(bekit::input::kReturn));
static_assert(uint32(B_TAB) == uint32(bekit::input::kTab));
static_assert(uint32(B_ESCAPE) == uint32(bekit::input::kEscape));
static_assert(uint32(B_SPACE) == uint32(bekit::input::kSpace));
static_assert(uint32(B_LEFT_ARROW) == uint32(bekit::input::kLeftArrow));
static_assert(uint32(B_RIGHT_ARROW) == uint32(bekit::input::kRightArrow));
static_assert(uint32(B_UP_ARROW) == uint32(bekit::input::kUpArrow));
static_assert(uint32(B_DOWN_ARROW) == uint32(bekit::input::kDownArrow));
static_assert(uint32(B_INSERT) == uint32(bekit::input::kInsert));
static_assert(uint32(B_DELETE) == uint32(bekit::input::kDelete));
static_assert(uint32(B_HOME) == uint32(bekit::input::kHome));
static_assert(uint32(B_END) == uint32(bekit::input::kEnd));
static_assert(uint32(B_PAGE_UP) == uint32(bekit::input::kPageUp));
static_assert(uint32(B_PAGE_DOWN) == uint32(bekit::input::kPageDown));
static_assert(uint32(B_FUNCTION_KEY) == uint32(bekit::input::kFunctionKey));

namespace {

constexpr size_t kMaxDirtyRects = 16;

// Private messages of the window.
enum {
	kMsgWakeForUpdate = '_WUP',
	kMsgSyncMarker = '_SYN',
	kMsgQuitApplication = '_QAP',
};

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
	for (; view != nullptr; view = bekit::ViewAccess::RealParent(*view)) {
		if (view == root)
			return true;
	}
	return false;
}


// Whole pixels of a rectangle in window or screen coordinates: the pixel
// of each side's whole part, both ends included.
bekit::DisplayRect
display_rect(BRect rect)
{
	int32 left = (int32)std::floor(rect.left);
	int32 top = (int32)std::floor(rect.top);
	int32 right = (int32)std::floor(rect.right);
	int32 bottom = (int32)std::floor(rect.bottom);
	return bekit::DisplayRect{left, top, std::max(right - left + 1, 0),
		std::max(bottom - top + 1, 0)};
}

// The size in pixels of a window's content: at least one by one.
void
canvas_size(BRect bounds, int32* width, int32* height)
{
	bekit::DisplayRect rect = display_rect(bounds);
	*width = std::max(rect.width, (int32)1);
	*height = std::max(rect.height, (int32)1);
}

int32
display_type(window_type type, window_look look)
{
	switch (look) {
		case B_NO_BORDER_WINDOW_LOOK:
			return 19;
		case B_BORDERED_WINDOW_LOOK:
			return 20;
		case B_FLOATING_WINDOW_LOOK:
			return 21;
		case B_MODAL_WINDOW_LOOK:
			return 3;
		case B_DOCUMENT_WINDOW_LOOK:
			return 11;
		default:
			return type != B_UNTYPED_WINDOW ? (int32)type : 1;
	}
}

bool
is_modal_feel(window_feel feel)
{
	return feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_SUBSET_WINDOW_FEEL
		|| feel == B_MODAL_ALL_WINDOW_FEEL;
}

// Posts display events into the window's port, never blocking: when the
// queue is full the event is dropped (the display sends the next motion
// anyway).
class WindowSink : public bekit::EventSink {
public:
	explicit WindowSink(std::shared_ptr<bekit::Port> port)
		: fPort(std::move(port)) {}

	void DisplayEvent(BMessage* message) override
	{
		std::unique_ptr<BMessage> owned(message);
		if (!fPort)
			return;
		bekit::MessageAccess::SetDelivery(*owned, false, getpid());
		fPort->Push(std::move(owned), nullptr, 0);
	}

private:
	std::shared_ptr<bekit::Port> fPort;
};

[[noreturn]] void
fail_without_display(const char* title, const std::string& reason)
{
	std::fprintf(stderr, "%s: cannot show window \"%s\": %s\n",
		program_invocation_short_name, title,
		reason.empty() ? "no display" : reason.c_str());
	std::fflush(nullptr);
	// Other threads (the application's, other windows') still run: leave
	// without running static destructors under their feet.
	_exit(1);
}

bool
has_field(const BMessage* message, const char* name)
{
	type_code type;
	return message->GetInfo(name, &type) == B_OK;
}

}  // namespace

struct bekit::WindowDisplayState {
	bekit::DisplayServer* server = nullptr;
	uint64 generation = 0;
	// On a server of its own (a tray's), which lives as long as the
	// process: not one of the process display's generations.
	bool ownServer = false;
	int32 id = -1;
	std::unique_ptr<WindowSink> sink;
	std::unique_ptr<bekit::Canvas> canvas;
	std::unique_ptr<bekit::Painter> painter;
	// Whom the painter is set up for, and at which state of the tree.
	BView* painterView = nullptr;
	uint64 painterEpoch = 0;
	uint64 epoch = 1;
	bool inUpdate = false;
	std::vector<BRect> updateRects;
	bool resizePending = false;
	// Drawn but not yet presented (window coordinates).
	BRect unpresented;
	int64 presents = 0;
	bool displayShown = false;
	std::atomic<bool> wakePending{false};
	// The highest marker handled, and the highest reported done.
	int64 syncHandled = 0;
	int64 syncDone = 0;
};

struct bekit::WindowSyncState {
	int32 token = 0;
	std::mutex mutex;
	std::condition_variable changed;
	int64 posted = 0;
	int64 done = 0;
	bool running = false;
	bool gone = false;
};

namespace {

std::mutex gWindowsLock;
// Every window alive, by pointer.
using LiveWindows = std::unordered_map<const BWindow*,
	std::shared_ptr<bekit::WindowSyncState>>;

LiveWindows&
live_windows()
{
	static auto* sWindows = new LiveWindows;
	return *sWindows;
}

// Runs `call(server, id)` when the window's display window is there and
// its server still the one in use.
template<typename Call>
status_t
with_display(const bekit::WindowDisplayState* state, Call call)
{
	if (state == nullptr || state->id < 0)
		return B_NO_INIT;
	std::shared_lock<std::shared_mutex> guard(bekit::DisplayServer::UseLock());
	if (!state->ownServer && state->generation != bekit::DisplayServer::Generation())
		return B_NO_INIT;
	return call(state->server, state->id);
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
	fPopup = fLook == B_NO_BORDER_WINDOW_LOOK
		&& fFeel == B_FLOATING_ALL_WINDOW_FEEL;
	fToolTips = std::make_unique<bekit::ToolTipTracker>(this);
	fTopView = new BView(Bounds(), "", B_FOLLOW_ALL, 0);
	fTopView->_SetTopView(this);
	fDisplay = std::make_unique<bekit::WindowDisplayState>();
	fSync = std::make_shared<bekit::WindowSyncState>();
	fSync->token = bekit::LooperAccess::Token(*this);
	{
		std::lock_guard<std::mutex> guard(gWindowsLock);
		live_windows()[this] = fSync;
	}
	BApplication::_SetDisplayShutdown(&BWindow::_ShutdownDisplay);
	bekit::DisplayServer::SetConnectionLostHandler(&BWindow::_DisplayLost);
	if (be_app != nullptr)
		be_app->_AddWindow(this, this);
	// The standard shortcuts of a window: Command+W closes it (as its close
	// box does), Command+Q quits the application. Pop-ups have neither.
	if (!fPopup) {
		if ((fFlags & B_NOT_CLOSABLE) == 0)
			AddShortcut('W', 0, new BMessage(B_QUIT_REQUESTED));
		AddShortcut('Q', 0, new BMessage(kMsgQuitApplication));
	}
}

BWindow::~BWindow()
{
	// Nobody waits for this window any more, and no display event arrives
	// once the display window is gone.
	{
		std::lock_guard<std::mutex> guard(gWindowsLock);
		live_windows().erase(this);
	}
	{
		std::lock_guard<std::mutex> guard(fSync->mutex);
		fSync->gone = true;
		fSync->changed.notify_all();
	}
	_CloseDisplay();
	// An open tip goes with the window; so does the timer.
	fToolTips.reset();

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
	fDefaultButton = nullptr;
	fDisplay->painter.reset();
	fDisplay->canvas.reset();
	if (be_app != nullptr)
		be_app->_RemoveWindow(this);
}

// #pragma mark - looper

void
BWindow::Quit()
{
	bool ownThread = IsRunning()
		&& Thread() == bekit::LooperAccess::CurrentThread();
	if (!ownThread && !Lock())
		return;  // someone else is ending the window
	// No display event may reach the window from here on.
	_CloseDisplay();
	if (!IsHidden())
		fHideLevel++;
	// From another thread this nests with the lock taken above; the
	// window is gone when it returns.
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
	// The window's private messages, whoever they were resolved to.
	switch (message->what) {
		case kMsgWakeForUpdate:
			fDisplay->wakePending = false;
			return;
		case kMsgSyncMarker:
		{
			int64 marker = 0;
			if (message->FindInt64("marker", &marker) == B_OK)
				fDisplay->syncHandled = std::max(fDisplay->syncHandled, marker);
			return;
		}
		case bekit::kMsgDisplayUpdate:
			_Invalidate(Bounds());
			return;
		case bekit::kMsgToolTipRest:
			fToolTips->Rested(message->GetInt32("serial", 0));
			return;
		case bekit::kMsgMouseCancelled:
			// A pop-up has the pointer now, and the release of what is held.
			fTrackingView = nullptr;
			fMouseButtons = 0;
			return;
		case kMsgQuitApplication:
			if (be_app != nullptr)
				be_app->PostMessage(B_QUIT_REQUESTED);
			return;
		case bekit::kMsgDisplayMinimized:
		{
			// The screen's own doing: noted first, so the hook's call of
			// the base asks nothing more of the display.
			bool minimize = message->GetBool("minimize", false);
			if (minimize != fMinimized) {
				fMinimized = minimize;
				Minimize(minimize);
			}
			return;
		}
		case bekit::kMsgDisplayLost:
			// The screen is gone for good: the window closes as by its
			// close box (the display asks the application to quit too).
			if (QuitRequested())
				Quit();
			return;
		default:
			break;
	}

	if (handler == this || handler == nullptr) {
		switch (message->what) {
			case B_QUIT_REQUESTED:
				// Closing: the close box, or a B_QUIT_REQUESTED sent to the
				// window. A window that ends the application with it asks
				// the application to quit once it has agreed to close.
				if (QuitRequested()) {
					if ((fFlags & B_QUIT_ON_WINDOW_CLOSE) != 0
						&& be_app != nullptr)
						be_app->PostMessage(B_QUIT_REQUESTED);
					Quit();
				}
				return;
			case B_MOUSE_DOWN:
				_MouseDown(message);
				return;
			case B_MOUSE_UP:
				_MouseUp(message);
				return;
			case B_MOUSE_MOVED:
				_MouseMoved(message);
				return;
			case B_MOUSE_WHEEL_CHANGED:
				_MouseWheel(message);
				return;
			case B_KEY_DOWN:
				_KeyDown(message);
				return;
			case B_KEY_UP:
				_KeyUp(message);
				return;
			case B_WINDOW_MOVED:
			{
				float x, y;
				if (message->FindFloat("where_x", &x) == B_OK
					&& message->FindFloat("where_y", &y) == B_OK)
					_SetFrame(fFrame.OffsetToCopy(x, y), false);
				return;
			}
			case B_WINDOW_RESIZED:
			{
				float width, height;
				if (message->FindFloat("width", &width) == B_OK
					&& message->FindFloat("height", &height) == B_OK) {
					BRect frame = fFrame;
					frame.right = frame.left + std::max(width, 0.0f);
					frame.bottom = frame.top + std::max(height, 0.0f);
					_SetFrame(frame, false);
				}
				return;
			}
			case B_MINIMIZE:
				Minimize(message->GetBool("minimize", true));
				return;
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
					// A hook may remove views: only those still here.
					if (view != fTopView && view->fWindow == this
						&& is_inside(view, fTopView))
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

void
BWindow::_QueueDrained()
{
	_UpdatePass();
	if (fDisplay->syncHandled > fDisplay->syncDone) {
		fDisplay->syncDone = fDisplay->syncHandled;
		std::lock_guard<std::mutex> guard(fSync->mutex);
		fSync->done = std::max(fSync->done, fDisplay->syncDone);
		fSync->changed.notify_all();
	}
}

// #pragma mark - input

void
BWindow::_NotePointer(BMessage* message, BPoint* where)
{
	float x, y;
	if (message->FindFloat("where_x", &x) == B_OK
		&& message->FindFloat("where_y", &y) == B_OK)
		fMousePosition = BPoint(x, y);
	int32 buttons;
	if (message->FindInt32("buttons", &buttons) == B_OK)
		fMouseButtons = (uint32)buttons;
	*where = fMousePosition;
}

void
BWindow::_MouseDown(BMessage* message)
{
	BPoint where;
	_NotePointer(message, &where);
	// A press closes an open tip.
	fToolTips->Close();
	if (!has_field(message, "buttons"))
		fMouseButtons = B_PRIMARY_MOUSE_BUTTON;
	// A view that has the mouse keeps it while any button is held.
	BView* view = fTrackingView;
	if (view == nullptr) {
		view = FindView(where);
		if (view == nullptr)
			return;
		fTrackingView = view;
		fLastMouseView = view;
	}
	view->MouseDown(view->_ConvertFromWindow(where));
}

void
BWindow::_MouseUp(BMessage* message)
{
	BPoint where;
	_NotePointer(message, &where);
	if (!has_field(message, "buttons"))
		fMouseButtons = 0;
	BView* view = fTrackingView;
	if (view == nullptr)
		view = FindView(where);
	if (fMouseButtons == 0)
		fTrackingView = nullptr;
	if (view != nullptr)
		view->MouseUp(view->_ConvertFromWindow(where));
}

void
BWindow::_MouseMoved(BMessage* message)
{
	BPoint where;
	_NotePointer(message, &where);
	bool exited = message->GetBool("be:exited", false);

	if (BView* tracking = fTrackingView) {
		BPoint local = tracking->_ConvertFromWindow(where);
		bool inside = !exited && tracking->Bounds().Contains(local)
			&& tracking->_VisibleRectInWindow().Contains(where);
		uint32 transit;
		if (inside) {
			transit = fLastMouseView == tracking ? B_INSIDE_VIEW : B_ENTERED_VIEW;
			fLastMouseView = tracking;
		} else {
			transit = fLastMouseView == tracking ? B_EXITED_VIEW : B_OUTSIDE_VIEW;
			fLastMouseView = nullptr;
		}
		tracking->MouseMoved(local, transit, nullptr);
		return;
	}
	// Wherever this goes, the tips follow the view under the pointer.
	struct FollowTips {
		BWindow* window;
		BPoint where;
		~FollowTips()
		{
			window->fToolTips->PointerAt(window->fLastMouseView,
				where + window->fFrame.LeftTop());
		}
	} followTips{this, where};

	BView* under = exited ? nullptr : FindView(where);
	BView* last = fLastMouseView;
	if (under == last) {
		if (under != nullptr)
			under->MouseMoved(under->_ConvertFromWindow(where), B_INSIDE_VIEW,
				nullptr);
		return;
	}
	fLastMouseView = nullptr;
	if (last != nullptr) {
		last->MouseMoved(last->_ConvertFromWindow(where), B_EXITED_VIEW,
			nullptr);
		// The hook may have changed the tree.
		under = exited ? nullptr : FindView(where);
	}
	if (under != nullptr) {
		fLastMouseView = under;
		under->MouseMoved(under->_ConvertFromWindow(where), B_ENTERED_VIEW,
			nullptr);
	}
}

void
BWindow::_MouseWheel(BMessage* message)
{
	float x, y;
	BView* view = nullptr;
	if (message->FindFloat("where_x", &x) == B_OK
		&& message->FindFloat("where_y", &y) == B_OK)
		view = FindView(BPoint(x, y));
	if (view != nullptr)
		view->MessageReceived(message);
	else
		MessageReceived(message);
}

bool
BWindow::_IsNavigationKey(BMessage* message) const
{
	const char* bytes = message->GetString("bytes", "");
	uint32 modifiers = (uint32)message->GetInt32("modifiers", 0);
	return bytes[0] == B_TAB && bytes[1] == '\0'
		&& (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)) == 0
		&& (fFocus == nullptr || !fFocus->_TakesTab());
}

void
BWindow::_KeyDown(BMessage* message)
{
	// A key closes an open tip.
	fToolTips->Close();
	const char* bytes = message->GetString("bytes", "");
	int32 numBytes = (int32)strlen(bytes);
	if (_IsNavigationKey(message)) {
		uint32 modifiers = (uint32)message->GetInt32("modifiers", 0);
		_MoveFocus((modifiers & B_SHIFT_KEY) == 0);
		return;
	}

	if (_Shortcut(message))
		return;

	fKeyLeftAlone = fFocus == nullptr;
	if (BView* focus = fFocus)
		focus->KeyDown(bytes, numBytes);
	bool leftAlone = fKeyLeftAlone;
	fKeyLeftAlone = false;

	if (leftAlone && numBytes == 1 && bytes[0] == B_RETURN) {
		BView* button = fDefaultButton;
		if (button != nullptr && button != fFocus && !button->IsHidden()) {
			fDefaultButtonKeyDown = true;
			button->KeyDown(bytes, numBytes);
		}
	}
}

// #pragma mark - shortcuts

namespace {

// The modifiers that tell shortcuts of one key apart, besides Command.
constexpr uint32 kShortcutModifiers = B_SHIFT_KEY | B_OPTION_KEY
	| B_CONTROL_KEY;

uint32
shortcut_key(uint32 key)
{
	return key < 0x80 ? static_cast<uint32>(std::tolower(static_cast<int>(key)))
		: key;
}

}  // namespace

void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	AddShortcut(key, modifiers, message, this);
}

void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message,
	BHandler* target)
{
	if (message == nullptr)
		return;
	std::unique_ptr<BMessage> owned(message);
	key = shortcut_key(key);
	modifiers &= kShortcutModifiers;
	RemoveShortcut(key, modifiers);
	fShortcuts.push_back(Shortcut{key, modifiers, std::move(owned),
		target != nullptr ? target : this});
}

void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	key = shortcut_key(key);
	modifiers &= kShortcutModifiers;
	for (auto it = fShortcuts.begin(); it != fShortcuts.end(); ++it) {
		if (it->key == key && it->modifiers == modifiers) {
			fShortcuts.erase(it);
			return;
		}
	}
}

bool
BWindow::HasShortcut(uint32 key, uint32 modifiers)
{
	key = shortcut_key(key);
	modifiers &= kShortcutModifiers;
	for (const Shortcut& shortcut : fShortcuts) {
		if (shortcut.key == key && shortcut.modifiers == modifiers)
			return true;
	}
	return false;
}

bool
BWindow::_Shortcut(BMessage* message)
{
	uint32 modifiers = (uint32)message->GetInt32("modifiers", 0);
	const char* bytes = message->GetString("bytes", "");
	if (bytes[0] == '\0' || bytes[1] != '\0')
		return false;
	uint32 key = shortcut_key(static_cast<uint8>(bytes[0]));
	// Alt+W closes the window too, as Command+W: on the keyboards BeOS
	// was made for, Alt was the Command key. Left Alt alone only, so that
	// a key that types a character with AltGr still types it.
	const uint32 alone = B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY
		| B_OPTION_KEY | B_RIGHT_OPTION_KEY;
	if (key == 'w' && (modifiers & B_LEFT_OPTION_KEY) != 0
		&& (modifiers & alone) == B_OPTION_KEY && HasShortcut('W', 0))
		modifiers = B_COMMAND_KEY;
	if ((modifiers & B_COMMAND_KEY) == 0)
		return false;
	modifiers &= kShortcutModifiers;
	bool repeat = message->GetInt32("be:key_repeat", 0) != 0;

	for (const Shortcut& shortcut : fShortcuts) {
		if (shortcut.key != key || shortcut.modifiers != modifiers)
			continue;
		// A held key fires once.
		if (!repeat) {
			BMessage copy(*shortcut.message);
			copy.AddInt64("when", system_time());
			// The target may have left the window since.
			BHandler* target = shortcut.target;
			if (target != this && IndexOf(target) < 0)
				target = this;
			PostMessage(&copy, target);
		}
		return true;
	}

	// The items of the menus that the window's menu fields show and of the
	// key menu bar's menus: the first enabled one with this key and these
	// modifiers is chosen, as a click on it in the open menu would.
	std::vector<BView*> views;
	fTopView->_CollectSubtree(views);
	std::vector<BMenu*> menus;
	for (BView* view : views) {
		BMenuField* field = dynamic_cast<BMenuField*>(view);
		if (field != nullptr && field->IsEnabled() && !field->IsHidden())
			menus.push_back(field->Menu());
	}
	if (fKeyMenuBar != nullptr && fKeyMenuBar->Window() == this
		&& fKeyMenuBar->IsEnabled() && !fKeyMenuBar->IsHidden()) {
		// The bar's menus and the menus within them, depth first.
		// The bar's menus in order, each followed by the menus within it.
		std::vector<BMenu*> pending{fKeyMenuBar};
		while (!pending.empty()) {
			BMenu* menu = pending.back();
			pending.pop_back();
			if (menu != fKeyMenuBar)
				menus.push_back(menu);
			for (int32 i = menu->CountItems() - 1; i >= 0; i--) {
				BMenuItem* item = menu->ItemAt(i);
				if (item->Submenu() != nullptr && item->IsEnabled())
					pending.push_back(item->Submenu());
			}
		}
	}
	for (BMenu* menu : menus) {
		if (menu == nullptr || !menu->IsEnabled())
			continue;
		for (int32 i = 0; i < menu->CountItems(); i++) {
			BMenuItem* item = menu->ItemAt(i);
			uint32 itemModifiers = 0;
			char itemKey = item->Shortcut(&itemModifiers);
			if (itemKey == 0 || shortcut_key(static_cast<uint8>(itemKey)) != key
				|| (itemModifiers & kShortcutModifiers) != modifiers
				|| !item->IsEnabled())
				continue;
			if (!repeat)
				bekit::MenuAccess::Choose(*menu, i,
					bekit::MenuAccess::StructureSerial(*menu));
			return true;
		}
	}
	return false;
}

void
BWindow::_KeyUp(BMessage* message)
{
	const char* bytes = message->GetString("bytes", "");
	int32 numBytes = (int32)strlen(bytes);
	if (_IsNavigationKey(message))
		return;  // its press moved the focus
	if (numBytes == 1 && bytes[0] == B_RETURN && fDefaultButtonKeyDown) {
		fDefaultButtonKeyDown = false;
		if (BView* button = fDefaultButton) {
			button->KeyUp(bytes, numBytes);
			return;
		}
	}
	if (BView* focus = fFocus)
		focus->KeyUp(bytes, numBytes);
}

bool
BWindow::_MoveFocus(bool forward)
{
	// The stops: shown navigable views without a navigable ancestor. A
	// navigable view inside another (a text control's editor) is reached
	// through the outer one and is part of its stop.
	std::vector<BView*> views;
	fTopView->_CollectSubtree(views);
	auto is_stop = [this](BView* view) {
		if (view == fTopView || !view->_IsNavigable() || view->IsHidden())
			return false;
		for (BView* up = view->_RealParent(); up != nullptr && up != fTopView;
			up = up->_RealParent()) {
			if (up->_IsNavigable())
				return false;
		}
		return true;
	};
	std::vector<size_t> stops;  // indices into views
	for (size_t i = 0; i < views.size(); i++) {
		if (is_stop(views[i]))
			stops.push_back(i);
	}
	if (stops.empty())
		return false;

	// Where the focus stands: its stop, or the focus itself.
	BView* anchor = fFocus;
	for (BView* view = fFocus; view != nullptr && view != fTopView;
		view = view->_RealParent()) {
		if (is_stop(view))
			anchor = view;
	}
	size_t position = views.size();
	if (anchor != nullptr) {
		auto it = std::find(views.begin(), views.end(), anchor);
		if (it != views.end())
			position = (size_t)(it - views.begin());
	}

	size_t chosen;
	if (forward) {
		auto next = std::upper_bound(stops.begin(), stops.end(), position);
		chosen = position == views.size() || next == stops.end()
			? stops.front() : *next;
	} else {
		auto next = std::lower_bound(stops.begin(), stops.end(), position);
		chosen = position == views.size() || next == stops.begin()
			? stops.back() : *(next - 1);
	}
	BView* target = views[chosen];
	if (target == anchor && is_stop(anchor))
		return false;  // the only stop, and the focus is there
	target->MakeFocus(true);
	return true;
}

void
BWindow::SetDefaultButton(BView* button)
{
	if (button != nullptr && button->Window() != this)
		return;
	if (button != fDefaultButton)
		fDefaultButtonKeyDown = false;
	fDefaultButton = button;
}

// #pragma mark - visibility

void
BWindow::Show()
{
	if (!Lock())
		return;
	if (fHideLevel > 0)
		fHideLevel--;
	const bool first = !fShownOnce;
	if (first) {
		fShownOnce = true;
		// The screen is first looked at for a window that goes on it: its
		// text scale is decided now unless the program asked before
		// (Font.h); a window never shown never reaches the X server.
		bekit::ApplyScreenTextScale();
	}
	// What the views left unmeasured while hidden is measured now, on the
	// fonts the window is drawn with, before its thread draws anything.
	if (fHideLevel == 0)
		_SettleViews();
	if (first) {
		// A tray icon's display window was opened before (_OpenTrayIcon).
		if (fDisplay->id < 0 && !fTrayIcon)
			_OpenDisplay();
		_Invalidate(Bounds());
		{
			std::lock_guard<std::mutex> guard(fSync->mutex);
			fSync->running = true;
		}
		if (!IsRunning())
			Run();
		_RequestUpdate();
	}
	_SyncDisplayVisibility();
	Unlock();
}

void
BWindow::Hide()
{
	if (!Lock())
		return;
	fHideLevel++;
	fToolTips->Close();
	_SyncDisplayVisibility();
	Unlock();
}

void
BWindow::_SettleViews()
{
	std::vector<BView*> views;
	fTopView->_CollectSubtree(views);
	for (BView* view : views) {
		// Settling moves scroll bars, whose hooks may remove views: only
		// those still here.
		if (view != fTopView && view->fWindow == this
			&& is_inside(view, fTopView))
			view->_SettleLayout();
	}
}

bool
BWindow::IsHidden() const
{
	return fHideLevel > 0;
}

void
BWindow::Minimize(bool minimize)
{
	if (!Lock())
		return;
	if (minimize != fMinimized) {
		fMinimized = minimize;
		_SyncDisplayMinimized();
	}
	Unlock();
}

bool
BWindow::IsMinimized() const
{
	return fMinimized;
}

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WindowActivated(bool) {}

// #pragma mark - the display window

void
BWindow::_OpenDisplay()
{
	std::string failure;
	{
		std::shared_lock<std::shared_mutex> guard(bekit::DisplayServer::UseLock());
		status_t error = B_OK;
		bekit::DisplayServer* server = bekit::DisplayServer::Get(&error);
		if (server == nullptr) {
			failure = bekit::DisplayServer::StartError();
			if (failure.empty())
				failure = strerror_status(error);
		} else {
			if (fMoveOnScreenPending) {
				fMoveOnScreenPending = false;
				_MoveOnScreen(server, fMoveOnScreenFlags);
			}
			_CreateDisplayWindow(server, false, false, &failure);
		}
	}
	if (!failure.empty())
		fail_without_display(fTitle.c_str(), failure);
}

status_t
BWindow::_OpenTrayIcon(bekit::DisplayServer* server)
{
	if (fDisplay->id >= 0 || fShownOnce)
		return B_NOT_ALLOWED;
	fTrayIcon = true;
	std::string failure;
	if (server != nullptr)
		return _CreateDisplayWindow(server, true, true, &failure);
	std::shared_lock<std::shared_mutex> guard(bekit::DisplayServer::UseLock());
	status_t error = B_OK;
	server = bekit::DisplayServer::Get(&error);
	if (server == nullptr)
		return B_NO_INIT;
	return _CreateDisplayWindow(server, true, false, &failure);
}

status_t
BWindow::_CreateDisplayWindow(bekit::DisplayServer* server, bool trayIcon,
	bool ownServer, std::string* failure)
{
	bekit::WindowDisplayState& state = *fDisplay;
	// What the window will be drawn with comes first: without it there
	// is nothing to show.
	if (bekit::PaintBackend::Get(failure) == nullptr)
		return B_ERROR;
	bekit::WindowSpec spec;
	spec.title = fTitle;
	spec.frame = display_rect(fFrame);
	canvas_size(Bounds(), &spec.frame.width, &spec.frame.height);
	spec.type = display_type(fType, fLook);
	spec.flags = fFlags;
	spec.modal = is_modal_feel(fFeel);
	spec.popup = fPopup && !fToolTipWindow;
	spec.tooltip = fToolTipWindow;
	spec.parent = fParentDisplay;
	spec.trayIcon = trayIcon;
	auto sink = std::make_unique<WindowSink>(
		bekit::LooperAccess::PortIfAlive(
			bekit::LooperAccess::Token(*this), this));
	int32 id = -1;
	status_t status = server->CreateWindow(spec, sink.get(), &id);
	if (status != B_OK) {
		*failure = std::string("the display refused the window: ")
			+ strerror_status(status);
		return status;
	}
	state.server = server;
	state.generation = bekit::DisplayServer::Generation();
	state.ownServer = ownServer;
	state.id = id;
	state.sink = std::move(sink);

	int32 width, height;
	canvas_size(Bounds(), &width, &height);
	state.canvas = std::make_unique<bekit::Canvas>(width, height);
	state.epoch++;
	return B_OK;
}

void
BWindow::_CloseDisplay()
{
	bekit::WindowDisplayState& state = *fDisplay;
	if (state.id < 0)
		return;
	// A window that stood for its parent (an alert) hands the keyboard
	// back to it: without that, window managers leave the focus nowhere
	// or with whatever window lies under the closed one.
	int32 parent = state.displayShown && !fPopup ? fParentDisplay : -1;
	with_display(&state, [parent](bekit::DisplayServer* server, int32 id) {
		status_t status = server->DestroyWindow(id);
		if (parent > 0)
			server->ActivateWindow(parent);
		return status;
	});
	// Either destroyed (no delivery after it) or the server is gone (it
	// detached every sink): the sink may go.
	state.id = -1;
	state.server = nullptr;
	state.ownServer = false;
	state.sink.reset();
	state.displayShown = false;
}

void
BWindow::_SyncDisplayMinimized()
{
	bekit::WindowDisplayState& state = *fDisplay;
	if (state.id < 0 || !state.displayShown)
		return;
	bool minimize = fMinimized;
	with_display(&state, [minimize](bekit::DisplayServer* server, int32 id) {
		return server->MinimizeWindow(id, minimize);
	});
}

void
BWindow::_SyncDisplayVisibility()
{
	bekit::WindowDisplayState& state = *fDisplay;
	if (state.id < 0)
		return;
	bool shown = !IsHidden();
	if (shown && !state.displayShown && state.presents > 0) {
		state.displayShown = true;
		with_display(&state, [](bekit::DisplayServer* server, int32 id) {
			return server->ShowWindow(id);
		});
		if (fMinimized)
			_SyncDisplayMinimized();
	} else if (!shown && state.displayShown) {
		state.displayShown = false;
		// As when it closes: a window that stood for its parent (the Open
		// panel) hands the keyboard back to it.
		int32 parent = fPopup ? -1 : fParentDisplay;
		with_display(&state, [parent](bekit::DisplayServer* server, int32 id) {
			status_t status = server->HideWindow(id);
			if (parent > 0)
				server->ActivateWindow(parent);
			return status;
		});
	}
}

int32
BWindow::_DisplayWindowId() const
{
	return fDisplay->id;
}

void
BWindow::_ShutdownDisplay()
{
	bekit::DisplayServer::Shutdown();
}

void
BWindow::_DisplayLost()
{
	if (be_app != nullptr)
		be_app->PostMessage(B_QUIT_REQUESTED);
}

status_t
BWindow::_WaitUntilIdle(BWindow* window, bigtime_t timeout)
{
	std::shared_ptr<bekit::WindowSyncState> sync;
	std::shared_ptr<bekit::Port> port;
	{
		std::lock_guard<std::mutex> guard(gWindowsLock);
		auto found = live_windows().find(window);
		if (found == live_windows().end())
			return B_OK;
		sync = found->second;
		port = bekit::LooperAccess::PortIfAlive(sync->token, window);
	}
	if (!port)
		return B_OK;

	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::microseconds(timeout);
	int64 marker;
	{
		std::lock_guard<std::mutex> guard(sync->mutex);
		if (sync->gone)
			return B_OK;
		if (!sync->running)
			return B_NO_INIT;
		marker = ++sync->posted;
	}
	auto message = std::make_unique<BMessage>(kMsgSyncMarker);
	message->AddInt64("marker", marker);
	status_t pushed = port->Push(std::move(message), nullptr, timeout);
	if (pushed == B_BAD_PORT_ID)
		return B_OK;  // the window is going
	if (pushed != B_OK)
		return B_TIMED_OUT;

	std::unique_lock<std::mutex> guard(sync->mutex);
	bool reached = sync->changed.wait_until(guard, deadline,
		[&] { return sync->done >= marker || sync->gone; });
	return reached ? B_OK : B_TIMED_OUT;
}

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
BWindow::MoveOnScreen(uint32 flags)
{
	bekit::DisplayServer* server = fDisplay->id >= 0 ? fDisplay->server : nullptr;
	if (server == nullptr) {
		fMoveOnScreenPending = true;
		fMoveOnScreenFlags = flags;
		return;
	}
	_MoveOnScreen(server, flags);
}

void
BWindow::_MoveOnScreen(bekit::DisplayServer* server, uint32 flags)
{
	std::vector<bekit::DisplayRect> screens;
	if (server->ScreenFrames(&screens) != B_OK)
		return;
	bekit::DisplayRect frame = display_rect(fFrame);
	bekit::DisplayRect fitted = bekit::DisplayServer::FitOnScreens(frame,
		screens, (flags & B_MOVE_IF_PARTIALLY_OFFSCREEN) != 0);
	if (fitted.left != frame.left || fitted.top != frame.top)
		MoveBy(fitted.left - frame.left, fitted.top - frame.top);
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
BWindow::_SetFrame(BRect frame, bool forward)
{
	bool moved = frame.LeftTop() != fFrame.LeftTop();
	bool resized = frame.Width() != fFrame.Width()
		|| frame.Height() != fFrame.Height();
	if (!moved && !resized)
		return;

	fFrame = frame;
	if (resized) {
		if (fDisplay->inUpdate)
			fDisplay->resizePending = true;
		else
			_ResizeCanvas();
		fTopView->_SetFrame(Bounds());
		_Invalidate(Bounds());
	}
	if (forward) {
		bekit::DisplayRect rect = display_rect(fFrame);
		int32 width, height;
		canvas_size(Bounds(), &width, &height);
		if (moved) {
			with_display(fDisplay.get(),
				[&rect](bekit::DisplayServer* server, int32 id) {
					return server->MoveWindow(id, rect.left, rect.top);
				});
		}
		if (resized) {
			with_display(fDisplay.get(),
				[width, height](bekit::DisplayServer* server, int32 id) {
					return server->ResizeWindow(id, width, height);
				});
		}
	}
	if (moved)
		FrameMoved(frame.LeftTop());
	if (resized)
		FrameResized(frame.Width(), frame.Height());
}

void
BWindow::_ResizeCanvas()
{
	bekit::WindowDisplayState& state = *fDisplay;
	state.resizePending = false;
	if (!state.canvas)
		return;
	int32 width, height;
	canvas_size(Bounds(), &width, &height);
	if (width == state.canvas->Width() && height == state.canvas->Height())
		return;
	state.painter.reset();
	state.painterView = nullptr;
	state.canvas->Resize(width, height);
	state.epoch++;
}

status_t
BWindow::SetFlags(uint32 flags)
{
	if (flags == fFlags)
		return B_OK;
	fFlags = flags;
	with_display(fDisplay.get(),
		[flags](bekit::DisplayServer* server, int32 id) {
			return server->SetWindowFlags(id, flags);
		});
	return B_OK;
}

void
BWindow::SetTitle(const char* title)
{
	fTitle = title != nullptr ? title : "";
	SetName(title);
	std::string copy = fTitle;
	with_display(fDisplay.get(),
		[&copy](bekit::DisplayServer* server, int32 id) {
			return server->SetTitle(id, copy.c_str());
		});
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
	if (is_inside(fDefaultButton, view)) {
		fDefaultButton = nullptr;
		fDefaultButtonKeyDown = false;
	}
	if (is_inside(fDisplay->painterView, view))
		fDisplay->painterView = nullptr;
	if (fToolTips)
		fToolTips->Forget(view);
}

void
BWindow::_ToolTipChanged(BView* view)
{
	fToolTips->TextChanged(view);
}

void
BWindow::_CloseToolTip(BView* view)
{
	if (fToolTips->View() == view)
		fToolTips->Close();
}

// #pragma mark - dirty areas and the update pass

void
BWindow::_Invalidate(BRect rect)
{
	rect = rect & Bounds();
	if (!rect.IsValid())
		return;
	fDisplay->epoch++;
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
	_RequestUpdate();
}

std::vector<BRect>
BWindow::_TakeDirtyRects()
{
	std::vector<BRect> dirty;
	dirty.swap(fDirty);
	return dirty;
}

void
BWindow::_RequestUpdate()
{
	// The window's own thread runs the pass when its queue drains.
	if (fDisplay->id < 0 || !IsRunning()
		|| Thread() == bekit::LooperAccess::CurrentThread())
		return;
	if (fDisplay->wakePending.exchange(true))
		return;
	if (PostMessage(kMsgWakeForUpdate) != B_OK)
		fDisplay->wakePending = false;  // a full queue drains anyway
}

void
BWindow::UpdateIfNeeded()
{
	if (!fDisplay->inUpdate)
		_UpdatePass();
}

bekit::Painter*
BWindow::_PainterFor(BView* view)
{
	bekit::WindowDisplayState& state = *fDisplay;
	if (!state.canvas || state.canvas->Width() <= 0 || view == nullptr)
		return nullptr;
	if (!state.painter) {
		state.painter = bekit::Painter::Make(*state.canvas);
		state.painterView = nullptr;
		if (!state.painter)
			return nullptr;
	}
	bekit::Painter& painter = *state.painter;
	if (state.painterView == view && state.painterEpoch == state.epoch)
		return &painter;

	painter.ResetClip();
	painter.SetOrigin(BPoint(0, 0));
	BRect visible = view->_VisibleRectInWindow();
	if (!visible.IsValid()) {
		painter.ClipToRects(nullptr, 0);
	} else {
		painter.ClipToRect(visible);
		if (state.inUpdate) {
			painter.ClipToRects(state.updateRects.data(),
				(int32)state.updateRects.size());
		} else {
			// Drawn outside the pass: presented with the next one.
			state.unpresented = state.unpresented.IsValid()
				? state.unpresented | visible : visible;
			_RequestUpdate();
		}
	}
	painter.SetOrigin(view->_ConvertToWindow(BPoint(0, 0)));
	state.painterView = view;
	state.painterEpoch = state.epoch;
	return &painter;
}

void
BWindow::DisableUpdates()
{
	fUpdatesDisabled++;
}

void
BWindow::EnableUpdates()
{
	if (fUpdatesDisabled == 0 || --fUpdatesDisabled > 0)
		return;
	bekit::WindowDisplayState& state = *fDisplay;
	if (!fDirty.empty() && !state.wakePending.exchange(true)) {
		if (PostMessage(kMsgWakeForUpdate) != B_OK)
			state.wakePending = false;
	}
}

void
BWindow::_UpdatePass()
{
	bekit::WindowDisplayState& state = *fDisplay;
	if (!state.canvas)
		return;
	if (state.resizePending)
		_ResizeCanvas();

	// Disabled updates keep what is dirty for the pass after they end.
	std::vector<BRect> rects = fUpdatesDisabled > 0 ? std::vector<BRect>()
		: _TakeDirtyRects();
	if (!rects.empty()) {
		state.inUpdate = true;
		state.updateRects = rects;
		state.epoch++;
		_DrawView(fTopView, rects);
		state.inUpdate = false;
		state.updateRects.clear();
		state.epoch++;
		for (const BRect& rect : rects) {
			state.unpresented = state.unpresented.IsValid()
				? state.unpresented | rect : rect;
		}
		if (state.resizePending)
			_ResizeCanvas();
	}
	// The painter lives for one pass.
	state.painter.reset();
	state.painterView = nullptr;
	_Present();
	_SyncDisplayVisibility();

	// Areas made dirty while drawing wait for the next pass.
	if (!fDirty.empty() && fUpdatesDisabled == 0
		&& !state.wakePending.exchange(true)) {
		if (PostMessage(kMsgWakeForUpdate) != B_OK)
			state.wakePending = false;
	}
}

void
BWindow::_DrawView(BView* view, const std::vector<BRect>& rects)
{
	if (view->fHideLevel > 0)
		return;
	BRect visible = view->_VisibleRectInWindow();
	if (!visible.IsValid())
		return;
	BRect area;
	for (const BRect& rect : rects) {
		BRect part = rect & visible;
		if (part.IsValid())
			area = area.IsValid() ? area | part : part;
	}
	// Children lie within their parent's visible part.
	if (!area.IsValid())
		return;

	if (bekit::Painter* painter = view->_Painter()) {
		BRect local = view->_ConvertFromWindow(area);
		if (view->fViewColor != B_TRANSPARENT_COLOR) {
			// A view colour is always opaque: its alpha byte plays no part.
			rgb_color color = view->fViewColor;
			color.alpha = 255;
			painter->EraseRect(local, color);
		}
		if (!view->fIsTopView)
			view->Draw(local);
	}

	std::vector<BView*> children = view->fChildren;
	for (BView* child : children) {
		// Draw may have taken children away: only those still there.
		if (std::find(view->fChildren.begin(), view->fChildren.end(), child)
			!= view->fChildren.end())
			_DrawView(child, rects);
	}
}

void
BWindow::_Present()
{
	bekit::WindowDisplayState& state = *fDisplay;
	if (!state.unpresented.IsValid() || !state.canvas)
		return;
	bekit::Canvas& canvas = *state.canvas;
	bekit::DisplayRect dirty = display_rect(state.unpresented).Intersect(
		bekit::DisplayRect{0, 0, canvas.Width(), canvas.Height()});
	state.unpresented = BRect();
	if (dirty.IsEmpty())
		return;
	status_t status = with_display(&state,
		[&canvas, &dirty](bekit::DisplayServer* server, int32 id) {
			return server->Present(id, canvas.Data(), canvas.Width(),
				canvas.Height(), canvas.Stride(), dirty);
		});
	if (status == B_OK)
		state.presents++;
}
