// BApplication: the one application object of a process. Its loop runs on
// the thread that calls Run(). While it exists it is registered under its
// signature in the user's runtime folder, so other processes reach it with
// BMessenger(signature).
//
// Only one application object may exist in a process; a second one fails
// its InitCheck with B_NOT_ALLOWED and is not be_app. A signature is a MIME
// string of the "application" supertype ("application/x-vnd.Me-App", the
// supertype in any case) of at most 255 bytes; anything else fails with
// B_BAD_VALUE. The subtype may hold any bytes but NUL. The default quit
// handling asks the windows in the order they were created and stops at the
// first that refuses: the quit is then cancelled, and the windows not yet
// asked stay open. Destroying the application first stops listening for
// other processes, then quits (without asking) every window still open, and
// returns once all of them are gone.
#pragma once

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>
#include <Roster.h>

#include <memory>
#include <string>

class BWindow;

namespace bekit {
class AppListener;
}

class BApplication : public BLooper {
public:
	explicit BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	~BApplication() override;

	status_t InitCheck() const { return fInitStatus; }
	const char* Signature() const { return fSignature.c_str(); }

	// Runs the loop on the calling thread; returns after the application
	// has quit. When the program was started with arguments, ArgvReceived
	// is called first with its command line (argv[0] included); then
	// ReadyToRun, once, before any queued message.
	thread_id Run() override;
	// Ends the loop; the application object is not deleted.
	void Quit() override;
	// Asks every window to quit (QuitRequested, then Quit); true when all
	// agreed.
	bool QuitRequested() override;
	void MessageReceived(BMessage* message) override;
	void DispatchMessage(BMessage* message, BHandler* handler) override;

	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	// B_REFS_RECEIVED sent to the application (files to open) comes here,
	// B_ABOUT_REQUESTED to AboutRequested; the defaults do nothing.
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();

	// The running application's own entry: team, thread, executable and
	// signature.
	status_t GetAppInfo(app_info* info) const;

	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

private:
	friend class BWindow;
	struct WindowList;

	void _Init(const char* signature, status_t* error);
	// Windows register themselves at construction (as a window and as the
	// looper it is) and leave at destruction.
	void _AddWindow(BWindow* window, BLooper* looper);
	void _RemoveWindow(BWindow* window);
	// What ends the windows' display when the loop ends; the window kit
	// sets it with its first window (the application kit knows no
	// display).
	static void _SetDisplayShutdown(void (*shutdown)());
	// Locks each live window and quits it, asking it first when `ask`;
	// false as soon as one refuses.
	bool _QuitWindows(bool ask);
	void _ArgvReceived(BMessage* message);
	// Hands the process's own command line to ArgvReceived when it has
	// arguments.
	void _CommandLineReceived();

	std::string fSignature;
	status_t fInitStatus = B_NO_INIT;
	bool fReadyToRunCalled = false;
	std::unique_ptr<bekit::AppListener> fListener;
	std::unique_ptr<WindowList> fWindows;
};

extern BApplication* be_app;
