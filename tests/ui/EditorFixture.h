// Counted entries and data items for tests of the editor, and the editor's
// fixture: the program's window (ProgramWindow.h), filled before it is
// shown.
#pragma once

#include "ProgramWindow.h"
#include "app/PBKWindow.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <Button.h>
#include <ColumnListView.h>
#include <ListView.h>
#include <MenuField.h>
#include <Path.h>
#include <TestKit.h>
#include <TextControl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace editor_test {

// Destructions of counted objects, by name.
inline std::map<std::string, int>& Destroyed()
{
	static std::map<std::string, int> destroyed;
	return destroyed;
}

class CountedEntry : public MsgListItem {
public:
	CountedEntry(const std::string& name, bool enabled = true,
		bool removable = true, bool editable = true)
		: MsgListItem(("application/x-vnd.Test-" + name).c_str(),
			BPath(("/opt/apps/" + name).c_str()), "", enabled, removable,
			editable), fName(name) {}
	~CountedEntry() override { Destroyed()[fName]++; }

private:
	std::string fName;
};

class CountedItem : public DataListItem {
public:
	CountedItem(const std::string& name, int32 type = 7,
		const char* value = "v", bool removable = true, bool editable = true)
		: DataListItem(type, name.c_str(), value, removable, editable),
		  fName(name) {}
	~CountedItem() override { Destroyed()[fName]++; }

private:
	std::string fName;
};

// The program's window, shown when the test calls Show (after filling it).
class EditorTest : public ProgramWindowTest {
protected:
	EditorTest() : ProgramWindowTest(false) {}

	void SetUp() override
	{
		Destroyed().clear();
		ProgramWindowTest::SetUp();
	}

	// Entries named `names[i]`, each with `items` data items named
	// "<name>.<k>", appended to the message list.
	void AddEntries(std::initializer_list<const char*> names, int items = 0)
	{
		Locked([&] {
			for (const char* name : names) {
				CountedEntry* entry = new CountedEntry(name);
				for (int k = 0; k < items; k++) {
					entry->dataItems->AddItem(new CountedItem(
						std::string(name) + "." + std::to_string(k)));
				}
				fWindow->msgList->AddItem(entry);
			}
		});
	}

	// The data item fields as after a deselection: no item loaded, blank
	// and disabled, so that nothing typed there can reach an item. Called
	// with the window locked.
	void ExpectItemFieldsCleared()
	{
		EXPECT_EQ(fWindow->currentItem, nullptr);
		EXPECT_STREQ(fWindow->dataNameControl->Text(), "");
		EXPECT_STREQ(fWindow->dataValueControl->Text(), "");
		EXPECT_FALSE(fWindow->dataTypeField->IsEnabled());
		EXPECT_FALSE(fWindow->dataNameControl->IsEnabled());
		EXPECT_FALSE(fWindow->dataValueControl->IsEnabled());
		EXPECT_FALSE(fWindow->removeDataButton->IsEnabled());
	}
};

}  // namespace editor_test
