// The status notifier backend of the display server: tray icons as
// StatusNotifierItems on the session D-Bus.
//
// KDE Plasma, GNOME with its AppIndicator extension, and the panels of
// Wayland desktops (waybar, sway's swaybar, xfce4-panel's plugin, ...) show
// tray icons that applications publish on the session bus: each icon is an
// object (org.kde.StatusNotifierItem at /StatusNotifierItem, under a bus
// name of its own, "org.kde.StatusNotifierItem-PID-N"), registered with
// the desktop's org.kde.StatusNotifierWatcher. The panel reads the icon
// from the object's IconPixmap property (width, height and ARGB32 bytes in
// network order) and reads it again when the object sends NewIcon; a click
// comes back as a method call: Activate (the primary button),
// SecondaryActivate (the middle one), ContextMenu (the secondary one), with
// the pointer's place on the screen, and Scroll.
//
// This backend holds only tray icons (WindowSpec::trayIcon; anything else
// is refused with B_UNSUPPORTED) and no SDL at all, so it works on a
// Wayland desktop and without any display. Each icon has a bus connection
// of its own (sd-bus, from libsystemd), so that a panel tells the icons
// apart by their senders. A window's frames become its pixmap: each
// Present copies the window's image (unpremultiplied) and sends NewIcon. A
// call from the panel becomes the window's input: its frame is first moved
// so that its centre is where the panel said the pointer was (a pop-up
// menu opened from the press appears there), then a press and a release of
// the matching button in the middle of the window; Scroll becomes a wheel
// message. The icon's size is the backend's (22 pixels at 96 dpi, scaled
// with the screen's text resolution, 16 to 64): the window is sent
// B_WINDOW_RESIZED for it when made.
//
// CreateWindow fails with B_NAME_NOT_FOUND when there is no session bus
// or no watcher on it, and with B_TIMED_OUT when the watcher does not
// answer the registration within a second; it never waits longer. When
// the watcher leaves the bus (the panel ended or restarted), or the bus
// goes, every icon is sent kMsgTrayGone; an icon is never registered again
// by itself.
//
// One thread serves every icon's connection; every sd-bus call happens on
// it. It starts with the first icon and runs until the process ends (the
// backend is never deleted: Get() makes it once).
#pragma once

#include "DisplayServer.h"

namespace bekit {

class StatusNotifierDisplay : public DisplayServer {
public:
	// The process's one status notifier display, made on the first call.
	static StatusNotifierDisplay* Get();

	const char* Name() const override { return "statusnotifier"; }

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
	// None: a tray knows no screens (B_UNSUPPORTED).
	status_t ScreenFrames(std::vector<DisplayRect>* screens) override;
	status_t SetClipboardText(const char* text) override;
	status_t GetClipboardText(std::string* text) override;

	// The bus name an icon is published under ("" for no such icon).
	std::string ServiceName(int32 id);

	struct Item;
	struct Service;

private:
	StatusNotifierDisplay();
	~StatusNotifierDisplay() override;

	std::shared_ptr<Item> _Item(int32 id) const;

	Service* fService;
};

// The icon size the backend gives windows: `dpi` is the screen's text
// resolution.
int32 status_notifier_icon_size(double dpi);

}  // namespace bekit
