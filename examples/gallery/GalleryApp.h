// The gallery's application: one window, and the end of the program when
// that window closes.
#pragma once

#include <Application.h>

class GalleryWindow;

class GalleryApp : public BApplication {
public:
	GalleryApp();

	void ReadyToRun() override;

private:
	GalleryWindow* fWindow;
};
