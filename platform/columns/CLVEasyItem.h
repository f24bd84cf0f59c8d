// CLVEasyItem: a row of a ColumnListView that holds one text per column.
// Each text is the row's own copy, so the caller's string may change or go
// away afterwards; a column without text (or with an empty one) is blank.
//
// Drawing. DrawItem paints the row's background (the selection colour when
// the row is selected, else the owner's view colour; filled when selected or
// when the whole row is to be painted) and then each column's text inside
// the column's cell: from kTextInset pixels right of the column's left edge
// to kTextInset pixels left of its right edge, in the owner's font, with the
// baseline 2 pixels above the row's bottom edge as for any list row (a row
// made taller by its minimum height keeps the line in its middle).
// A text that does not fit is shortened: with an ellipsis ("…") when the
// column was set to truncate, or simply cut at the last character that fits
// otherwise, so no text ever runs into the next column. A right-justified
// text ends at the inner right edge; others start at the inner left edge.
// ColumnTextPlacement gives exactly what DrawItem draws and where.
#pragma once

#include <Font.h>
#include <ListItem.h>

#include <memory>
#include <string>

class CLVEasyItem : public BListItem {
public:
	CLVEasyItem(uint32 level = 0, bool superitem = false,
		bool expanded = false, float minHeight = 0.0f);
	~CLVEasyItem() override;

	// Sets the text of one column (index 0 and up); null counts as "".
	// A negative index is ignored, as is one of 65,535 or more.
	virtual void SetColumnContent(int column, const char* text,
		bool truncate = true, bool rightJustify = false);
	// bekit: the texts of columns 0 to count - 1 at once, each drawn as
	// `truncate` and `rightJustify` say: what setting them one by one with
	// SetColumnContent gives (columns from `count` on are kept), in one
	// step. It does not call SetColumnContent. A count of 65,535 or more,
	// or below 0, is ignored.
	void SetColumnContents(const char* const texts[], int count,
		bool truncate = true, bool rightJustify = false);
	// The column's text; "" for a column that has none. Never null.
	const char* GetColumnContentText(int column) const;
	// How the column's text is to be drawn; false for a column without text.
	bool ColumnTruncates(int column) const;
	bool ColumnRightJustified(int column) const;
	// One more than the highest column index that was ever given a text.
	int CountColumnContents() const
	{
		return fColumnCount;
	}

	bool IsSuperItem() const { return fSuperItem; }
	float MinHeight() const { return fMinHeight; }

	// The text DrawItem draws for the column in a cell that covers the
	// pixels left to right (inclusive), set in `font`, and the x of its
	// start. False (and nothing to draw) when the column's text is empty or
	// not even one character (or the ellipsis) fits.
	bool ColumnTextPlacement(int column, const BFont& font, float left,
		float right, std::string* text, float* x) const;
	// The baseline DrawItem uses for a row with this frame.
	static float BaselineFor(const BFont& font, BRect rowFrame);

	// Sizes the row as any list row, but at least minHeight high and, in a
	// ColumnListView, as wide as the columns together.
	void Update(BView* owner, const BFont* font) override;

	void DrawItem(BView* owner, BRect frame, bool complete = false) override;

	// The space between a column's edges and its text.
	static constexpr float kTextInset = 4.0f;

private:
	// One column's text and how it is drawn, as kept in fContents.
	struct Content {
		const char* text;
		bool truncate;
		bool rightJustify;
	};
	bool _ContentAt(int column, Content* content) const;

	// Every column's text in one block, so that a row costs one allocation
	// however many columns it has: for each column in turn a flags byte
	// (kTruncates, kRightJustified), then its text and a NUL.
	std::unique_ptr<char[]> fContents;
	uint32 fContentsSize = 0;
	uint16 fColumnCount = 0;
	bool fSuperItem;
	float fMinHeight;
};
