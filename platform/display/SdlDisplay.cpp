// The SDL backend (SdlDisplay.h says what it does and on which thread).
//
// In this file, in order, each part under its "#pragma mark" line: the
// records of a window and of a pending key; starting and stopping (the
// display thread's loop, queued and waited-for commands); the X side (the
// pointer grab a menu holds, X events on or off, the tray taking and
// losing an icon, a lost connection); the operations the windows call
// (create, destroy, show, hide, activate, move, resize, title, flags,
// present, frames, screens, clipboard); on the display thread, frames
// (blitting a presented image, showing it again) and input (the mouse,
// the wheel, keys and their text, window events).
#include "SdlDisplay.h"

#include "ScreenDpi.h"

#include "PointerGrab.h"

#include "InputBuilder.h"
#include "InputCodes.h"
#include "SdlInput.h"
#include "SystemTray.h"
#include "WindowPlacement.h"

#include <AppDefs.h>
#include <Message.h>

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <errno.h>
#include <future>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace bekit {

struct SdlDisplay::Window : DisplayServer::WindowBase {
	// Guards everything below but `sdl` and `surface`.
	std::mutex lock;
	DisplayRect frame;             // where SDL last said the window is
	int32 width = 0;               // of the last frame presented
	int32 height = 0;

	// Display thread only.
	SDL_Window* sdl = nullptr;
	bool visible = false;
	// The window manager keeps the content where it is put (X11, from the
	// first show on; WindowPlacement.h): moves go by the content's corner.
	bool contentPlaced = false;
	// Mapped by MapWithoutWaiting(): raised (and made active) as soon as
	// SDL hears it is shown, as SDL's own show and raise would have done.
	bool raiseWhenShown = false;
	// The window surface that holds a whole frame of the window's present
	// size, or null while it holds none (nothing presented since it was
	// made).
	SDL_Surface* framed = nullptr;

	// A tray icon (SystemTray.h): the tray's X window and the icon's own,
	// set on the display thread when the dock was asked for.
	bool tray = false;
	unsigned long trayWindow = 0;
	unsigned long iconWindow = 0;
	// Guarded by `lock`: the tray took the window in, or it left the tray
	// (for good). CreateWindow waits on `docking` for either.
	bool embedded = false;
	bool trayGone = false;
	std::condition_variable docking;
};

// A key press that may still be followed by the text it types.
struct SdlDisplay::PendingKey {
	int32 id = 0;
	SDL_Keysym keysym = {};
	bool repeat = false;
};

namespace {

// The display whose thread watches its X connection.
std::atomic<SdlDisplay*> gWatching{nullptr};

// How long a program may take to save and end once the display is lost,
// before it is ended as Xlib would have ended it at once: the windows
// close in well under a second; one that does not (a window or the
// application refusing to quit, a thread left waiting on the dead
// connection) must not keep the program running after the session.
const unsigned kLostEndSeconds = 10;

void
write_first_frame_marker()
{
	const char* marker = getenv("BEKIT_FIRST_FRAME_MARKER");
	if (marker == nullptr || marker[0] == '\0')
		return;
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	char line[256];
	int length = snprintf(line, sizeof(line), "%s %lld\n", marker,
		(long long)now.tv_sec * 1000000000LL + now.tv_nsec);
	if (length > 0) {
		ssize_t ignored = write(STDOUT_FILENO, line,
			std::min<size_t>((size_t)length, sizeof(line) - 1));
		(void)ignored;
	}
}

}  // namespace

// #pragma mark - Starting and stopping

SdlDisplay::SdlDisplay() = default;

std::unique_ptr<DisplayServer>
SdlDisplay::Start(status_t* status, std::string* error)
{
	std::unique_ptr<SdlDisplay> display(new SdlDisplay);
	display->fWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (display->fWakeFd < 0) {
		*status = B_NO_INIT;
		*error = std::string("cannot make the display's wake-up descriptor: ")
			+ strerror(errno);
		return nullptr;
	}
	std::promise<std::pair<status_t, std::string>> started;
	std::future<std::pair<status_t, std::string>> result = started.get_future();
	SdlDisplay* self = display.get();
	display->fThread = std::thread([self, &started] {
		self->_Run([&started](status_t s, std::string text) {
			started.set_value({s, std::move(text)});
		});
	});
	auto [startStatus, startError] = result.get();
	if (startStatus != B_OK) {
		display->fThread.join();
		*status = startStatus;
		*error = startError;
		return nullptr;
	}
	*status = B_OK;
	error->clear();
	return display;
}

SdlDisplay::~SdlDisplay()
{
	if (fThread.joinable()) {
		// Dropped when the thread has stopped on a lost connection: it is
		// on its way to park then, if not parked yet.
		_Queue([this] { fQuit = true; });
		bool parked;
		{
			std::unique_lock<std::mutex> guard(fDoneLock);
			fDoneChanged.wait(guard, [this] { return fThreadDone || fParked; });
			parked = fParked;
		}
		if (parked) {
			// It never ends; it is left to the end of the process, with SDL
			// as it was, and touches nothing of this object again.
			fThread.detach();
			SdlDisplay* self = this;
			gWatching.compare_exchange_strong(self, nullptr);
			return;
		}
		fThread.join();
	}
	SdlDisplay* self = this;
	gWatching.compare_exchange_strong(self, nullptr);
	if (fWakeFd >= 0)
		close(fWakeFd);
}

