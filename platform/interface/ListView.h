// BListView: a view that shows a list of rows (BListItem) and lets the user
// select them. This part is the list's data: the rows in order, the
// selection, and the selection and invocation messages. The rows belong to
// the caller: the list never destroys a row, not when it is removed, not in
// MakeEmpty, not in the list's destructor.
//
// The selection lives in the rows (BListItem::IsSelected); the list keeps
// it consistent with its type (at most one selected row in a single
// selection list). A disabled row cannot be selected. Rows enter the list
// unselected and leave it unselected. Every call that
// changes which rows are selected (Select, Deselect, DeselectAll,
// DeselectExcept) calls SelectionChanged and then sends the selection
// message, when one is set, to the window the list is in. Taking rows out
// (RemoveItem, MakeEmpty) drops them from the selection without a message,
// and MoveItem keeps the moved row selected.
//
// Drawing. Rows are stacked from y = 0 down, each ceil(Height()) pixels
// high (ItemFrame); the list keeps the rows' tops in a table that it
// rebuilds after a change of the rows or of a row's height, so finding the
// rows of an area is a binary search. Draw paints only the rows that meet
// the area being updated, each through DrawItem(this, frame, true): the
// window has erased that area to the view colour, and the row repaints all
// of it, background included. A change of the selection redraws the rows
// whose state changed; InvalidateItem redraws one row (and notices a new
// height).
//
// The user. A click on a row selects it (making the list the focus); in a
// multiple selection list Shift selects the range from the last row
// clicked to this one instead of the other rows, Shift with Command adds
// that range, and Command alone toggles the row. A click below the last
// row deselects everything. A double click (clicks == 2) on a row also
// invokes the list. Keys, when the list is the focus: up and down move the
// selection by one enabled row (Shift extends it in a multiple selection
// list), Home and End to the first and last row, Page Up and Page Down by
// a page; Return invokes when a row is selected and an invocation message
// is set. Each key scrolls the row it moved to into view. Other keys (and
// Return with nothing to invoke) go to BView::KeyDown.
//
// Scrolling. A scroll bar that targets the list is linked to it (see
// BScrollBar::SetTarget): the list sets the bars' range to its content
// beyond the bounds, their proportion to the share in view and their steps
// (a row, a page), whenever rows come or go, a row's height changes or the
// list is resized (in FrameResized with B_FRAME_EVENTS, else when it is
// next drawn), and it moves the bars along when it is scrolled. The
// mouse wheel over the list turns its vertical bar (the horizontal one
// when it has no vertical bar); without bars the wheel goes on to the
// parent. The content is as high as the rows together and as wide as the
// widest row. A list inside a BScrollView highlights the scroll view's
// border while it is the focus.
//
// Measuring. Rows that come into a list of a hidden window are not sized
// (BListItem::Update) when they come: the list sizes them, lays them out
// and fits its bars when its window is shown, when a bar is read, or when
// it is asked for its geometry (ItemFrame, IndexOf a point, ScrollTo,
// ScrollToSelection...), so the answers are those of sizing at once. Until
// then a change of the rows redraws the whole list. The rows of a window
// that is never shown, and whose geometry nobody asks for, are never
// measured.
#pragma once

#include <Invoker.h>
#include <List.h>
#include <ListItem.h>
#include <View.h>

#include <vector>

class BMessage;
class BScrollBar;

enum list_view_type {
	B_SINGLE_SELECTION_LIST,
	B_MULTIPLE_SELECTION_LIST
};

