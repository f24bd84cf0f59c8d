// The process's display server: choosing and starting a backend, and the
// window table with the delivery rules that both backends share.
#include "DisplayServer.h"

#include <cstring>

#include "InputBuilder.h"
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
	moved.left = std::max(best->left,
		std::min(frame.left, best->left + best->width - frame.width));
	moved.top = std::max(best->top,
		std::min(frame.top, best->top + best->height - frame.height));
	return moved;
}

DisplayRect
DisplayRect::Union(const DisplayRect& other) const
{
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

bool
DisplayServer::IsAvailable()
{
	std::lock_guard<std::mutex> guard(gStartLock);
	if (gServer != nullptr || gWantOffscreen)
		return true;
	return !gStartFailed && HasDisplayVariable();
}

std::string
DisplayServer::StartError()
{
	std::lock_guard<std::mutex> guard(gStartLock);
	return gStartFailed ? gStartError : std::string();
}

void
DisplayServer::Shutdown()
{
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
	std::lock_guard<std::mutex> guard(fWindowsLock);
	auto found = fWindows.find(id);
	if (found != fWindows.end())
		found->second->shown = shown;
}

bool
DisplayServer::_BlockedByModal(int32 id) const
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	auto found = fWindows.find(id);
	if (found == fWindows.end())
		return false;
	const WindowBase& target = *found->second;
	if (target.modal || target.popup)
		return false;
	for (const auto& [otherId, other] : fWindows) {
		if (otherId != id && other->modal && other->shown)
			return true;
	}
	return false;
}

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

int32
DisplayServer::_PopUpAt(int32 screenX, int32 screenY)
{
	for (const std::shared_ptr<WindowBase>& window : _AllWindows()) {
		bool shown;
		{
			std::lock_guard<std::mutex> guard(fWindowsLock);
			shown = window->shown;
		}
		DisplayRect f;
		if (!window->popup || !shown || WindowFrame(window->id, &f) != B_OK)
			continue;
		if (screenX >= f.left && screenX < f.left + f.width
			&& screenY >= f.top && screenY < f.top + f.height)
			return window->id;
	}
	return -1;
}

int32
DisplayServer::_RouteMouse(int32 id, float* x, float* y)
{
	std::shared_ptr<WindowBase> source = _FindWindow(id);
	DisplayRect from;
	if (!source || source->popup || WindowFrame(id, &from) != B_OK)
		return id;
	float screenX = from.left + *x, screenY = from.top + *y;
	int32 popUp = _PopUpAt((int32)std::floor(screenX),
		(int32)std::floor(screenY));
	DisplayRect to;
	if (popUp < 0 || WindowFrame(popUp, &to) != B_OK)
		return id;
	*x = screenX - to.left;
	*y = screenY - to.top;
	return popUp;
}

std::vector<std::shared_ptr<DisplayServer::WindowBase>>
DisplayServer::_ShownPopUps(int32 except)
{
	std::vector<std::shared_ptr<WindowBase>> popUps;
	std::lock_guard<std::mutex> guard(fWindowsLock);
	for (const auto& [id, window] : fWindows) {
		if (id != except && window->popup && window->shown)
			popUps.push_back(window);
	}
	return popUps;
}

void
DisplayServer::_TellPopUpsOfOutsidePress(
	const std::vector<std::shared_ptr<WindowBase>>& popUps, int32 screenX,
	int32 screenY, uint32 buttons, uint32 modifiers)
{
	for (const std::shared_ptr<WindowBase>& window : popUps) {
		bool shown;
		{
			std::lock_guard<std::mutex> guard(fWindowsLock);
			shown = window->shown;
		}
		DisplayRect f;
		if (!shown || WindowFrame(window->id, &f) != B_OK)
			continue;
		_Deliver(window->id, InputBuilder::OutsidePress(
			(float)(screenX - f.left), (float)(screenY - f.top), buttons,
			modifiers));
	}
}

int32
DisplayServer::_DeliverMouse(int32 id, BMessage* message)
{
	std::unique_ptr<BMessage> owned(message);
	float x = message->GetFloat("where_x", 0);
	float y = message->GetFloat("where_y", 0);
	int32 target = _RouteMouse(id, &x, &y);
	if (target != id) {
		message->ReplaceFloat("where_x", 0, x);
		message->ReplaceFloat("where_y", 0, y);
	}
	bool press = message->what == B_MOUSE_DOWN
		&& !message->GetBool("be:outside", false);
	uint32 buttons = (uint32)message->GetInt32("buttons", 0);
	uint32 modifiers = (uint32)message->GetInt32("modifiers", 0);
	DisplayRect f;
	bool placed = WindowFrame(target, &f) == B_OK;
	// The pop-ups the press is outside of are those shown before it goes
	// out: the window it goes to may open one in answer to it at once,
	// and that one must not take the very press that opened it for a
	// press elsewhere.
	std::vector<std::shared_ptr<WindowBase>> popUps;
	if (press && placed)
		popUps = _ShownPopUps(target);
	bool delivered = _Deliver(target, owned.release());
	// Told after the press is queued where it goes: a menu that closes at
	// once then reports to that window after the press, never before it
	// (the window would take the press for one on a closed menu).
	if (!popUps.empty()) {
		_TellPopUpsOfOutsidePress(popUps, f.left + (int32)std::floor(x),
			f.top + (int32)std::floor(y), buttons, modifiers);
	}
	return delivered ? target : -1;
}

DisplayRect
DisplayServer::_CopyPresented(std::vector<uint32>& copy, int32& copyWidth,
	int32& copyHeight, const void* pixels, int32 width, int32 height,
	int32 stride, const DisplayRect& dirty)
{
	DisplayRect area = dirty.Intersect(DisplayRect{0, 0, width, height});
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
