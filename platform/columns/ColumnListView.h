// ColumnListView: a BListView whose rows (CLVEasyItem) show one text per
// column, under a header of column labels. The constructor builds the list
// inside a new container (CLVContainerView) and hands the container back;
// the caller adds the container to its view tree, and the container owns
// the list. The container's frame is the given frame grown as a scroll
// view's (border, and scroll bars where asked for); the list itself follows
// all sides of its container.
//
// Columns get indices 0, 1, 2, ... in the order they are added; the list
// destroys them with itself. Rows are never destroyed by the list, as for
// every BListView.
#pragma once

#include <CLVColumn.h>
#include <InterfaceDefs.h>
#include <ListView.h>

#include <vector>

class BFont;
class CLVContainerView;

class ColumnListView : public BListView {
public:
	// labelFont is the font of the column labels; the header drawing uses
	// it.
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
	// it.
	bool AddColumn(CLVColumn* column);
	bool RemoveColumn(CLVColumn* column);
	int32 CountColumns() const { return static_cast<int32>(fColumns.size()); }
	CLVColumn* ColumnAt(int32 index) const;
	int32 IndexOfColumn(CLVColumn* column) const;

	// Rows: as BListView's, appended in list order; no row is destroyed.
	bool AddItem(BListItem* item) override;
	bool AddItem(BListItem* item, int32 index) override;
	bool AddList(BList* items) override;
	bool AddList(BList* items, int32 index) override;
	BListItem* RemoveItem(int32 index) override;
	bool RemoveItem(BListItem* item) override;
	bool RemoveItems(int32 index, int32 count) override;
	void MakeEmpty() override;

	CLVContainerView* Container() const { return fContainer; }
	bool IsHierarchical() const { return fHierarchical; }

private:
	std::vector<CLVColumn*> fColumns;
	CLVContainerView* fContainer;
	bool fHierarchical;
};
