// The window's view tree: every view and control in the order it is made,
// their frames and the window's final size.
//
// Every frame follows from the plain font's line height, string widths
// in the plain font, and frames read back from the views already made: the
// kit raises buttons, text controls and menu fields to their own minimum
// height as soon as they are built, and the radio buttons are resized to
// their preferred size, so the rectangles handed in give only positions
// and widths. Nothing here is a fixed pixel size of the kit.
#include "app/PBKWindow.h"

#include "model/DataTypes.h"
#include "ui/AboutText.h"
#include "ui/Colors.h"

#include <BetterScrollView.h>
#include <Box.h>
#include <Button.h>
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <ColumnListView.h>
#include <Font.h>
#include <ListView.h>
#include <MenuField.h>
#include <Message.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>

#include <algorithm>
#include <cmath>

namespace {

// The plain font's line height: ascent and descent, each rounded up.
float
plainLineHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent) + std::ceil(height.descent);
}

// The width of a text in the plain font.
float
textWidth(const char* text)
{
	return be_plain_font->StringWidth(text);
}

BRect
movedTo(BRect rect, float left, float top)
{
	rect.OffsetTo(left, top);
	return rect;
}

// A text control without text or messages, its divider at its label's
// width plus 4.
BTextControl*
makeTextControl(BRect frame, const char* name, const char* label)
{
	BTextControl* control = new BTextControl(frame, name, label, nullptr,
		nullptr, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
	control->SetDivider(textWidth(label) + 4);
	return control;
}

struct MenuCommand {
	const char* label;
	uint32 what;
};

const MenuCommand kIncludedCommands[] = {
	{"Add All Apps", PBK_ADD_ALL_INCLUDED},
	{"BeAIM", PBK_ADD_BEAIM},
	{"GimICQ", PBK_ADD_GIMICQ},
	{"ICBM", PBK_ADD_ICBM},
};

struct ColumnSpec {
	const char* label;
	float width;
};

const ColumnSpec kDataColumns[] = {
	{"Type", 50},
	{"Name", 160},
	{"Value", 150},
};

}  // namespace

