// Drawing the rows of the message list: the entry's text in the colour of
// its enabled flag, on the selection grey when the row is selected.
#include "model/MsgListItem.h"
#include "ui/Colors.h"

#include <Rect.h>
#include <View.h>

void
MsgListItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	const bool selected = IsSelected();
	const rgb_color background = selected ? selected_color : owner->ViewColor();

	// The low colour is the background even when nothing is filled: the
	// text is drawn against it. Nothing is restored afterwards.
	owner->SetLowColor(background);
	owner->SetDrawingMode(B_OP_COPY);
	if (selected || complete) {
		owner->SetHighColor(background);
		owner->FillRect(frame, B_SOLID_HIGH);
	}
	owner->SetHighColor(enabled ? enabled_color : disabled_color);
	owner->DrawString(displayText.String(),
		BPoint(frame.left + 5, frame.bottom - 2));
}
