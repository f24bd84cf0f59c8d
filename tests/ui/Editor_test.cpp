// The message editor and the data-item editor as the user drives them:
// selections and commands reach the shown window through its queue, and
// the state is read back with the window locked.
#include "EditorFixture.h"

#include "delivery/ValueCheck.h"
#include "model/DataTypes.h"

#include <Box.h>
#include <CLVColumn.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <MenuField.h>
#include <MenuAccess.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TestKit.h>
#include <TextControl.h>
#include <TextView.h>
#include <ToolTipTracker.h>
#include <ToolTipWindow.h>
#include <ViewAccess.h>
#include <WindowAccess.h>

#include <string>
#include <vector>

using namespace editor_test;

namespace {

// Reads the text the rows show, in list order, so one comparison checks both order and renaming.
// The cast is unchecked and relies on the list holding only MsgListItem rows. The callers hold the
// window's lock.
std::vector<std::string>
rowNames(BListView* list)
{
	std::vector<std::string> names;
	for (int32 i = 0; i < list->CountItems(); i++)
		names.push_back(static_cast<MsgListItem*>(list->ItemAt(i))->displayText
			.String());
	return names;
}

// Takes an entry's own item list, not the list view. The two can differ until the entry is saved,
// so tests use this to see what the entry really holds.
std::vector<std::string>
itemNames(BList* items)
{
	std::vector<std::string> names;
	for (int32 i = 0; i < items->CountItems(); i++)
		names.push_back(static_cast<DataListItem*>(items->ItemAt(i))->dataName
			.String());
	return names;
}

}  // namespace

TEST_F(EditorTest, SelectingAnEntryFillsTheSettingsBoxAndNoneShowsTheAbout)
{
	AddEntries({"Alpha", "Beta"}, 2);
	// Written straight into the entry before the window is shown, so the fields can only get these
	// texts from the load.
	Locked([&] { Entry(1)->msgCmd = "SQRL"; Entry(1)->msgName = "Load"; });
	Show();

	SelectMsg(1);
	Locked([&] {
		EXPECT_EQ(fWindow->currentMsg, Entry(1));
		EXPECT_EQ(fWindow->msgState, uint32(PBK_MSG_LOADED));
		EXPECT_FALSE(fWindow->settingsBox->IsHidden());
		EXPECT_TRUE(fWindow->aboutBox->IsHidden());
		EXPECT_STREQ(fWindow->commandControl->Text(), "SQRL");
		EXPECT_STREQ(fWindow->nameControl->Text(), "Load");
		EXPECT_EQ(fWindow->enabledRadio->Value(), 1);
		EXPECT_EQ(fWindow->disabledRadio->Value(), 0);
		EXPECT_STREQ(fWindow->sigView->Text(),
			"App Signature: application/x-vnd.Test-Beta");
		EXPECT_STREQ(fWindow->pathView->Text(), "App Path: /opt/apps/Beta");
		// ASSERT leaves only the enclosing lambda, not the test. It keeps ItemAt(0) below from
		// being read on a list of the wrong length.
		ASSERT_EQ(fWindow->dataList->CountItems(), 2);
		// The same pointer, not an equal copy: the view shows the items the entry holds. Emptying
		// the view must therefore not delete them.
		EXPECT_EQ(fWindow->dataList->ItemAt(0), Entry(1)->dataItems->ItemAt(0));
		// A freshly loaded entry has no data item loaded.
		ExpectItemFieldsCleared();
	});

	SelectMsg(-1);
	Locked([&] {
		EXPECT_EQ(fWindow->currentMsg, nullptr);
		EXPECT_EQ(fWindow->msgState, 0u);
		EXPECT_TRUE(fWindow->settingsBox->IsHidden());
		EXPECT_FALSE(fWindow->aboutBox->IsHidden());
		EXPECT_STREQ(fWindow->sigView->Text(), "App Signature:");
		EXPECT_STREQ(fWindow->pathView->Text(), "App Path:");
		EXPECT_STREQ(fWindow->commandControl->Text(), "");
		EXPECT_EQ(fWindow->dataList->CountItems(), 0);
		EXPECT_FALSE(fWindow->upButton->IsEnabled());
		EXPECT_FALSE(fWindow->downButton->IsEnabled());
		EXPECT_FALSE(fWindow->removeButton->IsEnabled());
		// The rows left the data list alive, in their entry.
		EXPECT_EQ(Entry(1)->dataItems->CountItems(), 2);
	});
	// Destroyed() counts destructions by name. Showing an entry and leaving it again may delete
	// neither rows nor items.
	EXPECT_TRUE(Destroyed().empty());
}

