#include "SdlDisplay.h"

#include "ScreenDpi.h"

#include "PointerGrab.h"

#include <AppDefs.h>
#include <KeyDefs.h>
#include <Message.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <future>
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
	// The window surface that holds a whole frame of the window's present
	// size, or null while it holds none (nothing presented since it was
	// made).
	SDL_Surface* framed = nullptr;
};

// A key press that may still be followed by the text it types.
struct SdlDisplay::PendingKey {
	int32 id = 0;
	SDL_Keysym keysym = {};
	bool repeat = false;
};

namespace {

int32
modifiers_from_sdl(uint16 mod)
{
	struct Map {
		uint16 sdl;
		int32 be;
	};
	static const Map kMap[] = {
		{KMOD_LSHIFT, B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
		{KMOD_RSHIFT, B_SHIFT_KEY | B_RIGHT_SHIFT_KEY},
		{KMOD_LCTRL, B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
		{KMOD_RCTRL, B_COMMAND_KEY | B_RIGHT_COMMAND_KEY},
		{KMOD_LALT, B_OPTION_KEY | B_LEFT_OPTION_KEY},
		{KMOD_RALT, B_OPTION_KEY | B_RIGHT_OPTION_KEY},
		{KMOD_LGUI, B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
		{KMOD_RGUI, B_CONTROL_KEY | B_RIGHT_CONTROL_KEY},
		{KMOD_CAPS, B_CAPS_LOCK},
		{KMOD_NUM, B_NUM_LOCK},
		{KMOD_SCROLL, B_SCROLL_LOCK},
	};
	int32 result = 0;
	for (const Map& entry : kMap) {
		if (mod & entry.sdl)
			result |= entry.be;
	}
	return result;
}

uint32
buttons_from_sdl_mask(uint32 state)
{
	uint32 buttons = 0;
	if (state & SDL_BUTTON_LMASK)
		buttons |= B_PRIMARY_MOUSE_BUTTON;
	if (state & SDL_BUTTON_RMASK)
		buttons |= B_SECONDARY_MOUSE_BUTTON;
	if (state & SDL_BUTTON_MMASK)
		buttons |= B_TERTIARY_MOUSE_BUTTON;
	return buttons;
}

uint32
button_from_sdl(uint8 button)
{
	switch (button) {
		case SDL_BUTTON_LEFT: return B_PRIMARY_MOUSE_BUTTON;
		case SDL_BUTTON_RIGHT: return B_SECONDARY_MOUSE_BUTTON;
		case SDL_BUTTON_MIDDLE: return B_TERTIARY_MOUSE_BUTTON;
		default: return 0;
	}
}

// The byte of a key that types no character, or 0.
char
control_byte(const SDL_Keysym& keysym)
{
	SDL_Keycode sym = keysym.sym;
	// Keypad keys act as cursor keys while Num Lock is off.
	if (!(keysym.mod & KMOD_NUM)) {
		switch (sym) {
			case SDLK_KP_4: sym = SDLK_LEFT; break;
			case SDLK_KP_6: sym = SDLK_RIGHT; break;
			case SDLK_KP_8: sym = SDLK_UP; break;
			case SDLK_KP_2: sym = SDLK_DOWN; break;
			case SDLK_KP_7: sym = SDLK_HOME; break;
			case SDLK_KP_1: sym = SDLK_END; break;
			case SDLK_KP_9: sym = SDLK_PAGEUP; break;
			case SDLK_KP_3: sym = SDLK_PAGEDOWN; break;
			case SDLK_KP_0: sym = SDLK_INSERT; break;
			case SDLK_KP_PERIOD: sym = SDLK_DELETE; break;
			default: break;
		}
	}
	switch (sym) {
		case SDLK_BACKSPACE: return B_BACKSPACE;
		case SDLK_RETURN:
		case SDLK_RETURN2:
		case SDLK_KP_ENTER: return B_RETURN;
		case SDLK_TAB: return B_TAB;
		case SDLK_ESCAPE: return B_ESCAPE;
		case SDLK_LEFT: return B_LEFT_ARROW;
		case SDLK_RIGHT: return B_RIGHT_ARROW;
		case SDLK_UP: return B_UP_ARROW;
		case SDLK_DOWN: return B_DOWN_ARROW;
		case SDLK_DELETE: return B_DELETE;
		case SDLK_HOME: return B_HOME;
		case SDLK_END: return B_END;
		case SDLK_PAGEUP: return B_PAGE_UP;
		case SDLK_PAGEDOWN: return B_PAGE_DOWN;
		case SDLK_INSERT: return B_INSERT;
		default: break;
	}
	if (keysym.scancode >= SDL_SCANCODE_F1 && keysym.scancode <= SDL_SCANCODE_F12)
		return B_FUNCTION_KEY;
	return 0;
}

// UTF-8 of a Unicode code point; "" for none.
std::string
utf8_from_code_point(uint32 c)
{
	std::string out;
	if (c == 0 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
		return out;
	if (c < 0x80) {
		out += (char)c;
	} else if (c < 0x800) {
		out += (char)(0xc0 | (c >> 6));
		out += (char)(0x80 | (c & 0x3f));
	} else if (c < 0x10000) {
		out += (char)(0xe0 | (c >> 12));
		out += (char)(0x80 | ((c >> 6) & 0x3f));
		out += (char)(0x80 | (c & 0x3f));
	} else {
		out += (char)(0xf0 | (c >> 18));
		out += (char)(0x80 | ((c >> 12) & 0x3f));
		out += (char)(0x80 | ((c >> 6) & 0x3f));
		out += (char)(0x80 | (c & 0x3f));
	}
	return out;
}

// The unmodified character a key types, as a code point, or 0.
uint32
printable_code_point(const SDL_Keysym& keysym)
{
	SDL_Keycode sym = keysym.sym;
	if (sym & SDLK_SCANCODE_MASK)
		return 0;
	if (sym < 0x20 || sym == 0x7f)
		return 0;
	return (uint32)sym;
}

BMessage*
key_message(uint32 what, const SDL_Keysym& keysym, const std::string& bytes,
	bool repeat)
{
	BMessage* message = new BMessage(what);
	message->AddInt64("when", system_time());
	message->AddInt32("modifiers", modifiers_from_sdl(keysym.mod));
	message->AddInt32("key", (int32)keysym.scancode);
	char control = control_byte(keysym);
	message->AddInt32("raw_char",
		control != 0 ? (int32)(uint8)control : (int32)printable_code_point(keysym));
	message->AddString("bytes", bytes.c_str());
	if (repeat)
		message->AddInt32("be:key_repeat", 1);
	return message;
}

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

BMessage*
position_message(uint32 what, float x, float y)
{
	BMessage* message = new BMessage(what);
	message->AddInt64("when", system_time());
	message->AddFloat("where_x", x);
	message->AddFloat("where_y", y);
	return message;
}

}  // namespace

SdlDisplay::SdlDisplay() = default;

std::unique_ptr<DisplayServer>
SdlDisplay::Start(status_t* status, std::string* error)
{
	std::unique_ptr<SdlDisplay> display(new SdlDisplay);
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
		_Queue([this] { fQuit = true; });
		fThread.join();
	}
}

void
SdlDisplay::_Run(std::function<void(status_t, std::string)> started)
{
	fThreadId = std::this_thread::get_id();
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

	const bool opened = SDL_Init(SDL_INIT_VIDEO) == 0;
	// SDL holds its own connection now (or has none to make): the text
	// scale's probe may go without the server resetting in between.
	ReleaseScreenProbe();
	if (!opened) {
		started(B_NO_INIT, std::string("cannot open the display: ") + SDL_GetError());
		return;
	}
	fWakeEvent = SDL_RegisterEvents(1);
	if (fWakeEvent == (uint32)-1) {
		started(B_NO_INIT, "cannot register an SDL event");
		SDL_Quit();
		return;
	}
	SDL_StartTextInput();
	started(B_OK, std::string());

	while (!fQuit) {
		SDL_Event event;
		if (SDL_WaitEvent(&event) == 0)
			continue;
		do {
			// A key press and its text are read together; anything else in
			// between means the key typed no text.
			if (event.type != SDL_TEXTINPUT && event.type != fWakeEvent)
				_FlushPendingKey();
			if (event.type == fWakeEvent) {
				fWakePending = false;
				_RunCommands();
			} else {
				_Handle(event);
			}
		} while (!fQuit && SDL_PollEvent(&event));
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
	SDL_Quit();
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
	if (!fWakePending.exchange(true)) {
		SDL_Event wake = {};
		wake.type = fWakeEvent;
		if (SDL_PushEvent(&wake) <= 0)
			fWakePending = false;
	}
}

status_t
SdlDisplay::_Call(std::function<status_t()> command)
{
	if (std::this_thread::get_id() == fThreadId)
		return command();
	// Shared with the command, which the display thread drops unrun when
	// it stops first.
	auto done = std::make_shared<std::promise<status_t>>();
	std::future<status_t> result = done->get_future();
	_Queue([done, &command] { done->set_value(command()); });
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

int32
SdlDisplay::_PopUpAt(int x, int y)
{
	for (const auto& [id, window] : fLive) {
		if (!window->popup || !window->visible)
			continue;
		std::lock_guard<std::mutex> guard(window->lock);
		const DisplayRect& f = window->frame;
		if (x >= f.left && x < f.left + f.width && y >= f.top
			&& y < f.top + f.height)
			return id;
	}
	return -1;
}

// While a button is held, X keeps sending the pointer's events to the window
// where it was pressed, even over a pop-up menu opened from that press. The
// pointer over a shown pop-up belongs to the pop-up, so such events are
// handed to it, in its own coordinates.
int32
SdlDisplay::_RouteMouse(uint32 sdlWindowId, int* x, int* y)
{
	int32 id = _IdForSdl(sdlWindowId);
	if (id < 0)
		return -1;
	auto source = fLive.find(id);
	if (source == fLive.end() || source->second->popup)
		return id;
	DisplayRect from;
	{
		std::lock_guard<std::mutex> guard(source->second->lock);
		from = source->second->frame;
	}
	int screenX = from.left + *x, screenY = from.top + *y;
	int32 popUp = _PopUpAt(screenX, screenY);
	if (popUp < 0)
		return id;
	DisplayRect to;
	{
		std::lock_guard<std::mutex> guard(fLive[popUp]->lock);
		to = fLive[popUp]->frame;
	}
	*x = screenX - to.left;
	*y = screenY - to.top;
	return popUp;
}

// A press that lands outside every shown pop-up is told to the pop-ups too
// (B_MOUSE_DOWN with "be:outside" true, in their coordinates), so a menu can
// close when the user clicks elsewhere.
void
SdlDisplay::_TellPopUpsOfOutsidePress(int32 except, int screenX, int screenY)
{
	for (const auto& [id, window] : fLive) {
		if (id == except || !window->popup || !window->visible)
			continue;
		DisplayRect f;
		{
			std::lock_guard<std::mutex> guard(window->lock);
			f = window->frame;
		}
		BMessage* message = position_message(B_MOUSE_DOWN,
			(float)(screenX - f.left), (float)(screenY - f.top));
		message->AddInt32("buttons", (int32)fButtons);
		message->AddInt32("modifiers", modifiers_from_sdl(SDL_GetModState()));
		message->AddInt32("clicks", 1);
		message->AddBool("be:outside", true);
		_Deliver(id, message);
	}
}

void
SdlDisplay::_HoldPointerForPopUps()
{
	SDL_Window* popUp = nullptr;
	for (const auto& [id, window] : fLive) {
		if (window->popup && window->visible && window->sdl != nullptr)
			popUp = window->sdl;
	}
	if (popUp != nullptr)
		fHoldingPointer = HoldPointer(popUp);
	else if (fHoldingPointer) {
		HoldPointer(nullptr);
		fHoldingPointer = false;
	}
}

// #pragma mark - Operations

status_t
SdlDisplay::CreateWindow(const WindowSpec& spec, EventSink* sink, int32* id)
{
	if (id == nullptr || spec.frame.width <= 0 || spec.frame.height <= 0)
		return B_BAD_VALUE;
	auto window = std::make_shared<Window>();
	window->modal = spec.modal;
	window->popup = spec.popup;
	window->sink = sink;
	window->frame = spec.frame;
	return _Call([&]() -> status_t {
		uint32 flags = SDL_WINDOW_HIDDEN;
		if (spec.popup) {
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
		if (spec.modal && spec.parent > 0) {
			auto parent = fLive.find(spec.parent);
			if (parent != fLive.end())
				SDL_SetWindowModalFor(window->sdl, parent->second->sdl);
		}
		*id = _AddWindow(window);
		fLive[*id] = window;
		fIdsBySdl[SDL_GetWindowID(window->sdl)] = *id;
		_UpdateFrame(window);
		return B_OK;
	});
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
		SDL_DestroyWindow(window->sdl);
		window->sdl = nullptr;
		if (window->popup)
			_HoldPointerForPopUps();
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
		SDL_ShowWindow(window->sdl);
		SDL_RaiseWindow(window->sdl);
		window->visible = true;
		_Reshow(window);
		if (window->popup)
			_HoldPointerForPopUps();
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
		SDL_HideWindow(window->sdl);
		window->visible = false;
		if (window->popup)
			_HoldPointerForPopUps();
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
		if (window->sdl == nullptr)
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
SdlDisplay::MoveWindow(int32 id, int32 left, int32 top)
{
	auto window = _Get(id);
	if (!window)
		return B_BAD_VALUE;
	_Queue([this, window, left, top] {
		if (window->sdl == nullptr)
			return;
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
		if (window->sdl == nullptr)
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

// #pragma mark - Display thread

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
			int x = event.motion.x, y = event.motion.y;
			int32 id = _RouteMouse(event.motion.windowID, &x, &y);
			if (id < 0)
				return;
			BMessage* message = position_message(B_MOUSE_MOVED, (float)x,
				(float)y);
			message->AddInt32("buttons", (int32)buttons_from_sdl_mask(event.motion.state));
			message->AddInt32("modifiers", modifiers_from_sdl(SDL_GetModState()));
			_Deliver(id, message);
			break;
		}
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP: {
			uint32 button = button_from_sdl(event.button.button);
			if (button == 0)
				return;
			bool down = event.type == SDL_MOUSEBUTTONDOWN;
			if (down)
				fButtons |= button;
			else
				fButtons &= ~button;
			int x = event.button.x, y = event.button.y;
			int32 id = _RouteMouse(event.button.windowID, &x, &y);
			if (id < 0)
				return;
			if (down) {
				auto target = fLive.find(id);
				if (target != fLive.end()) {
					DisplayRect f;
					{
						std::lock_guard<std::mutex> guard(target->second->lock);
						f = target->second->frame;
					}
					_TellPopUpsOfOutsidePress(id, f.left + x, f.top + y);
				}
			}
			if (down && _BlockedByModal(id)) {
				_RaiseModal();
				return;
			}
			BMessage* message = position_message(down ? B_MOUSE_DOWN : B_MOUSE_UP,
				(float)x, (float)y);
			message->AddInt32("buttons", (int32)fButtons);
			message->AddInt32("modifiers", modifiers_from_sdl(SDL_GetModState()));
			if (down)
				message->AddInt32("clicks", event.button.clicks);
			_Deliver(id, message);
			if (!down)
				_HoldPointerForPopUps();
			break;
		}
		case SDL_MOUSEWHEEL: {
			int32 id = _IdForSdl(event.wheel.windowID);
			if (id < 0)
				return;
			// The kit's wheel deltas are positive downwards and rightwards.
			float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
			BMessage* message = position_message(B_MOUSE_WHEEL_CHANGED,
				(float)event.wheel.mouseX, (float)event.wheel.mouseY);
			message->AddFloat("be:wheel_delta_x", flip * event.wheel.preciseX);
			message->AddFloat("be:wheel_delta_y", -flip * event.wheel.preciseY);
			message->AddInt32("modifiers", modifiers_from_sdl(SDL_GetModState()));
			_Deliver(id, message);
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
			// A press on no window of ours while a menu holds the pointer.
			int screenX, screenY;
			if (IsOutsidePress(event, &screenX, &screenY))
				_TellPopUpsOfOutsidePress(-1, screenX, screenY);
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
	char control = control_byte(keysym);
	uint32 printable = printable_code_point(keysym);
	if (event.type == SDL_KEYUP) {
		std::string bytes = control != 0 ? std::string(1, control)
			: utf8_from_code_point(printable);
		if (!bytes.empty())
			_Deliver(id, key_message(B_KEY_UP, keysym, bytes, false));
		return;
	}
	if (control != 0) {
		_Deliver(id, key_message(B_KEY_DOWN, keysym, std::string(1, control),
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
	int32 modifiers = modifiers_from_sdl(key->keysym.mod);
	if (!(modifiers & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)))
		return;
	std::string bytes = utf8_from_code_point(printable_code_point(key->keysym));
	_Deliver(key->id, key_message(B_KEY_DOWN, key->keysym, bytes, key->repeat));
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
		BMessage* message = key_message(B_KEY_DOWN, keysym, bytes, repeat);
		_Deliver(id, message);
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
				_Deliver(id, new BMessage(B_QUIT_REQUESTED));
			break;
		case SDL_WINDOWEVENT_FOCUS_GAINED:
		case SDL_WINDOWEVENT_FOCUS_LOST: {
			_HoldPointerForPopUps();
			BMessage* message = new BMessage(B_WINDOW_ACTIVATED);
			message->AddBool("active",
				event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
			_Deliver(id, message);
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
				_Deliver(id, position_message(B_WINDOW_MOVED,
					(float)event.window.data1, (float)event.window.data2));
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
				BMessage* message = new BMessage(B_WINDOW_RESIZED);
				message->AddInt64("when", system_time());
				// As BRect widths: one less than the pixel counts.
				message->AddFloat("width", (float)(event.window.data1 - 1));
				message->AddFloat("height", (float)(event.window.data2 - 1));
				_Deliver(id, message);
			}
			if (stale)
				_Deliver(id, new BMessage(kMsgDisplayUpdate));
			break;
		}
		case SDL_WINDOWEVENT_EXPOSED:
		case SDL_WINDOWEVENT_SHOWN:
			_Reshow(window);
			break;
		case SDL_WINDOWEVENT_ENTER:
			// SDL lets every pointer grab go when the pointer enters one
			// of its windows.
			if (fHoldingPointer)
				_HoldPointerForPopUps();
			break;
		case SDL_WINDOWEVENT_LEAVE: {
			int x = 0, y = 0;
			uint32 state = SDL_GetMouseState(&x, &y);
			BMessage* message = position_message(B_MOUSE_MOVED, (float)x, (float)y);
			message->AddInt32("buttons", (int32)buttons_from_sdl_mask(state));
			message->AddInt32("modifiers", modifiers_from_sdl(SDL_GetModState()));
			message->AddBool("be:exited", true);
			_Deliver(id, message);
			break;
		}
		default:
			break;
	}
}

}  // namespace bekit
