// BApplication: the one application object of a process. Its loop runs on
// the thread that calls Run(). While it exists it is registered under its
// signature in the user's runtime folder, so other processes reach it with
// BMessenger(signature).
#pragma once

#include <Looper.h>

class BWindow;

class BApplication : public BLooper {
public:
	explicit BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	~BApplication() override;

	status_t InitCheck() const { return fInitStatus; }
	const char* Signature() const { return fSignature.c_str(); }

	// Runs the loop on the calling thread; returns after the application
	// has quit. ReadyToRun is called once, first.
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

	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

private:
	void _Init(const char* signature, status_t* error);

	std::string fSignature;
	status_t fInitStatus = B_NO_INIT;
	bool fReadyToRunCalled = false;
};

extern BApplication* be_app;
