// The process's display server: choosing and starting a backend, and the
// window table with the delivery rules that both backends share.
#include "DisplayServer.h"

#include <cstring>

#include "ModuleLoader.h"
#include "OffscreenDisplay.h"

#include <AppDefs.h>
#include <Message.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace bekit {

namespace {

// Guards the start state below. Get holds it during the whole start, so two threads cannot start
// two servers.
std::mutex gStartLock;
DisplayServer* gServer = nullptr;
bool gWantOffscreen = false;
bool gStartFailed = false;
status_t gStartStatus = B_OK;
std::string gStartError;

bool
HasDisplayVariable()
{
	for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
		const char* value = getenv(name);
		if (value != nullptr && value[0] != '\0')
			return true;
	}
	return false;
}

// Loads the module (once; it stays) and starts the backend with it.
std::unique_ptr<DisplayServer>
StartSdlDisplay(status_t* status, std::string* error)
{
	using Start = DisplayServer* (*)(status_t*, std::string*);
	static Start start = nullptr;
	static std::string loadError;
	// A failed load leaves its message in loadError, so the module is not tried again in this
	// process, even after UseOffscreen or Shutdown reset gStartFailed. Get calls this under
	// gStartLock, which also protects these statics.
	if (start == nullptr && loadError.empty()) {
		start = reinterpret_cast<Start>(ModuleLoader::Entry("bekit_sdl.so",
			"bekit_start_sdl_display", "display", &loadError));
	}
	if (start == nullptr) {
		*status = B_ERROR;
		*error = loadError;
		return nullptr;
	}
	return std::unique_ptr<DisplayServer>(start(status, error));
}

}  // namespace

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: one
// covering x 0 to 9 and one starting at x 10 give l = r = 10 and an empty result.
DisplayRect
DisplayRect::Intersect(const DisplayRect& other) const
{
	int32 l = std::max(left, other.left);
	int32 t = std::max(top, other.top);
	int32 r = std::min(left + width, other.left + other.width);
	int32 b = std::min(top + height, other.top + other.height);
	if (r <= l || b <= t)
		return DisplayRect{l, t, 0, 0};
	return DisplayRect{l, t, r - l, b - t};
}

// Picks the screen that shows the largest part of the frame and shifts the frame onto it, keeping
// its size. A frame wholly on one screen stays where it is; one that is partly visible moves only
// with ifPartly. On equal areas the earlier screen wins, so a frame off every screen goes to the
// first non-empty one.
DisplayRect
DisplayServer::FitOnScreens(const DisplayRect& frame,
	const std::vector<DisplayRect>& screens, bool ifPartly)
{
	const DisplayRect* best = nullptr;
	int64 bestArea = -1;
	for (const DisplayRect& screen : screens) {
		if (screen.IsEmpty())
			continue;
		int64 area = frame.Intersect(screen).Area();
		if (area > bestArea) {
			best = &screen;
			bestArea = area;
		}
	}
	if (best == nullptr || bestArea == frame.Area()
		|| (!ifPartly && bestArea > 0))
		return frame;
	DisplayRect moved = frame;
	// On a screen from 0 to 1920, a frame 300 wide at 1800 moves to min(1800, 1620) = 1620. The
	// outer max comes last so that a frame wider than the screen lines up with its left edge.
	moved.left = std::max(best->left,
		std::min(frame.left, best->left + best->width - frame.width));
	moved.top = std::max(best->top,
		std::min(frame.top, best->top + best->height - frame.height));
	return moved;
}

DisplayRect
DisplayRect::Union(const DisplayRect& other) const
{
	// An empty rectangle must not count, or its position would stretch the result: a 0 by 0 one at
	// the origin would pull the union to (0, 0).
	if (IsEmpty())
		return other;
	if (other.IsEmpty())
		return *this;
	int32 l = std::min(left, other.left);
	int32 t = std::min(top, other.top);
	int32 r = std::max(left + width, other.left + other.width);
	int32 b = std::max(top + height, other.top + other.height);
	return DisplayRect{l, t, r - l, b - t};
}

