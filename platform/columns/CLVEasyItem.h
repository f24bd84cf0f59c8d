// CLVEasyItem: a row of a ColumnListView that holds one text per column.
// Each text is the row's own copy, so the caller's string may change or go
// away afterwards; a column without text (or with an empty one) is blank.
// The truncate and right-justify choices are kept with the text for the
// list's drawing.
#pragma once

#include <ListItem.h>

#include <string>
#include <vector>

class CLVEasyItem : public BListItem {
public:
	CLVEasyItem(uint32 level = 0, bool superitem = false,
		bool expanded = false, float minHeight = 0.0f);
	~CLVEasyItem() override;

	// Sets the text of one column (index 0 and up); null counts as "".
	// A negative index is ignored.
	virtual void SetColumnContent(int column, const char* text,
		bool truncate = true, bool rightJustify = false);
	// The column's text; "" for a column that has none. Never null.
	const char* GetColumnContentText(int column) const;
	// How the column's text is to be drawn; false for a column without text.
	bool ColumnTruncates(int column) const;
	bool ColumnRightJustified(int column) const;
	// One more than the highest column index that was ever given a text.
	int CountColumnContents() const
	{
		return static_cast<int>(fColumns.size());
	}

	bool IsSuperItem() const { return fSuperItem; }
	float MinHeight() const { return fMinHeight; }

private:
	struct Content {
		std::string text;
		bool truncate = false;
		bool rightJustify = false;
	};
	const Content* _ContentAt(int column) const;

	std::vector<Content> fColumns;
	bool fSuperItem;
	float fMinHeight;
};
