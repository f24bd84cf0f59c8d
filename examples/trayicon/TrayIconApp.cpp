/*
 * Keeps at most one tray icon id and one lazily made window, and drives both from messages posted
 * by the icon's view, the window's buttons and outside senders. An id of -1 means no icon is
 * known; adding sets it and removing clears it. The window is hidden and shown again until the
 * application quits.
 */
#include "TrayIconApp.h"

#include "Report.h"
#include "TrayIconView.h"
#include "TrayIconWindow.h"

#include <Deskbar.h>
#include <Errors.h>
#include <Message.h>

#include <cstdio>

namespace {

constexpr uint32 kMsgSqrl = 'SQRL';

}  // namespace

TrayIconApp::TrayIconApp()
	:
	BApplication(kSignature)
{
}

void
TrayIconApp::ReadyToRun()
{
	_AddIcon();
}

void
TrayIconApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgSqrl: {
			bool enabled;
			if (message->FindBool("enabled", &enabled) != B_OK)
				return;
			BDeskbar deskbar;
			// The stored id alone is not enough: the tray may have lost the icon since it was
			// added, so the Deskbar is asked too.
			bool present = fIconId > 0 && deskbar.HasItem(fIconId);
			if (enabled && !present)
				_AddIcon();
			else if (enabled)
				Report("icon kept");
			else if (present)
				_RemoveIcon();
			else
				Report("icon absent");
			return;
		}
		case kMsgShowWindow:
			_ShowWindow();
			return;
		case kMsgRemoveIcon:
			_RemoveIcon();
			return;
		default:
			BApplication::MessageReceived(message);
	}
}

bool
TrayIconApp::QuitRequested()
{
	// The window only hides itself when asked; quitting takes it along.
	if (fWindow != nullptr && fWindow->Lock())
		fWindow->BWindow::Quit();
	fWindow = nullptr;
	return true;
}

bool
TrayIconApp::_AddIcon()
{
	BDeskbar deskbar;
	TrayIconView* view = new TrayIconView;
	int64_t started = MonotonicNow();
	int32 id = -1;
	status_t status = deskbar.AddItem(view, &id);
	if (status != B_OK) {
		delete view;
		fIconId = -1;
		fprintf(stderr, "trayicon: cannot put the icon in the tray: %s\n",
			status == B_NAME_NOT_FOUND
				? "there is no system tray (no StatusNotifierWatcher on the "
					"session bus, no X11 tray)"
				: strerror_status(status));
		return false;
	}
	fIconId = id;
	Report("icon added %d %lld", (int)id, (long long)started);
	return true;
}

void
TrayIconApp::_RemoveIcon()
{
	BDeskbar deskbar;
	if (fIconId > 0 && deskbar.RemoveItem(fIconId) == B_OK)
		Report("icon removed");
	// Cleared even when removal fails, so the next "enabled" true adds a new icon.
	fIconId = -1;
}

void
TrayIconApp::_ShowWindow()
{
	if (fWindow == nullptr)
		fWindow = new TrayIconWindow;
	if (!fWindow->Lock())
		return;
	if (fWindow->IsHidden())
		fWindow->Show();
	fWindow->Unlock();
	Report("window shown");
}