bool
is_input_event(uint32 what)
{
	switch (what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
		case B_MOUSE_WHEEL_CHANGED:
		case B_KEY_DOWN:
		case B_KEY_UP:
		// Counted as input so that a modal window also holds back close requests for the windows
		// it blocks.
		case B_QUIT_REQUESTED:
			return true;
		default:
			return false;
	}
}

DisplayServer::~DisplayServer() = default;

DisplayServer*
DisplayServer::Get(status_t* error)
{
	std::lock_guard<std::mutex> guard(gStartLock);
	// A failed start is remembered, so later calls return null with the same status at once.
	// UseOffscreen and Shutdown clear the flag and allow another try.
	if (gServer == nullptr && !gStartFailed) {
		std::unique_ptr<DisplayServer> server;
		if (gWantOffscreen) {
			server = std::make_unique<OffscreenDisplay>();
		} else if (!HasDisplayVariable()) {
			gStartStatus = B_NO_INIT;
			gStartError = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
		} else {
			server = StartSdlDisplay(&gStartStatus, &gStartError);
		}
		if (server)
			gServer = server.release();
		else
			gStartFailed = true;
	}
	if (error != nullptr)
		*error = gServer != nullptr ? B_OK : gStartStatus;
	return gServer;
}

DisplayServer*
DisplayServer::Running()
{
	std::lock_guard<std::mutex> guard(gStartLock);
	return gServer;
}

bool
DisplayServer::UseOffscreen(bool offscreen)
{
	std::lock_guard<std::mutex> guard(gStartLock);
	// The kind of a running server cannot change, so the call succeeds only if that server already
	// is of the wanted kind. Otherwise Shutdown has to come first.
	if (gServer != nullptr
		&& (dynamic_cast<OffscreenDisplay*>(gServer) != nullptr) != offscreen)
		return false;
	gWantOffscreen = offscreen;
	gStartFailed = false;
	return true;
}

bool
DisplayServer::OffscreenSelected()
{
	std::lock_guard<std::mutex> guard(gStartLock);
	if (gServer != nullptr)
		return dynamic_cast<OffscreenDisplay*>(gServer) != nullptr;
	return gWantOffscreen;
}

// Answers without starting anything, so true before the first Get is only a forecast: a display
// variable is set, but the backend may still fail to start.
bool
DisplayServer::IsAvailable()
{
	std::lock_guard<std::mutex> guard(gStartLock);
	if (gServer != nullptr)
		return !gServer->ConnectionLost();
	if (gWantOffscreen)
		return true;
	return !gStartFailed && HasDisplayVariable();
}

std::string
DisplayServer::StartError()
{
	std::lock_guard<std::mutex> guard(gStartLock);
	return gStartFailed ? gStartError : std::string();
}

namespace {

std::atomic<void (*)()> gConnectionLostHandler{nullptr};

}  // namespace

void
DisplayServer::SetConnectionLostHandler(void (*handler)())
{
	gConnectionLostHandler = handler;
}

void
DisplayServer::_TellConnectionLost()
{
	// The pointer is loaded once, so the test and the call use the same handler even if another
	// thread replaces it in between.
	if (void (*handler)() = gConnectionLostHandler.load())
		handler();
}

namespace {

// Shutdown takes this exclusively and so waits for all shared holders. It is taken before
// gStartLock there; code that needs both must keep that order.
std::shared_mutex gUseLock;
// Changed under gUseLock; read under it, or by a caller that keeps its
// own server and only records it.
std::atomic<uint64> gGeneration{1};

}  // namespace

std::shared_mutex&
DisplayServer::UseLock()
{
	return gUseLock;
}

uint64
DisplayServer::Generation()
{
	return gGeneration.load();
}

void
DisplayServer::Shutdown()
{
	// No call into the server is running once this is held; a kept
	// server of an older generation is never called again.
	std::unique_lock<std::shared_mutex> use(gUseLock);
	gGeneration++;
	DisplayServer* server;
	{
		std::lock_guard<std::mutex> guard(gStartLock);
		server = gServer;
		gServer = nullptr;
		gStartFailed = false;
		gStartError.clear();
		gStartStatus = B_OK;
	}
	if (server == nullptr)
		return;
	// Windows may outlive the server through their shared pointers, so each sink is detached
	// first. Taking sinkLock waits for a delivery in progress on that window.
	for (const auto& window : server->_AllWindows()) {
		std::lock_guard<std::mutex> sinkGuard(window->sinkLock);
		window->sink = nullptr;
	}
	delete server;
}

