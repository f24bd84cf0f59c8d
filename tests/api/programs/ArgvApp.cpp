// A small application written as BeOS programs are: it prints, in order,
// what the system hands it (its command line, then ReadyToRun) and what it
// knows of itself, and quits.
#include <Application.h>

#include <stdio.h>
#include <unistd.h>

class ArgvApp : public BApplication {
public:
	ArgvApp() : BApplication("application/x-vnd.test-argv-app") {}

	void ArgvReceived(int32 argc, char** argv) override
	{
		printf("argv %d", (int)argc);
		for (int32 i = 1; i < argc; i++)
			printf(" [%s]", argv[i]);
		printf("\n");
		const char* cwd = NULL;
		if (CurrentMessage() != NULL
			&& CurrentMessage()->FindString("cwd", &cwd) == B_OK)
			printf("cwd %s\n", cwd);
	}

	void ReadyToRun() override
	{
		printf("ready\n");
		app_info info;
		if (GetAppInfo(&info) == B_OK) {
			printf("info %s %s\n", info.signature,
				info.team == getpid() ? "own-team" : "other-team");
		}
		PostMessage(B_QUIT_REQUESTED);
	}
};

int
main()
{
	ArgvApp app;
	if (app.InitCheck() != B_OK)
		return 1;
	app.Run();
	return 0;
}
