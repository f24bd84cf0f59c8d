// A window that minimises itself when asked, written as BeOS programs
// are: a message 'MINI' to the application with a bool "minimize" is
// handed to the window's Minimize. The window's Minimize hook prints
// "minimized 1" or "minimized 0" each time it is called, by the program
// or by the user on the screen.
#include <Application.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>

class RedView : public BView {
public:
	RedView(BRect frame) : BView(frame, "red", B_FOLLOW_ALL, B_WILL_DRAW) {}

	void Draw(BRect)
	{
		SetHighColor(255, 0, 0);
		FillRect(Bounds());
	}
};

class MinimizeWindow : public BWindow {
public:
	MinimizeWindow()
		: BWindow(BRect(120, 100, 279, 199), "Minimize test", B_TITLED_WINDOW,
			B_QUIT_ON_WINDOW_CLOSE)
	{
		AddChild(new RedView(Bounds()));
	}

	void Minimize(bool minimize)
	{
		printf("minimized %d\n", minimize ? 1 : 0);
		fflush(stdout);
		BWindow::Minimize(minimize);
	}
};

class MinimizeApp : public BApplication {
public:
	MinimizeApp() : BApplication("application/x-vnd.test-minimize-app") {}

	void ReadyToRun()
	{
		fWindow = new MinimizeWindow;
		fWindow->Show();
	}

	void MessageReceived(BMessage* message)
	{
		if (message->what == 'MINI' && fWindow->Lock()) {
			fWindow->Minimize(message->GetBool("minimize", true));
			printf("is minimized %d\n", fWindow->IsMinimized() ? 1 : 0);
			fflush(stdout);
			fWindow->Unlock();
			return;
		}
		BApplication::MessageReceived(message);
	}

private:
	MinimizeWindow* fWindow = NULL;
};

int
main()
{
	MinimizeApp app;
	app.Run();
	return 0;
}