int32
DisplayServer::_AddWindow(std::shared_ptr<WindowBase> window)
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	window->id = fNextId++;
	fWindows[window->id] = window;
	return window->id;
}

// The shared pointer keeps the window's record alive after the lock is dropped, even if another
// thread removes the window meanwhile.
std::shared_ptr<DisplayServer::WindowBase>
DisplayServer::_FindWindow(int32 id) const
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	auto found = fWindows.find(id);
	return found == fWindows.end() ? nullptr : found->second;
}

std::shared_ptr<DisplayServer::WindowBase>
DisplayServer::_RemoveWindow(int32 id)
{
	std::shared_ptr<WindowBase> window;
	{
		std::lock_guard<std::mutex> guard(fWindowsLock);
		auto found = fWindows.find(id);
		if (found == fWindows.end())
			return nullptr;
		window = found->second;
		fWindows.erase(found);
	}
	// Waits for a delivery under way; once this returns, the sink gets no further event and its
	// owner may go. A sink must not get here for its own window from within DisplayEvent, since
	// that thread already holds sinkLock.
	std::lock_guard<std::mutex> sinkGuard(window->sinkLock);
	window->sink = nullptr;
	return window;
}

std::vector<std::shared_ptr<DisplayServer::WindowBase>>
DisplayServer::_AllWindows() const
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	std::vector<std::shared_ptr<WindowBase>> all;
	for (const auto& [id, window] : fWindows)
		all.push_back(window);
	return all;
}

void
DisplayServer::_SetShown(int32 id, bool shown)
{
	int32 opener = -1;
	{
		std::lock_guard<std::mutex> guard(fWindowsLock);
		auto found = fWindows.find(id);
		if (found == fWindows.end())
			return;
		WindowBase& window = *found->second;
		// Only the change from hidden to shown starts a new round: the pop-up gets the highest
		// order, and its earlier dismissal and activation are forgotten. Showing a visible window
		// again changes nothing.
		if (shown && !window.shown) {
			window.shownOrder = ++fShows;
			window.dismissed = false;
			window.hadActivation = false;
			if (window.popup)
				opener = window.parent;
		}
		window.shown = shown;
	}
	// The pop-up has the pointer from now on (see the top of the header).
	if (opener > 0)
		_Deliver(opener, new BMessage(kMsgMouseCancelled));
}

bool
DisplayServer::_BlockedByModal(int32 id) const
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	auto found = fWindows.find(id);
	if (found == fWindows.end())
		return false;
	const WindowBase& target = *found->second;
	// Modal windows and pop-ups are exempt, so two modal windows do not block each other and a
	// menu opened from a modal window keeps working.
	if (target.modal || target.popup)
		return false;
	for (const auto& [otherId, other] : fWindows) {
		if (otherId != id && other->modal && other->shown)
			return true;
	}
	return false;
}

// Takes ownership of the message in every case: it is deleted on failure and handed to the sink on
// success. The sink runs under its window's sinkLock but not under fWindowsLock, so it may call
// back into the window table; callers must not hold fWindowsLock.
bool
DisplayServer::_Deliver(int32 id, BMessage* message)
{
	std::unique_ptr<BMessage> owned(message);
	if (is_input_event(message->what) && _BlockedByModal(id))
		return false;
	std::shared_ptr<WindowBase> window = _FindWindow(id);
	if (!window)
		return false;
	std::lock_guard<std::mutex> sinkGuard(window->sinkLock);
	if (window->sink == nullptr)
		return false;
	window->sink->DisplayEvent(owned.release());
	return true;
}

bool
DisplayServer::_GrabHeld() const
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	for (const auto& [id, window] : fWindows) {
		if (window->popup && window->shown && !window->dismissed)
			return true;
	}
	return false;
}

