/*
 * Measures a row's text and draws it. DrawItem relies on the baseline offset that Update stored,
 * so Update has to come first, and again after a font change.
 */
#include <StringItem.h>

#include <ControlLook.h>
#include <Font.h>
#include <View.h>

#include <cmath>

BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded)
	:
	BListItem(outlineLevel, expanded),
	fText(text != nullptr ? text : "")
{
}

BStringItem::~BStringItem()
{
}

void
BStringItem::SetText(const char* text)
{
	// The width stays that of the old text until the next Update.
	fText = text != nullptr ? text : "";
}

void
BStringItem::Update(BView* owner, const BFont* font)
{
	BFont ownerFont;
	if (font == nullptr) {
		if (owner != nullptr)
			owner->GetFont(&ownerFont);
		font = &ownerFont;
	}
	// Goes first, so that the width set below is the one that stays.
	BListItem::Update(owner, font);
	font_height height;
	font->GetHeight(&height);
	fBaselineOffset = kVerticalPadding / 2 + std::ceil(height.ascent);
	float indent = kTextInset + kOutlineIndent * OutlineLevel();
	// At outline level 2, a text 50.3 wide gives 4 + 24 + 50.3 + 4 = 82.3, rounded up to 83.
	SetWidth(std::ceil(indent + font->StringWidth(fText.c_str())
		+ kTextInset));
}

void
BStringItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	if (owner == nullptr)
		return;
	// The text takes the owner's high colour (a subclass may have set one
	// before calling this); only a disabled row has the look's own.
	rgb_color text = owner->HighColor();
	bekit::ControlLook::DrawRowBackground(owner, frame,
		(IsSelected() ? bekit::ControlLook::kOn : 0)
			| (IsEnabled() ? 0 : bekit::ControlLook::kDisabled),
		complete);
	if (IsEnabled())
		owner->SetHighColor(text);
	float indent = kTextInset + kOutlineIndent * OutlineLevel();
	owner->DrawString(fText.c_str(), BPoint(frame.left + indent,
		frame.top + fBaselineOffset));
}
