// A one-window program in the classic style, through <Be.h>: built and
// linked against the installed kits (it is not run: it needs a display).
#include <Be.h>

class HelloWindow : public BWindow {
public:
	HelloWindow()
		: BWindow(BRect(100, 100, 300, 200), "Hello", B_TITLED_WINDOW, 0)
	{
		BStringView* label = new BStringView(Bounds(), "label",
			"Hello, world" B_UTF8_ELLIPSIS);
		AddChild(label);
	}

	bool QuitRequested() override
	{
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
};

class HelloApp : public BApplication {
public:
	HelloApp() : BApplication("application/x-vnd.test-hello-window") {}
	void ReadyToRun() override { (new HelloWindow())->Show(); }
};

int
main()
{
	HelloApp app;
	app.Run();
	return 0;
}