TEST_F(EditorTest, EditsGoIntoTheEntryBeingLeftAndTheBoxesSwapOnlyOnce)
{
	AddEntries({"Alpha", "Beta", "Gamma"});
	Show();
	SelectMsg(0);
	Locked([&] {
		fWindow->commandControl->SetText("ab");
		fWindow->nameControl->SetText("Renamed");
		// SetValue sends no message, so the entry can only learn of the new state from the save
		// made when its row is left.
		fWindow->disabledRadio->SetValue(1);
		fWindow->enabledRadio->SetValue(0);
	});
	// Moving among loaded entries and back: each Hide matched by one Show.
	SelectMsg(2);
	SelectMsg(1);
	Locked([&] {
		EXPECT_EQ(Entry(0)->msgCmd, "ab");
		EXPECT_EQ(Entry(0)->msgName, "Renamed");
		// The row's text is the leaf, a colon and the message name: "Alpha" and "Renamed" give
		// "Alpha: Renamed". With an empty name it is the leaf alone, as checked further down.
		EXPECT_EQ(Entry(0)->displayText, "Alpha: Renamed");
		EXPECT_FALSE(Entry(0)->enabled);
		// Nothing leaked into the entries visited since.
		EXPECT_EQ(Entry(2)->msgName, "");
		EXPECT_TRUE(Entry(2)->enabled);
		EXPECT_FALSE(fWindow->settingsBox->IsHidden());
		EXPECT_TRUE(fWindow->aboutBox->IsHidden());
	});
	// BView counts its Hide calls: a view hidden twice stays hidden after one Show. Going to no
	// selection and back brings out a count left unbalanced by the moves above.
	SelectMsg(-1);
	SelectMsg(0);
	Locked([&] {
		EXPECT_FALSE(fWindow->settingsBox->IsHidden());
		EXPECT_TRUE(fWindow->aboutBox->IsHidden());
		EXPECT_EQ(fWindow->disabledRadio->Value(), 1);
		EXPECT_EQ(fWindow->enabledRadio->Value(), 0);
		// Clearing the name again leaves the leaf alone.
		fWindow->nameControl->SetText("");
	});
	SelectMsg(-1);
	Locked([&] {
		EXPECT_EQ(Entry(0)->displayText, "Alpha");
		EXPECT_TRUE(fWindow->settingsBox->IsHidden());
		EXPECT_FALSE(fWindow->aboutBox->IsHidden());
	});
}

// One list length and loaded row, with the expected state of the two move buttons.
struct MoveCase {
	int count, loaded;
	bool up, down;
};

TEST_F(EditorTest, MoveButtonsFollowTheLoadedEntrysPlace)
{
	// A single row can move nowhere, the first of three only down, the middle one both ways and
	// the last only up.
	const MoveCase cases[] = {
		{1, 0, false, false}, {3, 0, false, true}, {3, 1, true, true},
		{3, 2, true, false}};
	for (const MoveCase& c : cases) {
		SCOPED_TRACE(testing::Message() << c.count << " rows, row " << c.loaded);
		// All cases run in one test body, so each needs a new, empty window. The first round drops
		// the one the framework had set up, and the framework's own TearDown ends the last.
		TearDown();
		SetUp();
		std::vector<const char*> names = {"A", "B", "C"};
		// Cuts the names to the case's length: a count of 1 leaves just "A". A count above 3 would
		// append null names.
		names.resize(c.count);
		Locked([&] {
			for (const char* name : names)
				fWindow->msgList->AddItem(new CountedEntry(name));
		});
		Show();
		SelectMsg(c.loaded);
		Locked([&] {
			EXPECT_EQ(fWindow->upButton->IsEnabled(), c.up);
			EXPECT_EQ(fWindow->downButton->IsEnabled(), c.down);
			EXPECT_TRUE(fWindow->removeButton->IsEnabled());
		});
	}
}

