// The included presets for known applications.
#include "app/PBKWindow.h"

// Filled by the included presets work.
void
PBKWindow::addIncludedMsgs(int /*which*/)
{
}
