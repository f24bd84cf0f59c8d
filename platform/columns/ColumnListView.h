// ColumnListView: a BListView whose rows (CLVEasyItem) show one text per
// column, under a header of column labels.
//
// Building. The constructor builds the list inside a new container
// (CLVContainerView, a scroll view) and hands the container back; the
// caller adds the container to its view tree, and the container owns the
// list. The container's frame is the given frame grown as a scroll view's
// (border, and scroll bars where asked for). The header of column labels
// takes the top HeaderHeight() pixels of the given frame and the list
// itself the rest: for a frame (l, t, r, b) the header covers the rows t to
// t + HeaderHeight() - 1 and the list starts at t + HeaderHeight(), both in
// the caller's coordinates. The header height is the label font's line
// height (ascent + descent + leading, rounded up) plus kHeaderPadding. The
// list follows all sides of its container, the header its left, right and
// top; the header scrolls sideways with the list.
//
// Columns. They get indices 0, 1, 2, ... in the order they are added and
// lie side by side from x = 0 of the list: column i covers the pixels
// ColumnLeft(i) to ColumnRight(i), Width() pixels. The list destroys its
// columns with itself. Dragging the right edge of a label (within
// kResizeSlop pixels of it) resizes the column, never below its minimum
// width, unless the column is CLV_NOT_RESIZABLE.
//
// Sorting. The sort keys are a list of columns, each ascending or
// descending. Rows are compared in the first key's column; rows equal there
// in the next key's, and so on; rows equal in every key keep the order they
// had (the sort is stable). In a column the comparison is the column's sort
// function (CLVColumn::SetSortFunction), else the list's
// (SetSortFunction), else that of the texts the rows show. Texts compare
// byte by byte as unsigned UTF-8 with ASCII letters folded to lower case
// (strcasecmp without a locale), so "apple" < "Banana" < "cherry"; letters
// beyond ASCII compare by their code points. A click on the label of a
// CLV_SORT_KEYABLE column (LabelClicked):
//   - without Shift: when the column is already the first key, its
//     direction is reversed (further keys stay); otherwise it becomes the
//     only key, ascending;
//   - with Shift: when the column is not a key yet it is added as a further
//     (last) key, ascending; when it is, its direction is reversed.
// Every change of the keys sorts the rows at once. Rows added later are
// appended at the end as usual, unsorted, until the next sort (SortItems).
// Indices (ItemAt, IndexOf, CurrentSelection, ...) always follow the order
// shown, and the selection stays on the same rows; sorting sends no
// selection message, since no row changed its selected state.
//
// Rows are never destroyed by the list, as for every BListView: not by
// RemoveItem, MakeEmpty, nor the list's destructor.
#pragma once

#include <CLVColumn.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <ListView.h>

#include <vector>

class CLVContainerView;

namespace bekit {
class ColumnHeaderView;
}

class ColumnListView : public BListView {
public:
	// labelFont is the font of the column labels (be_plain_font when
	// null); the list keeps a copy. hierarchical is recorded only: rows are
	// shown flat.
	ColumnListView(BRect frame, CLVContainerView** containerView,
		const char* name = nullptr,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
		list_view_type type = B_SINGLE_SELECTION_LIST,
		bool hierarchical = false, bool horizontal = true,
		bool vertical = true, bool scroll_view_corner = true,
		border_style border = B_NO_BORDER, const BFont* labelFont = nullptr);
	~ColumnListView() override;

	// Columns. AddColumn refuses null and a column that is already in a
	// list. RemoveColumn hands the column back to the caller, who then owns
	// it (and it stops being a sort key).
	bool AddColumn(CLVColumn* column);
	bool RemoveColumn(CLVColumn* column);
	int32 CountColumns() const { return static_cast<int32>(fColumns.size()); }
	CLVColumn* ColumnAt(int32 index) const;
	int32 IndexOfColumn(CLVColumn* column) const;

	// Column geometry, in the list's (and the header's) coordinates.
	// ColumnLeft of an index past the last column is DataWidth().
	float ColumnLeft(int32 index) const;
	float ColumnRight(int32 index) const;
	// The sum of the column widths.
	float DataWidth() const;
	// The column that covers x, or -1.
	int32 ColumnIndexAt(float x) const;
	// The resizable column whose right edge lies within kResizeSlop of x
	// (the nearest when two do), or -1.
	int32 ResizeEdgeAt(float x) const;

