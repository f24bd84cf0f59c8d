// A program window for tests of the editor: the process's application
// object is the program's own (headless, never run), built in private user
// folders, and each test gets a fresh window on the offscreen display. The
// window's thread runs once it is shown, so selections and clicks take the
// path they take on the screen: a selection message queued to the window,
// handled on its thread under its lock.
#pragma once

#include "TempEnv.h"
#include "app/PBKApp.h"
#include "app/PBKWindow.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <ColumnListView.h>
#include <ListView.h>
#include <Path.h>
#include <TestKit.h>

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

class EditorTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		bekit::test::UseOffscreen();
		sEnv = new TempEnv;
		sApp = new PBKApp(true);
	}
	static void TearDownTestSuite()
	{
		if (sApp->window->Lock())
			sApp->window->Quit();
		delete sApp;
		sApp = nullptr;
		delete sEnv;
		sEnv = nullptr;
	}

	void SetUp() override
	{
		Destroyed().clear();
		bekit::test::TakeAlerts();
		fWindow = new PBKWindow(BRect(200, 50, 500, 250));
	}
	void TearDown() override
	{
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
		fWindow = nullptr;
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

	MsgListItem* Entry(int32 index)
	{
		return static_cast<MsgListItem*>(fWindow->msgList->ItemAt(index));
	}

	// Runs f with the window locked.
	template<typename F>
	void Locked(F f)
	{
		ASSERT_TRUE(fWindow->Lock());
		f();
		fWindow->Unlock();
	}

	void Show() { bekit::test::ShowAndWait(fWindow); }

	// Selects a row (or none, -1) as the user would: the list queues its
	// selection message to the window, which handles it on its thread.
	void SelectMsg(int32 index)
	{
		Locked([&] {
			if (index < 0)
				fWindow->msgList->DeselectAll();
			else
				fWindow->msgList->Select(index);
		});
		ASSERT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	}
	void SelectItem(int32 index)
	{
		Locked([&] {
			if (index < 0)
				fWindow->dataList->DeselectAll();
			else
				fWindow->dataList->Select(index);
		});
		ASSERT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	}
	// A command as a button would send it.
	void Command(uint32 what)
	{
		ASSERT_EQ(fWindow->PostMessage(what), B_OK);
		ASSERT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	}

	static TempEnv* sEnv;
	static PBKApp* sApp;
	PBKWindow* fWindow = nullptr;
};

inline TempEnv* EditorTest::sEnv = nullptr;
inline PBKApp* EditorTest::sApp = nullptr;

}  // namespace editor_test
