/*
 * Implements a display server whose windows live only in memory: callers present pixels into them,
 * inject input, and read back snapshots or PNG files. Window records come from the base class and
 * are looked up by id on each call. fLock guards the active window, the clipboard, the screens and
 * the windows' changeable contents, while the shown flag is read under fWindowsLock. Messages to
 * windows are sent after fLock has been released. Each present and each window removal signals
 * fPresented, which wakes threads waiting for a frame count.
 */
#include "OffscreenDisplay.h"

#include "InputBuilder.h"
#include "PngFile.h"

#include <AppDefs.h>
#include <Message.h>


#include <chrono>
#include <cstring>

namespace bekit {

// The frame is the geometry asked for, while width and height belong to the presented pixels. The
// two can differ: ResizeWindow changes the frame and leaves the pixels alone until the next
// Present.
struct OffscreenDisplay::Window : DisplayServer::WindowBase {
	WindowSpec spec;
	std::string title;
	DisplayRect frame;
	int32 width = 0;
	int32 height = 0;
	std::vector<uint32> pixels;
	int64 presents = 0;
	bool minimized = false;
};

namespace {

std::mutex gInstanceLock;
OffscreenDisplay* gInstance = nullptr;

}  // namespace

OffscreenDisplay::OffscreenDisplay()
{
	std::lock_guard<std::mutex> guard(gInstanceLock);
	// The display constructed last becomes the shared instance.
	gInstance = this;
}

OffscreenDisplay::~OffscreenDisplay()
{
	std::lock_guard<std::mutex> guard(gInstanceLock);
	// An older display that dies after a newer one was made must not clear the newer one's entry.
	if (gInstance == this)
		gInstance = nullptr;
}

OffscreenDisplay*
OffscreenDisplay::Instance()
{
	std::lock_guard<std::mutex> guard(gInstanceLock);
	return gInstance;
}

// The cast needs no check because CreateWindow adds only Window records. The shared pointer keeps
// a record alive for its holder even if the window is destroyed meanwhile.
std::shared_ptr<OffscreenDisplay::Window>
OffscreenDisplay::_Get(int32 id) const
{
	return std::static_pointer_cast<Window>(_FindWindow(id));
}

status_t
OffscreenDisplay::CreateWindow(const WindowSpec& spec, EventSink* sink,
	int32* id)
{
	if (id == nullptr || spec.frame.width <= 0 || spec.frame.height <= 0)
		return B_BAD_VALUE;
	// Memory has no system tray.
	if (spec.trayIcon)
		return B_UNSUPPORTED;
	auto window = std::make_shared<Window>();
	window->spec = spec;
	window->title = spec.title;
	window->frame = spec.frame;
	window->modal = spec.modal;
	// A spec that asks for both popup and tooltip is recorded as a tooltip only.
	window->popup = spec.popup && !spec.tooltip;
	window->tooltip = spec.tooltip;
	window->parent = spec.parent;
	window->sink = sink;
	*id = _AddWindow(window);
	return B_OK;
}

status_t
OffscreenDisplay::DestroyWindow(int32 id)
{
	if (!_RemoveWindow(id))
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	if (fActive == id)
		fActive = -1;
	// Threads in WaitForPresents must wake here, or they would sleep on until their timeout for a
	// window that is gone.
	fPresented.notify_all();
	return B_OK;
}

// Swaps the active id under the lock, then tells both windows without it. Going from window 3 to
// window 5 sends "inactive" to 3 first and "active" to 5 second. Activating the window that is
// already active sends nothing.
void
OffscreenDisplay::_Activate(int32 id)
{
	int32 previous;
	{
		std::lock_guard<std::mutex> guard(fLock);
		previous = fActive;
		if (previous == id)
			return;
		fActive = id;
	}
	// With no window active the id is -1, so there is nobody to tell.
	if (previous > 0) {
		_NoteActivation(previous, false);
		_Deliver(previous, InputBuilder::Activated(false));
	}
	_NoteActivation(id, true);
	_Deliver(id, InputBuilder::Activated(true));
}

status_t
OffscreenDisplay::ShowWindow(int32 id)
{
	if (!_Get(id))
		return B_BAD_VALUE;
	_SetShown(id, true);
	// A tooltip activates nothing: the window under it keeps the keyboard.
	if (!_Get(id)->tooltip)
		_Activate(id);
	return B_OK;
}

status_t
OffscreenDisplay::HideWindow(int32 id)
{
	if (!_Get(id))
		return B_BAD_VALUE;
	_SetShown(id, false);
	bool wasActive;
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Tested and cleared in one locked step, so an activation of another window in between
		// can't be lost.
		wasActive = fActive == id;
		if (wasActive)
			fActive = -1;
	}
	if (wasActive)
		_Deliver(id, InputBuilder::Activated(false));
	return B_OK;
}