	// The header.
	const BFont& LabelFont() const { return fLabelFont; }
	float HeaderHeight() const { return fHeaderHeight; }
	// The header height that a label font gives.
	static float HeaderHeightFor(const BFont& labelFont);
	// The view that shows the labels (a child of the container, above the
	// list); nullptr once the container is gone.
	BView* HeaderView() const;

	// Sort keys. Only CLV_SORT_KEYABLE columns of this list can be keys;
	// the calls refuse (false) other columns and do nothing then.
	// SetSortKey: the column becomes the only key.
	bool SetSortKey(int32 column, CLVSortMode mode = CLV_SORT_ASCENDING);
	// AddSortKey: a further key after the others; a key already keeps its
	// place and takes the mode.
	bool AddSortKey(int32 column, CLVSortMode mode = CLV_SORT_ASCENDING);
	// The key's direction; CLV_NO_SORT takes the column out of the keys.
	bool SetSortMode(int32 column, CLVSortMode mode);
	void ClearSortKeys();
	int32 CountSortKeys() const
	{
		return static_cast<int32>(fSortKeys.size());
	}
	// The column index of the n-th key, or -1.
	int32 SortKeyAt(int32 n) const;
	// What a click on the column's label does (see the top of this file);
	// modifiers as in input messages (B_SHIFT_KEY).
	void LabelClicked(int32 column, uint32 modifiers);
	// The comparison for every column without a sort function of its own;
	// nullptr (the default) compares the texts.
	void SetSortFunction(CLVCompareFuncPtr compare) { fCompare = compare; }
	CLVCompareFuncPtr SortFunction() const { return fCompare; }
	// Sorts the rows by the keys (nothing without keys).
	void SortItems();
	using BListView::SortItems;
	// The text a row shows in a column, by which it sorts: the
	// CLVEasyItem's column text, "" for other rows.
	static const char* SortText(const BListItem* item, int32 column);
	// The comparison of texts that sorting uses: <0, 0, >0.
	static int CompareTexts(const char* a, const char* b);

	// Rows: as BListView's, appended in list order; no row is destroyed.
	bool AddItem(BListItem* item) override;
	bool AddItem(BListItem* item, int32 index) override;
	bool AddList(BList* items) override;
	bool AddList(BList* items, int32 index) override;
	BListItem* RemoveItem(int32 index) override;
	bool RemoveItem(BListItem* item) override;
	bool RemoveItems(int32 index, int32 count) override;
	void MakeEmpty() override;

	// Scrolling moves the header sideways with the list.
	void ScrollTo(BPoint where) override;
	using BView::ScrollTo;

	CLVContainerView* Container() const { return fContainer; }
	bool IsHierarchical() const { return fHierarchical; }

	// The space between the label font's line and the header's edges.
	static constexpr float kHeaderPadding = 4.0f;
	// How far from a label's right edge a press still grabs it.
	static constexpr float kResizeSlop = 3.0f;

private:
	friend class CLVColumn;
	friend class CLVContainerView;
	friend class bekit::ColumnHeaderView;

	// bekit: called by a column of the list when its width changed.
	void _ColumnWidthChanged(CLVColumn* column);
	// bekit: the container or the header is going away.
	void _ContainerGone();
	void _SetHeaderView(bekit::ColumnHeaderView* header)
	{
		fHeader = header;
	}

	// Applies the current keys to the columns' sort modes and the rows.
	void _SortKeysChanged();
	void _ColumnsChanged();
	float _RowWidth() const;
	int32 _KeyIndexOf(CLVColumn* column) const;
	bool _CanBeKey(int32 column) const;

	std::vector<CLVColumn*> fColumns;
	std::vector<CLVColumn*> fSortKeys;
	CLVCompareFuncPtr fCompare = nullptr;
	CLVContainerView* fContainer;
	bekit::ColumnHeaderView* fHeader = nullptr;
	BFont fLabelFont;
	float fHeaderHeight;
	bool fHierarchical;
};
