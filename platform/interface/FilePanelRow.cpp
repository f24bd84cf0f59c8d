/*
 * Draws one entry of the file panel as a list row, with a small glyph on the left and the name
 * beside it. Update measures the row for a font and stores the height, width and baseline;
 * DrawItem places the text by that baseline, so Update has to run again when the font or the name
 * changes. The constructor runs it once with the plain font, which gives the row a size from the
 * start.
 */
#include "FilePanelRow.h"

#include <Font.h>
#include <StringItem.h>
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
// 4 + 13 + 1 + 5 = 23 pixels from the row's left edge, used both for measuring and for drawing.
const float kTextLeft = kInset + kGlyphSize + 1 + kGlyphGap;

const rgb_color kFolderFace = {240, 200, 100, 255};
const rgb_color kFolderEdge = {150, 110, 30, 255};
const rgb_color kVolumeFace = {176, 180, 192, 255};
const rgb_color kVolumeEdge = {80, 84, 96, 255};
const rgb_color kPageFace = {255, 255, 255, 255};
const rgb_color kPageEdge = {110, 110, 110, 255};
const rgb_color kPageLines = {170, 170, 170, 255};
const rgb_color kMark = {0, 0, 0, 255};

}  // namespace

FilePanelRow::FilePanelRow(const PanelEntry& entry)
	:
	fEntry(entry)
{
	Update(nullptr, be_plain_font);
}

void FilePanelRow::Update(BView* owner, const BFont* font)
{
	BFont ownerFont;
	if (font == nullptr) {
		if (owner != nullptr)
			owner->GetFont(&ownerFont);
		font = &ownerFont;
	}
	// Has to come first: the height it leaves is read as the height of the text, and the height
	// and width set below replace its own.
	BListItem::Update(owner, font);
	float textHeight = Height();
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
	rgb_color background = IsSelected() ? BStringItem::kSelectedBackground
		: owner->ViewColor();
	owner->SetDrawingMode(B_OP_COPY);
	owner->SetLowColor(background);
	// An unselected row that is not drawn completely gets no fill, so its background must already
	// show the view's colour.
	if (IsSelected() || complete) {
		owner->SetHighColor(background);
		owner->FillRect(frame);
	}

	// For a frame from 20 to 37 this gives (57 - 13) / 2 = 22; the glyph covers 22 to 35, with two
	// pixels free above and below.
	float top = std::floor((frame.top + frame.bottom - kGlyphSize) / 2);
	_DrawGlyph(owner, BRect(frame.left + kInset, top,
		frame.left + kInset + kGlyphSize, top + kGlyphSize));

	bool broken = fEntry.kind == PanelEntryKind::kLink
		&& fEntry.leadsTo == PanelEntryKind::kLink;
	owner->SetHighColor(broken ? BStringItem::kDisabledText
		: BStringItem::kText);
	owner->DrawString(fEntry.name.c_str(), BPoint(frame.left + kTextLeft,
		frame.top + fBaselineOffset));
}

void FilePanelRow::_DrawGlyph(BView* owner, BRect box) const
{
	// A link is drawn in the shape of its target and gets the link mark on top.
	PanelEntryKind shape = fEntry.kind == PanelEntryKind::kLink
		? fEntry.leadsTo : fEntry.kind;
	switch (shape) {
		case PanelEntryKind::kFolder: {
			BRect tab(box.left, box.top + 1, box.left + 5, box.top + 3);
			BRect body(box.left, box.top + 3, box.right, box.bottom - 1);
			owner->SetHighColor(kFolderFace);
			owner->FillRect(tab);
			owner->FillRect(body);
			owner->SetHighColor(kFolderEdge);
			owner->StrokeRect(tab);
			owner->StrokeRect(body);
			break;
		}
		case PanelEntryKind::kVolume: {
			BRect body(box.left, box.top + 3, box.right, box.bottom - 2);
			owner->SetHighColor(kVolumeFace);
			owner->FillRoundRect(body, 2, 2);
			owner->SetHighColor(kVolumeEdge);
			owner->StrokeRoundRect(body, 2, 2);
			owner->StrokeLine(BPoint(box.right - 4, body.bottom - 3),
				BPoint(box.right - 3, body.bottom - 3));
			break;
		}
		case PanelEntryKind::kFile:
		case PanelEntryKind::kLink: {
			// A page, with lines of text; a broken link's page is blank.
			BRect page(box.left + 2, box.top, box.right - 2, box.bottom);
			owner->SetHighColor(kPageFace);
			owner->FillRect(page);
			owner->SetHighColor(kPageEdge);
			owner->StrokeRect(page);
			if (shape == PanelEntryKind::kFile) {
				owner->SetHighColor(kPageLines);
				// The page is 13 units high, so the lines fall at 3, 5, 7 and 9 below its top,
				// clear of the outline.
				for (float y = page.top + 3; y <= page.bottom - 3; y += 2)
					owner->StrokeLine(BPoint(page.left + 2, y),
						BPoint(page.right - 2, y));
			}
			break;
		}
	}
	// Drawn last and on its own white ground, so that it stays visible over whichever shape lies
	// beneath.
	if (fEntry.kind == PanelEntryKind::kLink) {
		// The link mark: a small arrow in the left-bottom corner.
		BRect mark(box.left, box.bottom - 5, box.left + 5, box.bottom);
		owner->SetHighColor(kPageFace);
		owner->FillRect(mark);
		owner->SetHighColor(kMark);
		owner->StrokeRect(mark);
		owner->StrokeLine(BPoint(mark.left + 2, mark.bottom - 2),
			BPoint(mark.right - 1, mark.top + 1));
	}
}

}  // namespace bekit