void
SdlDisplay::_NoteThreadDone(bool parked)
{
	std::lock_guard<std::mutex> guard(fDoneLock);
	if (parked)
		fParked = true;
	else
		fThreadDone = true;
	fDoneChanged.notify_all();
}

void
SdlDisplay::_Run(std::function<void(status_t, std::string)> started)
{
	fThreadId = std::this_thread::get_id();
	// A write to a server that has gone fails with EPIPE here, and Xlib
	// reports the lost connection (see _ConnectionLost), instead of the
	// signal ending the process.
	sigset_t pipe;
	sigemptyset(&pipe);
	sigaddset(&pipe, SIGPIPE);
	pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
	// No OpenGL renderer behind the window surfaces (see the header).
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	// The program's own signal handling stays as it is.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	// A desktop utility must not keep the screen saver away, nor turn off
	// the compositor.
	SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
	SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
	// The click that activates a window is a click in it too.
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");

	KeepGoingOnXErrors();
	const bool opened = SDL_Init(SDL_INIT_VIDEO) == 0;
	// SDL holds its own connection now (or has none to make): the text
	// scale's probe may go without the server resetting in between.
	ReleaseScreenProbe();
	if (!opened) {
		_NoteThreadDone(false);
		started(B_NO_INIT, std::string("cannot open the display: ") + SDL_GetError());
		return;
	}
	// And in place of the handler SDL has just set over it.
	KeepGoingOnXErrors();
	gWatching = this;
	WatchXConnection(&SdlDisplay::_XConnectionLost);
	const char* driver = SDL_GetCurrentVideoDriver();
	fOnX11 = driver != nullptr && strcmp(driver, "x11") == 0;
	SDL_StartTextInput();
	started(B_OK, std::string());

	while (!fQuit) {
		_Wait();
		_TakeWakeUps();
		_RunCommands();
		SDL_PumpEvents();
		SDL_Event event;
		while (!fQuit && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT,
				SDL_LASTEVENT) == 1) {
			// A key press and its text are read together; anything else in
			// between means the key typed no text.
			if (event.type != SDL_TEXTINPUT)
				_FlushPendingKey();
			_Handle(event);
			_KeepPointerGrab();
		}
		_FlushPendingKey();
		_RunCommands();
	}

	{
		// Whoever still waits for a command is answered: it will not run.
		std::lock_guard<std::mutex> guard(fQueueLock);
		fStopped = true;
		fQueue.clear();
	}
	for (auto& [id, window] : fLive) {
		if (window->sdl != nullptr)
			SDL_DestroyWindow(window->sdl);
	}
	fLive.clear();
	fIdsBySdl.clear();
	SdlDisplay* self = this;
	gWatching.compare_exchange_strong(self, nullptr);
	SDL_Quit();
	_NoteThreadDone(false);
}

void
SdlDisplay::_Wait()
{
	if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
		return;
	pollfd waits[2] = {{fWakeFd, POLLIN, 0}, {-1, POLLIN, 0}};
	nfds_t count = 1;
	int timeout = -1;
	if (fXConnection >= 0) {
		if (XEventsWaiting())
			return;
		waits[1].fd = fXConnection;
		count = 2;
	} else if (!fOnX11) {
		timeout = 10;
	}
	// Interrupted or not, the loop looks at everything again.
	poll(waits, count, timeout);
}

void
SdlDisplay::_TakeWakeUps()
{
	uint64_t count;
	ssize_t ignored = read(fWakeFd, &count, sizeof(count));
	(void)ignored;
	fWakePending = false;
}

void
SdlDisplay::_Queue(std::function<void()> command)
{
	{
		std::lock_guard<std::mutex> guard(fQueueLock);
		// Once the display thread has stopped a command would never run.
		if (fStopped)
			return;
		fQueue.push_back(std::move(command));
	}
	// One wake-up until the display thread takes them (_TakeWakeUps, before
	// it looks at the queue).
	if (!fWakePending.exchange(true)) {
		const uint64_t one = 1;
		ssize_t ignored = write(fWakeFd, &one, sizeof(one));
		(void)ignored;
	}
}

status_t
SdlDisplay::_Call(std::function<status_t()> command)
{
	if (std::this_thread::get_id() == fThreadId)
		return command();
	// Held by the command alone, so that a command the display thread
	// drops unrun (it stopped first) breaks the promise.
	auto done = std::make_shared<std::promise<status_t>>();
	std::future<status_t> result = done->get_future();
	_Queue([this, done = std::move(done), &command] {
		fCallWaiter = done;
		status_t status = command();
		fCallWaiter.reset();
		done->set_value(status);
	});
	try {
		return result.get();
	} catch (const std::future_error&) {
		return B_NO_INIT;
	}
}

