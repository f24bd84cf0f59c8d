#include "PBKApp.h"

#include "Globals.h"
#include "PBKWindow.h"
#include "SessionEnd.h"

#include <AppDefs.h>
#include <Font.h>
#include <Message.h>
#include <Rect.h>

namespace {

// Where the application's start status goes: main reports it under the
// program's own name (InitCheck).
status_t sStartStatus = B_OK;

}  // namespace

PBKApp::PBKApp(bool headless)
	:
	BApplication(app_sig, &sStartStatus),
	window(nullptr),
	headless(headless)
{
	// An application that cannot start (its runtime folder is unsafe) has
	// nothing to do: main says so and ends.
	if (InitCheck() != B_OK)
		return;
	// The editor's window goes on the screen: its text scale is decided
	// before its views are built. The headless run never asks the screen.
	if (!headless)
		bekit::ApplyScreenTextScale();
	window = new PBKWindow(BRect(200, 50, 500, 250));
	setSessionEndTarget(this);
}

PBKApp::~PBKApp()
{
	setSessionEndTarget(nullptr);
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
