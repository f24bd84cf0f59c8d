// The tray icons of the StatusNotifierItem protocol (StatusNotifierDisplay.h
// says what they are and which thread does what).
//
// In this file, in order, each part under its "#pragma mark" line: the
// names on the bus, the records of an icon and of the bus service, the
// object's table of methods and properties; the bus thread (its queued
// commands and its loop, opening, announcing and closing an icon, the
// watcher's answers, clicks and the wheel, the properties read by the
// tray: title, status, pixmaps, tooltip); the display (the operations a
// window calls, of which an icon uses few).
#include "StatusNotifierDisplay.h"

#include "InputBuilder.h"
#include "InputCodes.h"
#include "ScreenDpi.h"

#include <AppDefs.h>
#include <Message.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace bekit {

namespace {

// This is both the watcher's bus name and the interface of its registration method, so Open passes
// it twice in the same call.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
// Every call to the bus or the watcher is answered within this, or fails.
constexpr uint64_t kCallTimeout = 1000000;  // microseconds
// How long CreateWindow waits for the registration's answer (the call
// itself times out before).
constexpr auto kRegistrationWait = std::chrono::milliseconds(1500);

}  // namespace

// #pragma mark - names and records

struct StatusNotifierDisplay::Item : DisplayServer::WindowBase {
	// The sd-bus callbacks are static and get only the Item, so they reach the display, and
	// through it the Service, by this pointer.
	StatusNotifierDisplay* display = nullptr;

	// Guards everything below but the bus thread's part.
	std::mutex lock;
	// Notified when `state` leaves kRegistering, by an answer, a failure or DestroyWindow;
	// CreateWindow sleeps on it.
	std::condition_variable stateChanged;
	// An icon goes from kRegistering to kRegistered or kFailed, and from kRegistered to kGone.
	// Registered and Gone check the current state first, so a late answer cannot revive an icon
	// that was given up.
	enum State { kRegistering, kRegistered, kFailed, kGone };
	State state = kRegistering;
	// Why the registration failed, for CreateWindow to return. DestroyWindow marks an icon failed
	// without setting it, and CreateWindow then falls back to B_ERROR.
	status_t failure = B_OK;
	std::string title;
	// The size is the backend's own. The position is a record, filled in from clicks and
	// MoveWindow, since the tray does the placing.
	DisplayRect frame;
	// The last frame presented (premultiplied ARGB32, native order).
	std::vector<uint32> pixels;
	// The size of `pixels`, which is not that of `frame`: it is 0 by 0 until something is
	// presented, and the tray is sent these numbers along with the bytes.
	int32 width = 0;
	int32 height = 0;
	bool active = false;
	// Changes the bus thread has yet to announce.
	bool iconChanged = false;
	// The window calls set these flags under the lock and Announce clears them, so several changes
	// between two passes of the loop become one signal.
	bool statusChanged = false;
	bool titleChanged = false;

	// The bus name, set once before the registration is asked for.
	std::string service;

	// Bus thread only.
	sd_bus* bus = nullptr;
	// The slots hold the exported object, the match on the watcher's name and the pending call.
	// Each was given a raw pointer to this Item, so Close must release them before the Item can be
	// freed.
	sd_bus_slot* object = nullptr;
	sd_bus_slot* watch = nullptr;
	sd_bus_slot* registration = nullptr;
};

// Keeps the bus work on one thread, because an sd-bus connection must not be used from several
// threads at once. Callers hand over closures through Queue; the loop runs them, serves the icons'
// connections and sends their signals. Results travel back through the Item's locked state and
// through _Deliver.
struct StatusNotifierDisplay::Service {
	explicit Service(StatusNotifierDisplay* display);

	// Runs `command` on the bus thread (starting it the first time).
	void Queue(std::function<void()> command);

	// Bus thread.
	void Run();
	void RunCommands();
	status_t Open(const std::shared_ptr<Item>& item);
	void Close(const std::shared_ptr<Item>& item);
	void Announce(Item& item);
	void Gone(Item& item);

	// sd-bus callbacks; userdata is the Item.
	static int Registered(sd_bus_message* reply, void* userdata,
		sd_bus_error* error);
	static int OwnerChanged(sd_bus_message* message, void* userdata,
		sd_bus_error* error);
	static int Click(sd_bus_message* call, void* userdata, sd_bus_error* error);
	static int Scroll(sd_bus_message* call, void* userdata, sd_bus_error* error);
	static int GetText(sd_bus* bus, const char* path, const char* interface,
		const char* property, sd_bus_message* reply, void* userdata,
		sd_bus_error* error);
	static int GetPixmap(sd_bus* bus, const char* path, const char* interface,
		const char* property, sd_bus_message* reply, void* userdata,
		sd_bus_error* error);
	static int GetNoPixmap(sd_bus* bus, const char* path, const char* interface,
		const char* property, sd_bus_message* reply, void* userdata,
		sd_bus_error* error);
	static int GetToolTip(sd_bus* bus, const char* path, const char* interface,
		const char* property, sd_bus_message* reply, void* userdata,
		sd_bus_error* error);
	static int GetInt(sd_bus* bus, const char* path, const char* interface,
		const char* property, sd_bus_message* reply, void* userdata,
		sd_bus_error* error);
	static int GetBool(sd_bus* bus, const char* path, const char* interface,
		const char* property, sd_bus_message* reply, void* userdata,
		sd_bus_error* error);

