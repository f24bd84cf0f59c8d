// BDeskbar: the application's icons in the desktop's tray.
//
// On Linux the Deskbar's icon area is the system tray of the desktop's
// panel. AddItem puts a view there: the item is the application's own
// view, in a window of its own that the interface kit draws like any other
// (Draw, Invalidate, the view's colour), at the size the tray gives it
// (16 to 32 pixels on most panels, more on a scaled desktop): the view is
// resized to the whole item, and its FrameResized is called when it has
// B_FRAME_EVENTS. Presses on the icon reach the view's MouseDown, with the
// window's CurrentMessage() carrying "buttons" (B_PRIMARY_MOUSE_BUTTON,
// B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON) as for any view; the
// view may open a BPopUpMenu there (ConvertToScreen gives where the icon
// is). The item's name is the view's name.
//
// The item belongs to the process that added it: it goes when the process
// quits (the application's quit handling closes it like its windows) or
// when RemoveItem takes it away. A successful AddItem takes the view: the
// item deletes it when it goes; a failed one leaves the view to the
// caller. Item ids are positive and never given out twice in a process.
// CountItems, HasItem and GetItemInfo see this process's items.
//
// Two tray protocols are spoken. StatusNotifierItem over the session D-Bus
// (KDE Plasma, GNOME with its AppIndicator extension, Wayland panels) is
// chosen when an org.kde.StatusNotifierWatcher is on the bus; otherwise the
// freedesktop system tray protocol (XEmbed docking, for the X11 panels of
// Xfce, MATE, LXDE, i3bar, trayer, ...), through the application's X11
// display. The environment variable BEKIT_TRAY set to "statusnotifier" or
// "xembed" forces one of them. When there is no tray (no watcher, no X11
// tray, or no display at all), AddItem fails at once with B_NAME_NOT_FOUND
// (within a second in every case; it never waits for a tray to appear).
//
// When the tray goes away (its panel ends or restarts), the items in it are
// gone, exactly as a Deskbar item was when the Deskbar restarted: they no
// longer count in HasItem and CountItems, their views are deleted, and
// bekit does not add them again by itself when a tray comes back. The
// application puts its icon back when it is asked to (Pelbrook's
// messages do just that), or when it decides to.
//
// Every member may be called from any thread; RemoveItem may be called
// from the item's own view (its menu, its MouseDown).
#pragma once

#include <SupportDefs.h>

class BView;

class BDeskbar {
public:
	BDeskbar();
	~BDeskbar();

	// Puts `view` in the tray; its id in *id when given. B_BAD_VALUE for
	// no view or one that is already in a window, B_NAME_NOT_FOUND when
	// there is no tray, or the tray's own failure (B_TIMED_OUT when it did
	// not take the icon in time).
	status_t AddItem(BView* view, int32* id = nullptr);
	// B_NAME_NOT_FOUND when there is no such item (any more).
	status_t RemoveItem(int32 id);
	// Removes the first item of that name.
	status_t RemoveItem(const char* name);
	bool HasItem(int32 id) const;
	bool HasItem(const char* name) const;
	uint32 CountItems() const;
	// The item's name, as a copy for the caller to free(); or the id of
	// the first item of that name. B_NAME_NOT_FOUND when there is none.
	status_t GetItemInfo(int32 id, const char** name) const;
	status_t GetItemInfo(const char* name, int32* id) const;
};
