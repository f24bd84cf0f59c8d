/*
 * Builds the window after the BApplication base it needs; ReadyToRun shows it.
 */
#include "GalleryApp.h"

#include "GalleryWindow.h"

GalleryApp::GalleryApp()
	:
	BApplication("application/x-vnd.bekit-gallery"),
	fWindow(new GalleryWindow())
{
}

void
GalleryApp::ReadyToRun()
{
	fWindow->Show();
}
