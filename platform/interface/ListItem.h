// BListItem: one row of a BListView. The row keeps its own state (selected,
// enabled, expanded, outline level, height and width); the list view that
// holds it changes the selected state through Select and Deselect. A row
// does not know which list holds it, and no list ever destroys its rows.
//
// Height is in pixels: a list stacks its rows top to bottom, each row
// covering ceil(Height()) pixel rows. The list sizes a row through Update
// when the row comes into a list that is in a window, and for every row when
// the list is attached to one; while that window is hidden, it does so only
// before it next lays its rows out (for drawing, for its scroll bars, or
// for any geometry asked of it), which a window that is never shown may
// never do. A row that leaves such a list before that keeps the size it
// had. The base Update makes the row as wide as the
// owner and as high as one line of the font plus padding:
// ceil(ascent + descent + leading) + 2, which is 14 for be_plain_font (a
// line of 12 pixels with one pixel above and one below). A row drawing one
// line of text puts its baseline 2 above the row's bottom edge.
#pragma once

#include <Archivable.h>
#include <Font.h>
#include <Rect.h>
#include <SupportDefs.h>

class BFont;
class BView;

class BListItem : public BArchivable {
public:
	explicit BListItem(uint32 outlineLevel = 0, bool expanded = true);
	virtual ~BListItem();

	float Height() const { return fHeight; }
	float Width() const { return fWidth; }
	void SetHeight(float height) { fHeight = height; }
	void SetWidth(float width) { fWidth = width; }

	bool IsSelected() const { return fSelected; }
	void Select() { fSelected = true; }
	void Deselect() { fSelected = false; }

	virtual void SetEnabled(bool enabled) { fEnabled = enabled; }
	bool IsEnabled() const { return fEnabled; }

	bool IsExpanded() const { return fExpanded; }
	void SetExpanded(bool expanded) { fExpanded = expanded; }
	uint32 OutlineLevel() const { return fOutlineLevel; }

	// Sizes the row for its owner and the owner's font (see above).
	virtual void Update(BView* owner, const BFont* font);
	// The padding Update adds to a line of text.
	static constexpr float kVerticalPadding = 2.0f;

	// Draws the row into its owner view, inside frame (owner coordinates).
	// complete is true when the whole row is to be painted, background
	// included. The base row draws nothing.
	virtual void DrawItem(BView* owner, BRect frame, bool complete = false);

private:
	friend class BListView;

	float fWidth = 0;
	float fHeight = 0;
	uint32 fOutlineLevel;
	bool fSelected = false;
	bool fEnabled = true;
	bool fExpanded;
	// bekit: in a list of a hidden window, not sized for it yet.
	bool fUnmeasured = false;
};

// The list item that shows a line of text comes with the list item, as
// programs expect.
#include <StringItem.h>