	StatusNotifierDisplay* display;
	// An eventfd that breaks the loop's poll. It stays negative if it could not be created, and
	// CreateWindow then refuses.
	int wake = -1;
	std::mutex queueLock;
	std::deque<std::function<void()>> queue;
	bool started = false;  // guarded by queueLock
	// Counted up on the bus thread, in Open, so that two icons of one process get different bus
	// names.
	int32 nextService = 1;
	// Bus thread only.
	std::vector<std::shared_ptr<Item>> items;
};

namespace {

// The offsets are 0, so a getter receives the Item itself as its userdata. One getter serves all
// the string properties and tells them apart by name, so a string property added here needs its
// case in GetText or reads as empty. The flags are 0 too: sd-bus announces no change by itself,
// and Announce sends the New... signals instead.
const sd_bus_vtable kItemVTable[] = {
	SD_BUS_VTABLE_START(0),
	SD_BUS_PROPERTY("Category", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("Id", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("Title", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("Status", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("IconName", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("OverlayIconName", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("AttentionIconName", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("AttentionMovieName", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("IconThemePath", "s", StatusNotifierDisplay::Service::GetText, 0, 0),
	SD_BUS_PROPERTY("WindowId", "i", StatusNotifierDisplay::Service::GetInt, 0, 0),
	SD_BUS_PROPERTY("ItemIsMenu", "b", StatusNotifierDisplay::Service::GetBool, 0, 0),
	SD_BUS_PROPERTY("IconPixmap", "a(iiay)", StatusNotifierDisplay::Service::GetPixmap, 0, 0),
	SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", StatusNotifierDisplay::Service::GetNoPixmap, 0, 0),
	SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", StatusNotifierDisplay::Service::GetNoPixmap, 0, 0),
	SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", StatusNotifierDisplay::Service::GetToolTip, 0, 0),
	SD_BUS_METHOD("Activate", "ii", "", StatusNotifierDisplay::Service::Click, 0),
	SD_BUS_METHOD("SecondaryActivate", "ii", "", StatusNotifierDisplay::Service::Click, 0),
	SD_BUS_METHOD("ContextMenu", "ii", "", StatusNotifierDisplay::Service::Click, 0),
	SD_BUS_METHOD("Scroll", "is", "", StatusNotifierDisplay::Service::Scroll, 0),
	SD_BUS_SIGNAL("NewTitle", "", 0),
	SD_BUS_SIGNAL("NewIcon", "", 0),
	SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
	SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
	SD_BUS_SIGNAL("NewToolTip", "", 0),
	SD_BUS_SIGNAL("NewStatus", "s", 0),
	SD_BUS_VTABLE_END
};

// Written once, in Get, before the display exists, and only read after that, so it needs no lock.
int32 gIconSize = 0;

}  // namespace

// Scales 22 pixels by the resolution and keeps the result within 16 to 64. Twice the base
// resolution gives 44; three times gives 66, cut to 64; half gives 11, raised to 16.
int32
status_notifier_icon_size(double dpi)
{
	// Written as a negation so that NaN, which fails every comparison, also falls back to the base
	// resolution.
	if (!(dpi > 0))
		dpi = kBaseDpi;
	return std::clamp((int32)std::lround(22.0 * dpi / kBaseDpi), (int32)16,
		(int32)64);
}

// #pragma mark - the bus thread

StatusNotifierDisplay::Service::Service(StatusNotifierDisplay* display)
	:
	display(display),
	wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

// May be called from any thread. Whether the thread has started is checked under the queue's lock,
// so two first callers cannot start two loops.
void
StatusNotifierDisplay::Service::Queue(std::function<void()> command)
{
	{
		std::lock_guard<std::mutex> guard(queueLock);
		queue.push_back(std::move(command));
		if (!started) {
			started = true;
			// Runs for the rest of the process, blocked in poll while idle.
			std::thread([this] { Run(); }).detach();
		}
	}
	// Written after the command is in the queue, so a woken loop finds it. The eventfd adds up
	// what is written, so several calls may cause one wake-up, which runs all the commands
	// waiting.
	uint64_t one = 1;
	ssize_t written = write(wake, &one, sizeof(one));
	(void)written;
}

void
StatusNotifierDisplay::Service::RunCommands()
{
	for (;;) {
		std::function<void()> command;
		{
			std::lock_guard<std::mutex> guard(queueLock);
			if (queue.empty())
				return;
			// The command is moved out and run with the lock released. A command may therefore
			// queue another one, and callers of Queue do not wait while Open blocks on the bus.
			command = std::move(queue.front());
			queue.pop_front();
		}
		command();
	}
}

// One pass empties the wake-up counter, runs the queued commands, serves the open connections and
// then sleeps in poll until a descriptor or a deadline wakes it.
void
StatusNotifierDisplay::Service::Run()
{
	std::vector<pollfd> fds;
	for (;;) {
		uint64_t count;
		// Emptied before the commands run, not after: a command queued in between leaves the
		// counter set, so poll returns at once instead of sleeping on it.
		while (read(wake, &count, sizeof(count)) > 0) {
		}
		RunCommands();

		// Everything each connection has read is handled, every change
		// announced; a connection that broke takes its icon with it.
		uint64_t now = (uint64_t)std::chrono::duration_cast<
			std::chrono::microseconds>(std::chrono::steady_clock::now()
				.time_since_epoch()).count();
		// Negative lets poll sleep without limit; a connection with a pending deadline lowers it
		// below, and the nearest deadline wins.
		int timeout = -1;
		fds.assign(1, pollfd{wake, POLLIN, 0});
		// Closing a broken connection changes `items`.
		std::vector<std::shared_ptr<Item>> current = items;
		for (const std::shared_ptr<Item>& item : current) {
			if (item->bus == nullptr)
				continue;
			int processed;
			// Repeated until nothing is left, because messages sd-bus has already read into its
			// own buffer would not make the descriptor readable again, and poll would sleep on
			// them.
			while ((processed = sd_bus_process(item->bus, nullptr)) > 0) {
			}
			// Gone comes before Close so that a waiting CreateWindow or the window's sink hears of
			// the loss. `item` refers into the copy, which keeps the Item alive when Close drops
			// it from `items`.
			if (processed < 0 || item->bus == nullptr) {
				Gone(*item);
				Close(item);
				continue;
			}
			// Announced after the incoming messages, as one of them may be the answer that
			// registers the icon, and before the flush, which sends the signals out in the same
			// pass.
			Announce(*item);
			sd_bus_flush(item->bus);
			int events = sd_bus_get_events(item->bus);
			fds.push_back(pollfd{sd_bus_get_fd(item->bus),
				(short)(events > 0 ? events : POLLIN), 0});
			uint64_t until;
			// The deadline is an absolute time in microseconds on the monotonic clock, like `now`.
			// It is rounded up to milliseconds: 1500 microseconds left become 2 ms. Rounding down
			// would wake the loop before the deadline and make it spin. The wait is cut at a
			// minute, which also keeps it within an int.
			if (sd_bus_get_timeout(item->bus, &until) >= 0
				&& until != UINT64_MAX) {
				int wait = until <= now ? 0 : (int)std::min<uint64_t>(
					(until - now + 999) / 1000, 60000);
				timeout = timeout < 0 ? wait : std::min(timeout, wait);
			}
		}
		// A signal that interrupts poll just starts another pass; the descriptors are collected
		// anew each time.
		if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
			return;
	}
}

// Runs on the bus thread. B_OK means that the registration was asked for, not that it was granted:
// Registered settles that later. After any other result the connection may be half set up, and the
// caller must pass the item to Close.
status_t
StatusNotifierDisplay::Service::Open(const std::shared_ptr<Item>& item)
{
	sd_bus* bus = nullptr;
	// Opens a new connection for this icon instead of sharing one, so that closing it withdraws
	// this icon alone.
	if (sd_bus_open_user(&bus) < 0)
		return B_NAME_NOT_FOUND;
	sd_bus_set_method_call_timeout(bus, kCallTimeout);
	item->bus = bus;

	// Watched first, so that a watcher leaving after the look below is
	// heard of.
	char match[256];
	snprintf(match, sizeof(match), "type='signal',sender='org.freedesktop.DBus',"
		"path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
		"member='NameOwnerChanged',arg0='%s'", kWatcherName);
	if (sd_bus_add_match(bus, &item->watch, match, OwnerChanged, item.get()) < 0)
		return B_NAME_NOT_FOUND;
	sd_bus_error error = SD_BUS_ERROR_NULL;
	sd_bus_message* reply = nullptr;
	int hasOwner = 0;
	// Puts the question to the bus itself, which knows at once whether a watcher is there. The
	// call blocks the bus thread, and with it the other icons, for up to kCallTimeout.
	int r = sd_bus_call_method(bus, "org.freedesktop.DBus",
		"/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
		&error, &reply, "s", kWatcherName);
	if (r >= 0)
		r = sd_bus_message_read(reply, "b", &hasOwner);
	// Both accept what was never filled in, so they run whether the call succeeded or not.
	sd_bus_message_unref(reply);
	sd_bus_error_free(&error);
	if (r < 0 || !hasOwner)
		return B_NAME_NOT_FOUND;

	// In process 1234 the first icon is called org.kde.StatusNotifierItem-1234-1 and the second
	// ends in -2.
	std::string service = "org.kde.StatusNotifierItem-"
		+ std::to_string(getpid()) + "-" + std::to_string(nextService++);
	{
		std::lock_guard<std::mutex> guard(item->lock);
		item->service = service;
	}
	// The name and the object must be in place before the watcher is told of them, since it may
	// look the icon up right away. With flags 0 the request fails if another connection owns the
	// name; it does not queue for it.
	if (sd_bus_request_name(bus, service.c_str(), 0) < 0
		|| sd_bus_add_object_vtable(bus, &item->object, kItemPath,
			kItemInterface, kItemVTable, item.get()) < 0)
		return B_ERROR;
	// Answered on this thread while it goes on serving the icon (the
	// watcher may read it before it answers).
	if (sd_bus_call_method_async(bus, &item->registration, kWatcherName,
			kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
			Registered, item.get(), "s", service.c_str()) < 0)
		return B_ERROR;
	// From here the loop serves the connection, and this reference keeps the Item alive for the
	// raw pointers held by its slots.
	items.push_back(item);
	return B_OK;
}

// Takes an item in any condition: half opened, open, or closed before. Unreferencing a null slot
// does nothing, so the Close that DestroyWindow queues is harmless after the loop has closed a
// broken connection.
void
StatusNotifierDisplay::Service::Close(const std::shared_ptr<Item>& item)
{
	// The slots go first, so that no callback can run for this item while its connection is
	// flushed and closed. The null each call returns marks it as released.
	item->registration = sd_bus_slot_unref(item->registration);
	item->object = sd_bus_slot_unref(item->object);
	item->watch = sd_bus_slot_unref(item->watch);
	if (item->bus != nullptr)
		item->bus = sd_bus_flush_close_unref(item->bus);
	// Kept in `items` by the loop over it; dropped once closed.
	std::erase_if(items, [](const std::shared_ptr<Item>& each) {
		return each->bus == nullptr;
	});
}

// Most of these signals carry no value: they tell the tray to read the property again, and the
// getters then answer with the current state. NewStatus alone brings its new value along.
void
StatusNotifierDisplay::Service::Announce(Item& item)
{
	bool icon, status, title, active;
	{
		std::lock_guard<std::mutex> guard(item.lock);
		// The flags stay set while the icon is still registering, so what was shown or drawn early
		// is announced once the watcher has accepted it.
		if (item.state != Item::kRegistered)
			return;
		// Taken and cleared in one locked step, before the signals are sent. A change made after
		// this sets its flag again, and its wake-up brings another pass.
		icon = std::exchange(item.iconChanged, false);
		status = std::exchange(item.statusChanged, false);
		title = std::exchange(item.titleChanged, false);
		active = item.active;
	}
	if (icon)
		sd_bus_emit_signal(item.bus, kItemPath, kItemInterface, "NewIcon", "");
	if (status) {
		sd_bus_emit_signal(item.bus, kItemPath, kItemInterface, "NewStatus",
			"s", active ? "Active" : "Passive");
	}
	if (title) {
		// The title is also the text of the tooltip, so both properties have changed.
		sd_bus_emit_signal(item.bus, kItemPath, kItemInterface, "NewTitle", "");
		sd_bus_emit_signal(item.bus, kItemPath, kItemInterface, "NewToolTip", "");
	}
}

// Handles the loss of the watcher or the connection. A registered icon becomes kGone and its
// window is sent a message. One still registering becomes kFailed and gets no message, because
// CreateWindow is waiting and returns the error itself.
void
StatusNotifierDisplay::Service::Gone(Item& item)
{
	bool wasRegistered;
	{
		std::lock_guard<std::mutex> guard(item.lock);
		// Both the watcher's leaving and a broken connection can lead here; the second call stops
		// at this check, so the window hears of it once.
		if (item.state == Item::kGone || item.state == Item::kFailed)
			return;
		wasRegistered = item.state == Item::kRegistered;
		item.state = wasRegistered ? Item::kGone : Item::kFailed;
		item.failure = B_NAME_NOT_FOUND;
		item.stateChanged.notify_all();
	}
	if (wasRegistered)
		display->_Deliver(item.id, new BMessage(kMsgTrayGone));
}

int
StatusNotifierDisplay::Service::Registered(sd_bus_message* reply,
	void* userdata, sd_bus_error*)
{
	Item& item = *static_cast<Item*>(userdata);
	// The call is over, so its slot is dropped now and Close finds null.
	item.registration = sd_bus_slot_unref(item.registration);
	bool failed = sd_bus_message_is_method_error(reply, nullptr);
	std::lock_guard<std::mutex> guard(item.lock);
	// Gone or DestroyWindow settled the matter first; changing the state now would bring back an
	// icon already given up.
	if (item.state != Item::kRegistering)
		return 0;
	if (failed) {
		// The bus error for a missing reply becomes B_TIMED_OUT, any other refusal B_ERROR.
		const sd_bus_error* error = sd_bus_message_get_error(reply);
		item.failure = error != nullptr && error->name != nullptr
				&& strcmp(error->name, SD_BUS_ERROR_NO_REPLY) == 0
			? B_TIMED_OUT : B_ERROR;
		item.state = Item::kFailed;
	} else {
		item.state = Item::kRegistered;
	}
	item.stateChanged.notify_all();
	return 0;
}

// The signal gives the name, its old owner and its new one. From ":1.5" to none, or from ":1.5" to
// ":1.9", loses the icon; from none to ":1.9" is a watcher that has just appeared, and is ignored.
int
StatusNotifierDisplay::Service::OwnerChanged(sd_bus_message* message,
	void* userdata, sd_bus_error*)
{
	Item& item = *static_cast<Item*>(userdata);
	const char* name = nullptr;
	const char* oldOwner = nullptr;
	const char* newOwner = nullptr;
	if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0
		|| name == nullptr || strcmp(name, kWatcherName) != 0)
		return 0;
	// The watcher that knew the icon left (or was replaced): a new one
	// knows nothing of it.
	if (oldOwner != nullptr && oldOwner[0] != '\0')
		item.display->fService->Gone(item);
	return 0;
}

// Activate, SecondaryActivate and ContextMenu all end here and differ only in the button they
// stand for. The tray reports a finished click, so the window is sent a press and a release
// together, preceded by a move if the icon turned out to be elsewhere.
int
StatusNotifierDisplay::Service::Click(sd_bus_message* call, void* userdata,
	sd_bus_error*)
{
	Item& item = *static_cast<Item*>(userdata);
	int32_t x = 0, y = 0;
	int r = sd_bus_message_read(call, "ii", &x, &y);
	// A negative result makes sd-bus answer the caller with an error.
	if (r < 0)
		return r;
	const char* member = sd_bus_message_get_member(call);
	uint32 button = input::kPrimaryButton;
	if (strcmp(member, "ContextMenu") == 0)
		button = input::kSecondaryButton;
	else if (strcmp(member, "SecondaryActivate") == 0)
		button = input::kTertiaryButton;

	int32 width, height;
	bool moved = false;
	DisplayRect frame;
	{
		std::lock_guard<std::mutex> guard(item.lock);
		width = item.frame.width;
		height = item.frame.height;
		// Panels that know no place send (0, 0): the frame stays.
		if (x != 0 || y != 0) {
			frame = item.frame;
			// The click's screen position is taken as the icon's centre. With an icon of 22, a
			// click at (500, 20) puts the frame at (489, 9).
			frame.left = x - width / 2;
			frame.top = y - height / 2;
			moved = frame.left != item.frame.left || frame.top != item.frame.top;
			item.frame = frame;
		}
	}
	StatusNotifierDisplay* display = item.display;
	// Sent before the press, so that the window knows its place when it turns the click into
	// screen coordinates. Another click on the same spot sends no move.
	if (moved)
		display->_Deliver(item.id, InputBuilder::Moved(frame.left, frame.top));
	// In the window's own coordinates. For the example above this is (11, 11), which added to
	// (489, 9) gives the clicked point again.
	float cx = (float)(width / 2), cy = (float)(height / 2);
	display->_Deliver(item.id, InputBuilder::MouseDown(cx, cy, button, 0, 1));
	display->_Deliver(item.id, InputBuilder::MouseUp(cx, cy, 0, 0));
	return sd_bus_reply_method_return(call, "");
}

int
StatusNotifierDisplay::Service::Scroll(sd_bus_message* call, void* userdata,
	sd_bus_error*)
{
	Item& item = *static_cast<Item*>(userdata);
	int32_t delta = 0;
	const char* orientation = nullptr;
	int r = sd_bus_message_read(call, "is", &delta, &orientation);
	if (r < 0)
		return r;
	// 120 to a notch, positive away from the user (up, or to the right
	// for a horizontal wheel); the kit's wheel counts down and right.
	bool horizontal = orientation != nullptr
		&& strcasecmp(orientation, "horizontal") == 0;
	// Fractions survive: 60 is half a notch. A vertical -240 is -2 notches and is handed on as +2,
	// which is down; a horizontal 120 is handed on as +1, to the right.
	float notches = (float)delta / 120.0f;
	int32 width, height;
	{
		std::lock_guard<std::mutex> guard(item.lock);
		width = item.frame.width;
		height = item.frame.height;
	}
	item.display->_Deliver(item.id, InputBuilder::Wheel((float)(width / 2),
		(float)(height / 2), horizontal ? notches : 0.0f,
		horizontal ? 0.0f : -notches, 0));
	return sd_bus_reply_method_return(call, "");
}

// The value is built under the lock and appended after it. The icon-name properties have no case
// here and read as empty, as the picture is sent by GetPixmap.
int
StatusNotifierDisplay::Service::GetText(sd_bus*, const char*, const char*,
	const char* property, sd_bus_message* reply, void* userdata,
	sd_bus_error*)
{
	Item& item = *static_cast<Item*>(userdata);
	std::string value;
	{
		std::lock_guard<std::mutex> guard(item.lock);
		if (strcmp(property, "Category") == 0)
			value = "ApplicationStatus";
		else if (strcmp(property, "Id") == 0 || strcmp(property, "Title") == 0)
			value = item.title;
		else if (strcmp(property, "Status") == 0)
			value = item.active ? "Active" : "Passive";
	}
	return sd_bus_message_append(reply, "s", value.c_str());
}

int
StatusNotifierDisplay::Service::GetInt(sd_bus*, const char*, const char*,
	const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
	// Used for WindowId: the icon has no window whose number it could give.
	return sd_bus_message_append(reply, "i", (int32_t)0);
}

int
StatusNotifierDisplay::Service::GetBool(sd_bus*, const char*, const char*,
	const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
	// Not a menu: a click is the application's to answer.
	return sd_bus_message_append(reply, "b", 0);
}

int
StatusNotifierDisplay::Service::GetNoPixmap(sd_bus*, const char*,
	const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
	// An empty array still has to be opened and closed, or the reply would not match the type
	// declared in the table.
	int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
	return r < 0 ? r : sd_bus_message_close_container(reply);
}

// Converts the last frame to bytes under the lock and builds the reply from that copy, so a
// Present on another thread cannot change the picture halfway. Before the first Present the array
// is sent empty.
int
StatusNotifierDisplay::Service::GetPixmap(sd_bus*, const char*, const char*,
	const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
{
	Item& item = *static_cast<Item*>(userdata);
	std::vector<uint8_t> bytes;
	int32 width, height;
	{
		std::lock_guard<std::mutex> guard(item.lock);
		width = item.width;
		height = item.height;
		// ARGB32 in network order, not premultiplied.
		bytes.reserve(item.pixels.size() * 4);
		for (uint32 pixel : item.pixels) {
			uint32 alpha = pixel >> 24;
			// Divides the alpha back out, rounding to nearest: a channel of 64 at alpha 128 gives
			// (64 * 255 + 64) / 128 = 128. Alpha 0 is caught first to avoid dividing by zero, and
			// a channel larger than its alpha is held at 255.
			auto straight = [alpha](uint32 channel) -> uint8_t {
				if (alpha == 0)
					return 0;
				return (uint8_t)std::min<uint32>(255,
					(channel * 255 + alpha / 2) / alpha);
			};
			// Pushed from the highest byte down, which yields network order whatever the byte
			// order of the machine.
			bytes.push_back((uint8_t)alpha);
			bytes.push_back(straight((pixel >> 16) & 0xff));
			bytes.push_back(straight((pixel >> 8) & 0xff));
			bytes.push_back(straight(pixel & 0xff));
		}
	}
	int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
	if (r >= 0 && !bytes.empty()) {
		// The array gets one picture, as its width, height and bytes. After a failed step the
		// remaining ones are skipped and its error is returned.
		r = sd_bus_message_open_container(reply, 'r', "iiay");
		if (r >= 0)
			r = sd_bus_message_append(reply, "ii", (int32_t)width, (int32_t)height);
		if (r >= 0)
			r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size());
		if (r >= 0)
			r = sd_bus_message_close_container(reply);
	}
	return r < 0 ? r : sd_bus_message_close_container(reply);
}

int
StatusNotifierDisplay::Service::GetToolTip(sd_bus*, const char*, const char*,
	const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
{
	Item& item = *static_cast<Item*>(userdata);
	std::string title;
	{
		std::lock_guard<std::mutex> guard(item.lock);
		title = item.title;
	}
	// The parts must be appended in the order of this signature: a string, an array of pictures
	// (left empty), then two strings, the first of which is the title.
	int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
	if (r >= 0)
		r = sd_bus_message_append(reply, "s", "");
	if (r >= 0)
		r = sd_bus_message_open_container(reply, 'a', "(iiay)");
	if (r >= 0)
		r = sd_bus_message_close_container(reply);
	if (r >= 0)
		r = sd_bus_message_append(reply, "ss", title.c_str(), "");
	return r < 0 ? r : sd_bus_message_close_container(reply);
}

// #pragma mark - the display

StatusNotifierDisplay::StatusNotifierDisplay()
	:
	fService(new Service(this))
{
}

StatusNotifierDisplay::~StatusNotifierDisplay() = default;

// The first call sets the icon size and then creates the display, under the language's guarantee
// that a static is initialised once even with several threads. The static is a plain pointer, so
// no destructor runs at exit while the detached bus thread may still be using the display.
StatusNotifierDisplay*
StatusNotifierDisplay::Get()
{
	static StatusNotifierDisplay* sDisplay = [] {
		// The screen's text resolution sets the icon's size; the probe's
		// connection is not kept.
		gIconSize = status_notifier_icon_size(ScreenTextDpi());
		ReleaseScreenProbe();
		return new StatusNotifierDisplay;
	}();
	return sDisplay;
}

// The cast holds because CreateWindow adds nothing but Items to this display's table. Callers must
// check the result for null.
std::shared_ptr<StatusNotifierDisplay::Item>
StatusNotifierDisplay::_Item(int32 id) const
{
	return std::static_pointer_cast<Item>(_FindWindow(id));
}

// Makes the registration look synchronous: it queues the opening, then blocks the calling thread
// until the state is settled or kRegistrationWait is over. `id` is written only on success.
status_t
StatusNotifierDisplay::CreateWindow(const WindowSpec& spec, EventSink* sink,
	int32* id)
{
	if (id == nullptr || spec.frame.width <= 0 || spec.frame.height <= 0)
		return B_BAD_VALUE;
	if (!spec.trayIcon)
		return B_UNSUPPORTED;
	// Without the eventfd nothing could wake the bus thread, and the wait below would be in vain.
	if (fService->wake < 0)
		return B_NO_MEMORY;
	auto item = std::make_shared<Item>();
	item->display = this;
	item->sink = sink;
	item->title = spec.title;
	item->frame = DisplayRect{0, 0, gIconSize, gIconSize};
	// In the table before the command is queued, since the bus thread addresses its messages by
	// the item's id.
	int32 itemId = _AddWindow(item);

	// The closure holds a reference of its own, so the Item outlives a CreateWindow that stops
	// waiting.
	fService->Queue([this, item] {
		status_t status = fService->Open(item);
		if (status == B_OK)
			return;
		fService->Close(item);
		std::lock_guard<std::mutex> guard(item->lock);
		item->state = Item::kFailed;
		item->failure = status;
		item->stateChanged.notify_all();
	});
	status_t status;
	{
		std::unique_lock<std::mutex> guard(item->lock);
		// The wait gives up the lock, which the bus thread needs to set the state. The predicate
		// also covers an answer that came before the wait and wake-ups without cause.
		item->stateChanged.wait_for(guard, kRegistrationWait,
			[&] { return item->state != Item::kRegistering; });
		if (item->state == Item::kRegistered)
			status = B_OK;
		else if (item->state == Item::kRegistering)
			status = B_TIMED_OUT;
		else
			status = item->failure != B_OK ? item->failure : B_ERROR;
	}
	if (status != B_OK) {
		// Also marks an item that is still registering as failed, so that an answer arriving after
		// the timeout is ignored.
		DestroyWindow(itemId);
		return status;
	}
	*id = itemId;
	// The backend decides the size.
	if (spec.frame.width != gIconSize || spec.frame.height != gIconSize)
		_Deliver(itemId, InputBuilder::Resized(gIconSize, gIconSize));
	return B_OK;
}

status_t
StatusNotifierDisplay::DestroyWindow(int32 id)
{
	std::shared_ptr<Item> item
		= std::static_pointer_cast<Item>(_RemoveWindow(id));
	if (!item)
		return B_BAD_VALUE;
	{
		std::lock_guard<std::mutex> guard(item->lock);
		// Releases a CreateWindow that is still waiting and keeps Registered from accepting the
		// icon later.
		if (item->state == Item::kRegistering) {
			item->state = Item::kFailed;
			item->stateChanged.notify_all();
		}
	}
	// Closing the connection takes the icon's name off the bus, and the
	// watcher drops it.
	fService->Queue([this, item] { fService->Close(item); });
	return B_OK;
}

status_t
StatusNotifierDisplay::ShowWindow(int32 id)
{
	std::shared_ptr<Item> item = _Item(id);
	if (!item)
		return B_BAD_VALUE;
	_SetShown(id, true);
	{
		std::lock_guard<std::mutex> guard(item->lock);
		if (item->active)
			return B_OK;
		item->active = true;
		item->statusChanged = true;
	}
	// The empty command does nothing itself: it wakes the loop, whose next pass calls Announce and
	// finds the flag. Without it the change would wait for unrelated traffic.
	fService->Queue([] {});
	return B_OK;
}

status_t
StatusNotifierDisplay::HideWindow(int32 id)
{
	std::shared_ptr<Item> item = _Item(id);
	if (!item)
		return B_BAD_VALUE;
	_SetShown(id, false);
	{
		std::lock_guard<std::mutex> guard(item->lock);
		if (!item->active)
			return B_OK;
		// The icon stays registered and keeps its connection; its status becomes "Passive", and
		// what to do with it is left to the tray.
		item->active = false;
		item->statusChanged = true;
	}
	fService->Queue([] {});
	return B_OK;
}

status_t
StatusNotifierDisplay::ActivateWindow(int32 id)
{
	return _Item(id) ? B_OK : B_BAD_VALUE;
}

status_t
StatusNotifierDisplay::MinimizeWindow(int32 id, bool)
{
	// A tray icon is no window of the window manager's.
	return _Item(id) ? B_UNSUPPORTED : B_BAD_VALUE;
}

// Records the position without moving anything on the screen. WindowFrame reports it until a click
// brings a better one.
status_t
StatusNotifierDisplay::MoveWindow(int32 id, int32 left, int32 top)
{
	std::shared_ptr<Item> item = _Item(id);
	if (!item)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(item->lock);
	item->frame.left = left;
	item->frame.top = top;
	return B_OK;
}

status_t
StatusNotifierDisplay::ResizeWindow(int32 id, int32, int32)
{
	// The backend keeps its size.
	return _Item(id) ? B_OK : B_BAD_VALUE;
}

status_t
StatusNotifierDisplay::SetTitle(int32 id, const char* title)
{
	std::shared_ptr<Item> item = _Item(id);
	if (!item)
		return B_BAD_VALUE;
	{
		std::lock_guard<std::mutex> guard(item->lock);
		// A null title becomes an empty one, since a std::string must not be assigned from null.
		// The title is not compared with the old one, so setting the same one announces it again.
		item->title = title != nullptr ? title : "";
		item->titleChanged = true;
	}
	fService->Queue([] {});
	return B_OK;
}

status_t
StatusNotifierDisplay::SetWindowFlags(int32 id, uint32)
{
	return _Item(id) ? B_OK : B_BAD_VALUE;
}

// `stride` counts bytes and must hold a full row of 4-byte pixels: at least 88 for a width of 22.
// Frames presented faster than the loop runs share one NewIcon, and the tray then reads the
// latest.
status_t
StatusNotifierDisplay::Present(int32 id, const void* pixels, int32 width,
	int32 height, int32 stride, const DisplayRect& dirty)
{
	std::shared_ptr<Item> item = _Item(id);
	if (!item || pixels == nullptr || width <= 0 || height <= 0
		|| stride < width * 4)
		return B_BAD_VALUE;
	{
		std::lock_guard<std::mutex> guard(item->lock);
		DisplayRect copied = _CopyPresented(item->pixels, item->width,
			item->height, pixels, width, height, stride, dirty);
		// Nothing was copied, so the tray is not asked to fetch the icon again.
		if (copied.IsEmpty())
			return B_OK;
		item->iconChanged = true;
	}
	fService->Queue([] {});
	return B_OK;
}

status_t
StatusNotifierDisplay::WindowFrame(int32 id, DisplayRect* frame)
{
	std::shared_ptr<Item> item = _Item(id);
	if (!item || frame == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(item->lock);
	*frame = item->frame;
	return B_OK;
}

status_t
StatusNotifierDisplay::ScreenFrames(std::vector<DisplayRect>*)
{
	return B_UNSUPPORTED;
}

status_t
StatusNotifierDisplay::SetClipboardText(const char*)
{
	return B_UNSUPPORTED;
}

status_t
StatusNotifierDisplay::GetClipboardText(std::string*)
{
	return B_UNSUPPORTED;
}

std::string
StatusNotifierDisplay::ServiceName(int32 id)
{
	std::shared_ptr<Item> item = _Item(id);
	if (!item)
		return std::string();
	std::lock_guard<std::mutex> guard(item->lock);
	// Open stores the name before the watcher has accepted it, so it is given out only while the
	// icon is registered.
	return item->state == Item::kRegistered ? item->service : std::string();
}

}  // namespace bekit
