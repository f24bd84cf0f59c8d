// gallery: every control of the interface kit in one window, for looking
// at the kit and trying it by hand. With --report it writes what it sees on
// standard output (see GalleryWindow.h); otherwise it is silent there.
#include "GalleryApp.h"
#include "Report.h"

#include <cstdio>
#include <cstring>

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--report") == 0)
			EnableReport();
		else if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
			printf("usage: gallery [--report]\n"
				"  --report  write one line on standard output for each thing the\n"
				"            window sees (for tests driving it)\n");
			return 0;
		} else {
			fprintf(stderr, "gallery: unknown option '%s'\n"
				"usage: gallery [--report]\n", argv[i]);
			return 2;
		}
	}
	GalleryApp app;
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, "gallery: could not start the application\n");
		return 1;
	}
	app.Run();
	return 0;
}
