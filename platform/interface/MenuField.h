// BMenuField: a label and a pop-up control that opens a menu.
//
// The field owns its menu and deletes it. The label (none when null or
// empty) stands at the left; the control starts at the divider, which is
// the label's width plus a gap unless set (0 without a label). The control
// shows the menu's name, or, when the menu takes its label from the marked
// item and one is marked, that item's label; MenuItem() is the item that
// carries what the control shows (it plays the part of the menu's
// superitem; its label is the text shown).
//
// The control is as wide as the widest text it can show (the menu's name,
// and, for a menu that takes its label from the marked item, every item's
// label) plus its bevel and pop-up marker, so it keeps its size as the
// choice changes; it never reaches past the field's right edge, and a
// field wider than that leaves the rest empty. The field's height is
// raised to the control's minimum, from the font, as soon as it is
// constructed (a shorter frame only gives the position and width).
//
// A click on the label or the control, or Space or Enter while the field
// has the focus, opens the menu in a pop-up window under the control
// (bekit::MenuWindow); a disabled field does not open. The pop-up reports
// the choice back to the field's window, where the item is marked (in
// radio mode) and invoked, and the control follows. The field closes its
// pop-up when it leaves its window.
#pragma once

#include <Menu.h>
#include <Messenger.h>
#include <View.h>

#include <string>

class BMenu;
class BMenuItem;

namespace bekit {
struct MenuFieldAccess;
}

class BMenuField : public BView {
public:
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	~BMenuField() override;

	void AttachedToWindow() override;
	void DetachedFromWindow() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;
	void MessageReceived(BMessage* message) override;
	void WindowActivated(bool active) override;

	BMenu* Menu() const { return fMenu; }
	BMenuItem* MenuItem() const { return fShownItem; }

	void SetLabel(const char* label);
	const char* Label() const { return fLabel.c_str(); }

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const { return fEnabled; }

	void SetDivider(float divider);
	float Divider() const { return fDivider; }

	// The size the field needs: the label, the divider's gap and the
	// control; the height is the minimum height.
	void GetPreferredSize(float* width, float* height);
	void ResizeToPreferred();

private:
	friend class BMenu;
	friend struct bekit::MenuFieldAccess;

	// bekit: the pop-up control's rectangle in the field's coordinates.
	BRect _ControlFrame() const;
	// bekit: the minimum height of a field in the plain font.
	static float _MinHeight();
	// bekit: whether the field's pop-up is open.
	bool _IsMenuOpen() const { return fMenuOpen; }
	// bekit: opens the pop-up as a click would; B_NOT_ALLOWED when the
	// field is disabled or not in a window.
	status_t _OpenMenu(bool byKeyboard);

	// bekit: called by the menu when its items, marks or state change.
	void _MenuChanged();

	void _CloseMenu();
	float _ControlWidth() const;
	float _DefaultDivider() const;

	BMenu* fMenu;
	BMenuItem* fShownItem;
	std::string fLabel;
	float fDivider;
	bool fDividerSet = false;
	bool fEnabled = true;
	bool fMenuOpen = false;
	int32 fOpenCount = 0;
	BMessenger fPopUp;
};
