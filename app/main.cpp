// The program's entry point. No argument: the editor window. "-r": no
// window; the saved entries are sent once and the program quits. Anything
// else as the first argument: the usage text, and nothing else happens.
// A program that cannot start (its runtime folder is unsafe) says so and
// ends with status 1.
#include "PBKApp.h"
#include "SessionEnd.h"

#include <Errors.h>

#include <cstdio>
#include <cstring>

static const char kUsage[] =
	"Pelbrook usage:\n"
	"PelBrook [-r]\n"
	"\n"
	"Pelbrook& will simply run the application\n"
	"If the -r option is used, no GUI will appear and all enabled BMessages "
	"from the previous session will be sent.\n";

int
main(int argc, char** argv)
{
	bool headless = false;
	if (argc > 1) {
		// Only the first argument counts; the rest are never looked at.
		if (strcmp(argv[1], "-r") != 0) {
			fputs(kUsage, stdout);
			return 0;
		}
		headless = true;
	}

	// Before the application starts any thread.
	watchSessionEnd();
	int status = 0;
	{
		PBKApp app(headless);
		if (app.InitCheck() != B_OK) {
			fprintf(stderr, "Pelbrook: cannot start: %s\n",
				strerror_status(app.InitCheck()));
			status = 1;
		} else {
			app.Run();
		}
	}
	// The application's threads have ended with it; the watcher goes last.
	endSessionWatch();
	return status;
}