TEST_F(EditorTest, MovingKeepsTheEntryLoadedAndAMoveOffTheEndChangesNothing)
{
	AddEntries({"A", "B", "C"});
	Show();
	SelectMsg(0);
	// The loaded row is already the first, so the order and the loaded entry must stay as they
	// are.
	Command(PBK_MOVE_UP);
	Locked([&] {
		EXPECT_EQ(rowNames(fWindow->msgList),
			(std::vector<std::string>{"A", "B", "C"}));
		EXPECT_STREQ(fWindow->sigView->Text(),
			"App Signature: application/x-vnd.Test-A");
	});
	// Only typed, not yet stored. No other row is selected before the text "A: moved" is expected,
	// so the move commands themselves have to save the edit.
	Locked([&] { fWindow->nameControl->SetText("moved"); });
	// The row goes from 0 to 1 to 2: A B C becomes B A C, then B C A.
	Command(PBK_MOVE_DOWN);
	Command(PBK_MOVE_DOWN);
	Locked([&] {
		EXPECT_EQ(rowNames(fWindow->msgList),
			(std::vector<std::string>{"B", "C", "A: moved"}));
		// The entry loaded at row 0 is now at row 2. Both the loaded pointer and the list's
		// selection have to follow the entry, not the old index.
		EXPECT_EQ(fWindow->currentMsg, Entry(2));
		EXPECT_EQ(fWindow->msgList->CurrentSelection(0), 2);
		EXPECT_TRUE(fWindow->upButton->IsEnabled());
		EXPECT_FALSE(fWindow->downButton->IsEnabled());
		EXPECT_FALSE(fWindow->settingsBox->IsHidden());
	});
	Command(PBK_MOVE_DOWN);
	Locked([&] {
		EXPECT_EQ(rowNames(fWindow->msgList),
			(std::vector<std::string>{"B", "C", "A: moved"}));
	});
}

TEST_F(EditorTest, FlagsOfTheLoadedEntryEnableItsControls)
{
	Locked([&] {
		// The last flag decides whether the fields can be edited. The remove button and the radio
		// buttons follow the first two flags, which are alike within each of these entries.
		fWindow->msgList->AddItem(new CountedEntry("Preset", true, true, false));
		fWindow->msgList->AddItem(new CountedEntry("Fixed", false, false, true));
	});
	Show();
	SelectMsg(0);
	Locked([&] {
		EXPECT_FALSE(fWindow->commandControl->IsEnabled());
		EXPECT_FALSE(fWindow->nameControl->IsEnabled());
		EXPECT_FALSE(fWindow->newDataButton->IsEnabled());
		EXPECT_TRUE(fWindow->removeButton->IsEnabled());
	});
	SelectMsg(1);
	Locked([&] {
		EXPECT_TRUE(fWindow->commandControl->IsEnabled());
		EXPECT_TRUE(fWindow->nameControl->IsEnabled());
		EXPECT_TRUE(fWindow->newDataButton->IsEnabled());
		EXPECT_FALSE(fWindow->removeButton->IsEnabled());
		EXPECT_EQ(fWindow->disabledRadio->Value(), 1);
		EXPECT_EQ(fWindow->enabledRadio->Value(), 0);
	});
}

TEST_F(EditorTest, ShortCommandsAreStoredAsTypedAndTypingStopsAtFourBytes)
{
	AddEntries({"A", "B"});
	Show();
	SelectMsg(0);
	// Typed keys go to the focused view, so the control needs the focus first. The text view's
	// limit of four bytes then drops "EF".
	Locked([&] { fWindow->commandControl->MakeFocus(true); });
	bekit::test::Type(fWindow, "ABCDEF");
	Locked([&] { EXPECT_STREQ(fWindow->commandControl->Text(), "ABCD"); });
	SelectMsg(1);
	Locked([&] {
		EXPECT_EQ(Entry(0)->msgCmd, "ABCD");
		// One byte, shorter than a full code. It must be stored as it is, without padding.
		fWindow->commandControl->SetText("x");
	});
	SelectMsg(0);
	// An emptied field has to overwrite the stored "ABCD", not be taken as unchanged.
	Locked([&] { fWindow->commandControl->SetText(""); });
	SelectMsg(1);
	Locked([&] {
		EXPECT_EQ(Entry(1)->msgCmd, "x");
		EXPECT_EQ(Entry(0)->msgCmd, "");
	});
}

TEST_F(EditorTest, RemovingTheLastEntryDestroysItOnceAndShowsTheAbout)
{
	AddEntries({"Only"}, 3);
	Show();
	SelectMsg(0);
	// A data row added and one removed since the entry was loaded.
	Command(PBK_NEW_DATA);
	SelectItem(0);
	Command(PBK_REMOVE_DATA);
	// The item is destroyed by its own removal, not later with the entry. The entry must forget
	// it, or removing the entry below would destroy it a second time.
	EXPECT_EQ(Destroyed()["Only.0"], 1);
	Command(PBK_REMOVE_MSG);
	Locked([&] {
		EXPECT_EQ(fWindow->msgList->CountItems(), 0);
		EXPECT_EQ(fWindow->dataList->CountItems(), 0);
		// What these pointers referred to has been destroyed, so both must be null before another
		// command or selection uses them.
		EXPECT_EQ(fWindow->currentMsg, nullptr);
		EXPECT_EQ(fWindow->currentItem, nullptr);
		EXPECT_EQ(fWindow->itemState, 0u);
		EXPECT_TRUE(fWindow->settingsBox->IsHidden());
		EXPECT_FALSE(fWindow->aboutBox->IsHidden());
		EXPECT_FALSE(fWindow->upButton->IsEnabled());
		EXPECT_FALSE(fWindow->downButton->IsEnabled());
		EXPECT_FALSE(fWindow->removeButton->IsEnabled());
	});
	// Comparing the whole map shows that nothing was missed and nothing destroyed twice: "Only.0",
	// removed earlier, still counts 1. The row added by the new-data command is not among the
	// counted names.
	EXPECT_EQ(Destroyed(), (std::map<std::string, int>{{"Only", 1},
		{"Only.0", 1}, {"Only.1", 1}, {"Only.2", 1}}));
	// With nothing selected the command removes nothing.
	Command(PBK_REMOVE_MSG);
	EXPECT_EQ(Destroyed().size(), 4u);
}

