// The settings file: loading it while the window is built, writing it when
// the window is asked to quit.
#include "app/PBKWindow.h"

// Construction step 7, with the window locked. Filled by the settings file
// work: makes sure the settings folder exists, then restores the startup
// file or adds the included presets. Until then nothing is read.
void
PBKWindow::loadSettings()
{
}

// Called by QuitRequested, which then posts the quit request to the
// application. Filled by the settings file work: writes the window position
// and the entries to the startup file. Until then nothing is written.
void
PBKWindow::saveSettings()
{
}
