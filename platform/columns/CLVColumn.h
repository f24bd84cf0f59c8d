// CLVColumn: one column of a ColumnListView: its label, its width, its
// flags, the minimum width below which it never gets, and its sort mode
// while it is one of the list's sort keys. The list that the column is added
// to owns it and destroys it with itself.
//
// A column's index in its list is also the index of the row texts it shows
// (CLVEasyItem::SetColumnContent), so column 0 shows every row's text 0.
#pragma once

#include <SupportDefs.h>

#include <string>

class BListItem;
class ColumnListView;

// How two rows compare in one column: negative when `a` comes first (in
// ascending order), 0 when they are equal there, positive otherwise. The
// column is the index of the column being sorted by.
typedef int (*CLVCompareFuncPtr)(const BListItem* a, const BListItem* b,
	int32 column);

// Column flags.
enum {
	// A click on the label makes the column the list's sort key (see
	// ColumnListView::LabelClicked).
	CLV_SORT_KEYABLE = 0x00000001,
	// The user cannot change the column's width by dragging the right edge
	// of its label; SetWidth still works.
	CLV_NOT_RESIZABLE = 0x00000002
};

// How a column sorts the rows while it is a sort key.
enum CLVSortMode {
	CLV_NO_SORT = 0,
	CLV_SORT_ASCENDING,
	CLV_SORT_DESCENDING
};

class CLVColumn {
public:
	// A width below minWidth is raised to it; a negative minimum counts as
	// 0. Null label counts as "".
	CLVColumn(const char* label, float width = 20.0f, uint32 flags = 0,
		float minWidth = 20.0f);
	virtual ~CLVColumn();

	const char* GetLabel() const { return fLabel.c_str(); }
	const char* Label() const { return fLabel.c_str(); }
	float Width() const { return fWidth; }
	// Sets the width, never below the minimum. In a list, the header and
	// the rows are redrawn.
	void SetWidth(float width);
	float MinWidth() const { return fMinWidth; }
	uint32 Flags() const { return fFlags; }
	bool IsSortKeyable() const { return (fFlags & CLV_SORT_KEYABLE) != 0; }
	bool IsResizable() const { return (fFlags & CLV_NOT_RESIZABLE) == 0; }

	// CLV_NO_SORT unless the column is one of its list's sort keys; the
	// list sets it (ColumnListView::SetSortKey and friends).
	CLVSortMode SortMode() const { return fSortMode; }

	// How the rows compare in this column while it is a sort key: nullptr
	// (the default) compares the texts they show (see ColumnListView). A
	// column of numbers, sizes or dates gives a function that compares what
	// the texts stand for. Setting it does not sort; the next sort uses it.
	void SetSortFunction(CLVCompareFuncPtr compare) { fCompare = compare; }
	CLVCompareFuncPtr SortFunction() const { return fCompare; }

	// The list that holds the column, or nullptr.
	ColumnListView* ColumnList() const { return fList; }

private:
	friend class ColumnListView;

	std::string fLabel;
	float fWidth;
	float fMinWidth;
	uint32 fFlags;
	CLVSortMode fSortMode = CLV_NO_SORT;
	CLVCompareFuncPtr fCompare = nullptr;
	ColumnListView* fList = nullptr;
};
