// The message editor: keeping the controls of the settings box and the
// entry loaded in it in step, and the commands on the message list.
#include "app/PBKWindow.h"

// Filled by the message editor work.
void
PBKWindow::saveMsgSettings()
{
}

// Filled by the message editor work.
void
PBKWindow::clearMsgSettings()
{
}

// Filled by the message editor work.
void
PBKWindow::updateSelectedMsg()
{
}

// Filled by the message editor work.
void
PBKWindow::recallMsgSettings()
{
}

// "movu" / "movd". Filled by the message editor work.
void
PBKWindow::moveSelectedMsg(int32 /*delta*/)
{
}

// "remm". Filled by the message editor work.
void
PBKWindow::removeSelectedMsg()
{
}

// "toge". Filled by the message editor work.
void
PBKWindow::toggleMsgEnabled()
{
}
