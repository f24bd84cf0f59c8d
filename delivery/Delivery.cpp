// Building a message from an entry and delivering it to the running target
// application.
#include "app/PBKWindow.h"

// Filled by the message delivery work.
void
PBKWindow::sendAllMessages()
{
}

// Filled by the message delivery work.
void
PBKWindow::sendMessage(MsgListItem* /*entry*/)
{
}

// "scms", after the editor has been saved. Filled by the message delivery
// work.
void
PBKWindow::sendSelectedMsg()
{
}