TEST_F(EditorTest, RemovingAnEntryAmongOthersKeepsTheRest)
{
	AddEntries({"A", "B", "C"}, 1);
	Show();
	SelectMsg(1);
	Command(PBK_REMOVE_MSG);
	Locked([&] {
		EXPECT_EQ(rowNames(fWindow->msgList),
			(std::vector<std::string>{"A", "C"}));
		// Entry(1) is now C, which moved up into B's place. Its item must have survived the
		// removal of its neighbour.
		EXPECT_EQ(itemNames(Entry(1)->dataItems),
			(std::vector<std::string>{"C.0"}));
	});
	EXPECT_EQ(Destroyed(), (std::map<std::string, int>{{"B", 1}, {"B.0", 1}}));
}

TEST_F(EditorTest, ToggleWritesTheRadioStateOnlyWhileAnEntryIsLoaded)
{
	AddEntries({"A"});
	Show();
	// The buttons are set by hand and the command is sent separately, because no entry is loaded.
	// The entry must keep its enabled state, as there is nothing to write to.
	Locked([&] {
		fWindow->enabledRadio->SetValue(0);
		fWindow->disabledRadio->SetValue(1);
	});
	Command(PBK_TOGGLE_ENABLED);
	Locked([&] { EXPECT_TRUE(Entry(0)->enabled); });

	SelectMsg(0);
	// A real click sends the button's own message. The flag is written at once, without waiting
	// for the row to be left.
	bekit::test::Click(fWindow->disabledRadio);
	Locked([&] {
		EXPECT_FALSE(Entry(0)->enabled);
		EXPECT_EQ(fWindow->enabledRadio->Value(), 0);
	});
	bekit::test::Click(fWindow->enabledRadio);
	Locked([&] { EXPECT_TRUE(Entry(0)->enabled); });
}

TEST_F(EditorTest, DataItemEditsReachTheItemWhenItsRowIsLeft)
{
	Locked([&] {
		CountedEntry* entry = new CountedEntry("A");
		// The type codes are positions in the type menu, counted from 0: 7 is String, 3 is Int32
		// and 6, picked below, is Double.
		entry->dataItems->AddItem(new CountedItem("first", 7, "one"));
		entry->dataItems->AddItem(new CountedItem("second", 3, "2"));
		fWindow->msgList->AddItem(entry);
	});
	Show();
	SelectMsg(0);
	SelectItem(1);
	Locked([&] {
		EXPECT_EQ(fWindow->itemState, uint32(PBK_ITEM_LOADED));
		EXPECT_STREQ(fWindow->dataNameControl->Text(), "second");
		EXPECT_STREQ(fWindow->dataValueControl->Text(), "2");
		EXPECT_STREQ(fWindow->dataTypeField->MenuItem()->Label(), "Int32");
		EXPECT_TRUE(fWindow->dataTypeField->IsEnabled());
		EXPECT_TRUE(fWindow->removeDataButton->IsEnabled());
		fWindow->dataNameControl->SetText("renamed");
		fWindow->dataValueControl->SetText("1.5");
		// Marking an item sends no message. The new type is read from the mark when the row is
		// left.
		fWindow->dataTypeMenu->ItemAt(6)->SetMarked(true);
	});
	// Selecting another row first saves the fields into row 1, then loads row 0. In the other
	// order, row 0's text would end up in row 1.
	SelectItem(0);
	Locked([&] {
		auto* second = static_cast<DataListItem*>(Entry(0)->dataItems->ItemAt(1));
		EXPECT_EQ(second->dataName, "renamed");
		EXPECT_EQ(second->dataValue, "1.5");
		EXPECT_EQ(second->dataType, 6);
		// The row's columns hold their own text, so the save has to refresh them as well as the
		// item's fields.
		EXPECT_STREQ(second->GetColumnContentText(0), "Double");
		EXPECT_STREQ(second->GetColumnContentText(1), "renamed");
		EXPECT_STREQ(fWindow->dataNameControl->Text(), "first");
		EXPECT_STREQ(fWindow->dataTypeField->MenuItem()->Label(), "String");
	});
	// A click on the empty part of the list: saved, cleared, disabled.
	Locked([&] { fWindow->dataValueControl->SetText("changed"); });
	SelectItem(-1);
	Locked([&] {
		auto* first = static_cast<DataListItem*>(Entry(0)->dataItems->ItemAt(0));
		EXPECT_EQ(first->dataValue, "changed");
		// The mark goes back to Bool, the first type, although the item just left was a String.
		// The item itself was saved before that.
		EXPECT_EQ(fWindow->dataTypeMenu->FindMarkedIndex(), 0);
		ExpectItemFieldsCleared();
	});
}

