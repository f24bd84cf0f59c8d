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
#pragma once

#include <List.h>
#include <ListItem.h>
#include <View.h>

class BMessage;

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
	// outside the list.
	void InvalidateItem(int32 index);

protected:
	// Sends a copy of `message`, with "when" and one "index" per selected
	// row, to the window; nothing outside a window.
	status_t _SendNotice(const BMessage* message);

private:
	// Deselects every selected row but `keep` (an index, or -1 for none);
	// true when something changed.
	bool _DeselectAllBut(int32 keep);
	void _Changed();

	BList fItems;
	list_view_type fListType;
	BMessage* fSelectionMessage = nullptr;
	BMessage* fInvocationMessage = nullptr;
};
