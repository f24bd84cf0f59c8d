// Drawing the rows of the message list.
#include "model/MsgListItem.h"

#include <Rect.h>
#include <View.h>

// Filled by the message list rows work.
void
MsgListItem::DrawItem(BView* /*owner*/, BRect /*frame*/, bool /*complete*/)
{
}
