// PBKApp: the program's application object. It creates the one window and,
// once the message loop runs, either shows it (editor mode) or has it send
// every enabled entry once and then quits (headless mode, "-r").
#pragma once

#include <Application.h>

class PBKWindow;

class PBKApp : public BApplication {
public:
	explicit PBKApp(bool headless);
	~PBKApp() override;

	void ReadyToRun() override;

	// The one window. Never deleted here: the window is destroyed when it
	// quits.
	PBKWindow* window;
	// True when started with "-r".
	bool headless;
};
