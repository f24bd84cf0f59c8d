// BListItem: one row of a BListView. The row keeps its own state (selected,
// enabled, expanded, outline level, height and width); the list view that
// holds it changes the selected state through Select and Deselect. A row
// does not know which list holds it, and no list ever destroys its rows.
#pragma once

#include <Rect.h>
#include <SupportDefs.h>

class BView;

class BListItem {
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

	// Draws the row into its owner view, inside frame (owner coordinates).
	// complete is true when the whole row is to be painted, background
	// included. The base row draws nothing.
	virtual void DrawItem(BView* owner, BRect frame, bool complete = false);

private:
	float fWidth = 0;
	float fHeight = 0;
	uint32 fOutlineLevel;
	bool fSelected = false;
	bool fEnabled = true;
	bool fExpanded;
};
