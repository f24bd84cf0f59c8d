/*
 * Keeps the rows of a menu in an ordered vector, with a back pointer in each item, so that an item
 * sits in one menu at a time. A submenu hangs below an item through fSuperitem, and _ShownBy
 * climbs those links to find the window. Changes of rows, modes or enabled state end in _Changed,
 * which tells the menu field when there is one. Adding and removing rows also raises
 * fStructureSerial, against which _Choose checks a choice.
 */
#include <Menu.h>

#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>

#include <algorithm>
#include <cstring>

BMenu::BMenu(const char* name, menu_layout layout)
	:
	BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
	fLayout(layout)
{
}

BMenu::~BMenu()
{
	// The vector is emptied first, so no item can be found in this menu while the items are
	// destroyed.
	std::vector<BMenuItem*> items;
	items.swap(fItems);
	for (BMenuItem* item : items) {
		item->fMenu = nullptr;
		delete item;
	}
}

// #pragma mark - items

bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	// An item that is already in a menu, this one included, is refused; an index equal to
	// CountItems() appends.
	if (item == nullptr || item->fMenu != nullptr || index < 0
		|| index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->fMenu = this;
	fStructureSerial++;
	// An item that comes in marked takes the mark in radio mode.
	if (fRadioMode && item->IsMarked())
		_UnmarkAllBut(item);
	_Changed();
	return true;
}

bool
BMenu::AddItem(BMenu* menu)
{
	return AddItem(menu, CountItems());
}

bool
BMenu::AddItem(BMenu* menu, int32 index)
{
	if (menu == nullptr || menu == this || menu->fSuperitem != nullptr
		|| index < 0 || index > CountItems())
		return false;
	BMenuItem* item = new BMenuItem(menu);
	if (!AddItem(item, index)) {
		// Both links are cut before the item is deleted, so the caller gets the menu back without
		// a superitem.
		item->fSubmenu = nullptr;
		menu->fSuperitem = nullptr;
		delete item;
		return false;
	}
	return true;
}

BMenu*
BMenu::Supermenu() const
{
	return fSuperitem != nullptr ? fSuperitem->Menu() : nullptr;
}

BWindow*
BMenu::_ShownBy() const
{
	if (fField != nullptr)
		return fField->Window();
	if (Window() != nullptr)
		return Window();
	BMenu* super = Supermenu();
	return super != nullptr ? super->_ShownBy() : nullptr;
}

bool
BMenu::AddSeparatorItem()
{
	BMenuItem* separator = new BSeparatorItem();
	if (!AddItem(separator)) {
		delete separator;
		return false;
	}
	return true;
}

BMenuItem*
BMenu::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	BMenuItem* item = fItems[index];
	fItems.erase(fItems.begin() + index);
	item->fMenu = nullptr;
	fStructureSerial++;
	_Changed();
	return item;
}

bool
BMenu::RemoveItem(BMenuItem* item)
{
	// IndexOf gives -1 for null or an item of another menu, which the index version turns into
	// nullptr, hence false here.
	return RemoveItem(IndexOf(item)) != nullptr;
}

bool
BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || index >= CountItems() || count < 0)
		return false;
	// The count is clipped to the end: with 5 items, index 3 and count 10 remove items 3 and 4.
	int32 end = std::min(CountItems(), index + count);
	std::vector<BMenuItem*> removed(fItems.begin() + index,
		fItems.begin() + end);
	// The rows leave the vector before any is deleted, so fItems never holds a destroyed item.
	fItems.erase(fItems.begin() + index, fItems.begin() + end);
	for (BMenuItem* item : removed) {
		item->fMenu = nullptr;
		if (deleteItems)
			delete item;
	}
	fStructureSerial++;
	_Changed();
	return true;
}

BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return fItems[index];
}

int32
BMenu::IndexOf(BMenuItem* item) const
{
	if (item == nullptr)
		return -1;
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1
		: static_cast<int32>(found - fItems.begin());
}

BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == nullptr)
		return nullptr;
	for (BMenuItem* item : fItems) {
		if (!item->_IsSeparator() && strcmp(item->Label(), label) == 0)
			return item;
	}
	return nullptr;
}

BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		if (item->Message() != nullptr && item->Message()->what == command)
			return item;
	}
	return nullptr;
}

BMenuItem*
BMenu::FindMarked() const
{
	return ItemAt(FindMarkedIndex());
}

int32
BMenu::FindMarkedIndex() const
{
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i]->IsMarked())
			return static_cast<int32>(i);
	}
	return -1;
}

// #pragma mark - modes

void
BMenu::SetRadioMode(bool on)
{
	// Leaving radio mode also drops fLabelFromMarked, which depends on it; entering keeps only the
	// first marked item marked.
	fRadioMode = on;
	if (!on)
		fLabelFromMarked = false;
	else if (BMenuItem* marked = FindMarked())
		_UnmarkAllBut(marked);
	_Changed();
}

void
BMenu::SetLabelFromMarked(bool on)
{
	fLabelFromMarked = on;
	if (on && !fRadioMode)
		SetRadioMode(true);
	_Changed();
}

void
BMenu::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	_Changed();
}

status_t
BMenu::SetTargetForItems(BHandler* target)
{
	if (target == nullptr)
		return B_BAD_VALUE;
	for (BMenuItem* item : fItems)
		item->SetTarget(target);
	return B_OK;
}

status_t
BMenu::SetTargetForItems(BMessenger messenger)
{
	for (BMenuItem* item : fItems)
		item->SetTarget(messenger);
	return B_OK;
}

// #pragma mark - bekit

void
BMenu::_UnmarkAllBut(BMenuItem* keep)
{
	for (BMenuItem* item : fItems) {
		// Sets the flag directly, without a notice; AddItem and SetRadioMode call _Changed
		// afterwards.
		if (item != keep)
			item->fMarked = false;
	}
}

void
BMenu::_ItemChanged(BMenuItem*)
{
	_Changed();
}

BMenuItem*
BMenu::_Choose(int32 index, uint32 serial, bool invoke)
{
	// An index is only good for the rows it was taken from: if the caller read serial 7 and a
	// removal made it 8, the same index may now name another item, so nothing is chosen.
	if (serial != fStructureSerial)
		return nullptr;
	BMenuItem* item = ItemAt(index);
	if (item == nullptr || !item->IsEnabled())
		return nullptr;
	if (invoke) {
		// Invoke marks the item in radio mode; an item without a message
		// sends nothing, which is no failure of the choice.
		item->Invoke();
	} else if (fRadioMode) {
		item->SetMarked(true);
	}
	return item;
}

void
BMenu::_Changed()
{
	if (fField != nullptr)
		fField->_MenuChanged();
}