status_t
OffscreenDisplay::ActivateWindow(int32 id)
{
	if (!_Get(id))
		return B_BAD_VALUE;
	_Activate(id);
	return B_OK;
}

// Minimizing the active window sends the deactivation first and the minimize message after it.
// Restoring sends the minimize message with false and then activates the window. The minimize
// message goes out only when the state really changes.
status_t
OffscreenDisplay::MinimizeWindow(int32 id, bool minimize)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	bool changed, wasActive = false;
	{
		std::lock_guard<std::mutex> guard(fLock);
		changed = window->minimized != minimize;
		window->minimized = minimize;
		if (minimize && fActive == id) {
			fActive = -1;
			wasActive = true;
		}
	}
	if (wasActive) {
		_NoteActivation(id, false);
		_Deliver(id, InputBuilder::Activated(false));
	}
	if (changed) {
		BMessage* told = new BMessage(kMsgDisplayMinimized);
		told->AddBool("minimize", minimize);
		_Deliver(id, told);
		if (!minimize)
			_Activate(id);
	}
	return B_OK;
}

// Only records the position; the window gets no moved message from here.
status_t
OffscreenDisplay::MoveWindow(int32 id, int32 left, int32 top)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	window->frame.left = left;
	window->frame.top = top;
	return B_OK;
}

status_t
OffscreenDisplay::ResizeWindow(int32 id, int32 width, int32 height)
{
	auto window = _Get(id);
	if (!window || width <= 0 || height <= 0)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	window->frame.width = width;
	window->frame.height = height;
	return B_OK;
}

status_t
OffscreenDisplay::SetTitle(int32 id, const char* title)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	window->title = title != nullptr ? title : "";
	return B_OK;
}

status_t
OffscreenDisplay::SetWindowFlags(int32 id, uint32 flags)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	window->spec.flags = flags;
	return B_OK;
}

// The stride is in bytes at four bytes per pixel, so a width of 100 needs a stride of at least
// 400. Larger strides are allowed for padded rows.
status_t
OffscreenDisplay::Present(int32 id, const void* pixels, int32 width,
	int32 height, int32 stride, const DisplayRect& dirty)
{
	auto window = _Get(id);
	if (!window || pixels == nullptr || width <= 0 || height <= 0
		|| stride < width * 4)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	_CopyPresented(window->pixels, window->width, window->height, pixels,
		width, height, stride, dirty);
	// Counted under the same lock that the waiters' condition is checked with, so a waiter that
	// sees the new count also finds the new pixels.
	window->presents++;
	fPresented.notify_all();
	return B_OK;
}

