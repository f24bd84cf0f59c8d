// gallery: every control of the interface kit in one window, for looking
// at the kit and trying it by hand. It writes what it sees on standard
// output (see GalleryWindow.h).
#include "GalleryApp.h"

#include <cstdio>

int
main()
{
	GalleryApp app;
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, "gallery: could not start the application\n");
		return 1;
	}
	app.Run();
	return 0;
}
