// BMenuBar: the row of menus along the top of a window ("File", "Edit",
// ...). Its items are the menus added with AddItem(BMenu*): each shows its
// label in the bar and opens its menu below it, in a pop-up (the same one
// a menu field opens, bekit::MenuWindow), when pressed. Choosing an item
// of the open menu invokes it on the window's thread; an item whose target
// was never set sends to the bar's window. Pressing the open menu's label
// again, Escape or a press outside closes it without a choice. An item of
// the bar that has no menu is invoked as a plain item when pressed.
//
// The bar draws the panel colour with each label 8 pixels in and out, the
// open one on the menu highlight; a disabled bar or item draws its label
// grey and opens nothing. Made with resizeToFit, the bar takes the height
// of one line of its font plus 6 pixels when it is added to a window (and
// keeps the width it was given: B_FOLLOW_LEFT_RIGHT lets it follow the
// window). The first bar added to a window becomes its key menu bar: the
// window's Command-key shortcuts then choose the bar's items (after the
// window's own shortcuts), as a click in the open menu would.
#pragma once

#include <Menu.h>
#include <Rect.h>

#include <Messenger.h>

class BMenuBar : public BMenu {
public:
	BMenuBar(BRect frame, const char* name,
		uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
		menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	~BMenuBar() override;

	void AttachedToWindow() override;
	void DetachedFromWindow() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MessageReceived(BMessage* message) override;

	// The item's label area in the bar's coordinates; an empty rectangle
	// for an index outside the bar.
	BRect ItemFrame(int32 index) const;
	// The index of the item whose menu is open, or -1.
	int32 OpenIndex() const { return fOpenIndex; }

private:
	void _Open(int32 index);
	void _Close();

	bool fResizeToFit;
	int32 fOpenIndex = -1;
	int32 fOpenCount = 0;
	BMessenger fPopUp;
};