TEST_F(EditorTest, ATypePickedAndThenAnotherEntrySelectedIsStored)
{
	AddEntries({"A", "B"}, 1);
	Show();
	SelectMsg(0);
	SelectItem(0);
	// The item is left by choosing another entry, not another data row. The pending type must be
	// stored before the data list is filled with B's items.
	Locked([&] { fWindow->dataTypeMenu->ItemAt(4)->SetMarked(true); });
	SelectMsg(1);
	Locked([&] {
		EXPECT_EQ(static_cast<DataListItem*>(Entry(0)->dataItems->ItemAt(0))
			->dataType, 4);
		// The item of B is not loaded: its fields are blank and disabled.
		ExpectItemFieldsCleared();
	});
}

TEST_F(EditorTest, AnItemOfAnUnknownTypeKeepsItsCodeUntilATypeIsPicked)
{
	Locked([&] {
		CountedEntry* entry = new CountedEntry("A");
		// The menu has the types 0 to 7, so no menu item stands for 9 and none can be marked.
		entry->dataItems->AddItem(new CountedItem("odd", 9, "x"));
		entry->dataItems->AddItem(new CountedItem("other", 0, "true"));
		fWindow->msgList->AddItem(entry);
	});
	Show();
	SelectMsg(0);
	SelectItem(0);
	Locked([&] {
		EXPECT_EQ(fWindow->dataTypeMenu->FindMarked(), nullptr);
		// With nothing marked, the field falls back to the menu's own name.
		EXPECT_STREQ(fWindow->dataTypeField->MenuItem()->Label(), "Data Type");
		EXPECT_STREQ(fWindow->dataNameControl->Text(), "odd");
	});
	// Leaving the item and coming back runs a save with no type marked. That save must leave the 9
	// alone and not store the missing mark's negative index.
	SelectItem(1);
	SelectItem(0);
	Locked([&] {
		auto* odd = static_cast<DataListItem*>(Entry(0)->dataItems->ItemAt(0));
		EXPECT_EQ(odd->dataType, 9);
		EXPECT_STREQ(odd->GetColumnContentText(0), "");
		fWindow->dataTypeMenu->ItemAt(3)->SetMarked(true);
	});
	SelectItem(1);
	Locked([&] {
		EXPECT_EQ(static_cast<DataListItem*>(Entry(0)->dataItems->ItemAt(0))
			->dataType, 3);
	});
}

TEST_F(EditorTest, ANewDataItemIsAppendedUnselectedAndKeptAcrossASwitch)
{
	AddEntries({"A", "B"}, 1);
	Show();
	SelectMsg(0);
	Command(PBK_NEW_DATA);
	Locked([&] {
		ASSERT_EQ(fWindow->dataList->CountItems(), 2);
		auto* added = static_cast<DataListItem*>(fWindow->dataList->ItemAt(1));
		EXPECT_STREQ(added->GetColumnContentText(0), "Bool");
		EXPECT_STREQ(added->GetColumnContentText(1), "Name");
		EXPECT_STREQ(added->GetColumnContentText(2), "Value");
		EXPECT_TRUE(added->removable);
		EXPECT_TRUE(added->editable);
		// The new row is not selected, so the item fields are not loaded with it.
		EXPECT_EQ(fWindow->dataList->CurrentSelection(0), -1);
		// Not yet one of the entry's items: that waits for the next save.
		EXPECT_EQ(Entry(0)->dataItems->CountItems(), 1);
	});
	// Leaving the entry writes the shown rows back into its items, which grow from one to two.
	// Coming back fills the list from them again.
	SelectMsg(1);
	SelectMsg(0);
	Locked([&] {
		EXPECT_EQ(itemNames(Entry(0)->dataItems),
			(std::vector<std::string>{"A.0", "Name"}));
		EXPECT_EQ(fWindow->dataList->CountItems(), 2);
	});
}

