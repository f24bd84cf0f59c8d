// The program's window for tests of its commands: the process's
// application object is the program's own (ProgramApp.h), and each test
// gets a fresh window on the offscreen display, shown (at once, or when
// the test calls Show), so that commands and selections posted to it are
// handled on its own thread under its lock as on the screen. Alerts are
// recorded, not shown.
#pragma once

#include "ProgramApp.h"
#include "app/PBKWindow.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <ColumnListView.h>
#include <ListView.h>
#include <TestKit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ProgramWindowTest : public ProgramAppTest {
protected:
	static void SetUpTestSuite()
	{
		bekit::test::UseOffscreen();
		ProgramAppTest::SetUpTestSuite();
	}

	// showAtSetUp false: the test fills the window first, then calls Show.
	explicit ProgramWindowTest(bool showAtSetUp = true)
		: fShowAtSetUp(showAtSetUp) {}

	void SetUp() override
	{
		bekit::test::TakeAlerts();
		fWindow = new PBKWindow(BRect(200, 50, 500, 250));
		if (fShowAtSetUp)
			Show();
	}
	void TearDown() override
	{
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
		fWindow = nullptr;
	}

	void Show() { bekit::test::ShowAndWait(fWindow); }

	// Runs f with the window locked.
	template<typename F>
	void Locked(F f)
	{
		ASSERT_TRUE(fWindow->Lock());
		f();
		fWindow->Unlock();
	}

	void AddEntry(MsgListItem* entry)
	{
		Locked([&] { fWindow->msgList->AddItem(entry); });
	}
	MsgListItem* Entry(int32 index)
	{
		return static_cast<MsgListItem*>(fWindow->msgList->ItemAt(index));
	}
	int32 CountEntries()
	{
		int32 count = 0;
		Locked([&] { count = fWindow->msgList->CountItems(); });
		return count;
	}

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

	// A command as a button or menu item would send it, handled.
	void Command(uint32 what)
	{
		ASSERT_EQ(B_OK, fWindow->PostMessage(what));
		ASSERT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	}
	void Command(BMessage* message)
	{
		ASSERT_EQ(B_OK, fWindow->PostMessage(message));
		ASSERT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	}

	// The same for the data list's rows.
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

	// The texts of the alerts shown since the last call.
	static std::vector<std::string> AlertTexts()
	{
		std::vector<std::string> texts;
		for (const bekit::test::AlertRecord& alert : bekit::test::TakeAlerts())
			texts.push_back(alert.text);
		return texts;
	}

	PBKWindow* fWindow = nullptr;

private:
	bool fShowAtSetUp;
};