void
SdlDisplay::_RunCommands()
{
	for (;;) {
		std::function<void()> command;
		{
			std::lock_guard<std::mutex> guard(fQueueLock);
			if (fQueue.empty())
				return;
			command = std::move(fQueue.front());
			fQueue.pop_front();
		}
		command();
		_KeepPointerGrab();
	}
}

std::shared_ptr<SdlDisplay::Window>
SdlDisplay::_Get(int32 id) const
{
	return std::static_pointer_cast<Window>(_FindWindow(id));
}

int32
SdlDisplay::_IdForSdl(uint32 sdlWindowId) const
{
	auto found = fIdsBySdl.find(sdlWindowId);
	return found == fIdsBySdl.end() ? -1 : found->second;
}

// #pragma mark - The X side

void
SdlDisplay::_KeepPointerGrab()
{
	SDL_Window* popUp = nullptr;
	if (_GrabHeld()) {
		for (const auto& [id, window] : fLive) {
			if (window->popup && window->visible && window->sdl != nullptr)
				popUp = window->sdl;
		}
	}
	bool wanted = popUp != nullptr;
	if (!wanted) {
		if (fHoldingPointer)
			HoldPointer(nullptr);
		fHoldingPointer = false;
		fPointerGrabWanted = false;
		fPointerGrabStale = false;
		_UpdateSystemEvents();
		return;
	}
	if (fPointerGrabWanted && !fPointerGrabStale)
		return;
	if (fButtons != 0) {
		// Taken once the buttons are up.
		fPointerGrabStale = true;
		return;
	}
	// The presses outside come as X events.
	SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	fHoldingPointer = HoldPointer(popUp);
	fPointerGrabWanted = true;
	fPointerGrabStale = false;
	_UpdateSystemEvents();
}

void
SdlDisplay::_UpdateSystemEvents()
{
	if (fTrayIcons > 0)
		SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	else if (!fHoldingPointer)
		SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

void
SdlDisplay::_HandleTrayEvent(const SDL_Event& event)
{
	TrayEvent tray = ReadTrayEvent(event);
	if (tray.kind == TrayEvent::kNone)
		return;
	for (const auto& [id, window] : fLive) {
		if (!window->tray)
			continue;
		bool gone;
		{
			std::lock_guard<std::mutex> guard(window->lock);
			if (window->trayGone)
				continue;
			if (tray.kind == TrayEvent::kEmbedded) {
				if (tray.window == window->iconWindow && !window->embedded) {
					window->embedded = true;
					window->docking.notify_all();
				}
				continue;
			}
			gone = (tray.kind == TrayEvent::kReturned
					&& tray.window == window->iconWindow && window->embedded)
				|| (tray.kind == TrayEvent::kTrayDestroyed
					&& tray.window == window->trayWindow);
			if (gone) {
				window->trayGone = true;
				window->docking.notify_all();
			}
		}
		if (!gone)
			continue;
		// Handed back to the root window, mapped: off the screen with it.
		window->visible = false;
		WithdrawIcon(window->sdl);
		_Deliver(id, new BMessage(kMsgTrayGone));
	}
}

void
SdlDisplay::_XConnectionLost()
{
	// Nothing to tell when no display watches (it has ended): Xlib's own
	// handler follows.
	SdlDisplay* display = gWatching.load();
	if (display == nullptr)
		return;
	// Only the display thread uses SDL's connections; any other is Xlib's
	// to end.
	if (std::this_thread::get_id() == display->fThreadId)
		display->_ConnectionLost();
}

void
SdlDisplay::_ConnectionLost()
{
	fConnectionLost = true;
	fprintf(stderr, "%s: the connection to the display was lost; the "
		"windows are closed\n", program_invocation_short_name);
	std::deque<std::function<void()>> dropped;
	{
		std::lock_guard<std::mutex> guard(fQueueLock);
		fStopped = true;
		dropped.swap(fQueue);
	}
	// Their waiters are answered: the commands will not run.
	dropped.clear();
	for (const auto& base : _AllWindows()) {
		auto window = std::static_pointer_cast<Window>(base);
		{
			// A tray icon waiting to be docked is not taken in now.
			std::lock_guard<std::mutex> guard(window->lock);
			window->trayGone = true;
			window->docking.notify_all();
		}
		// Pop-ups and tray icons go with the windows and the application
		// that own them.
		if (!window->popup && !window->tray)
			_Deliver(window->id, new BMessage(kMsgDisplayLost));
	}
	// Whatever windows there are (none, a tray icon only, one that would
	// rather stay), nothing can be shown any more.
	_TellConnectionLost();
	if (fCallWaiter) {
		// The command under way never ends; its caller goes on without it
		// (the parked thread touches nothing of the caller's again).
		fCallWaiter->set_value(B_NO_INIT);
		fCallWaiter.reset();
	}
	// The last touch of this object: its end may follow at once.
	_NoteThreadDone(true);
	// Parked, and the program's bound: no thread of its own is left behind
	// for it.
	timespec wait = {kLostEndSeconds, 0};
	while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
	}
	fprintf(stderr, "%s: still running %u seconds after the display was "
		"lost; ending\n", program_invocation_short_name, kLostEndSeconds);
	_exit(1);
}

