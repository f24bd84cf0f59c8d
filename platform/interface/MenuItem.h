// BMenuItem: one choice of a menu: a label, a mark, an enabled state, an
// optional keyboard shortcut and an optional message.
//
// An item is a BInvoker: Invoke sends a copy of its message, with the
// invoker's "when" and "be:source" and with "index" (int32, the item's
// place in its menu) added, to its target. An item whose target was never
// set sends to the window of the menu field whose menu holds it (one whose
// target has gone sends nothing, as any invoker); an item without a message
// sends nothing (B_BAD_VALUE). An item of a menu that a menu bar (or an
// item of a bar's menu) opens sends, without a target of its own, to the
// bar's window. Invoking a disabled item does nothing
// (B_ERROR); invoking an item of a radio-mode menu marks it first, message
// or not.
//
// BSeparatorItem: a line between groups of items; never enabled, never
// chosen.
#pragma once

#include <InterfaceDefs.h>
#include <Invoker.h>
#include <Menu.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <string>

class BMenu;
class BMessage;

namespace bekit {
class MenuWindow;
}

class BMenuItem : public BInvoker {
public:
	BMenuItem(const char* label, BMessage* message, char shortcut = 0,
		uint32 modifiers = 0);
	// An item that opens `menu` (a menu bar's "File", a submenu); the item
	// takes the menu's name as its label and owns the menu.
	explicit BMenuItem(BMenu* menu, BMessage* message = nullptr);
	~BMenuItem() override;

	virtual void SetLabel(const char* label);
	const char* Label() const { return fLabel.c_str(); }

	// An item counts as enabled when it is enabled and so is its menu.
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	// In a radio-mode menu, marking an item unmarks the others.
	virtual void SetMarked(bool marked);
	bool IsMarked() const { return fMarked; }

	virtual void SetShortcut(char shortcut, uint32 modifiers);
	char Shortcut(uint32* modifiers = nullptr) const;

	// The menu the item is in, or nullptr.
	BMenu* Menu() const { return fMenu; }
	// The menu the item opens, or nullptr.
	BMenu* Submenu() const { return fSubmenu; }
	// The item's rectangle in the coordinates of its menu's pop-up, laid
	// out at the width its entries need; an empty rectangle when the item
	// is in no menu.
	BRect Frame() const;

	status_t SetTarget(const BHandler* handler,
		const BLooper* looper = nullptr) override;
	status_t SetTarget(BMessenger messenger) override;
	status_t Invoke(BMessage* message = nullptr) override;

private:
	friend class BMenu;
	friend class BMenuField;
	friend class bekit::MenuWindow;

	// bekit: whether the item is a separator line.
	virtual bool _IsSeparator() const { return false; }

	std::string fLabel;
	BMenu* fMenu = nullptr;
	BMenu* fSubmenu = nullptr;
	uint32 fModifiers;
	char fShortcut;
	bool fMarked = false;
	bool fEnabled = true;
	bool fTargetSet = false;
};

class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	~BSeparatorItem() override;

	// A separator stays disabled.
	void SetEnabled(bool enabled) override;

private:
	bool _IsSeparator() const override { return true; }
};