// Lists the pop-ups that hold the grab, newest first, so that hit tests meet the topmost menu
// before those under it. A pop-up whose frame cannot be read is left out.
std::vector<DisplayServer::GrabPopUp>
DisplayServer::_GrabPopUps()
{
	std::vector<std::pair<uint64, std::shared_ptr<WindowBase>>> shown;
	{
		std::lock_guard<std::mutex> guard(fWindowsLock);
		for (const auto& [id, window] : fWindows) {
			if (window->popup && window->shown && !window->dismissed)
				shown.emplace_back(window->shownOrder, window);
		}
	}
	std::sort(shown.begin(), shown.end(),
		[](const auto& a, const auto& b) { return a.first > b.first; });
	// The frames are the backend's, read without the table's lock.
	std::vector<GrabPopUp> popUps;
	for (auto& [order, window] : shown) {
		DisplayRect frame;
		if (WindowFrame(window->id, &frame) == B_OK)
			popUps.push_back(GrabPopUp{std::move(window), frame});
	}
	return popUps;
}

status_t
DisplayServer::_DeliverAt(const GrabPopUp& to, float screenX, float screenY,
	BMessage* message)
{
	// The position becomes relative to the pop-up: screen x 150 over a frame starting at 100 gives
	// where_x 50.
	message->ReplaceFloat("where_x", 0, screenX - (float)to.frame.left);
	message->ReplaceFloat("where_y", 0, screenY - (float)to.frame.top);
	return _Deliver(to.window->id, message) ? B_OK : B_BAD_VALUE;
}

void
DisplayServer::_Dismiss(const std::vector<GrabPopUp>& popUps)
{
	for (const GrabPopUp& popUp : popUps) {
		{
			std::lock_guard<std::mutex> guard(fWindowsLock);
			// Tested and set under one lock, so a pop-up gets a single dismiss message per
			// showing, even if a press and a lost activation arrive together. The lock is released
			// before _Deliver, which takes it again.
			if (popUp.window->dismissed || !popUp.window->shown)
				continue;
			popUp.window->dismissed = true;
		}
		_Deliver(popUp.window->id, new BMessage(kMsgDismissPopUp));
	}
}

void
DisplayServer::_NoteActivation(int32 id, bool active)
{
	std::shared_ptr<WindowBase> window = _FindWindow(id);
	if (!window || !window->popup)
		return;
	bool lost;
	{
		std::lock_guard<std::mutex> guard(fWindowsLock);
		if (!window->shown || window->dismissed)
			return;
		if (active)
			window->hadActivation = true;
		// Losing an activation the pop-up never had means nothing; without this check a stray
		// deactivation just after showing would close the menu.
		lost = !active && window->hadActivation;
		// Handed on to a pop-up shown after it, the activation stays with
		// the menus.
		for (const auto& [otherId, other] : fWindows) {
			if (other->popup && other->shown && !other->dismissed
				&& other->shownOrder > window->shownOrder)
				lost = false;
		}
	}
	if (lost) {
		DisplayRect frame;
		// The result may be ignored because _Dismiss uses only the window, not the frame.
		WindowFrame(id, &frame);
		_Dismiss({GrabPopUp{window, frame}});
	}
}