// #pragma mark - Operations

status_t
SdlDisplay::CreateWindow(const WindowSpec& spec, EventSink* sink, int32* id)
{
	if (id == nullptr || spec.frame.width <= 0 || spec.frame.height <= 0)
		return B_BAD_VALUE;
	auto window = std::make_shared<Window>();
	window->modal = spec.modal;
	window->popup = spec.popup && !spec.trayIcon && !spec.tooltip;
	window->tooltip = spec.tooltip && !spec.trayIcon;
	window->parent = spec.parent;
	window->tray = spec.trayIcon;
	window->sink = sink;
	window->frame = spec.frame;
	status_t status = _Call([&]() -> status_t {
		uint32 flags = SDL_WINDOW_HIDDEN;
		if (spec.trayIcon) {
			// Never mapped by us: the tray maps it inside itself.
			flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
		} else if (spec.tooltip) {
			// Override-redirect on X11, typed as a tooltip: the window
			// manager neither frames nor focuses it.
			flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_BORDERLESS
				| SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
		} else if (spec.popup) {
			flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS
				| SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
		} else {
			if (!(spec.flags & kNotResizable))
				flags |= SDL_WINDOW_RESIZABLE;
			if (spec.type == 19 || spec.type == 20)
				flags |= SDL_WINDOW_BORDERLESS;
		}
		window->sdl = SDL_CreateWindow(spec.title.c_str(), spec.frame.left,
			spec.frame.top, spec.frame.width, spec.frame.height, flags);
		if (window->sdl == nullptr) {
			fprintf(stderr, "bekit: cannot create a window: %s\n", SDL_GetError());
			return B_ERROR;
		}
		if (spec.modal && spec.parent > 0 && !spec.trayIcon) {
			auto parent = fLive.find(spec.parent);
			if (parent != fLive.end())
				SDL_SetWindowModalFor(window->sdl, parent->second->sdl);
		}
		if (spec.trayIcon) {
			// The tray's end comes as X events (SDL_SYSWMEVENT).
			fTrayIcons++;
			_UpdateSystemEvents();
			status_t docked = RequestDock(window->sdl, &window->trayWindow,
				&window->iconWindow);
			if (docked != B_OK) {
				fTrayIcons--;
				_UpdateSystemEvents();
				SDL_DestroyWindow(window->sdl);
				window->sdl = nullptr;
				return docked;
			}
		}
		// The first window shows SDL's X connection: the thread waits on it
		// from now on.
		if (fXConnection < 0 && fOnX11)
			fXConnection = EventConnection(window->sdl);
		*id = _AddWindow(window);
		fLive[*id] = window;
		fIdsBySdl[SDL_GetWindowID(window->sdl)] = *id;
		_UpdateFrame(window);
		return B_OK;
	});
	if (status != B_OK || !spec.trayIcon)
		return status;

	// The display thread goes on reading events meanwhile: it sees the
	// tray take the window in.
	bool embedded;
	{
		std::unique_lock<std::mutex> guard(window->lock);
		window->docking.wait_for(guard,
			std::chrono::microseconds(kTrayDockTimeout),
			[&] { return window->embedded || window->trayGone; });
		embedded = window->embedded && !window->trayGone;
		status = window->trayGone ? B_NAME_NOT_FOUND : B_TIMED_OUT;
	}
	if (embedded)
		return B_OK;
	DestroyWindow(*id);
	*id = -1;
	return status;
}

status_t
SdlDisplay::DestroyWindow(int32 id)
{
	if (!_RemoveWindow(id))
		return B_BAD_VALUE;
	_Queue([this, id] {
		auto found = fLive.find(id);
		if (found == fLive.end())
			return;
		std::shared_ptr<Window> window = found->second;
		fLive.erase(found);
		fIdsBySdl.erase(SDL_GetWindowID(window->sdl));
		window->framed = nullptr;
		if (window->tray) {
			fTrayIcons--;
			_UpdateSystemEvents();
		}
		// As when hidden: the pointer is let go first (fLive no longer
		// holds this window).
		_KeepPointerGrab();
		SDL_DestroyWindow(window->sdl);
		window->sdl = nullptr;
	});
	return B_OK;
}

