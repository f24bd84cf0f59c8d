// trayicon's application: signature application/x-vnd.bekit-trayicon. It
// puts its icon in the tray when it starts, and answers exactly the
// messages that Pelbrook's presets send: "SQRL" with a Bool "enabled" of
// true adds the icon when it is not in the tray, of false removes it; any
// other message (another code, "SQRL" without that field) changes nothing.
// When the icon cannot be added, it says so on standard error, once for
// each try; it never tries again by itself.
#pragma once

#include <Application.h>

class TrayIconWindow;

class TrayIconApp : public BApplication {
public:
	static constexpr const char* kSignature = "application/x-vnd.bekit-trayicon";

	TrayIconApp();

	void ReadyToRun() override;
	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

private:
	// True when the icon is in the tray afterwards.
	bool _AddIcon();
	void _RemoveIcon();
	void _ShowWindow();

	int32 fIconId = -1;
	TrayIconWindow* fWindow = nullptr;
};