TEST_F(EditorTest, RemovingADataRowDestroysOnlyTheSelectedOne)
{
	AddEntries({"A"}, 3);
	Show();
	SelectMsg(0);
	// No data row is selected yet, so the command has nothing to remove.
	Command(PBK_REMOVE_DATA);
	EXPECT_TRUE(Destroyed().empty());

	SelectItem(1);
	Command(PBK_REMOVE_DATA);
	EXPECT_EQ(Destroyed(), (std::map<std::string, int>{{"A.1", 1}}));
	Locked([&] {
		EXPECT_EQ(fWindow->dataList->CountItems(), 2);
		ExpectItemFieldsCleared();
	});
	// Leaving the entry saves the rows that remain. The destroyed item's pointer must not be among
	// the entry's items afterwards.
	SelectMsg(-1);
	Locked([&] {
		EXPECT_EQ(itemNames(Entry(0)->dataItems),
			(std::vector<std::string>{"A.0", "A.2"}));
	});
}

// The row of an entry (presets of applications that other tests install at
// the same time can come before it).
int32
rowOf(PBKWindow* window, MsgListItem* entry)
{
	// IndexOf gives -1 for an entry that is not in the list, and SelectMsg would take that as no
	// selection.
	return window->msgList->IndexOf(entry);
}

// After a data row was removed, another entry's editor shows none of the
// removed item's text in its (disabled) item fields.
TEST_F(EditorTest, ARemovedItemsTextDoesNotShowInTheNextEntrysEditor)
{
	AddEntries({"A", "B"}, 2);
	Show();
	// The two entries added here are the last ones. With three presets before them, the count is 5
	// and the first of the two is row 3.
	const int32 first = CountEntries() - 2;
	SelectMsg(first);
	SelectItem(1);
	Command(PBK_REMOVE_DATA);
	SelectMsg(first + 1);
	Locked([&] { ExpectItemFieldsCleared(); });
}

// The data items' order is the order of the message's fields: a click on
// any data column's label (as its header reports it) leaves the rows, and
// so the entry's items, in their order.
TEST_F(EditorTest, ClickingADataColumnLabelKeepsTheItemsOrder)
{
	CountedEntry* entry = new CountedEntry("A");
	// This order is neither ascending (a, b, c) nor descending (c, b, a), so a sort in either
	// direction would show.
	for (const char* name : {"b", "c", "a"})
		entry->dataItems->AddItem(new CountedItem(name));
	AddEntry(entry);
	Show();
	SelectMsg(rowOf(fWindow, entry));
	Locked([&] {
		for (int32 column = 0; column < fWindow->dataList->CountColumns();
				column++) {
			EXPECT_FALSE(fWindow->dataList->ColumnAt(column)->IsSortKeyable());
			// Reported once plain and once with Shift, so neither kind of click may reorder the
			// rows.
			fWindow->dataList->LabelClicked(column, 0);
			fWindow->dataList->LabelClicked(column, B_SHIFT_KEY);
		}
	});
	// Leaving the entry stores the rows in their shown order, so a reordered view would turn up in
	// the entry's items.
	SelectMsg(-1);
	Locked([&] {
		EXPECT_EQ(itemNames(entry->dataItems),
			(std::vector<std::string>{"b", "c", "a"}));
	});
}

// Values are checked as they are typed: the value field is marked while
// its text would not go out as written for the item's type, and the
// stored text is still what was typed.
struct TypedCase {
	const char* name;
	int32 type;
	const char* typed;
	bool marked;
};

// The test framework finds this function by its name and argument types. Without it, a failing
// case would be printed as raw bytes.
void
PrintTo(const TypedCase& c, std::ostream* out)
{
	*out << c.name;
}

class TypedValueTest : public EditorTest,
	public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValueTest, TheValueFieldIsMarkedWhileItDoesNotFit)
{
	const TypedCase& c = GetParam();
	CountedEntry* entry = new CountedEntry("A");
	// The value starts out empty, so the field's text is exactly what gets typed.
	entry->dataItems->AddItem(new CountedItem("item", c.type, ""));
	AddEntry(entry);
	Show();
	SelectMsg(rowOf(fWindow, entry));
	SelectItem(0);
	Locked([&] { fWindow->dataValueControl->MakeFocus(true); });
	bekit::test::Type(fWindow, c.typed);
	// Each change to the text sends the window a check command. The mark and the tooltip are
	// settled only once that queue has been worked off.
	EXPECT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	// A marked field's tooltip says why; a fitting one has none.
	const char* reason = valueProblem(c.type, c.typed);
	// The check's own answer is first compared with the table. Only then can its text serve as the
	// expected tooltip.
	EXPECT_EQ(reason != nullptr, c.marked);
	Locked([&] {
		EXPECT_STREQ(fWindow->dataValueControl->Text(), c.typed);
		EXPECT_EQ(fWindow->dataValueControl->IsInvalid(), c.marked);
		EXPECT_STREQ(bekit::ViewAccess::ToolTipText(*fWindow->dataValueControl),
			reason != nullptr ? reason : "");
	});
	// Another row: the mark goes with the item it was about.
	SelectItem(-1);
	Locked([&] {
		EXPECT_FALSE(fWindow->dataValueControl->IsInvalid());
		EXPECT_STREQ(bekit::ViewAccess::ToolTipText(*fWindow->dataValueControl),
			"");
		auto* item = static_cast<DataListItem*>(entry->dataItems->ItemAt(0));
		// The mark only warns. A value such as "300" for Int8 is still stored as typed.
		EXPECT_EQ(item->dataValue, c.typed);
	});
}