status_t
SdlDisplay::ShowWindow(int32 id)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	_SetShown(id, true);
	_Queue([this, window] {
		if (window->sdl == nullptr)
			return;
		if (window->tray) {
			// The tray maps it; frames go to the screen from now on.
			window->visible = true;
			_Reshow(window);
			return;
		}
		if (!window->contentPlaced && !window->popup && !window->tooltip)
			window->contentPlaced = KeepContentPlace(window->sdl);
		// A tooltip is above the others as it is mapped and must not take
		// the keyboard, which raising (and, without a window manager, SDL's
		// own show) asks for.
		if (window->tooltip) {
			ShowWithoutFocus(window->sdl);
		} else if (!window->popup
			&& (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) == 0
			&& MapWithoutWaiting(window->sdl)) {
			window->raiseWhenShown = true;
		} else {
			// A pop-up is override-redirect: the server maps it at once.
			// A window SDL knows as shown is only raised.
			SDL_ShowWindow(window->sdl);
			SDL_RaiseWindow(window->sdl);
		}
		window->visible = true;
		_Reshow(window);
	});
	return B_OK;
}

status_t
SdlDisplay::HideWindow(int32 id)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	_SetShown(id, false);
	_Queue([this, window] {
		if (window->sdl == nullptr)
			return;
		// The pointer is let go (or held for another pop-up) before the
		// pop-up goes: once it is gone from the screen, a click anywhere
		// reaches the window under it.
		window->visible = false;
		window->raiseWhenShown = false;
		if (window->tray)
			return;
		_KeepPointerGrab();
		// A window mapped by MapWithoutWaiting() that SDL has not yet
		// heard of as shown is withdrawn here: SDL's hide would skip it.
		if ((SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0
			|| !WithdrawWithoutWaiting(window->sdl))
			SDL_HideWindow(window->sdl);
	});
	return B_OK;
}

status_t
SdlDisplay::ActivateWindow(int32 id)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	_Queue([window] {
		if (window->sdl == nullptr || window->tray)
			return;
		SDL_RaiseWindow(window->sdl);
		// Raising asks the window manager for the focus; without one (a bare
		// X server) nothing moves it, and a pop-up that SDL focused when it
		// was shown would leave the keyboard nowhere once it closes.
		SDL_SetWindowInputFocus(window->sdl);
	});
	return B_OK;
}

status_t
SdlDisplay::MinimizeWindow(int32 id, bool minimize)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	if (window->popup)
		return B_UNSUPPORTED;
	_Queue([window, minimize] {
		// Only a window on the screen: restoring one that is hidden would
		// show it. The tray places its icons.
		if (window->sdl == nullptr || !window->visible || window->tray)
			return;
		uint32 flags = SDL_GetWindowFlags(window->sdl);
		if (minimize)
			SDL_MinimizeWindow(window->sdl);
		else if (!RestoreWithoutWaiting(window->sdl,
				(flags & SDL_WINDOW_MINIMIZED) != 0,
				(flags & SDL_WINDOW_MAXIMIZED) != 0))
			SDL_RestoreWindow(window->sdl);
	});
	return B_OK;
}

status_t
SdlDisplay::MoveWindow(int32 id, int32 left, int32 top)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	_Queue([this, window, left, top] {
		// The tray places its icons.
		if (window->sdl == nullptr || window->tray)
			return;
		if (window->contentPlaced && MoveContent(window->sdl, left, top)) {
			// SDL learns of the move from the server's answer, which comes
			// as a B_WINDOW_MOVED like any other move.
			std::lock_guard<std::mutex> guard(window->lock);
			window->frame.left = left;
			window->frame.top = top;
			return;
		}
		SDL_SetWindowPosition(window->sdl, left, top);
		_UpdateFrame(window);
	});
	return B_OK;
}

status_t
SdlDisplay::ResizeWindow(int32 id, int32 width, int32 height)
{
	auto window = _Get(id);
	if (!window || width <= 0 || height <= 0)
		return B_BAD_VALUE;
	_Queue([this, window, width, height] {
		// The tray sizes its icons.
		if (window->sdl == nullptr || window->tray)
			return;
		// A fixed-size window has its minimum and maximum at its size.
		bool fixed = !(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_RESIZABLE);
		if (fixed) {
			SDL_SetWindowMinimumSize(window->sdl, width, height);
			SDL_SetWindowMaximumSize(window->sdl, width, height);
		}
		SDL_SetWindowSize(window->sdl, width, height);
		_UpdateFrame(window);
	});
	return B_OK;
}

status_t
SdlDisplay::SetTitle(int32 id, const char* title)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	std::string text = title != nullptr ? title : "";
	_Queue([window, text] {
		if (window->sdl != nullptr)
			SDL_SetWindowTitle(window->sdl, text.c_str());
	});
	return B_OK;
}

status_t
SdlDisplay::SetWindowFlags(int32 id, uint32 flags)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	_Queue([window, flags] {
		if (window->sdl == nullptr || window->popup)
			return;
		bool resizable = !(flags & kNotResizable);
		bool was = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_RESIZABLE) != 0;
		if (resizable == was)
			return;
		int width, height;
		SDL_GetWindowSize(window->sdl, &width, &height);
		if (resizable) {
			// Undo the limits a fixed size may have set (ResizeWindow).
			SDL_SetWindowMinimumSize(window->sdl, 1, 1);
			SDL_SetWindowMaximumSize(window->sdl, 16384, 16384);
		} else {
			SDL_SetWindowMinimumSize(window->sdl, width, height);
			SDL_SetWindowMaximumSize(window->sdl, width, height);
		}
		SDL_SetWindowResizable(window->sdl, resizable ? SDL_TRUE : SDL_FALSE);
	});
	return B_OK;
}

