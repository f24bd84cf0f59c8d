// BMenu: an ordered list of items (BMenuItem) that the user chooses from.
//
// The menu owns its items: it deletes those still in it when it is deleted;
// RemoveItem hands an item back without deleting it. Each item knows the
// menu it is in (BMenuItem::Menu).
//
// Marks: in radio mode marking one item unmarks every other one, so at most
// one item is marked (FindMarked). A menu that takes its label from the
// marked item (SetLabelFromMarked) makes whatever shows it, the menu field
// that holds it, show the marked item's label instead of the menu's name;
// turning that on also turns on radio mode.
//
// In bekit a menu is shown by bekit::MenuWindow, a pop-up window of its
// own, which draws a copy of the items taken when it opens. The menu itself
// is never put in a window and is only touched on the thread of whoever
// owns it (the window of its menu field, with that window locked); the
// pop-up reports the choice back to that thread, which marks and invokes
// the item there. Items added or removed while the pop-up is open make its
// choice stale: the menu then ignores it (see _StructureSerial).
#pragma once

#include <InterfaceDefs.h>
#include <List.h>
#include <View.h>

#include <vector>

class BHandler;
class BMenuField;
class BMenuItem;
class BMessenger;

namespace bekit {
struct MenuAccess;
}

enum menu_layout {
	B_ITEMS_IN_ROW = 0,
	B_ITEMS_IN_COLUMN,
	B_ITEMS_IN_MATRIX
};

class BMenu : public BView {
public:
	explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	~BMenu() override;

	// Adding: at the end, or before the item at `index` (0..CountItems()).
	// A null item, an item already in a menu, or an index outside that
	// range adds nothing (false). The menu takes ownership of what it adds.
	virtual bool AddItem(BMenuItem* item);
	virtual bool AddItem(BMenuItem* item, int32 index);
	bool AddSeparatorItem();
	// Adds an item that opens `menu` (see BMenuItem(BMenu*)); false, and
	// the menu not taken, when it cannot be added.
	bool AddItem(BMenu* menu);
	bool AddItem(BMenu* menu, int32 index);
	// The item that opens this menu and the menu that item is in (nullptr
	// for a menu no item opens).
	BMenuItem* Superitem() const { return fSuperitem; }
	BMenu* Supermenu() const;

	// Removing hands the item back to the caller, who then owns it; the
	// menu does not delete it. nullptr / false when there is no such item.
	BMenuItem* RemoveItem(int32 index);
	bool RemoveItem(BMenuItem* item);
	// Removes `count` items from `index` on (fewer at the end of the list),
	// deleting them when asked; false for an index outside the menu.
	bool RemoveItems(int32 index, int32 count, bool deleteItems = false);

	int32 CountItems() const { return static_cast<int32>(fItems.size()); }
	BMenuItem* ItemAt(int32 index) const;
	// -1 when the item is not in this menu.
	int32 IndexOf(BMenuItem* item) const;
	// The first item with that label (nullptr for none or a null label).
	BMenuItem* FindItem(const char* label) const;
	// The first item whose message has that command.
	BMenuItem* FindItem(uint32 command) const;
	// The first marked item, or nullptr; FindMarkedIndex gives its index
	// (-1 for none).
	BMenuItem* FindMarked() const;
	int32 FindMarkedIndex() const;

	virtual void SetRadioMode(bool on);
	bool IsRadioMode() const { return fRadioMode; }
	// Also turns radio mode on.
	virtual void SetLabelFromMarked(bool on);
	bool IsLabelFromMarked() const { return fLabelFromMarked; }

	// A disabled menu cannot be opened, and its items count as disabled.
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const { return fEnabled; }

	// Sets the target of every item now in the menu (items added later keep
	// their own). B_BAD_VALUE for a null handler, B_OK otherwise.
	virtual status_t SetTargetForItems(BHandler* target);
	virtual status_t SetTargetForItems(BMessenger messenger);

	menu_layout Layout() const { return fLayout; }

protected:
	// bekit: counts additions and removals, so that a choice made in a
	// pop-up opened before them can be told apart as stale.
	uint32 _StructureSerial() const { return fStructureSerial; }
	// bekit: applies a choice the pop-up made: the item at `index` is
	// marked (in radio mode) and invoked. Ignored (nullptr) when the menu
	// changed since `serial`, or the item is missing or disabled. Returns
	// the chosen item.
	BMenuItem* _Choose(int32 index, uint32 serial, bool invoke = true);

private:
	friend class BMenuField;
	friend class BMenuItem;
	friend struct bekit::MenuAccess;

	// bekit: the field that shows this menu (nullptr for none); set by
	// BMenuField, which takes ownership of the menu.
	BMenuField* _Field() const { return fField; }

	// bekit: the window that shows the menu: its field's, its own when it
	// is in one (a menu bar), else the one showing the menu above it.
	BWindow* _ShownBy() const;
	// bekit: BMenuField sets itself as the field showing the menu.
	void _SetField(BMenuField* field) { fField = field; }
	// bekit: called by the items when a mark, label or enabled state
	// changes; tells the field to show the new state.
	void _ItemChanged(BMenuItem* item);
	// bekit: radio mode's rule: every item but `keep` is unmarked.
	void _UnmarkAllBut(BMenuItem* keep);

	void _Changed();

	std::vector<BMenuItem*> fItems;
	menu_layout fLayout;
	BMenuField* fField = nullptr;
	BMenuItem* fSuperitem = nullptr;
	uint32 fStructureSerial = 0;
	bool fRadioMode = false;
	bool fLabelFromMarked = false;
	bool fEnabled = true;
};
