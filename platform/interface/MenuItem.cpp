/*
 * Keeps the state of one menu entry, tells its menu about changes, and turns a choice into a
 * message. The setters store the new value and then call the menu's _ItemChanged, which passes it
 * on to whatever shows the menu. Invoke marks the item if needed, prepares a copy of the message,
 * settles the target and leaves the sending to BInvoker.
 */
#include <MenuItem.h>

#include <Menu.h>
#include <MenuField.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include "MenuWindow.h"

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut,
	uint32 modifiers)
	:
	BInvoker(message, nullptr),
	fLabel(label != nullptr ? label : ""),
	fModifiers(shortcut != 0 ? modifiers : 0),
	fShortcut(shortcut)
{
}

BMenuItem::BMenuItem(BMenu* menu, BMessage* message)
	:
	BMenuItem(menu != nullptr ? menu->Name() : "", message)
{
	// A delegating constructor cannot initialise members in its list, so both directions of the
	// link are set here.
	fSubmenu = menu;
	if (menu != nullptr)
		menu->fSuperitem = this;
}

BMenuItem::~BMenuItem()
{
	// An item deleted while still in a menu leaves it first.
	if (fMenu != nullptr)
		fMenu->RemoveItem(this);
	if (fSubmenu != nullptr) {
		// Cleared first, so the submenu's destructor cannot reach back to an item that is already
		// being destroyed.
		fSubmenu->fSuperitem = nullptr;
		delete fSubmenu;
	}
}

void
BMenuItem::SetLabel(const char* label)
{
	std::string text = label != nullptr ? label : "";
	if (text == fLabel)
		return;
	fLabel = text;
	if (fMenu != nullptr)
		fMenu->_ItemChanged(this);
}

void
BMenuItem::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (fMenu != nullptr)
		fMenu->_ItemChanged(this);
}

bool
BMenuItem::IsEnabled() const
{
	return fEnabled && (fMenu == nullptr || fMenu->IsEnabled());
}

void
BMenuItem::SetMarked(bool marked)
{
	// The others lose their marks before this one gains its own, so two items are never marked at
	// once.
	if (marked && fMenu != nullptr && fMenu->IsRadioMode())
		fMenu->_UnmarkAllBut(this);
	fMarked = marked;
	if (fMenu != nullptr)
		fMenu->_ItemChanged(this);
}

void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	fShortcut = shortcut;
	fModifiers = shortcut != 0 ? modifiers : 0;
	if (fMenu != nullptr)
		fMenu->_ItemChanged(this);
}

char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != nullptr)
		*modifiers = fModifiers;
	return fShortcut;
}

BRect
BMenuItem::Frame() const
{
	if (fMenu == nullptr)
		return BRect();
	int32 index = fMenu->IndexOf(const_cast<BMenuItem*>(this));
	if (index < 0)
		return BRect();
	return bekit::MenuWindow::EntryFrame(bekit::MenuWindow::EntriesOf(fMenu),
		0, index);
}

status_t
BMenuItem::SetTarget(const BHandler* handler, const BLooper* looper)
{
	// Set whatever the call below returns: from here on Invoke no longer falls back to the window.
	fTargetSet = true;
	return BInvoker::SetTarget(handler, looper);
}

status_t
BMenuItem::SetTarget(BMessenger messenger)
{
	fTargetSet = true;
	return BInvoker::SetTarget(messenger);
}

status_t
BMenuItem::Invoke(BMessage* message)
{
	if (!IsEnabled())
		return B_ERROR;
	if (fMenu != nullptr && fMenu->IsRadioMode())
		SetMarked(true);

	const BMessage* source = message != nullptr ? message : Message();
	if (source == nullptr)
		return B_BAD_VALUE;
	// The item's place in its menu; BInvoker adds "when" and "be:source".
	BMessage copy(*source);
	// AddInt32 appends to an existing name, so an "index" already in the message would stay first;
	// for the third item the copy carries just 2.
	copy.RemoveName("index");
	copy.AddInt32("index", fMenu != nullptr ? fMenu->IndexOf(this) : -1);

	if (!fTargetSet) {
		// No target of its own: the window of the field that shows the
		// menu now, as for the kit's controls.
		BWindow* window = fMenu != nullptr ? fMenu->_ShownBy() : nullptr;
		if (window == nullptr)
			return B_BAD_VALUE;
		// Calls the base version, which leaves fTargetSet false, so the window is looked up afresh
		// at the next Invoke.
		BInvoker::SetTarget(window);
	}
	return BInvoker::Invoke(&copy);
}

// #pragma mark - BSeparatorItem

BSeparatorItem::BSeparatorItem()
	:
	BMenuItem("", nullptr)
{
	// The qualified call is needed because this class's own SetEnabled does nothing.
	BMenuItem::SetEnabled(false);
}

BSeparatorItem::~BSeparatorItem() = default;

void
BSeparatorItem::SetEnabled(bool)
{
}
