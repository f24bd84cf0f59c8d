// The program's window for tests of its send, preset and picker commands:
// the process's application object is the program's own (headless, never
// run), built in private user folders, and each test gets a fresh window
// on the offscreen display, shown, so that commands posted to it are
// handled on its own thread under its lock as on the screen. Alerts are
// recorded, not shown.
#pragma once

#include "TempEnv.h"
#include "app/PBKApp.h"
#include "app/PBKWindow.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <ListView.h>
#include <TestKit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ProgramWindowTest : public ::testing::Test {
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
		bekit::test::TakeAlerts();
		fWindow = new PBKWindow(BRect(200, 50, 500, 250));
		bekit::test::ShowAndWait(fWindow);
	}
	void TearDown() override
	{
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
		fWindow = nullptr;
	}

	static TempEnv& Env() { return *sEnv; }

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
	static inline TempEnv* sEnv = nullptr;
	static inline PBKApp* sApp = nullptr;
};
