#include "ListView.h"

#include <Message.h>
#include <Window.h>

#include <algorithm>

BListView::BListView(BRect frame, const char* name, list_view_type type,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fItems(20),
	fListType(type)
{
}

BListView::~BListView()
{
	// The rows are the caller's; only the messages are the list's own.
	delete fSelectionMessage;
	delete fInvocationMessage;
}

bool
BListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}

bool
BListView::AddItem(BListItem* item, int32 index)
{
	if (item == nullptr || index < 0 || index > CountItems())
		return false;
	item->Deselect();
	if (!fItems.AddItem(item, index))
		return false;
	Invalidate();
	return true;
}

bool
BListView::AddList(BList* items)
{
	return AddList(items, CountItems());
}

bool
BListView::AddList(BList* items, int32 index)
{
	if (items == nullptr || index < 0 || index > CountItems())
		return false;
	for (int32 i = 0; i < items->CountItems(); i++) {
		if (items->ItemAt(i) == nullptr)
			return false;
	}
	for (int32 i = 0; i < items->CountItems(); i++)
		static_cast<BListItem*>(items->ItemAt(i))->Deselect();
	if (!fItems.AddList(items, index))
		return false;
	Invalidate();
	return true;
}

BListItem*
BListView::RemoveItem(int32 index)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr)
		return nullptr;
	fItems.RemoveItem(index);
	item->Deselect();
	Invalidate();
	return item;
}

bool
BListView::RemoveItem(BListItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	return RemoveItem(index) != nullptr;
}

bool
BListView::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || count < 0 || index > CountItems()
		|| count > CountItems() - index)
		return false;
	for (int32 i = 0; i < count; i++)
		RemoveItem(index);
	return true;
}

void
BListView::MakeEmpty()
{
	for (int32 i = 0; i < CountItems(); i++)
		ItemAt(i)->Deselect();
	fItems.MakeEmpty();
	Invalidate();
}

BListItem*
BListView::ItemAt(int32 index) const
{
	return static_cast<BListItem*>(fItems.ItemAt(index));
}

int32
BListView::IndexOf(BListItem* item) const
{
	if (item == nullptr)
		return -1;
	return fItems.IndexOf(item);
}

const BListItem**
BListView::Items() const
{
	return static_cast<const BListItem**>(fItems.Items());
}

bool
BListView::MoveItem(int32 from, int32 to)
{
	if (!fItems.MoveItem(from, to))
		return false;
	Invalidate();
	return true;
}

bool
BListView::SwapItems(int32 a, int32 b)
{
	if (!fItems.SwapItems(a, b))
		return false;
	Invalidate();
	return true;
}

void
BListView::SortItems(int (*compare)(const void*, const void*))
{
	fItems.SortItems(compare);
	Invalidate();
}

void
BListView::SetListType(list_view_type type)
{
	fListType = type;
	if (type == B_SINGLE_SELECTION_LIST) {
		int32 first = CurrentSelection(0);
		if (first >= 0 && _DeselectAllBut(first))
			_Changed();
	}
}

void
BListView::Select(int32 index, bool extend)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr || !item->IsEnabled())
		return;
	bool changed = false;
	if (!extend || fListType == B_SINGLE_SELECTION_LIST)
		changed = _DeselectAllBut(index);
	if (!item->IsSelected()) {
		item->Select();
		changed = true;
	}
	if (changed)
		_Changed();
}

void
BListView::Select(int32 from, int32 to, bool extend)
{
	if (fListType == B_SINGLE_SELECTION_LIST) {
		Select(from, false);
		return;
	}
	if (from > to)
		std::swap(from, to);
	from = std::max<int32>(from, 0);
	to = std::min<int32>(to, CountItems() - 1);
	if (from > to)
		return;
	bool changed = false;
	if (!extend) {
		for (int32 i = 0; i < CountItems(); i++) {
			BListItem* item = ItemAt(i);
			if ((i < from || i > to) && item->IsSelected()) {
				item->Deselect();
				changed = true;
			}
		}
	}
	for (int32 i = from; i <= to; i++) {
		BListItem* item = ItemAt(i);
		if (item->IsEnabled() && !item->IsSelected()) {
			item->Select();
			changed = true;
		}
	}
	if (changed)
		_Changed();
}

void
BListView::Deselect(int32 index)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr || !item->IsSelected())
		return;
	item->Deselect();
	_Changed();
}

void
BListView::DeselectAll()
{
	if (_DeselectAllBut(-1))
		_Changed();
}

void
BListView::DeselectExcept(int32 from, int32 to)
{
	if (from > to)
		std::swap(from, to);
	bool changed = false;
	for (int32 i = 0; i < CountItems(); i++) {
		BListItem* item = ItemAt(i);
		if ((i < from || i > to) && item->IsSelected()) {
			item->Deselect();
			changed = true;
		}
	}
	if (changed)
		_Changed();
}

bool
BListView::IsItemSelected(int32 index) const
{
	BListItem* item = ItemAt(index);
	return item != nullptr && item->IsSelected();
}

int32
BListView::CurrentSelection(int32 n) const
{
	if (n < 0)
		return -1;
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsSelected() && n-- == 0)
			return i;
	}
	return -1;
}

void
BListView::SelectionChanged()
{
}

void
BListView::SetSelectionMessage(BMessage* message)
{
	if (message == fSelectionMessage)
		return;
	delete fSelectionMessage;
	fSelectionMessage = message;
}

void
BListView::SetInvocationMessage(BMessage* message)
{
	if (message == fInvocationMessage)
		return;
	delete fInvocationMessage;
	fInvocationMessage = message;
}

uint32
BListView::SelectionCommand() const
{
	return fSelectionMessage != nullptr ? fSelectionMessage->what : 0;
}

uint32
BListView::InvocationCommand() const
{
	return fInvocationMessage != nullptr ? fInvocationMessage->what : 0;
}

status_t
BListView::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = fInvocationMessage;
	if (message == nullptr)
		return B_BAD_VALUE;
	return _SendNotice(message);
}

void
BListView::InvalidateItem(int32 index)
{
	// Row geometry comes with the list's drawing; until then the whole list
	// is redrawn for one row.
	if (ItemAt(index) != nullptr)
		Invalidate();
}

status_t
BListView::_SendNotice(const BMessage* message)
{
	BWindow* window = Window();
	if (window == nullptr)
		return B_NO_INIT;
	BMessage notice(*message);
	notice.AddInt64("when", system_time());
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsSelected())
			notice.AddInt32("index", i);
	}
	return window->PostMessage(&notice);
}

bool
BListView::_DeselectAllBut(int32 keep)
{
	bool changed = false;
	for (int32 i = 0; i < CountItems(); i++) {
		BListItem* item = ItemAt(i);
		if (i != keep && item->IsSelected()) {
			item->Deselect();
			changed = true;
		}
	}
	return changed;
}

void
BListView::_Changed()
{
	Invalidate();
	SelectionChanged();
	if (fSelectionMessage != nullptr)
		_SendNotice(fSelectionMessage);
}
