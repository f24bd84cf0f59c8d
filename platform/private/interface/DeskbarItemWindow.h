// bekit::DeskbarItemWindow: the window that holds one Deskbar item.
//
// Each item added with BDeskbar::AddItem lives in a window of its own, a
// BWindow without a border whose display window is a tray icon
// (BWindow::_OpenTrayIcon): on the status notifier display when the session
// bus has a watcher, else in the X11 tray of the process's display
// (BDeskbar's header tells how one is chosen). The window holds the
// application's view as its one child, at the whole of its bounds: when the
// tray gives the icon another size the view follows. The window is a
// looper like any other, so the view draws, invalidates and takes the
// mouse as in any window.
//
// The registry of the process's items is BDeskbar's (Deskbar.cpp): the
// window reports to it when its icon left the tray (kMsgTrayGone: the tray
// ended) and when it is deleted (removed, or the application quit), and
// the item is gone from the registry from then on.
#pragma once

#include <Window.h>

class BView;

namespace bekit {

class DeskbarItemWindow : public BWindow {
public:
	// The window for `view` (not added yet: see Dock).
	explicit DeskbarItemWindow(BView* view);
	~DeskbarItemWindow() override;

	// Adds the view and puts the window's icon in the tray, by the
	// protocol BEKIT_TRAY asks for or the one the desktop has; call with
	// the window locked, before it is shown. Without B_OK the view is
	// taken out again (the caller keeps it) and the window is to be quit
	// unshown.
	status_t Dock();
	void SetItemId(int32 id) { fItemId = id; }
	int32 ItemId() const { return fItemId; }

	void MessageReceived(BMessage* message) override;
	void FrameResized(float width, float height) override;

private:
	BView* fView;
	int32 fItemId = -1;
};

// Called by the window when its item is gone (its icon left the tray, or
// the window is deleted); BDeskbar forgets the item. Any thread.
void deskbar_item_gone(int32 id);

}  // namespace bekit