status_t
SdlDisplay::Present(int32 id, const void* pixels, int32 width, int32 height,
	int32 stride, const DisplayRect& dirty)
{
	auto window = _Get(id);
	if (!window || pixels == nullptr || width <= 0 || height <= 0
		|| stride < width * 4)
		return B_BAD_VALUE;
	return _Call([&]() -> status_t {
		_Blit(window, pixels, width, height, stride, dirty);
		return B_OK;
	});
}

status_t
SdlDisplay::WindowFrame(int32 id, DisplayRect* frame)
{
	auto window = _Get(id);
	if (!window || frame == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(window->lock);
	*frame = window->frame;
	return B_OK;
}

status_t
SdlDisplay::ScreenFrames(std::vector<DisplayRect>* screens)
{
	if (screens == nullptr)
		return B_BAD_VALUE;
	return _Call([&]() -> status_t {
		screens->clear();
		int count = SDL_GetNumVideoDisplays();
		for (int i = 0; i < count; i++) {
			SDL_Rect bounds;
			if (SDL_GetDisplayBounds(i, &bounds) == 0)
				screens->push_back({bounds.x, bounds.y, bounds.w, bounds.h});
		}
		return screens->empty() ? B_ERROR : B_OK;
	});
}

status_t
SdlDisplay::SetClipboardText(const char* text)
{
	std::string copy = text != nullptr ? text : "";
	return _Call([&]() -> status_t {
		return SDL_SetClipboardText(copy.c_str()) == 0 ? B_OK : B_ERROR;
	});
}

status_t
SdlDisplay::GetClipboardText(std::string* text)
{
	if (text == nullptr)
		return B_BAD_VALUE;
	return _Call([&]() -> status_t {
		char* clip = SDL_GetClipboardText();
		if (clip == nullptr)
			return B_ERROR;
		*text = clip;
		SDL_free(clip);
		return B_OK;
	});
}

// #pragma mark - Display thread: frames

void
SdlDisplay::_UpdateFrame(const std::shared_ptr<Window>& window)
{
	int x = 0, y = 0, w = 0, h = 0;
	SDL_GetWindowPosition(window->sdl, &x, &y);
	SDL_GetWindowSize(window->sdl, &w, &h);
	std::lock_guard<std::mutex> guard(window->lock);
	window->frame = DisplayRect{x, y, w, h};
}

void
SdlDisplay::_Blit(const std::shared_ptr<Window>& window, const void* pixels,
	int32 width, int32 height, int32 stride, const DisplayRect& dirty)
{
	bool resized;
	{
		std::lock_guard<std::mutex> guard(window->lock);
		resized = window->width != width || window->height != height;
		window->width = width;
		window->height = height;
	}
	if (window->sdl == nullptr)
		return;
	// A hidden window's surface takes the frame too, for when it is shown.
	SDL_Surface* target = SDL_GetWindowSurface(window->sdl);
	SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
		const_cast<void*>(pixels), width, height, 32, stride,
		SDL_PIXELFORMAT_ARGB8888);
	if (target == nullptr || source == nullptr) {
		if (source != nullptr)
			SDL_FreeSurface(source);
		window->framed = nullptr;
		return;
	}
	DisplayRect whole{0, 0, width, height};
	DisplayRect area = resized ? whole : dirty.Intersect(whole);
	SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
	SDL_Rect rect{area.left, area.top, area.width, area.height};
	SDL_Rect to = rect;
	if (!area.IsEmpty())
		SDL_BlitSurface(source, &rect, target, &to);
	SDL_FreeSurface(source);

	// A surface made anew (SDL makes one after a resize) holds a whole
	// frame only once a whole frame of its size went into it.
	bool fits = target->w == width && target->h == height;
	if (!fits)
		window->framed = nullptr;
	else if (area.left == 0 && area.top == 0 && area.width == width
			&& area.height == height)
		window->framed = target;
	else if (window->framed != target)
		window->framed = nullptr;

	// The blit clipped `to` to the window surface.
	if (window->visible && to.w > 0 && to.h > 0 && !area.IsEmpty()
		&& SDL_UpdateWindowSurfaceRects(window->sdl, &to, 1) == 0)
		_Shown();
}

void
SdlDisplay::_Shown()
{
	if (!fMarkerWritten) {
		fMarkerWritten = true;
		write_first_frame_marker();
	}
}

void
SdlDisplay::_Reshow(const std::shared_ptr<Window>& window)
{
	if (window->sdl == nullptr || !window->visible)
		return;
	SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
	if (surface != nullptr && surface == window->framed) {
		if (SDL_UpdateWindowSurface(window->sdl) == 0)
			_Shown();
	} else
		_Deliver(window->id, new BMessage(kMsgDisplayUpdate));
}

