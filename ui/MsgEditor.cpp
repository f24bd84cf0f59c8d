// The message editor: the controls of the settings box and the entry
// loaded in them, kept in step by four steps that always run in the order
// save, clear, update, recall. Save runs while the editor still shows the
// entry being left (and currentMsg still names it); clear runs while
// msgState still describes that entry; update moves to the entry selected
// now; recall fills the controls from it. Run in another order, edits would
// be lost or written into the wrong entry.
//
// While an entry is loaded, the data list's rows are its data items: rows
// added or removed since the last recall reach the entry's own list only
// when the editor saves.
#include "app/PBKWindow.h"

#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <Box.h>
#include <Button.h>
#include <ColumnListView.h>
#include <List.h>
#include <ListView.h>
#include <RadioButton.h>
#include <String.h>
#include <StringView.h>
#include <TextControl.h>

#include <tuple>

namespace {

// The signature and path lines: "App Signature:" while cleared, "App
// Signature: " and the value while an entry is loaded.
BString
labelled(const char* label, const BString& value)
{
	BString text(label);
	text << " " << value;
	return text;
}

}  // namespace

void
PBKWindow::saveMsgSettings()
{
	if (currentMsg == nullptr)
		return;

	currentMsg->enabled = enabledRadio->Value() != 0;
	// Stored as typed: the field holds at most four bytes, fewer are kept.
	currentMsg->msgCmd = commandControl->Text();
	currentMsg->msgName = nameControl->Text();
	currentMsg->updateDisplayText();
	// The row's width follows its text (the list's horizontal range).
	currentMsg->Update(msgList, nullptr);

	// The loaded data item first, so that its edits are in it when the
	// rows become the entry's list.
	saveItemSettings();
	currentMsg->dataItems->MakeEmpty();
	for (int32 i = 0; i < dataList->CountItems(); i++)
		currentMsg->dataItems->AddItem(dataList->ItemAt(i));

	// -1 once the entry has been taken out of the list: nothing is redrawn.
	msgList->InvalidateItem(msgList->IndexOf(currentMsg));
}

void
PBKWindow::clearMsgSettings()
{
	if (msgState != PBK_MSG_LOADED)
		return;

	enabledRadio->SetValue(0);
	disabledRadio->SetValue(0);
	commandControl->SetText("");
	nameControl->SetText("");
	// The rows leave the view and stay alive in the entry's list.
	dataList->MakeEmpty();
	sigView->SetText("App Signature:");
	pathView->SetText("App Path:");
	sigView->SetToolTip(nullptr);
	pathView->SetToolTip(nullptr);
	clearItemSettings();
}

void
PBKWindow::updateSelectedMsg()
{
	const int32 index = msgList->CurrentSelection(0);
	if (index < 0) {
		if (msgState == PBK_MSG_LOADED) {
			settingsBox->Hide();
			aboutBox->Show();
		}
		// The data-item editor's state stays until the next entry loads.
		currentMsg = nullptr;
		msgState = 0;
		return;
	}

	// The boxes swap only between no entry and an entry: each Hide is
	// matched by exactly one later Show.
	if (msgState == 0) {
		aboutBox->Hide();
		settingsBox->Show();
	}
	currentMsg = static_cast<MsgListItem*>(msgList->ItemAt(index));
	msgState = PBK_MSG_LOADED;
	// The data list is still empty here, so no data item is loaded.
	updateSelectedItem();
}

void
PBKWindow::recallMsgSettings()
{
	if (msgState == 0) {
		upButton->SetEnabled(false);
		downButton->SetEnabled(false);
		removeButton->SetEnabled(false);
		return;
	}

	refreshMoveButtons();
	removeButton->SetEnabled(currentMsg->removable);
	newDataButton->SetEnabled(currentMsg->editable);

	// The other radio button was set to 0 by the clear just before.
	if (currentMsg->enabled)
		enabledRadio->SetValue(1);
	else
		disabledRadio->SetValue(1);

	commandControl->SetText(currentMsg->msgCmd.String());
	commandControl->SetEnabled(currentMsg->editable);
	nameControl->SetText(currentMsg->msgName.String());
	nameControl->SetEnabled(currentMsg->editable);
	for (auto [view, label, value] : {
			std::tuple{sigView, "App Signature:", &currentMsg->appSig},
			std::tuple{pathView, "App Path:", &currentMsg->appPath}}) {
		const BString text = labelled(label, *value);
		view->SetText(text.String());
		// A line shortened by its ellipsis shows all of it in its tooltip.
		const bool shortened = view->StringWidth(text.String())
			> view->Bounds().Width() + 1;
		view->SetToolTip(shortened ? value->String() : nullptr);
	}

	dataList->AddList(currentMsg->dataItems);
	recallItemSettings();
}

// "Move Up" and "Move Down" as the loaded entry's place in the list allows;
// also after rows were added below or above it (the included presets, a
// picked application), which changes no selection.
void
PBKWindow::refreshMoveButtons()
{
	if (msgState != PBK_MSG_LOADED) {
		upButton->SetEnabled(false);
		downButton->SetEnabled(false);
		return;
	}
	const int32 index = msgList->IndexOf(currentMsg);
	upButton->SetEnabled(index > 0);
	downButton->SetEnabled(index >= 0 && msgList->CountItems() - index > 1);
}

// "movu" (-1) and "movd" (+1). The buttons are disabled where a move would
// leave the list, and a move to or from an index outside it changes
// nothing; the moved row stays selected, so the editor stays on its entry.
void
PBKWindow::moveSelectedMsg(int32 delta)
{
	const int32 index = msgList->CurrentSelection(0);
	msgList->MoveItem(index, index + delta);
	refreshMsgEditor();
}

// "remm": the selected entry (the loaded one) leaves the list; the refresh
// still saves into it, takes its rows out of the data list and shows the
// About box; then it is destroyed with its data items.
void
PBKWindow::removeSelectedMsg()
{
	MsgListItem* removed = nullptr;
	for (int32 i = msgList->CountItems() - 1; i >= 0; i--) {
		if (msgList->IsItemSelected(i))
			removed = static_cast<MsgListItem*>(msgList->RemoveItem(i));
	}

	refreshMsgEditor();

	if (removed == nullptr)
		return;
	destroyEntry(removed);
	// Its data items were the data-item editor's rows.
	currentItem = nullptr;
	itemState = 0;
}

// "toge": the radio buttons' state goes into the loaded entry at once, and
// its row is redrawn in the colour of the new state.
void
PBKWindow::toggleMsgEnabled()
{
	if (msgState != PBK_MSG_LOADED)
		return;
	currentMsg->enabled = enabledRadio->Value() != 0;
	msgList->InvalidateItem(msgList->IndexOf(currentMsg));
}
