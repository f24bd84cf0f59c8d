// FilePanelRow: one row of the Open panel's list: a small glyph that tells
// folders, volumes, links and files apart, then the entry's name. The row
// keeps a copy of the entry it shows. Update makes it one line of the
// owner's font high, plus padding, and at least high enough for the glyph,
// and as wide as its text; DrawItem paints the selection grey of string
// rows behind a selected row.
#pragma once

#include <FilePanelModel.h>
#include <ListItem.h>

namespace bekit {

class FilePanelRow : public BListItem {
public:
	explicit FilePanelRow(const PanelEntry& entry);

	const PanelEntry& Entry() const { return fEntry; }

	void Update(BView* owner, const BFont* font) override;
	void DrawItem(BView* owner, BRect frame, bool complete = false) override;

private:
	void _DrawGlyph(BView* owner, BRect box) const;

	PanelEntry fEntry;
	float fBaselineOffset = 0;
};

}  // namespace bekit
