// ColumnHeaderView: the row of column labels above a ColumnListView.
//
// The header lies in the list's container just above the list, as wide as
// the list, and scrolls sideways with it, so its x coordinates are the
// list's: column i's label covers ColumnLeft(i) to ColumnRight(i). It
// draws each label as a raised cell in the classic look: the label text in
// the list's label font (shortened with an ellipsis when it does not fit),
// a separator line at the column's right edge, and for a sort key a small
// triangle at the cell's right end (pointing up for ascending, down for
// descending; black for the first key, grey for further ones).
//
// The mouse. A press within ColumnListView::kResizeSlop of a resizable
// column's right edge grabs the edge: while the button is held the column's
// width follows the pointer (never below its minimum) and the release ends
// it. A press anywhere else on the label of a sortable column presses the
// label (drawn darker while the pointer is over it); releasing it over the
// same label calls ColumnListView::LabelClicked with the modifier keys held
// at the press.
#pragma once

#include <View.h>

#include <string>

class ColumnListView;

namespace bekit {

class ColumnHeaderView : public BView {
public:
	ColumnHeaderView(BRect frame, ColumnListView* list);
	~ColumnHeaderView() override;

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;

	ColumnListView* List() const { return fList; }

	// The label cell of a column, in the header's coordinates.
	BRect LabelFrame(int32 column) const;
	// The sort triangle's box inside the cell; invalid unless the column is
	// a sort key.
	BRect SortIndicatorFrame(int32 column) const;
	// The label as drawn (shortened to fit), and the x it starts at.
	std::string ShownLabel(int32 column, float* x = nullptr) const;

	// While the mouse is held: the pressed label and the grabbed edge's
	// column, or -1.
	int32 PressedColumn() const { return fPressed; }
	int32 ResizingColumn() const { return fResizing; }

	// Size of the sort triangle, the gap between label and triangle, and
	// between triangle and separator: with the label's own inset on the
	// left, a label fits whole beside the triangle when the column is 15
	// wider than the label.
	static constexpr float kIndicatorWidth = 7.0f;
	static constexpr float kIndicatorHeight = 4.0f;
	static constexpr float kIndicatorGap = 2.0f;
	static constexpr float kIndicatorInset = 2.0f;

	// The list is going away.
	void _ListGone();

private:
	void _DrawCell(int32 column);
	uint32 _CurrentModifiers() const;

	ColumnListView* fList;
	int32 fPressed = -1;
	bool fPressedInside = false;
	uint32 fPressModifiers = 0;
	int32 fResizing = -1;
	float fGrabX = 0;
	float fStartWidth = 0;
};

}  // namespace bekit