status_t
OffscreenDisplay::WindowFrame(int32 id, DisplayRect* frame)
{
	auto window = _Get(id);
	if (!window || frame == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	*frame = window->frame;
	return B_OK;
}

void
OffscreenDisplay::SetScreens(std::vector<DisplayRect> screens)
{
	std::lock_guard<std::mutex> guard(fLock);
	fScreens = std::move(screens);
}

status_t
OffscreenDisplay::ScreenFrames(std::vector<DisplayRect>* screens)
{
	if (screens == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	*screens = fScreens;
	return B_OK;
}

status_t
OffscreenDisplay::SetClipboardText(const char* text)
{
	std::lock_guard<std::mutex> guard(fLock);
	fClipboard = text != nullptr ? text : "";
	return B_OK;
}

status_t
OffscreenDisplay::GetClipboardText(std::string* text)
{
	if (text == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fLock);
	*text = fClipboard;
	return B_OK;
}

std::vector<int32>
OffscreenDisplay::WindowIds() const
{
	std::vector<int32> ids;
	for (const auto& window : _AllWindows())
		ids.push_back(window->id);
	return ids;
}

status_t
OffscreenDisplay::Snapshot(int32 id, WindowSnapshot* snapshot) const
{
	auto window = _Get(id);
	if (!window || snapshot == nullptr)
		return B_BAD_VALUE;
	// The shown flag has its own lock. It is read in a separate scope so that the two locks are
	// not held together here.
	bool shown;
	{
		std::lock_guard<std::mutex> guard(fWindowsLock);
		shown = window->shown;
	}
	std::lock_guard<std::mutex> guard(fLock);
	snapshot->id = id;
	snapshot->title = window->title;
	snapshot->frame = window->frame;
	snapshot->spec = window->spec;
	snapshot->shown = shown;
	snapshot->active = fActive == id;
	snapshot->minimized = window->minimized;
	snapshot->width = window->width;
	snapshot->height = window->height;
	snapshot->pixels = window->pixels;
	snapshot->presents = window->presents;
	return B_OK;
}

// Takes over the message: on a refusal here it is deleted, so the caller must not touch it after
// the call. The root window is refused, since presses there go through InjectOnRoot.
status_t
OffscreenDisplay::Inject(int32 id, BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	if (id == kRootWindow || !_Get(id)) {
		delete message;
		return B_BAD_VALUE;
	}
	if (is_input_event(message->what) && message->what != B_QUIT_REQUESTED)
		return _DeliverInput(id, message);
	// Only a quit request can still count as input at this point. It skips the input path but must
	// not get past a modal window.
	if (is_input_event(message->what) && _BlockedByModal(id)) {
		delete message;
		return B_NOT_ALLOWED;
	}
	return _Deliver(id, message) ? B_OK : B_BAD_VALUE;
}

status_t
OffscreenDisplay::InjectOnRoot(BMessage* press)
{
	if (press == nullptr)
		return B_BAD_VALUE;
	if (press->what != B_MOUSE_DOWN) {
		delete press;
		return B_BAD_VALUE;
	}
	return _DeliverInput(kRootWindow, press);
}

// The count is the total since the window was created, not a number of further frames. After three
// presents, waiting for 3 returns at once and waiting for 4 blocks. The timeout is relative, in
// microseconds.
status_t
OffscreenDisplay::WaitForPresents(int32 id, int64 count, bigtime_t timeout) const
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	std::unique_lock<std::mutex> guard(fLock);
	bool reached = fPresented.wait_for(guard, std::chrono::microseconds(timeout),
		[&] { return window->presents >= count || !_FindWindow(id); });
	// The wait also ends when the window is destroyed, so that case has to be told apart from a
	// reached count.
	if (!_FindWindow(id))
		return B_BAD_VALUE;
	return reached ? B_OK : B_TIMED_OUT;
}

status_t
OffscreenDisplay::WritePng(int32 id, const char* path) const
{
	WindowSnapshot snapshot;
	status_t status = Snapshot(id, &snapshot);
	if (status != B_OK)
		return status;
	// A window that has never been presented has no pixels and gives an error instead of an empty
	// image.
	if (snapshot.pixels.empty() || path == nullptr)
		return B_BAD_VALUE;
	return WritePngFile(snapshot.pixels.data(), snapshot.width, snapshot.height,
		snapshot.width * 4, path);
}

int32
OffscreenDisplay::ActiveWindow() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fActive;
}

}  // namespace bekit
