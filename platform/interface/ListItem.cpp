/*
 * Sizes a list row from its owner and font; drawing is left to subclasses.
 */
#include "ListItem.h"

#include <Font.h>
#include <View.h>

#include <cmath>

BListItem::BListItem(uint32 outlineLevel, bool expanded)
	:
	fOutlineLevel(outlineLevel),
	fExpanded(expanded)
{
}

BListItem::~BListItem()
{
}

void
BListItem::DrawItem(BView* /*owner*/, BRect /*frame*/, bool /*complete*/)
{
}

void
BListItem::Update(BView* owner, const BFont* font)
{
	BFont ownerFont;
	if (font == nullptr && owner != nullptr) {
		owner->GetFont(&ownerFont);
		font = &ownerFont;
	}
	// With neither a font nor an owner these zeros remain, and the row is just the 2 pixels of
	// padding high.
	font_height height = {0, 0, 0};
	if (font != nullptr)
		font->GetHeight(&height);
	SetHeight(std::ceil(height.ascent + height.descent + height.leading)
		+ kVerticalPadding);
	if (owner != nullptr)
		SetWidth(owner->Bounds().Width());
}
