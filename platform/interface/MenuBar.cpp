/*
 * Lays out and draws a row of labels, and runs one pop-up at a time for the label that was
 * pressed. A press leads to _Open, which gives a MenuWindow a copy of the submenu's entries; the
 * pop-up's callback sends kMsgMenuDone to the bar, and MessageReceived applies the choice to the
 * real submenu. fOpenIndex, fPopUp and fOpenCount together describe the current opening, and the
 * count tells its report from one of an earlier opening. Drawing and hit testing both use
 * ItemFrame, so the area that lights up is the area that reacts.
 */
#include "MenuBar.h"

#include <ControlLook.h>
#include <Font.h>
#include <MenuItem.h>
#include <MenuWindow.h>
#include <Message.h>
#include <Window.h>
#include <MenuAccess.h>

#include <cmath>

namespace {

// Space left and right of each label, and above and below the line.
const float kLabelInset = 8;
const float kLinePadding = 3;

}  // namespace

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode,
	menu_layout layout, bool resizeToFit)
	:
	BMenu(name, layout),
	fResizeToFit(resizeToFit)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	SetResizingMode(resizingMode);
	SetViewColor(bekit::ControlLook::MenuBackground());
}

BMenuBar::~BMenuBar()
{
	_Close();
}

void
BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	if (fResizeToFit) {
		font_height height;
		GetFontHeight(&height);
		// A view's height is one less than its pixel rows: ascent 9.3 and descent 2.5 round up to
		// 12, plus 6 of padding, less 1, gives 17, which covers 18 rows.
		ResizeTo(Bounds().Width(), std::ceil(height.ascent + height.descent)
			+ 2 * kLinePadding - 1);
	}
	if (Window()->KeyMenuBar() == nullptr)
		Window()->SetKeyMenuBar(this);
}

void
BMenuBar::DetachedFromWindow()
{
	_Close();
	if (Window()->KeyMenuBar() == this)
		Window()->SetKeyMenuBar(nullptr);
	BMenu::DetachedFromWindow();
}

BRect
BMenuBar::ItemFrame(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return BRect();
	BFont font;
	GetFont(&font);
	BRect bounds = Bounds();
	float left = 0;
	// The range check above guarantees that the loop returns. With text widths 20.4 and 30, item 0
	// spans 0 to 36 (21 + 16 pixels) and item 1 spans 37 to 82.
	for (int32 i = 0;; i++) {
		float width = std::ceil(font.StringWidth(ItemAt(i)->Label()))
			+ 2 * kLabelInset;
		if (i == index)
			return BRect(left, bounds.top, left + width - 1, bounds.bottom);
		left += width;
	}
}

void
BMenuBar::Draw(BRect)
{
	BRect bounds = Bounds();
	SetHighColor(bekit::ControlLook::MenuBackground());
	FillRect(bounds);
	// A dark line under the bar parts it from the window's content.
	SetHighColor(bekit::ControlLook::Shadow());
	StrokeLine(BPoint(bounds.left, bounds.bottom),
		BPoint(bounds.right, bounds.bottom));
	font_height height;
	GetFontHeight(&height);
	float baseline = std::floor(bounds.top + kLinePadding + height.ascent);
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		BRect frame = ItemFrame(i);
		if (i == fOpenIndex) {
			SetHighColor(bekit::ControlLook::MenuHighlight());
			// Stops one pixel short, so the dark line drawn above stays visible under the open
			// label.
			FillRect(BRect(frame.left, frame.top, frame.right, frame.bottom - 1));
		}
		SetHighColor(bekit::ControlLook::RowText(item->IsEnabled()
			&& IsEnabled()));
		SetLowColor(i == fOpenIndex ? bekit::ControlLook::MenuHighlight()
			: bekit::ControlLook::MenuBackground());
		DrawString(item->Label(), BPoint(frame.left + kLabelInset, baseline));
	}
}

void
BMenuBar::MouseDown(BPoint where)
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (!ItemFrame(i).Contains(where))
			continue;
		if (i == fOpenIndex) {
			_Close();
			return;
		}
		BMenuItem* item = ItemAt(i);
		if (!item->IsEnabled() || !IsEnabled())
			return;
		if (item->Submenu() == nullptr) {
			item->Invoke();
			return;
		}
		_Open(i);
		return;
	}
	_Close();
}

void
BMenuBar::_Open(int32 index)
{
	_Close();
	BMenu* menu = ItemAt(index)->Submenu();
	if (menu == nullptr || !menu->IsEnabled() || Window() == nullptr)
		return;
	std::vector<bekit::MenuEntry> entries = bekit::MenuWindow::EntriesOf(menu);
	BRect frame = ItemFrame(index);
	BPoint where = ConvertToScreen(BPoint(frame.left, frame.bottom + 1));
	fOpenIndex = index;
	// The callback captures plain values and a messenger, not the bar itself, so it holds no
	// pointer that could outlive the bar.
	int32 open = ++fOpenCount;
	int32 serial = static_cast<int32>(bekit::MenuAccess::StructureSerial(*menu));
	Invalidate();
	BMessenger bar(this, Window());
	fPopUp = bekit::MenuWindow::Open(std::move(entries), where, 0, Window(), -1,
		[bar, open, serial, index](int32 chosen) {
			BMessage done(bekit::kMsgMenuDone);
			done.AddInt32("index", chosen);
			done.AddInt32("serial", serial);
			done.AddInt32("open", open);
			done.AddInt32("menu", index);
			bar.SendMessage(&done);
		});
}

void
BMenuBar::_Close()
{
	// Makes repeated calls harmless, as when the destructor runs after DetachedFromWindow has
	// already closed the menu.
	if (fOpenIndex < 0)
		return;
	fPopUp.SendMessage(bekit::kMsgMenuClose, nullptr);
	fPopUp = BMessenger();
	fOpenIndex = -1;
	// Whatever the closed pop-up reports now is stale.
	fOpenCount++;
	Invalidate();
}

void
BMenuBar::MessageReceived(BMessage* message)
{
	if (message->what != bekit::kMsgMenuDone) {
		BMenu::MessageReceived(message);
		return;
	}
	// An opening numbered 1 that _Close ends moves the count to 2, so its late report, still
	// carrying 1, is dropped here.
	if (message->GetInt32("open", -1) != fOpenCount || fOpenIndex < 0)
		return;
	// The bar returns to its closed state before the choice is applied, so whatever the choice
	// sets off finds no menu open.
	int32 menuIndex = fOpenIndex;
	fOpenIndex = -1;
	fPopUp = BMessenger();
	Invalidate();
	int32 index = message->GetInt32("index", -1);
	BMenuItem* item = ItemAt(menuIndex);
	if (index >= 0 && item != nullptr && item->Submenu() != nullptr) {
		bekit::MenuAccess::Choose(*item->Submenu(), index,
			static_cast<uint32>(message->GetInt32("serial", -1)));
	}
}