// The bounds are those of the types: 300 is above Int8's 127, -40000 is below Int16's -32768, and
// twenty nines exceed Int64's limit of about 9.2e18. " 12 " shows that blanks around a number are
// accepted, "True" that the case of a Bool does not matter.
INSTANTIATE_TEST_SUITE_P(Values, TypedValueTest, testing::Values(
	TypedCase{"Int8Fits", 1, "-128", false},
	TypedCase{"Int8TooLarge", 1, "300", true},
	TypedCase{"Int16TooSmall", 2, "-40000", true},
	TypedCase{"Int32WithLetters", 3, "12abc", true},
	TypedCase{"Int32Fits", 3, " 12 ", false},
	TypedCase{"Int64BeyondRange", 4, "99999999999999999999", true},
	TypedCase{"FloatBeyondRange", 5, "1e999", true},
	TypedCase{"FloatFits", 5, "1.5e3", false},
	TypedCase{"DoubleNotANumber", 6, "abc", true},
	TypedCase{"BoolNeither", 0, "maybe", true},
	TypedCase{"BoolTrue", 0, "True", false},
	TypedCase{"StringAnything", 7, "12abc", false}),
	[](const testing::TestParamInfo<TypedCase>& info) {
		// The framework appends this to the test's name, so the names must be unique and free of
		// blanks and punctuation.
		return std::string(info.param.name);
	});

// A type picked checks the value again; and a command typed with letters
// outside ASCII is marked (each would go into the code as another byte).
TEST_F(EditorTest, ATypePickedAndACommandTypedAreCheckedToo)
{
	CountedEntry* entry = new CountedEntry("A");
	// "300" is fine as a String and too large for Int8, so only the change of type can cause the
	// mark.
	entry->dataItems->AddItem(new CountedItem("item", 7, "300"));
	AddEntry(entry);
	Show();
	SelectMsg(rowOf(fWindow, entry));
	SelectItem(0);
	Locked([&] { EXPECT_FALSE(fWindow->dataValueControl->IsInvalid()); });
	// Int8 from the type menu, as a click on its entry would choose it.
	Locked([&] {
		// Unlike SetMarked, this choice sends the item's message, which starts the check. The
		// serial is read under the same lock, so it matches the menu as it stands.
		bekit::MenuAccess::Choose(*fWindow->dataTypeMenu, DATA_TYPE_INT8,
			bekit::MenuAccess::StructureSerial(*fWindow->dataTypeMenu));
	});
	EXPECT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	Locked([&] { EXPECT_TRUE(fWindow->dataValueControl->IsInvalid()); });

	Locked([&] { fWindow->commandControl->MakeFocus(true); });
	// Two letters of two UTF-8 bytes each make four bytes, which is within the field's limit. The
	// mark is therefore about the letters, not the length.
	bekit::test::Type(fWindow, "\xc3\xa9\xc3\xbc");
	EXPECT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	Locked([&] { EXPECT_TRUE(fWindow->commandControl->IsInvalid()); });
}