class BListView : public BView {
public:
	BListView(BRect frame, const char* name,
		list_view_type type = B_SINGLE_SELECTION_LIST,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	~BListView() override;

	// Hooks of the view.
	void AttachedToWindow() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;
	void FrameResized(float newWidth, float newHeight) override;
	void MessageReceived(BMessage* message) override;
	// The rows are measured first (a scroll position is clamped to them).
	void ScrollTo(BPoint where) override;
	using BView::ScrollTo;

	// Adding: at the end, or before the row at `index` (0..CountItems()).
	// A null row or an index outside that range adds nothing (false).
	virtual bool AddItem(BListItem* item);
	virtual bool AddItem(BListItem* item, int32 index);
	// Adds every element of the list, in order; false (and nothing added)
	// when the list is null, holds a null element, or the index is out of
	// range.
	virtual bool AddList(BList* items);
	virtual bool AddList(BList* items, int32 index);

	// Removing: the row leaves the list (and its selection) and is handed
	// back, never destroyed. nullptr / false when there is no such row.
	virtual BListItem* RemoveItem(int32 index);
	virtual bool RemoveItem(BListItem* item);
	virtual bool RemoveItems(int32 index, int32 count);
	// Takes out every row; none is destroyed.
	virtual void MakeEmpty();

	int32 CountItems() const { return fItems.CountItems(); }
	bool IsEmpty() const { return fItems.IsEmpty(); }
	BListItem* ItemAt(int32 index) const;
	BListItem* FirstItem() const { return ItemAt(0); }
	BListItem* LastItem() const { return ItemAt(CountItems() - 1); }
	bool HasItem(BListItem* item) const { return IndexOf(item) >= 0; }
	// -1 when the row is not in the list.
	int32 IndexOf(BListItem* item) const;
	const BListItem** Items() const;

	// Moves the row at `from` so that it ends up at index `to`; an index
	// outside the list changes nothing (false). The row keeps its selected
	// state.
	bool MoveItem(int32 from, int32 to);
	bool SwapItems(int32 a, int32 b);
	void SortItems(int (*compare)(const void*, const void*));

	// Selection.
	void SetListType(list_view_type type);
	list_view_type ListType() const { return fListType; }
	// Selects the row at `index`; with extend false (or in a single
	// selection list) every other row is deselected.
	void Select(int32 index, bool extend = false);
	// Selects the rows from..to (inclusive); a single selection list
	// selects only `from`.
	void Select(int32 from, int32 to, bool extend = false);
	void Deselect(int32 index);
	void DeselectAll();
	// Deselects every row outside from..to.
	void DeselectExcept(int32 from, int32 to);
	bool IsItemSelected(int32 index) const;
	// The index of the n-th selected row, counting from the top; negative
	// when there is no such row.
	int32 CurrentSelection(int32 n = 0) const;
	// Called after the set of selected rows has changed.
	virtual void SelectionChanged();

	// The selection message is sent on every change of the selection, the
	// invocation message when a row is invoked. The list owns the message
	// it is given; null removes it.
	virtual void SetSelectionMessage(BMessage* message);
	virtual void SetInvocationMessage(BMessage* message);
	BMessage* SelectionMessage() const { return fSelectionMessage; }
	uint32 SelectionCommand() const;
	BMessage* InvocationMessage() const { return fInvocationMessage; }
	uint32 InvocationCommand() const;
	// Sends the invocation message (or `message`, when given) to the window
	// with the current selection; B_BAD_VALUE when there is nothing to
	// send, B_NO_INIT outside a window.
	virtual status_t Invoke(BMessage* message = nullptr);

	// Asks for the row at `index` to be redrawn; nothing for an index
	// outside the list. A row whose height changed moves the rows below it
	// (they are redrawn too) and updates the scroll bars.
	void InvalidateItem(int32 index);

	// Geometry. ItemFrame: the row's rectangle in the list's coordinates,
	// from x = 0 to the right edge of the bounds; an invalid rectangle for
	// an index outside the list. IndexOf: the row under a point, -1 when
	// there is none (above the first row, below the last one).
	BRect ItemFrame(int32 index) const;
	int32 IndexOf(BPoint point) const;
	// Scrolls the first selected row into view (nothing when none is
	// selected).
	void ScrollToSelection();

protected:
	// Draws one row; Draw calls it for every row it paints.
	void DrawItem(BListItem* item, BRect itemRect, bool complete = false);

	// Sends a copy of `message`, with "when" and one "index" per selected
	// row, to the window; nothing outside a window.
	status_t _SendNotice(const BMessage* message);

	// bekit: rows changed their sizes behind the list's back (a subclass
	// that sizes its rows itself, such as a column list whose columns were
	// resized): lays them out again, redraws and updates the bars.
	void _RowSizesChanged();
	// bekit: sizes the rows that wait to be measured, lays them out and
	// fits the bars (see "Measuring" above).
	void _SettleLayout() override;

private:
	friend class BScrollBar;

	// Deselects every selected row but `keep` (an index, or -1 for none);
	// true when something changed.
	bool _DeselectAllBut(int32 keep);
	// Selects or deselects one row and marks it for redrawing; true when
	// its state changed.
	bool _SetSelected(int32 index, bool selected);
	void _Changed();

	// Rows came, went or changed their height or order.
	void _RowsChanged(int32 fromIndex);
	// Sizes rows through their Update when the list is in a window, or
	// marks them to be sized later while the window is hidden.
	void _UpdateItem(BListItem* item);
	// Rows are left unmeasured: the window is hidden and nothing is
	// settling.
	bool _DefersMeasuring() const;
	// Rebuilds the table of row tops when it is stale.
	void _Layout() const;
	// The row whose pixel rows include y (list coordinates); -1 outside.
	int32 _IndexAtY(float y) const;
	float _ContentHeight() const;
	// Range, proportion and steps of the linked bars.
	void _FixupScrollBars();
	void _FixupScrollBar(BScrollBar* bar) override;
	// The first linked bar of that orientation that can scroll; nullptr.
	BScrollBar* _EnabledBar(orientation direction) const;
	// Scrolls the row at `index` into view, moving as little as possible.
	void _ScrollToItem(int32 index);
	// The nearest enabled row from `index` in steps of `direction` (+1 or
	// -1), `index` itself included; -1 when there is none.
	int32 _EnabledRowFrom(int32 index, int32 direction) const;
	// Moves the selection by a key to `index` (clamped to the list).
	void _KeySelect(int32 index, int32 direction, bool extend);
	int32 _Modifiers() const;
	void _HighlightScrollView(bool highlighted);


	BList fItems;
	list_view_type fListType;
	BMessage* fSelectionMessage = nullptr;
	BMessage* fInvocationMessage = nullptr;

	// fTops[i] is the top of row i, fTops[CountItems()] the content height;
	// fHeights the heights the table was built from (to notice a change).
	mutable std::vector<float> fTops;
	mutable std::vector<float> fHeights;
	mutable float fContentWidth = 0;
	mutable bool fLayoutValid = false;
	// Some row is marked unmeasured (BListItem::fUnmeasured), and the bars
	// wait for them; fSettling while they are being measured and fitted.
	bool fRowsUnmeasured = false;
	bool fBarsPending = false;
	bool fSettling = false;
	// Every selected row lies in fSelectionLow..fSelectionHigh (empty when
	// low > high), so that selecting and reading the selection cost what
	// the selected rows cost, not the whole list. A change of rows widens
	// it to the whole list until the next scan narrows it again.
	int32 fSelectionLow = 0;
	int32 fSelectionHigh = -1;

	// The row the last click or key started from (for Shift ranges) and
	// the one it went to.
	int32 fAnchor = -1;
	int32 fCursor = -1;

	// The bars that target the list, in the order they came, and the size
	// of the bounds they were last fitted to.
	float fBarsWidth = -1;
	float fBarsHeight = -1;
};
