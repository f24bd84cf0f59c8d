// The application picker: the Open panel behind "Add Message", its filter,
// and turning a picked executable into a message entry.
#include "app/PBKWindow.h"

// Filled by the application picker work: creates appFilter, then
// filePanel. Until then both stay null.
void
PBKWindow::createFilePanel()
{
}

// Filled by the application picker work: destroys filePanel if there is
// one, then appFilter. Nothing to destroy while createFilePanel makes
// nothing.
void
PBKWindow::destroyFilePanel()
{
}

// "addm". Filled by the application picker work.
void
PBKWindow::showAppPicker()
{
}

// "addr", called with the window locked. Filled by the application picker
// work.
void
PBKWindow::addPickedApp(BMessage* /*message*/)
{
}