void
PBKWindow::buildViews()
{
	const float lineHeight = plainLineHeight();

	// The "Add Included" pop-up is made first (it goes into the window in
	// its place below): the button column is as wide as "Add Message" plus
	// 14, or as the pop-up control when that is wider, so that the control
	// stands whole inside the window, its right edge on the buttons'.
	includedMenu = new BPopUpMenu("Add Included", false, false,
		B_ITEMS_IN_COLUMN);
	for (const MenuCommand& command : kIncludedCommands)
		includedMenu->AddItem(new BMenuItem(command.label,
			new BMessage(command.what)));
	includedField = new BMenuField(BRect(0, 0, 10, 10), "Items", nullptr,
		includedMenu, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	float includedWidth = 0;
	includedField->GetPreferredSize(&includedWidth, nullptr);
	const float buttonWidth = std::max(textWidth("Add Message") + 14,
		includedWidth);

	// 1. The one top view, the window's bounds.
	mainView = new BView(Bounds(), "Main Prefs View", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW);
	mainView->SetViewColor(bg_color);

	// 2. The message list, ten lines high, in a scroll view with both bars.
	BRect listFrame = Bounds().InsetByCopy(7, 7);
	listFrame.bottom = listFrame.top + 10 * lineHeight + 25 - 14;
	msgList = new BListView(listFrame, "App List View",
		B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	msgList->SetSelectionMessage(new BMessage(PBK_MSG_CHANGED));

	// 3. The scroll view around it.
	msgScrollView = new BetterScrollView("Apps List Scroll View", msgList,
		B_FOLLOW_NONE, B_WILL_DRAW | B_FRAME_EVENTS, true, true, true,
		B_FANCY_BORDER);
	mainView->AddChild(msgScrollView);
	const BRect scrollFrame = msgScrollView->Frame();

	// 3-4. The button column right of the list, one width for all.
	upButton = new BButton(BRect(scrollFrame.right + 3, scrollFrame.top,
		scrollFrame.right + 3 + buttonWidth, scrollFrame.top + 10),
		"Up Button", "Move Up", new BMessage(PBK_MOVE_UP), B_FOLLOW_NONE,
		B_WILL_DRAW);
	mainView->AddChild(upButton);
	const BRect upFrame = upButton->Frame();

	downButton = new BButton(movedTo(upFrame, upFrame.left,
		upFrame.bottom + 3), "Down Button", "Move Down",
		new BMessage(PBK_MOVE_DOWN), B_FOLLOW_NONE, B_WILL_DRAW);
	mainView->AddChild(downButton);

	addButton = new BButton(movedTo(upFrame, upFrame.left,
		downButton->Frame().bottom + 3), "Add Button", "Add Message",
		new BMessage(PBK_ADD_MSG), B_FOLLOW_NONE, B_WILL_DRAW);
	mainView->AddChild(addButton);
	const BRect addFrame = addButton->Frame();

	// 5. "Add Included": a menu of commands that keeps its own name. The
	// field reaches past the window's right edge; only its pop-up control
	// at the left is seen, as wide as the buttons.
	includedField->MoveTo(upFrame.left, addFrame.bottom + 3);
	includedField->ResizeTo(buttonWidth + mainView->Bounds().right,
		includedField->Bounds().Height());
	mainView->AddChild(includedField);

	// 6. Below the field: one button's height and two gaps further down.
	removeButton = new BButton(movedTo(addFrame, addFrame.left,
		addFrame.bottom + addFrame.Height() + 6), "Remove Button",
		"Remove Msg", new BMessage(PBK_REMOVE_MSG), B_FOLLOW_NONE,
		B_WILL_DRAW);
	mainView->AddChild(removeButton);

	sendAllButton = new BButton(movedTo(addFrame, addFrame.left,
		removeButton->Frame().bottom + 3), "Send Message", "Send All Now",
		new BMessage(PBK_SEND_ALL), B_FOLLOW_NONE, B_WILL_DRAW);
	mainView->AddChild(sendAllButton);

	// 7. The settings box under the list, as wide as list and buttons; its
	// height is settled once its contents are in. Its contents are placed
	// in its own coordinates, up to its right edge boxRight.
	settingsBox = new BBox(BRect(5, scrollFrame.bottom + 3, upFrame.right,
		scrollFrame.bottom + 103), "BMessage Settings", B_FOLLOW_NONE,
		B_WILL_DRAW, B_FANCY_BORDER);
	settingsBox->SetLabel("BMessage Settings");
	const float boxRight = settingsBox->Bounds().right;

	// 8. The two radio buttons, each at its preferred size.
	enabledRadio = new BRadioButton(BRect(10, 15, 10 + boxRight, 25),
		"Enabled CB", "Enabled", new BMessage(PBK_TOGGLE_ENABLED),
		B_FOLLOW_NONE, B_WILL_DRAW);
	enabledRadio->ResizeToPreferred();
	settingsBox->AddChild(enabledRadio);
	const BRect enabledFrame = enabledRadio->Frame();

	disabledRadio = new BRadioButton(BRect(enabledFrame.right + 10,
		enabledFrame.top, enabledFrame.right + 10 + boxRight,
		enabledFrame.top + 10), "Disabled RB", "Disabled",
		new BMessage(PBK_TOGGLE_ENABLED), B_FOLLOW_NONE, B_WILL_DRAW);
	disabledRadio->ResizeToPreferred();
	settingsBox->AddChild(disabledRadio);

	// 9. The command, right-aligned on the radio buttons' row, wide enough
	// for its label and four characters.
	commandControl = makeTextControl(BRect(
		boxRight - 25 - textWidth("Message Command: WWWW"),
		enabledFrame.top - 2, boxRight - 10, enabledFrame.top + 8),
		"Message Command", "Message Command:");
	commandControl->TextView()->SetMaxBytes(4);
	// Checked as typed (the window's "chkv"), as the data value is.
	commandControl->SetModificationMessage(new BMessage(PBK_CHECK_VALUES));
	settingsBox->AddChild(commandControl);

	// 10. The name, across the box.
	nameControl = makeTextControl(BRect(10, enabledFrame.bottom + 3,
		boxRight - 10, enabledFrame.bottom + 8), "Message Name",
		"Message Name:");
	settingsBox->AddChild(nameControl);

	// 11. The data list, four lines high plus its header; the kit builds
	// the container around it, which goes into the box in its place.
	const float listTop = nameControl->Frame().bottom + 5;
	dataList = new ColumnListView(BRect(10, listTop, boxRight - 24,
		listTop + 4 * lineHeight + 10), &dataContainer, nullptr,
		B_FOLLOW_NONE, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
		B_SINGLE_SELECTION_LIST, false, true, true, true, B_FANCY_BORDER,
		be_plain_font);
	// The columns are no sort keys: the rows' order is the order in which
	// the items are stored and become the message's fields, and a sort by
	// a label click would change that for good.
	for (const ColumnSpec& column : kDataColumns)
		dataList->AddColumn(new CLVColumn(column.label, column.width,
			0, textWidth(column.label) + 15));
	dataList->SetSelectionMessage(new BMessage(PBK_DATA_CHANGED));
	settingsBox->AddChild(dataContainer);
	const BRect containerFrame = dataContainer->Frame();

	// 12. Two buttons sharing the container's width, 3 px apart.
	newDataButton = new BButton(BRect(8, containerFrame.bottom + 3,
		8 + (containerFrame.Width() - 3) / 2,
		containerFrame.bottom + 3 + lineHeight), "New BMessage Data",
		"New Message Data Item", new BMessage(PBK_NEW_DATA), B_FOLLOW_NONE,
		B_WILL_DRAW);
	settingsBox->AddChild(newDataButton);
	const BRect newDataFrame = newDataButton->Frame();

	removeDataButton = new BButton(movedTo(newDataFrame,
		newDataFrame.right + 3, newDataFrame.top), "Remove BMessage Data",
		"Remove Message Data Item", new BMessage(PBK_REMOVE_DATA),
		B_FOLLOW_NONE, B_WILL_DRAW);
	settingsBox->AddChild(removeDataButton);

	// 13. The data type: a radio-mode menu whose marked item labels the
	// field; item i is type code i.
	dataTypeMenu = new BPopUpMenu("Data Type", true, true, B_ITEMS_IN_COLUMN);
	for (int32 code = 0; code < DATA_TYPE_COUNT; code++)
		dataTypeMenu->AddItem(new BMenuItem(data_type_names[code],
			new BMessage(PBK_CHECK_VALUES)));
	dataTypeMenu->ItemAt(DATA_TYPE_BOOL)->SetMarked(true);
	dataTypeField = new BMenuField(BRect(10, newDataFrame.bottom + 3,
		boxRight / 2, newDataFrame.bottom + 3 + lineHeight), "Data Field:",
		"Data Type:", dataTypeMenu, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE);
	settingsBox->AddChild(dataTypeField);

	// 14-15. Value beside the type, one pixel lower; name below.
	const float valueTop = newDataFrame.bottom + 4;
	dataValueControl = makeTextControl(BRect(dataTypeField->Frame().right + 3,
		valueTop, boxRight - 10, valueTop + lineHeight), "Data Value",
		"Data Value:");
	dataValueControl->SetModificationMessage(new BMessage(PBK_CHECK_VALUES));
	settingsBox->AddChild(dataValueControl);

	const float nameTop = dataValueControl->Frame().bottom + 5;
	dataNameControl = makeTextControl(BRect(10, nameTop, boxRight - 10,
		nameTop + lineHeight), "Data Name", "Data Name:");
	settingsBox->AddChild(dataNameControl);

	// 16-17. The signature and path lines. A signature or path too long
	// for the line loses its middle to an ellipsis, so that both of its
	// ends are seen (the path's file name among them).
	const float sigTop = dataNameControl->Frame().bottom + 7;
	sigView = new BStringView(BRect(10, sigTop, boxRight - 10,
		sigTop + lineHeight), "App Sig", "Signature:", B_FOLLOW_NONE,
		B_WILL_DRAW);
	sigView->SetTruncation(B_TRUNCATE_MIDDLE);
	settingsBox->AddChild(sigView);

	const float pathTop = sigView->Frame().bottom + 5;
	pathView = new BStringView(BRect(10, pathTop, boxRight - 10,
		pathTop + lineHeight), "App Path", "Path:", B_FOLLOW_NONE,
		B_WILL_DRAW);
	pathView->SetTruncation(B_TRUNCATE_MIDDLE);
	settingsBox->AddChild(pathView);

	// 18. The box ends 5 px under the path line; hidden until an entry is
	// loaded.
	settingsBox->ResizeTo(boxRight, pathView->Frame().bottom + 5);
	mainView->AddChild(settingsBox);
	settingsBox->Hide();

	// 19. The About box in the same place, its text inset 10 by 12.
	aboutBox = new BBox(settingsBox->Frame(), "About Pelbrook", B_FOLLOW_NONE,
		B_WILL_DRAW, B_FANCY_BORDER);
	aboutBox->SetLabel("About Pelbrook");
	BRect aboutFrame = aboutBox->Bounds().InsetByCopy(10, 12);
	aboutView = new BTextView(aboutFrame, "About View",
		aboutFrame.OffsetToCopy(0, 3), B_FOLLOW_NONE, B_WILL_DRAW);
	aboutView->SetViewColor(bg_color);
	aboutView->MakeEditable(false);
	aboutView->MakeSelectable(false);
	aboutView->SetText(kAboutText);
	aboutBox->AddChild(aboutView);
	mainView->AddChild(aboutBox);

	// 20. Into the window, which then fits its content with 5-px margins.
	AddChild(mainView);
	ResizeTo(upFrame.right + 5, settingsBox->Frame().bottom + 5);
}
