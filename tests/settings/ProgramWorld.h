// A private world for runs of the real program: the user folders of
// TempEnv, applications installed as small files that carry their
// signature in BEOS:APP_SIG (on a volume of their own, listed in the
// volumes file), startup files written and read back, and the program run
// with a watchdog, its output collected.
#pragma once

#include "ProgramRun.h"
#include "SettingsFixture.h"
#include "TempEnv.h"

#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"

#include <Node.h>
#include <StorageInternal.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace settings_test {

namespace fs = std::filesystem;

const char kBeAIM[] = "application/x-vnd.FifthAce-BeAIM";
const char kGimICQ[] = "application/x-vnd.Gimmick-GimICQ2";
const char kICBM[] = "application/x-vnd.ICBM";

inline pid_t
spawnPelbrook(const std::vector<std::string>& args, int* outFd, int* errFd,
	const std::vector<std::string>& unset = {"DISPLAY", "WAYLAND_DISPLAY"},
	const std::vector<std::string>& set = {})
{
	return spawnProgram(PELBROOK_PATH, args, outFd, errFd, unset, set);
}

inline RunResult
runPelbrook(const std::vector<std::string>& args,
	const std::vector<std::string>& set = {},
	std::chrono::seconds limit = std::chrono::seconds(60))
{
	int outFd, errFd;
	pid_t pid = spawnPelbrook(args, &outFd, &errFd,
		{"DISPLAY", "WAYLAND_DISPLAY"}, set);
	if (pid < 0)
		return RunResult();
	return collect(pid, outFd, errFd, limit);
}

inline std::string
contentOf(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void
writeBytes(const fs::path& path, const std::string& bytes)
{
	fs::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << bytes;
}

inline std::set<std::string>
namesIn(const fs::path& folder)
{
	std::set<std::string> names;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder))
		names.insert(entry.path().filename().string());
	return names;
}

inline std::vector<std::string>
fieldNames(const BMessage& archive)
{
	std::vector<std::string> names;
	char* name;
	type_code type;
	for (int32 i = 0; archive.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK;
			i++)
		names.push_back(name);
	return names;
}

class ProgramTest : public testing::Test {
protected:
	void SetUp() override
	{
		fApps = fEnv.Root() / "apps";
		fs::create_directories(fApps);
		fApps = fs::canonical(fApps);
		fs::create_directories(fEnv.Config() / "bekit");
		std::ofstream(fEnv.Config() / "bekit" / "volumes") << fApps.string()
			<< "\n";
		fFolder = fEnv.Config() / "Pelbrook";
		fStartup = fFolder / "startup";
	}
	void TearDown() override { bekit::CloseIndexConnections(); }

	// Installs an application: a file named `leaf` that carries the
	// signature.
	void Install(const char* signature, const char* leaf)
	{
		fs::path file = fApps / leaf;
		std::ofstream(file) << "\x7f" "ELF";
		BNode node(file.c_str());
		ASSERT_GT(node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
			signature, strlen(signature) + 1), 0);
	}
	void InstallPresetApps()
	{
		Install(kBeAIM, "BeAIM");
		Install(kGimICQ, "GimICQ");
		Install(kICBM, "ICBM");
	}

public:
	// The archive the program would write for the entries at (left, top).
	static BMessage ArchiveOf(const std::vector<EntrySpec>& entries,
		float left = 120, float top = 80)
	{
		BMessage archive;
		archive.AddFloat("KVB:windowTop", top);
		archive.AddFloat("KVB:windowLeft", left);
		BList list = makeEntries(entries);
		storeMsgList(archive, list);
		destroyEntries(list);
		return archive;
	}
	// The same list and place with the place stored after the list: what
	// the program would write, but not the same bytes, so a run that keeps
	// it must write the file again.
	static BMessage PlaceLastArchiveOf(const std::vector<EntrySpec>& entries,
		float left = 120, float top = 80)
	{
		BMessage archive;
		BList list = makeEntries(entries);
		storeMsgList(archive, list);
		destroyEntries(list);
		archive.AddFloat("KVB:windowTop", top);
		archive.AddFloat("KVB:windowLeft", left);
		return archive;
	}

protected:
	void WriteStartup(const BMessage& archive)
	{
		std::vector<char> flat = archive.Flatten();
		writeBytes(fStartup, std::string(flat.begin(), flat.end()));
	}

	// The startup file as the program left it (fails the test when it is
	// not one whole archive).
	BMessage ReadStartup()
	{
		BMessage archive;
		EXPECT_EQ(static_cast<int>(readStartupFile(fStartup.c_str(), archive)),
			static_cast<int>(StartupState::kLoaded));
		return archive;
	}

	// The entries of an archive as restoring with every application found
	// makes them.
	std::vector<EntrySpec> EntriesOf(const BMessage& archive)
	{
		BList list;
		restoreMsgList(archive, [this](const char*, BEntry* found) {
			return found->SetTo(fApps.c_str());
		}, nullptr, list);
		std::vector<EntrySpec> entries = describe(list);
		destroyEntries(list);
		return entries;
	}

	TempEnv fEnv;
	fs::path fApps;
	fs::path fFolder;
	fs::path fStartup;
};

}  // namespace settings_test
