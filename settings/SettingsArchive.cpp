// The settings archive: the list of entries in one message and back.
#include "app/PBKWindow.h"

#include <Message.h>

// Filled by the settings archive work.
void
PBKWindow::storeSettings(BMessage& /*archive*/)
{
}

// Filled by the settings archive work.
void
PBKWindow::restoreSettings(BMessage& /*archive*/)
{
}
