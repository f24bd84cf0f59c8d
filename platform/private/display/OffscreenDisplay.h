// The offscreen backend: windows that live in memory only, for tests.
//
// It keeps, for every window, its title, frame, shown state and a copy of
// the pixels last presented, and lets a test read them back, wait for a
// frame and write it to a PNG file. Events are made by the test: Inject()
// hands a message to the window's sink on the calling thread, exactly as the
// SDL display thread would, under the same rules (the grab of a shown
// pop-up, DisplayServer.h; a shown modal window holds back input to the
// others; nothing reaches a destroyed window).
//
// Showing a window makes it the active one: it is sent B_WINDOW_ACTIVATED
// (active true) and the window active before it B_WINDOW_ACTIVATED (false),
// from the thread that calls ShowWindow or ActivateWindow. Moves and
// resizes asked for by the program are not echoed as B_WINDOW_MOVED or
// B_WINDOW_RESIZED; no window manager is there to make others. Minimising
// a window takes the activation from it; the window is told as a window
// manager tells it (kMsgDisplayMinimized).
#pragma once

#include "DisplayServer.h"

#include <condition_variable>

namespace bekit {

// A window as the offscreen display holds it.
struct WindowSnapshot {
	int32 id = 0;
	std::string title;
	DisplayRect frame;
	WindowSpec spec;
	bool shown = false;
	bool active = false;
	bool minimized = false;
	// The last frame presented (premultiplied ARGB32, rows of `width`
	// pixels); empty before the first present.
	int32 width = 0;
	int32 height = 0;
	std::vector<uint32> pixels;
	int64 presents = 0;

	uint32 PixelAt(int32 x, int32 y) const
		{ return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

class OffscreenDisplay : public DisplayServer {
public:
	OffscreenDisplay();
	~OffscreenDisplay() override;

	// The running offscreen server, or nullptr when the process runs
	// another backend (or none yet).
	static OffscreenDisplay* Instance();

	const char* Name() const override { return "offscreen"; }

	status_t CreateWindow(const WindowSpec& spec, EventSink* sink,
		int32* id) override;
	status_t DestroyWindow(int32 id) override;
	status_t ShowWindow(int32 id) override;
	status_t HideWindow(int32 id) override;
	status_t ActivateWindow(int32 id) override;
	status_t MinimizeWindow(int32 id, bool minimize) override;
	status_t MoveWindow(int32 id, int32 left, int32 top) override;
	status_t ResizeWindow(int32 id, int32 width, int32 height) override;
	status_t SetTitle(int32 id, const char* title) override;
	status_t SetWindowFlags(int32 id, uint32 flags) override;
	status_t Present(int32 id, const void* pixels, int32 width, int32 height,
		int32 stride, const DisplayRect& dirty) override;
	status_t WindowFrame(int32 id, DisplayRect* frame) override;
	status_t ScreenFrames(std::vector<DisplayRect>* screens) override;
	status_t SetClipboardText(const char* text) override;
	status_t GetClipboardText(std::string* text) override;

	// For the test library.
	std::vector<int32> WindowIds() const;
	status_t Snapshot(int32 id, WindowSnapshot* snapshot) const;
	// Delivers an event that the screen gave window `id` now, on this
	// thread, where the display would send it. Takes ownership. B_OK when
	// a sink got it or the grab took it; B_BAD_VALUE for an unknown or
	// destroyed window, B_NOT_ALLOWED when a modal window held it back.
	status_t Inject(int32 id, BMessage* message);
	// A press (B_MOUSE_DOWN, where_x/where_y in screen coordinates) on no
	// window of the process, as the X root window reports one while a
	// pop-up holds the pointer. Takes ownership; B_OK.
	status_t InjectOnRoot(BMessage* press);
	// Waits until the window has had at least `count` presents in all.
	// B_TIMED_OUT after `timeout` microseconds, B_BAD_VALUE when the window
	// is gone.
	status_t WaitForPresents(int32 id, int64 count, bigtime_t timeout) const;
	// Writes the window's last frame as a PNG file.
	status_t WritePng(int32 id, const char* path) const;
	// The active window (the one keyboard input goes to), or -1.
	int32 ActiveWindow() const;
	// The screens ScreenFrames() reports: one of 1024 x 768 at the origin
	// until a test sets others.
	void SetScreens(std::vector<DisplayRect> screens);

private:
	struct Window;

	std::shared_ptr<Window> _Get(int32 id) const;
	void _Activate(int32 id);

	mutable std::mutex fLock;  // guards the Window fields and the below
	mutable std::condition_variable fPresented;
	int32 fActive = -1;
	std::string fClipboard;
	std::vector<DisplayRect> fScreens{DisplayRect{0, 0, 1024, 768}};
};

}  // namespace bekit
