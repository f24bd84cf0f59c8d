/*
 * Builds a fixed-size panel whose two buttons send their commands straight to the application, and
 * turns closing into hiding so the same window can be shown again.
 */
#include "TrayIconWindow.h"

#include "TrayIconView.h"

#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <Message.h>
#include <StringView.h>
#include <View.h>

TrayIconWindow::TrayIconWindow()
	:
	BWindow(BRect(100, 100, 379, 189), "Tray icon", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
{
	BView* panel = new BView(Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
	panel->SetViewColor(216, 216, 216);
	AddChild(panel);
	panel->AddChild(new BStringView(BRect(10, 10, 269, 25), "about",
		"This application keeps an icon in the tray."));
	panel->AddChild(new BStringView(BRect(10, 28, 269, 43), "hint",
		"Pelbrook brings it back when it is gone."));
	BButton* remove = new BButton(BRect(10, 55, 129, 79), "remove",
		"Remove icon", new BMessage(kMsgRemoveIcon));
	BButton* quit = new BButton(BRect(190, 55, 269, 79), "quit", "Quit",
		new BMessage(B_QUIT_REQUESTED));
	// A button otherwise targets its own window, where Quit would merely hide it and Remove icon
	// would go unhandled.
	remove->SetTarget(be_app);
	quit->SetTarget(be_app);
	panel->AddChild(remove);
	panel->AddChild(quit);
}

bool
TrayIconWindow::QuitRequested()
{
	// The close box hides the window; the application quits from its menu.
	if (!IsHidden())
		Hide();
	// Refusing the quit keeps the object alive, so the application's fWindow pointer stays valid.
	return false;
}
