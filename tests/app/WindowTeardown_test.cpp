// The window object: what construction leaves behind, and the teardown,
// which destroys every message entry and every data item exactly once,
// those of the entry loaded in the editor (also rows of the data list)
// included, while the list views destroy no row.
#include "ProgramApp.h"
#include "TempEnv.h"
#include "app/Globals.h"
#include "app/PBKApp.h"
#include "app/PBKWindow.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <ColumnListView.h>
#include <ListView.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Every destruction of a counted object, by the object's name.
std::map<std::string, int> gDestroyed;

class CountedEntry : public MsgListItem {
public:
	explicit CountedEntry(const std::string& name)
		: MsgListItem("application/x-vnd.Test", BPath("/opt/test/App"),
			name.c_str(), true, true, true), fName(name) {}
	~CountedEntry() override { gDestroyed[fName]++; }

private:
	std::string fName;
};

class CountedItem : public DataListItem {
public:
	explicit CountedItem(const std::string& name)
		: DataListItem(7, name.c_str(), "v", true, true), fName(name) {}
	~CountedItem() override { gDestroyed[fName]++; }

private:
	std::string fName;
};

class WindowTest : public ProgramAppTest {
protected:
	void SetUp() override { gDestroyed.clear(); }

	// An entry with `count` data items named "<name>.0", "<name>.1", ...
	static CountedEntry* MakeEntry(const std::string& name, int count,
		std::vector<std::string>& names)
	{
		CountedEntry* entry = new CountedEntry(name);
		names.push_back(name);
		for (int i = 0; i < count; i++) {
			std::string itemName = name + "." + std::to_string(i);
			entry->dataItems->AddItem(new CountedItem(itemName));
			names.push_back(itemName);
		}
		return entry;
	}

	static void ExpectEachDestroyedOnce(const std::vector<std::string>& names)
	{
		for (const std::string& name : names)
			EXPECT_EQ(gDestroyed[name], 1) << name;
		EXPECT_EQ(gDestroyed.size(), names.size());
	}
};

TEST_F(WindowTest, ApplicationBuildsOneWindowAndKeepsTheMode)
{
	EXPECT_STREQ(App().Signature(), "application/x-vnd.Quoll-Pelbrook");
	EXPECT_STREQ(app_sig, "application/x-vnd.Quoll-Pelbrook");
	EXPECT_TRUE(App().headless);
	ASSERT_NE(App().window, nullptr);
	EXPECT_EQ(App().window->Frame().left, 200);
	EXPECT_EQ(App().window->Frame().top, 50);
	EXPECT_TRUE(App().window->IsHidden());
}

TEST_F(WindowTest, ConstructionLeavesNothingLoadedAndTheWindowUnlocked)
{
	PBKWindow* window = new PBKWindow(BRect(200, 50, 500, 250));
	EXPECT_STREQ(window->Title(), "Pelbrook Preferences");
	EXPECT_EQ(window->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(window->Flags(), 0x42u);
	EXPECT_EQ(window->Workspaces(), uint32(B_CURRENT_WORKSPACE));
	EXPECT_EQ(window->currentMsg, nullptr);
	EXPECT_EQ(window->currentItem, nullptr);
	EXPECT_EQ(window->msgState, 0u);
	EXPECT_EQ(window->itemState, 0u);
	EXPECT_FALSE(window->IsLocked());
	EXPECT_TRUE(window->IsHidden());
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(WindowTest, TeardownOfAnEmptyListDestroysNothing)
{
	PBKWindow* window = new PBKWindow(BRect(200, 50, 500, 250));
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(window->QuitRequested());
	window->Quit();
	EXPECT_TRUE(gDestroyed.empty());
}

TEST_F(WindowTest, TeardownDestroysEveryEntryAndItemOnce)
{
	PBKWindow* window = new PBKWindow(BRect(200, 50, 500, 250));
	ASSERT_TRUE(window->Lock());
	std::vector<std::string> names;
	CountedEntry* empty = MakeEntry("empty", 0, names);
	CountedEntry* loaded = MakeEntry("loaded", 3, names);
	CountedEntry* other = MakeEntry("other", 2, names);
	window->msgList->AddItem(empty);
	window->msgList->AddItem(loaded);
	window->msgList->AddItem(other);
	// The loaded entry's data items are also the data list's rows, and one
	// of them is selected; the entry's row is selected in the message list.
	window->dataList->AddList(loaded->dataItems);
	window->dataList->Select(1);
	window->msgList->Select(1);

	window->Quit();
	ExpectEachDestroyedOnce(names);
}

TEST_F(WindowTest, TeardownTakesTheLoadedEntrysRowsAsItsItems)
{
	// While an entry is loaded the data list's rows are its items: one
	// added there and one removed (and destroyed) there since the last save
	// must each be destroyed exactly once.
	PBKWindow* window = new PBKWindow(BRect(200, 50, 500, 250));
	ASSERT_TRUE(window->Lock());
	std::vector<std::string> names;
	CountedEntry* loaded = MakeEntry("loaded", 3, names);
	CountedEntry* other = MakeEntry("other", 1, names);
	window->msgList->AddItem(loaded);
	window->msgList->AddItem(other);
	window->dataList->AddList(loaded->dataItems);
	window->currentMsg = loaded;
	window->msgState = PBK_MSG_LOADED;

	CountedItem* added = new CountedItem("added");
	names.push_back("added");
	window->dataList->AddItem(added);
	delete window->dataList->RemoveItem(static_cast<int32>(0));
	EXPECT_EQ(gDestroyed["loaded.0"], 1);

	window->Quit();
	ExpectEachDestroyedOnce(names);
}

}  // namespace
