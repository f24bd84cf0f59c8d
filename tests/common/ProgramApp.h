// The process's one application object for tests of the program's window:
// the program's own PBKApp (headless, never run), built once per suite in a
// private set of user folders and destroyed with them. The volumes file of
// those folders lists no volume, so that no application is found unless a
// test installs it (InstalledApps.h names a volume of its own): without
// one, lookups would search the host's file systems, where other tests
// running at the same time install theirs.
#pragma once

#include "TempEnv.h"
#include "app/PBKApp.h"
#include "app/PBKWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

class ProgramAppTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sEnv = new TempEnv;
		std::filesystem::create_directories(sEnv->Config() / "bekit");
		std::ofstream(sEnv->Config() / "bekit" / "volumes");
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

	static TempEnv& Env() { return *sEnv; }
	static PBKApp& App() { return *sApp; }

private:
	static inline TempEnv* sEnv = nullptr;
	static inline PBKApp* sApp = nullptr;
};