// The reason a field is marked, on screen: the pointer resting on the value
// field (over its text, a child of the control) opens its tooltip, which
// says why; a command that does not fit says so too.
TEST_F(EditorTest, AMarkedFieldTellsWhyInItsTooltip)
{
	CountedEntry* entry = new CountedEntry("A");
	entry->dataItems->AddItem(new CountedItem("item", DATA_TYPE_INT8, "300"));
	// Set in the entry, not typed, so the field has to be checked when the entry is loaded too.
	entry->msgCmd = "\xc3\xa9\xc3\xbc";
	AddEntry(entry);
	Show();
	SelectMsg(rowOf(fWindow, entry));
	SelectItem(0);
	// One hour in microseconds, so the tracker's own delay cannot run out during the test. The
	// rest is reported by hand below. The LL keeps the product, 3.6 billion, from overflowing 32
	// bits.
	bekit::ToolTipTracker::SetRestDelay(3600LL * 1000000);
	struct Field {
		BTextControl* control;
		const char* reason;
	};
	for (const Field& field : {
			Field{fWindow->dataValueControl, valueProblem(DATA_TYPE_INT8, "300")},
			Field{fWindow->commandControl, commandProblem("\xc3\xa9\xc3\xbc")}}) {
		ASSERT_NE(field.reason, nullptr);
		SCOPED_TRACE(field.reason);
		BPoint over;
		Locked([&] {
			EXPECT_TRUE(field.control->IsInvalid());
			// A point just inside the text view, in that view's own coordinates. The press further
			// down uses it again.
			over = field.control->TextView()->Bounds().LeftTop() + BPoint(3, 3);
		});
		bekit::test::MouseMove(field.control->TextView(), over);
		EXPECT_TRUE(bekit::test::WaitUntilIdle(fWindow));
		int32 serial = 0;
		Locked([&] {
			// Read after the pointer's move has been handled, so that the number belongs to this
			// rest.
			serial = bekit::WindowAccess::ToolTips(*fWindow)->Serial();
		});
		// Stands in for the delay running out, which makes the tooltip open without any waiting.
		BMessage rest(bekit::kMsgToolTipRest);
		rest.AddInt32("serial", serial);
		fWindow->PostMessage(&rest);
		EXPECT_TRUE(bekit::test::WaitUntilIdle(fWindow));
		BMessenger shown;
		Locked([&] {
			shown = bekit::WindowAccess::ToolTips(*fWindow)->Shown();
		});
		// The tracker gives out a messenger, not a window pointer. If no tooltip is open, the
		// looper stays null, the cast gives null and the assertion below stops the test.
		BLooper* looper = nullptr;
		shown.Target(&looper);
		auto* tip = dynamic_cast<bekit::ToolTipWindow*>(looper);
		ASSERT_NE(tip, nullptr);
		EXPECT_TRUE(bekit::test::WaitUntilIdle(tip));
		// The tooltip is a window with its own thread and lock. Holding fWindow's lock would not
		// cover reading its text.
		tip->Lock();
		EXPECT_STREQ(tip->Text(), field.reason);
		tip->Unlock();
		// A press in the field closes it.
		bekit::test::Click(field.control->TextView(), over);
		// An invalid messenger means that no tooltip is open. The next field in the loop starts
		// from that state.
		Locked([&] {
			EXPECT_FALSE(bekit::WindowAccess::ToolTips(*fWindow)->Shown()
				.IsValid());
		});
	}
	// The delay is static and outlives this window, so the hour must not carry over into the tests
	// that follow.
	bekit::ToolTipTracker::SetRestDelay(0);
}

TEST_F(EditorTest, PresetItemsShowTheirFieldsDisabled)
{
	Locked([&] {
		CountedEntry* entry = new CountedEntry("Preset", true, true, false);
		entry->dataItems->AddItem(new CountedItem("enabled", 0, "true", false,
			false));
		fWindow->msgList->AddItem(entry);
	});
	Show();
	SelectMsg(0);
	SelectItem(0);
	Locked([&] {
		// The value is still loaded and shown; only the controls are disabled.
		EXPECT_STREQ(fWindow->dataValueControl->Text(), "true");
		EXPECT_FALSE(fWindow->dataValueControl->IsEnabled());
		EXPECT_FALSE(fWindow->dataNameControl->IsEnabled());
		EXPECT_FALSE(fWindow->dataTypeField->IsEnabled());
		EXPECT_FALSE(fWindow->removeDataButton->IsEnabled());
	});
}

TEST_F(EditorTest, CodesOutsideTheTableChangeNothing)
{
	AddEntries({"A", "B"}, 1);
	Show();
	SelectMsg(1);
	Locked([&] { fWindow->nameControl->SetText("typed"); });
	// 'MCHG' differs only in case from 'mchg', the message list's own selection message, so codes
	// have to match exactly.
	for (uint32 what : {uint32('zzzz'), uint32(0), uint32('MCHG'),
			uint32(0x5F515253)})
		Command(what);
	Locked([&] {
		EXPECT_EQ(fWindow->currentMsg, Entry(1));
		// The typed name is still in the field and not in the entry, so these codes caused neither
		// a save nor a reload.
		EXPECT_STREQ(fWindow->nameControl->Text(), "typed");
		EXPECT_EQ(Entry(1)->msgName, "");
		EXPECT_EQ(fWindow->msgList->CountItems(), 2);
	});
	EXPECT_TRUE(Destroyed().empty());
}