// #pragma mark - Display thread: input

void
SdlDisplay::_RaiseModal()
{
	for (const auto& window : _AllWindows()) {
		auto live = fLive.find(window->id);
		if (window->modal && live != fLive.end() && live->second->visible)
			SDL_RaiseWindow(live->second->sdl);
	}
}

void
SdlDisplay::_Handle(const SDL_Event& event)
{
	switch (event.type) {
		case SDL_MOUSEMOTION: {
			// Of several motions in a row only the last one counts.
			SDL_Event next;
			if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT,
					SDL_LASTEVENT) == 1 && next.type == SDL_MOUSEMOTION
				&& next.motion.windowID == event.motion.windowID
				&& next.motion.state == event.motion.state)
				return;
			int32 id = _IdForSdl(event.motion.windowID);
			if (id < 0)
				return;
			_DeliverInput(id, InputBuilder::MouseMoved((float)event.motion.x,
				(float)event.motion.y, SdlInput::ButtonsFromMask(event.motion.state),
				SdlInput::Modifiers(SDL_GetModState())));
			break;
		}
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP: {
			uint32 button = SdlInput::Button(event.button.button);
			if (button == 0)
				return;
			bool down = event.type == SDL_MOUSEBUTTONDOWN;
			if (down)
				fButtons |= button;
			else
				fButtons &= ~button;
			int32 id = _IdForSdl(event.button.windowID);
			if (id < 0)
				return;
			uint32 modifiers = SdlInput::Modifiers(SDL_GetModState());
			BMessage* message = down
				? InputBuilder::MouseDown((float)event.button.x,
					(float)event.button.y, fButtons, modifiers,
					event.button.clicks)
				: InputBuilder::MouseUp((float)event.button.x,
					(float)event.button.y, fButtons, modifiers);
			// A press on a window that a modal one holds back raises that.
			if (_DeliverInput(id, message) == B_NOT_ALLOWED && down)
				_RaiseModal();
			// SDL let the X grab go with the release.
			if (!down)
				fPointerGrabStale = true;
			break;
		}
		case SDL_MOUSEWHEEL: {
			int32 id = _IdForSdl(event.wheel.windowID);
			if (id < 0)
				return;
			float dx, dy;
			SdlInput::WheelDeltas(event.wheel, &dx, &dy);
			_DeliverInput(id, InputBuilder::Wheel((float)event.wheel.mouseX,
				(float)event.wheel.mouseY, dx, dy,
				SdlInput::Modifiers(SDL_GetModState())));
			break;
		}
		case SDL_KEYDOWN:
		case SDL_KEYUP:
			_HandleKey(event);
			break;
		case SDL_TEXTINPUT:
			_HandleText(event);
			break;
		case SDL_WINDOWEVENT:
			_HandleWindowEvent(event);
			break;
		case SDL_SYSWMEVENT: {
			_HandleTrayEvent(event);
			// A press on no window of ours while a menu holds the pointer.
			int screenX, screenY;
			if (IsOutsidePress(event, &screenX, &screenY)) {
				_DeliverInput(kRootWindow, InputBuilder::MouseDown(
					(float)screenX, (float)screenY, fButtons,
					SdlInput::Modifiers(SDL_GetModState()), 1));
			}
			break;
		}
		default:
			break;
	}
}

void
SdlDisplay::_HandleKey(const SDL_Event& event)
{
	int32 id = _IdForSdl(event.key.windowID);
	if (id < 0)
		return;
	const SDL_Keysym& keysym = event.key.keysym;
	char control = SdlInput::ControlByte(keysym);
	uint32 printable = SdlInput::PrintableCodePoint(keysym);
	if (event.type == SDL_KEYUP) {
		std::string bytes = control != 0 ? std::string(1, control)
			: SdlInput::Utf8(printable);
		if (!bytes.empty())
			_DeliverInput(id, SdlInput::KeyMessage(B_KEY_UP, keysym, bytes, false));
		return;
	}
	if (control != 0) {
		_DeliverInput(id, SdlInput::KeyMessage(B_KEY_DOWN, keysym, std::string(1, control),
			event.key.repeat != 0));
		return;
	}
	if (printable == 0)
		return;
	// A character key: its text comes as SDL_TEXTINPUT right after this
	// event. Keep the key until then; see _FlushPendingKey for shortcuts,
	// which type no text.
	fPendingKey = std::make_unique<PendingKey>();
	fPendingKey->id = id;
	fPendingKey->keysym = keysym;
	fPendingKey->repeat = event.key.repeat != 0;
}

void
SdlDisplay::_FlushPendingKey()
{
	if (!fPendingKey)
		return;
	std::unique_ptr<PendingKey> key = std::move(fPendingKey);
	// No text came. Plain typing can bring its text later (an input method
	// delivers it on its own), so only shortcuts are sent from the key
	// itself: with Command, Control or Option held, the unmodified
	// character of the key.
	int32 modifiers = SdlInput::Modifiers(key->keysym.mod);
	if (!(modifiers & (input::kCommandKey | input::kControlKey | input::kOptionKey)))
		return;
	std::string bytes = SdlInput::Utf8(SdlInput::PrintableCodePoint(key->keysym));
	_DeliverInput(key->id, SdlInput::KeyMessage(B_KEY_DOWN, key->keysym, bytes, key->repeat));
}

