// trayicon: a small bekit application with an icon in the desktop's tray.
// Pelbrook's messages ("SQRL", Bool "enabled") remove it and put it back;
// see TrayIconApp.h. With --report it tells what happens to its icon on
// standard output (Report.h).
#include "Report.h"
#include "TrayIconApp.h"

#include <cstdio>
#include <cstring>

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--report") == 0)
			EnableReport();
		else if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
			printf("usage: trayicon [--report]\n"
				"  --report  write one line on standard output for each thing\n"
				"            that happens to the icon (for tests driving it)\n");
			return 0;
		} else {
			fprintf(stderr, "trayicon: unknown option '%s'\n"
				"usage: trayicon [--report]\n", argv[i]);
			return 2;
		}
	}
	TrayIconApp app;
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, "trayicon: could not start the application\n");
		return 1;
	}
	app.Run();
	return 0;
}
