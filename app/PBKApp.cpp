#include "PBKApp.h"

#include "Globals.h"
#include "PBKWindow.h"

#include <AppDefs.h>
#include <Font.h>
#include <Message.h>
#include <Rect.h>

PBKApp::PBKApp(bool headless)
	:
	BApplication(app_sig),
	window(nullptr),
	headless(headless)
{
	// The editor's window goes on the screen: its text scale is decided
	// before its views are built. The headless run never asks the screen.
	if (!headless)
		bekit::ApplyScreenTextScale();
	window = new PBKWindow(BRect(200, 50, 500, 250));
}

PBKApp::~PBKApp()
{
}

void
PBKApp::ReadyToRun()
{
	if (!headless) {
		window->Show();
		return;
	}

	// One send-all pass, on this thread: the window is never shown, so its
	// own thread never runs beside this call.
	BMessage sendAll('sams');
	window->MessageReceived(&sendAll);
	be_app->PostMessage(B_QUIT_REQUESTED);
}
