// BStringItem: a list row that shows one line of text.
//
// The row keeps its own copy of the text. Update sizes it as BListItem
// does (one line of the font plus padding) and makes it as wide as its
// text plus a margin, so a list with a horizontal bar can scroll to long
// rows. DrawItem fills the row with the selection grey when it is selected
// (with the owner's view colour when `complete` is set and it is not), then
// draws the text 4 pixels in from the row's left edge, indented by 12 per
// outline level, in the owner's high colour as it finds it (black unless
// the owner or a subclass set another; grey when the row is disabled; the
// list gives every row its own colours back afterwards), its baseline
// one pixel plus the font's ascent (rounded up) below the row's top: 2
// above the bottom of a row of the default height.
#pragma once

#include <GraphicsDefs.h>
#include <ListItem.h>

#include <string>

class BStringItem : public BListItem {
public:
	explicit BStringItem(const char* text, uint32 outlineLevel = 0,
		bool expanded = true);
	~BStringItem() override;

	// null counts as "".
	virtual void SetText(const char* text);
	const char* Text() const { return fText.c_str(); }

	void DrawItem(BView* owner, BRect frame, bool complete = false) override;
	void Update(BView* owner, const BFont* font) override;

	// Distance from the row's top to the text's baseline, as Update set it.
	float BaselineOffset() const { return fBaselineOffset; }

	static constexpr float kTextInset = 4;
	static constexpr float kOutlineIndent = 12;

private:
	std::string fText;
	float fBaselineOffset = 0;
};