// Routes one input message. While pop-ups are shown they take the pointer, and also the keys of
// the window they opened from; a press outside them closes them and is swallowed up to its
// release. B_OK means handled, which includes messages dropped on purpose.
status_t
DisplayServer::_DeliverInput(int32 id, BMessage* message)
{
	std::unique_ptr<BMessage> owned(message);
	const uint32 what = message->what;
	const bool key = what == B_KEY_DOWN || what == B_KEY_UP;
	const bool pointer = what == B_MOUSE_DOWN || what == B_MOUSE_UP
		|| what == B_MOUSE_MOVED || what == B_MOUSE_WHEEL_CHANGED;
	// Repeats checks that _Deliver makes as well, because _Deliver returns only false and the
	// caller needs to tell an unknown window (B_BAD_VALUE) from one blocked by a modal window
	// (B_NOT_ALLOWED).
	auto deliver = [this, &owned](int32 to) -> status_t {
		if (to == kRootWindow)
			return B_OK;
		if (!_FindWindow(to))
			return B_BAD_VALUE;
		if (is_input_event(owned->what) && _BlockedByModal(to))
			return B_NOT_ALLOWED;
		return _Deliver(to, owned.release()) ? B_OK : B_BAD_VALUE;
	};
	if ((!key && !pointer) || (id != kRootWindow && !_FindWindow(id)))
		return deliver(id);
	// A tooltip takes no input; the screen may still give it the pointer
	// that passes over it.
	if (auto window = id != kRootWindow ? _FindWindow(id) : nullptr;
		window && window->tooltip)
		return B_OK;

	std::vector<GrabPopUp> popUps = _GrabPopUps();
	if (key) {
		// The keys of the window a pop-up opened from are the pop-up's.
		for (const GrabPopUp& popUp : popUps) {
			if (popUp.window->parent == id && id != kRootWindow)
				return deliver(popUp.window->id);
		}
		return deliver(id);
	}

	// Where the pointer is on the screen.
	float screenX = message->GetFloat("where_x", 0);
	float screenY = message->GetFloat("where_y", 0);
	// Positions arrive relative to the window and are turned into screen coordinates, the only
	// ones comparable with the frames of the pop-ups. For the root window they already are.
	if (id != kRootWindow) {
		DisplayRect from;
		if (WindowFrame(id, &from) != B_OK)
			return B_BAD_VALUE;
		screenX += (float)from.left;
		screenY += (float)from.top;
	}
	const uint32 buttons = (uint32)message->GetInt32("buttons", 0);
	if (what != B_MOUSE_WHEEL_CHANGED) {
		std::lock_guard<std::mutex> guard(fWindowsLock);
		if (what == B_MOUSE_DOWN) {
			// A new press: decided afresh below.
			fSwallowingPress = false;
		} else if (fSwallowingPress) {
			// The event that reports no buttons ends the swallowing but is itself still dropped,
			// so the window below sees no release without its press.
			if (buttons == 0)
				fSwallowingPress = false;
			return B_OK;
		}
	}
	// The pointer leaving a window is that window's own news.
	if (popUps.empty() || message->GetBool("be:exited", false))
		return deliver(id);

	// floor rather than a plain cast, which rounds toward zero: -0.5 must become pixel -1, not 0,
	// on screens left of or above the origin.
	const int32 pixelX = (int32)std::floor(screenX);
	const int32 pixelY = (int32)std::floor(screenY);
	for (const GrabPopUp& popUp : popUps) {
		const DisplayRect& f = popUp.frame;
		if (pixelX >= f.left && pixelX < f.left + f.width && pixelY >= f.top
			&& pixelY < f.top + f.height)
			return _DeliverAt(popUp, screenX, screenY, owned.release());
	}
	if (what == B_MOUSE_DOWN) {
		{
			std::lock_guard<std::mutex> guard(fWindowsLock);
			fSwallowingPress = true;
		}
		// Called after the block above has released fWindowsLock, which _Dismiss locks itself.
		_Dismiss(popUps);
		return B_OK;
	}
	// A button held since before the pop-up showed: the press that opened
	// it, dragged on.
	if (what == B_MOUSE_UP || (what == B_MOUSE_MOVED && buttons != 0))
		return _DeliverAt(popUps.front(), screenX, screenY, owned.release());
	return deliver(id);
}

// Brings the kept copy up to date with a presented image and returns the area that was copied. The
// copy has no gaps between rows, while the source advances by stride bytes.
DisplayRect
DisplayServer::_CopyPresented(std::vector<uint32>& copy, int32& copyWidth,
	int32& copyHeight, const void* pixels, int32 width, int32 height,
	int32 stride, const DisplayRect& dirty)
{
	DisplayRect area = dirty.Intersect(DisplayRect{0, 0, width, height});
	// After a size change the old content no longer matches, so the whole image is taken over
	// whatever dirty says.
	if (copyWidth != width || copyHeight != height) {
		copyWidth = width;
		copyHeight = height;
		copy.assign((size_t)width * (size_t)height, 0);
		area = DisplayRect{0, 0, width, height};
	}
	const uint8* source = static_cast<const uint8*>(pixels);
	for (int32 y = area.top; y < area.top + area.height; y++) {
		memcpy(&copy[(size_t)y * (size_t)width + (size_t)area.left],
			source + (size_t)y * (size_t)stride + (size_t)area.left * 4,
			(size_t)area.width * 4);
	}
	return area;
}

}  // namespace bekit
