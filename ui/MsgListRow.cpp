// Drawing and sizing the rows of the message list: the entry's text in the
// colour of its enabled flag, on the selection grey when the row is
// selected; a row as wide as its text where the text is wider than the list.
#include "model/MsgListItem.h"
#include "ui/Colors.h"

#include <Font.h>
#include <Rect.h>
#include <View.h>

#include <algorithm>
#include <cmath>

namespace {

// The text starts this far right of the row's left edge; as much room is
// left after its end.
constexpr float kTextInset = 5;

}  // namespace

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
		BPoint(frame.left + kTextInset, frame.bottom - 2));
}

void
MsgListItem::Update(BView* owner, const BFont* font)
{
	BListItem::Update(owner, font);
	BFont ownerFont;
	if (font == nullptr && owner != nullptr) {
		owner->GetFont(&ownerFont);
		font = &ownerFont;
	}
	if (font == nullptr)
		return;
	const float textRight = std::ceil(kTextInset
		+ font->StringWidth(displayText.String()) + kTextInset);
	SetWidth(std::max(Width(), textRight));
}