void
SdlDisplay::_HandleText(const SDL_Event& event)
{
	int32 id = _IdForSdl(event.text.windowID);
	std::unique_ptr<PendingKey> key = std::move(fPendingKey);
	if (key && key->id != id) {
		fPendingKey = std::move(key);
		_FlushPendingKey();
	}
	if (id < 0)
		return;
	// One B_KEY_DOWN per character; the first one carries the key that
	// typed it, the rest (from an input method) none.
	const char* text = event.text.text;
	size_t length = strnlen(text, sizeof(event.text.text));
	size_t at = 0;
	while (at < length) {
		size_t next = at + 1;
		while (next < length && (text[next] & 0xc0) == 0x80)
			next++;
		std::string bytes(text + at, next - at);
		SDL_Keysym keysym = {};
		bool repeat = false;
		if (key) {
			keysym = key->keysym;
			repeat = key->repeat;
			key.reset();
		} else {
			keysym.mod = (uint16)SDL_GetModState();
		}
		BMessage* message = SdlInput::KeyMessage(B_KEY_DOWN, keysym, bytes, repeat);
		_DeliverInput(id, message);
		at = next;
	}
}

void
SdlDisplay::_HandleWindowEvent(const SDL_Event& event)
{
	int32 id = _IdForSdl(event.window.windowID);
	auto live = fLive.find(id);
	if (id < 0 || live == fLive.end())
		return;
	std::shared_ptr<Window> window = live->second;
	switch (event.window.event) {
		case SDL_WINDOWEVENT_CLOSE:
			if (_BlockedByModal(id))
				_RaiseModal();
			else
				_Deliver(id, InputBuilder::CloseRequested());
			break;
		case SDL_WINDOWEVENT_FOCUS_GAINED:
		case SDL_WINDOWEVENT_FOCUS_LOST: {
			// SDL let the X grab go with the focus.
			fPointerGrabStale = true;
			bool gained = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
			// A tooltip is never active, even while the focus passes it.
			if (window->tooltip)
				break;
			_NoteActivation(id, gained);
			_Deliver(id, InputBuilder::Activated(gained));
			break;
		}
		case SDL_WINDOWEVENT_MOVED: {
			bool changed;
			{
				std::lock_guard<std::mutex> guard(window->lock);
				changed = window->frame.left != event.window.data1
					|| window->frame.top != event.window.data2;
				window->frame.left = event.window.data1;
				window->frame.top = event.window.data2;
			}
			if (changed) {
				_Deliver(id, InputBuilder::Moved(event.window.data1,
					event.window.data2));
			}
			break;
		}
		case SDL_WINDOWEVENT_SIZE_CHANGED: {
			bool changed, stale;
			{
				std::lock_guard<std::mutex> guard(window->lock);
				changed = window->frame.width != event.window.data1
					|| window->frame.height != event.window.data2;
				window->frame.width = event.window.data1;
				window->frame.height = event.window.data2;
				stale = window->width != event.window.data1
					|| window->height != event.window.data2;
			}
			if (changed) {
				_Deliver(id, InputBuilder::Resized(event.window.data1,
					event.window.data2));
			}
			if (stale)
				_Deliver(id, new BMessage(kMsgDisplayUpdate));
			break;
		}
		case SDL_WINDOWEVENT_SHOWN:
			if (window->raiseWhenShown) {
				window->raiseWhenShown = false;
				SDL_RaiseWindow(window->sdl);
			}
			_Reshow(window);
			break;
		case SDL_WINDOWEVENT_EXPOSED:
			_Reshow(window);
			break;
		case SDL_WINDOWEVENT_MINIMIZED:
		case SDL_WINDOWEVENT_RESTORED: {
			// A window the program hid is not minimised: SDL reads the
			// unmap of a window withdrawn before it knew it was shown
			// (HideWindow) as a minimise.
			if (!window->visible)
				break;
			BMessage* told = new BMessage(kMsgDisplayMinimized);
			told->AddBool("minimize",
				event.window.event == SDL_WINDOWEVENT_MINIMIZED);
			_Deliver(id, told);
			break;
		}
		case SDL_WINDOWEVENT_ENTER:
			// SDL lets every pointer grab go when the pointer enters one
			// of its windows.
			fPointerGrabStale = true;
			break;
		case SDL_WINDOWEVENT_LEAVE: {
			int x = 0, y = 0;
			uint32 state = SDL_GetMouseState(&x, &y);
			_Deliver(id, InputBuilder::MouseExited((float)x, (float)y,
				SdlInput::ButtonsFromMask(state),
				SdlInput::Modifiers(SDL_GetModState())));
			break;
		}
		default:
			break;
	}
}

}  // namespace bekit
