/*
 * Measures and paints one line of a file list: a small icon at the left, then the entry's name.
 * Update works out height, width and baseline from a font, and DrawItem uses the stored baseline,
 * so a change of font needs Update before the next drawing.
 */
#include "FilePanelRow.h"

#include <ControlLook.h>
#include <Font.h>
#include <View.h>

#include <algorithm>
#include <cmath>

namespace bekit {

namespace {

// The glyph's box is kGlyphSize + 1 pixels square; the text follows after
// a gap.
const float kInset = 4;
const float kGlyphSize = 13;
const float kGlyphGap = 5;
// 4 + 13 + 1 + 5 = 23 pixels from the row's left edge.
const float kTextLeft = kInset + kGlyphSize + 1 + kGlyphGap;

}  // namespace

FilePanelRow::FilePanelRow(const PanelEntry& entry)
	:
	fEntry(entry)
{
	// Update reads fEntry's name, so the entry has to be set before this call.
	Update(nullptr, be_plain_font);
}

void FilePanelRow::Update(BView* owner, const BFont* font)
{
	// Declared outside the if because font may point to it until the method ends.
	BFont ownerFont;
	if (font == nullptr) {
		if (owner != nullptr)
			owner->GetFont(&ownerFont);
		font = &ownerFont;
	}
	BListItem::Update(owner, font);
	float textHeight = Height();
	// The text height was read first, since SetHeight changes what Height() returns.
	SetHeight(std::max(textHeight, kGlyphSize + 1 + kVerticalPadding));
	font_height height;
	font->GetHeight(&height);
	// The line of text sits in the middle of the row.
	fBaselineOffset = std::floor((Height() - textHeight) / 2)
		+ kVerticalPadding / 2 + std::ceil(height.ascent);
	SetWidth(std::ceil(kTextLeft + font->StringWidth(fEntry.name.c_str())
		+ kInset));
}

void FilePanelRow::DrawItem(BView* owner, BRect frame, bool complete)
{
	if (owner == nullptr)
		return;
	// A link that still leads to a link counts as broken.
	bool broken = fEntry.kind == PanelEntryKind::kLink
		&& fEntry.leadsTo == PanelEntryKind::kLink;
	ControlLook::DrawRowBackground(owner, frame,
		IsSelected() ? ControlLook::kOn : 0, complete);

	// In a row from 0 to 19 the box runs from (0 + 19 - 13) / 2 = 3 to 16, with three pixels free
	// on either side.
	float top = std::floor((frame.top + frame.bottom - kGlyphSize) / 2);
	_DrawGlyph(owner, BRect(frame.left + kInset, top,
		frame.left + kInset + kGlyphSize, top + kGlyphSize));

	owner->SetHighColor(ControlLook::RowText(!broken));
	owner->DrawString(fEntry.name.c_str(), BPoint(frame.left + kTextLeft,
		frame.top + fBaselineOffset));
}

void FilePanelRow::_DrawGlyph(BView* owner, BRect box) const
{
	PanelEntryKind shape = fEntry.kind == PanelEntryKind::kLink
		? fEntry.leadsTo : fEntry.kind;
	ControlLook::EntryIcon icon = ControlLook::kFileIcon;
	switch (shape) {
		case PanelEntryKind::kFolder: icon = ControlLook::kFolderIcon; break;
		case PanelEntryKind::kVolume: icon = ControlLook::kVolumeIcon; break;
		case PanelEntryKind::kFile: icon = ControlLook::kFileIcon; break;
		case PanelEntryKind::kLink: icon = ControlLook::kBlankPageIcon; break;
	}
	ControlLook::DrawEntryIcon(owner, box, icon,
		fEntry.kind == PanelEntryKind::kLink);
}

}  // namespace bekit
