// BPopUpMenu: a menu meant to pop up, on its own (Go) or from a menu field.
//
// By default it is in radio mode and takes its label from the marked item,
// as the menu of a field that offers one of several values does; a menu of
// commands turns both off (BPopUpMenu(name, false, false)) and its field
// always shows the menu's name.
//
// Go opens the menu at a point on the screen. Synchronous (async false), it
// blocks the calling thread until the menu closes and returns the chosen
// item, or nullptr when the menu was closed without a choice; with
// deliversMessage the item is also invoked (marked first in radio mode).
// The menu stays open after the button that opened it is released
// whatever openAnyway says. Asynchronous, it returns nullptr at once; the
// choice is then marked and invoked on the pop-up's own thread, so the
// caller leaves the menu alone until it has closed, and a menu set to
// destroy itself (SetAsyncAutoDestruct) is deleted there once it has.
#pragma once

#include <Menu.h>
#include <Point.h>

class BMenuItem;

class BPopUpMenu : public BMenu {
public:
	explicit BPopUpMenu(const char* name, bool radioMode = true,
		bool labelFromMarked = true,
		menu_layout layout = B_ITEMS_IN_COLUMN);
	~BPopUpMenu() override;

	BMenuItem* Go(BPoint screenPoint, bool deliversMessage = false,
		bool openAnyway = false, bool async = false);

	void SetAsyncAutoDestruct(bool on) { fAutoDestruct = on; }
	bool AsyncAutoDestruct() const { return fAutoDestruct; }

private:
	bool fAutoDestruct = false;
};
