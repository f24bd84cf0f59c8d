// The window's view tree: every view and control, their frames and the
// window's final size.
#include "app/PBKWindow.h"

// Filled by the window layout work: builds mainView and everything in it,
// then sizes the window. Until then the window has no views and msgList and
// dataList stay null.
void
PBKWindow::buildViews()
{
}
