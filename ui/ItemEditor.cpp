// The data-item editor: the type field and the name and value controls,
// and the data item selected in the data list, kept in step by the same
// four steps as the message editor (save, clear, update, recall), and the
// commands on the data list.
//
// The type menu's item i stands for type code i. A data item whose code is
// none of the menu's (it can come only from a settings file) is shown with
// no type marked, so the field shows the menu's own name; it keeps its code
// until the user picks a type.
#include "app/PBKWindow.h"

#include "delivery/ValueCheck.h"
#include "model/DataListItem.h"
#include "model/DataTypes.h"

#include <Button.h>
#include <ColumnListView.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <TextControl.h>

void
PBKWindow::saveItemSettings()
{
	if (currentItem == nullptr)
		return;

	currentItem->dataName = dataNameControl->Text();
	currentItem->dataValue = dataValueControl->Text();
	const int32 marked = dataTypeMenu->FindMarkedIndex();
	if (marked >= 0)
		currentItem->dataType = marked;
	currentItem->updateColumns();
	dataList->InvalidateItem(dataList->IndexOf(currentItem));
}

void
PBKWindow::clearItemSettings()
{
	if (itemState != PBK_ITEM_LOADED)
		return;

	dataTypeMenu->ItemAt(DATA_TYPE_BOOL)->SetMarked(true);
	dataValueControl->SetText("");
	dataNameControl->SetText("");
}

void
PBKWindow::updateSelectedItem()
{
	const int32 index = dataList->CurrentSelection(0);
	if (index < 0) {
		currentItem = nullptr;
		itemState = 0;
		return;
	}
	currentItem = static_cast<DataListItem*>(dataList->ItemAt(index));
	itemState = PBK_ITEM_LOADED;
}

void
PBKWindow::recallItemSettings()
{
	if (itemState == 0) {
		// Texts and the marked type stay as they are.
		removeDataButton->SetEnabled(false);
		dataValueControl->SetEnabled(false);
		dataTypeField->SetEnabled(false);
		dataNameControl->SetEnabled(false);
		checkTypedValues();
		return;
	}

	if (BMenuItem* type = dataTypeMenu->ItemAt(currentItem->dataType))
		type->SetMarked(true);
	else if (BMenuItem* marked = dataTypeMenu->FindMarked())
		marked->SetMarked(false);
	dataNameControl->SetText(currentItem->dataName.String());
	dataValueControl->SetText(currentItem->dataValue.String());

	removeDataButton->SetEnabled(currentItem->removable);
	dataValueControl->SetEnabled(currentItem->editable);
	dataTypeField->SetEnabled(currentItem->editable);
	dataNameControl->SetEnabled(currentItem->editable);
	checkTypedValues();
}

// The stored conversions accept any text; the fields only show what would
// not go out as typed, and change nothing: a marked field's tooltip says
// why.
void
PBKWindow::checkTypedValues()
{
	const char* commandReason = msgState == PBK_MSG_LOADED
		? commandProblem(commandControl->Text()) : nullptr;
	commandControl->MarkAsInvalid(commandReason != nullptr);
	commandControl->SetToolTip(commandReason);
	const char* valueReason = itemState == PBK_ITEM_LOADED
		? valueProblem(dataTypeMenu->FindMarkedIndex(),
			dataValueControl->Text()) : nullptr;
	dataValueControl->MarkAsInvalid(valueReason != nullptr);
	dataValueControl->SetToolTip(valueReason);
}

// "ndat": a new row at the end of the data list, not selected; it becomes
// one of the loaded entry's data items at the entry's next save.
void
PBKWindow::newDataItem()
{
	dataList->AddItem(new DataListItem(DATA_TYPE_BOOL, "Name", "Value", true,
		true));
}

// "remd": the selected row leaves the data list and is destroyed. The
// fields are then cleared and disabled as after any deselection: left
// enabled with the removed item's values, what was typed there would go
// nowhere, and the stale text would show, greyed, in the next entry's
// editor. The entry's own list still names the item until its next save
// replaces that list, and nothing reads that list before such a save.
void
PBKWindow::removeSelectedItem()
{
	DataListItem* removed = nullptr;
	for (int32 i = dataList->CountItems() - 1; i >= 0; i--) {
		if (dataList->IsItemSelected(i))
			removed = static_cast<DataListItem*>(dataList->RemoveItem(i));
	}
	if (removed != nullptr && removed == currentItem)
		clearItemSettings();
	updateSelectedItem();
	recallItemSettings();
	delete removed;
}
