// The first program of a BeOS programming book, without a window: it
// includes its headers by the kit-folder names, and its application says
// hello once it runs, then quits.
#include <app/Application.h>
#include <be/support/String.h>
#include <OS.h>

#include <stdio.h>

class HelloApp : public BApplication {
public:
	HelloApp() : BApplication("application/x-vnd.test-hello-world") {}

	void ReadyToRun() override
	{
		BString text("Hello, ");
		text << "world";
		printf("%s (%s)\n", text.String(),
			find_thread(NULL) > 0 ? "on a thread" : "no thread");
		be_app->PostMessage(B_QUIT_REQUESTED);
	}
};

int
main()
{
	HelloApp app;
	app.Run();
	return 0;
}
