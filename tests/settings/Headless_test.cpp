// "Pelbrook -r", the real program without a display, and the startup file
// it reads and writes: the saved list and window place come back and are
// written again, entries of missing applications are reported and dropped,
// an emptied list stays empty, damaged files give an empty list and are
// kept aside, and the first run adds the presets of the installed
// applications.
#include "ProgramWorld.h"

#include <functional>
#include <sys/stat.h>

using namespace settings_test;

namespace {

const char kTest[] = "application/x-vnd.Test-Replay";

const std::vector<EntrySpec> kThree = {
	{kBeAIM, "SQRL", "Remove Icon", true, true, false,
		{{0, "enabled", "false", false, false}, {3, "count", "2"}}},
	{kTest, "quit", "", false, true, true, {}},
	{kICBM, "abcdef", "Reload", true, false, true, {{7, "text", "a b"}}},
};

// The line "Pelbrook -r" writes for an entry whose application is
// installed but not running.
std::string
notRunningLine(const char* name, const char* signature)
{
	return std::string("Pelbrook: not sent: ") + name + " (" + signature
		+ "): the application is not running\n";
}

class HeadlessTest : public ProgramTest {
protected:
	// Runs "-r" and expects a clean exit with the given alerts only.
	void Replay(const std::string& expectedErr = "")
	{
		RunResult run = runPelbrook({"-r"});
		ASSERT_TRUE(run.finished) << "still running at the watchdog's limit";
		ASSERT_TRUE(run.exited) << run.err;
		EXPECT_EQ(run.status, 0);
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err, expectedErr);
	}
};

TEST_F(HeadlessTest, SavedListAndPlaceComeBackAndAreWrittenAgain)
{
	Install(kBeAIM, "BeAIM");
	Install(kTest, "Replay");
	Install(kICBM, "ICBM");
	WriteStartup(ArchiveOf(kThree, 120, 80));
	// Installed, none running: each enabled entry is told on its own line.
	Replay(notRunningLine("Remove Icon", kBeAIM)
		+ notRunningLine("Reload", kICBM));

	BMessage saved = ReadStartup();
	std::vector<std::string> names = fieldNames(saved);
	ASSERT_GE(names.size(), 3u);
	EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
		(std::vector<std::string>{"KVB:windowTop", "KVB:windowLeft",
			"PBK:appListNumber"}));
	float top = -1, left = -1;
	EXPECT_EQ(saved.FindFloat("KVB:windowTop", &top), B_OK);
	EXPECT_EQ(saved.FindFloat("KVB:windowLeft", &left), B_OK);
	EXPECT_EQ(left, 120);
	EXPECT_EQ(top, 80);
	EXPECT_EQ(EntriesOf(saved), kThree);
	EXPECT_TRUE(isStoredList(saved));
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
}

// A list saved as the program saves it comes back unchanged, and the run
// leaves its file as it is (the same file, not written again); the same
// list stored in another order of fields is written the program's way.
TEST_F(HeadlessTest, AListThatComesBackUnchangedLeavesItsFileAsItIs)
{
	Install(kBeAIM, "BeAIM");
	Install(kTest, "Replay");
	Install(kICBM, "ICBM");
	auto stamp = [this] {
		struct stat st;
		EXPECT_EQ(stat(fStartup.c_str(), &st), 0);
		return std::pair(st.st_ino, int64(st.st_mtim.tv_sec) * 1000000000
			+ st.st_mtim.tv_nsec);
	};
	const std::string lines = notRunningLine("Remove Icon", kBeAIM)
		+ notRunningLine("Reload", kICBM);
	WriteStartup(ArchiveOf(kThree, 120, 80));
	const std::string programs = contentOf(fStartup);
	const auto before = stamp();
	Replay(lines);
	EXPECT_EQ(stamp(), before);
	EXPECT_EQ(contentOf(fStartup), programs);

	WriteStartup(PlaceLastArchiveOf(kThree));
	ASSERT_NE(contentOf(fStartup), programs);
	const auto rewritten = stamp();
	Replay(lines);
	EXPECT_NE(stamp().first, rewritten.first);
	EXPECT_EQ(contentOf(fStartup), programs);
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
}

// Many entries of an application that is not running: the first fifty
// lines, then one that counts the rest.
TEST_F(HeadlessTest, ALongRunOfUnsentEntriesIsCutShortWithItsCount)
{
	Install(kICBM, "ICBM");
	std::vector<EntrySpec> entries;
	std::string expected;
	for (int i = 0; i < 60; i++) {
		std::string name = "entry " + std::to_string(i);
		entries.push_back({kICBM, "SQRL", name, true, true, true, {}});
		if (i < 50)
			expected += notRunningLine(name.c_str(), kICBM);
	}
	WriteStartup(ArchiveOf(entries));
	Replay(expected + "Pelbrook: and 10 more entries not sent\n");
}

// An entry whose application is not found now is reported, kept out of
// the pass, and written back in its place with its data items, however
// the lookup came to find nothing: no such file, a volumes file that is a
// broken link, an index that cannot be read. A lookup that failed is told
// as such, never as an application that is not there.
struct UnfoundCase {
	const char* label;
	bool failure;  // the lookup failed rather than answered "none"
	bool installed;  // BeAIM is installed (but cannot be found)
	std::function<void(const fs::path& config, const fs::path& data)> arrange;
};

void
PrintTo(const UnfoundCase& c, std::ostream* out)
{
	*out << c.label;
}

class UnfoundTest : public HeadlessTest,
	public testing::WithParamInterface<UnfoundCase> {};

TEST_P(UnfoundTest, TheEntryIsReportedAndWrittenBackInItsPlace)
{
	const UnfoundCase& c = GetParam();
	if (c.installed)
		Install(kBeAIM, "BeAIM");
	Install(kTest, "Replay");
	Install(kICBM, "ICBM");
	WriteStartup(ArchiveOf(kThree));
	bekit::CloseIndexConnections();
	c.arrange(fEnv.Config(), fEnv.Data());
	RunResult run = runPelbrook({"-r"});
	ASSERT_TRUE(run.finished && run.exited) << run.err;
	EXPECT_EQ(run.status, 0);
	if (c.failure) {
		EXPECT_NE(run.err.find(std::string("Pelbrook: Application ") + kBeAIM
			+ " could not be looked up: "), std::string::npos) << run.err;
		EXPECT_EQ(run.err.find("not found."), std::string::npos) << run.err;
	} else {
		EXPECT_EQ(run.err, std::string("Pelbrook: Application ") + kBeAIM
			+ " not found.\n" + notRunningLine("Reload", kICBM));
	}
	// Every entry is back in its place with its own data items.
	EXPECT_EQ(EntriesOf(ReadStartup()), kThree);
}

INSTANTIATE_TEST_SUITE_P(Headless, UnfoundTest, testing::Values(
	UnfoundCase{"not_installed", false, false,
		[](const fs::path&, const fs::path&) {}},
	UnfoundCase{"index_damaged", true, true,
		[](const fs::path&, const fs::path& data) {
			for (const fs::directory_entry& file
					: fs::directory_iterator(data / "bekit" / "index")) {
				if (file.path().extension() == ".sqlite")
					writeBytes(file.path(), std::string(8192, 'x'));
			}
		}},
	UnfoundCase{"index_deleted", true, true,
		[](const fs::path&, const fs::path& data) {
			fs::remove_all(data / "bekit" / "index");
		}},
	UnfoundCase{"volumes_file_leads_nowhere", true, true,
		[](const fs::path& config, const fs::path&) {
			fs::remove(config / "bekit" / "volumes");
			fs::create_symlink(config / "bekit" / "nowhere",
				config / "bekit" / "volumes");
		}},
	UnfoundCase{"volumes_file_loops", true, true,
		[](const fs::path& config, const fs::path&) {
			fs::remove(config / "bekit" / "volumes");
			fs::create_symlink(config / "bekit" / "volumes",
				config / "bekit" / "volumes");
		}}),
	[](const testing::TestParamInfo<UnfoundCase>& info) {
		return std::string(info.param.label);
	});

// An entry held because the index was lost comes back once the volume is
// reindexed: its application is found again, and it goes out.
TEST_F(HeadlessTest, AnEntryHeldForALostIndexComesBackOnceTheVolumeIsReindexed)
{
	Install(kBeAIM, "BeAIM");
	Install(kTest, "Replay");
	Install(kICBM, "ICBM");
	WriteStartup(ArchiveOf(kThree));
	bekit::CloseIndexConnections();
	fs::remove_all(fEnv.Data() / "bekit" / "index");
	RunResult run = runPelbrook({"-r"});
	ASSERT_TRUE(run.finished && run.exited) << run.err;
	EXPECT_NE(run.err.find(std::string("Pelbrook: Application ") + kBeAIM
		+ " could not be looked up: "), std::string::npos) << run.err;
	EXPECT_EQ(EntriesOf(ReadStartup()), kThree);

	int out, err;
	pid_t pid = spawnProgram(BEKIT_TOOL_PATH, {"reindex", fApps.string()}, &out,
		&err, {}, {});
	RunResult reindex = collect(pid, out, err, std::chrono::seconds(30));
	ASSERT_TRUE(reindex.finished && reindex.exited && reindex.status == 0)
		<< reindex.err;
	Replay(notRunningLine("Remove Icon", kBeAIM)
		+ notRunningLine("Reload", kICBM));
	EXPECT_EQ(EntriesOf(ReadStartup()), kThree);
}

TEST_F(HeadlessTest, AnEmptiedListStaysEmptyWithoutPresets)
{
	InstallPresetApps();
	WriteStartup(ArchiveOf({}));
	Replay();
	BMessage saved = ReadStartup();
	EXPECT_EQ(fieldNames(saved), (std::vector<std::string>{"KVB:windowTop",
		"KVB:windowLeft", "PBK:appListNumber"}));
	EXPECT_EQ(saved.GetInt32("PBK:appListNumber", -1), 0);
}

struct PlaceCase {
	const char* label;
	bool top, left;
	float savedLeft, savedTop;  // where the window was when it quit
};

void
PrintTo(const PlaceCase& c, std::ostream* out)
{
	*out << c.label;
}

class PlaceTest : public HeadlessTest,
	public testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, MovedOnlyWhenBothFieldsAreThere)
{
	const PlaceCase& c = GetParam();
	BMessage archive;
	if (c.top)
		archive.AddFloat("KVB:windowTop", 80);
	if (c.left)
		archive.AddFloat("KVB:windowLeft", 120);
	archive.AddInt32("PBK:appListNumber", 0);
	WriteStartup(archive);
	Replay();
	BMessage saved = ReadStartup();
	EXPECT_EQ(saved.GetInt32("PBK:appListNumber", -1), 0);
	float top = -1, left = -1;
	saved.FindFloat("KVB:windowTop", &top);
	saved.FindFloat("KVB:windowLeft", &left);
	EXPECT_EQ(left, c.savedLeft);
	EXPECT_EQ(top, c.savedTop);
}

INSTANTIATE_TEST_SUITE_P(Headless, PlaceTest, testing::Values(
	PlaceCase{"both", true, true, 120, 80},
	PlaceCase{"only_top", true, false, 200, 50},
	PlaceCase{"only_left", false, true, 200, 50},
	PlaceCase{"neither", false, false, 200, 50}),
	[](const testing::TestParamInfo<PlaceCase>& info) {
		return std::string(info.param.label);
	});

struct DamagedCase {
	const char* label;
	std::string bytes;
};

void
PrintTo(const DamagedCase& c, std::ostream* out)
{
	*out << c.label;
}

std::string
cutShort()
{
	std::vector<char> flat = ProgramTest::ArchiveOf(kThree).Flatten();
	return std::string(flat.begin(), flat.begin() + flat.size() / 2);
}

class DamagedTest : public HeadlessTest,
	public testing::WithParamInterface<DamagedCase> {};

// One alert says the list could not be read and names where the file is
// kept; the next start finds a sound file and says nothing.
std::string
damagedAlert(const fs::path& kept)
{
	return "Pelbrook: The saved list could not be read, so the list starts "
		"empty. The file was kept as " + kept.string() + ".\n";
}

TEST_P(DamagedTest, EmptyListNoPresetsOneAlertAndTheFileKept)
{
	InstallPresetApps();
	writeBytes(fStartup, GetParam().bytes);
	Replay(damagedAlert(fFolder / "startup.damaged"));

	BMessage saved = ReadStartup();
	EXPECT_EQ(saved.GetInt32("PBK:appListNumber", -1), 0);
	EXPECT_EQ(namesIn(fFolder),
		(std::set<std::string>{"startup", "startup.damaged"}));
	EXPECT_EQ(contentOf(fFolder / "startup.damaged"), GetParam().bytes);

	// The next start finds a sound file and keeps nothing more.
	Replay();
	EXPECT_EQ(namesIn(fFolder),
		(std::set<std::string>{"startup", "startup.damaged"}));
}

INSTANTIATE_TEST_SUITE_P(Headless, DamagedTest, testing::Values(
	DamagedCase{"zero_bytes", ""},
	DamagedCase{"cut_short", cutShort()},
	DamagedCase{"text_file", "BeAIM: Load Icon\nICBM: Reload Icon\n"}),
	[](const testing::TestParamInfo<DamagedCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(HeadlessTest, AFolderOrFifoInThePlaceOfTheFileIsRefusedAndKept)
{
	InstallPresetApps();
	fs::create_directories(fStartup);
	writeBytes(fStartup / "inside", "mine");
	Replay(damagedAlert(fFolder / "startup.damaged"));
	EXPECT_EQ(ReadStartup().GetInt32("PBK:appListNumber", -1), 0);
	EXPECT_EQ(contentOf(fFolder / "startup.damaged" / "inside"), "mine");

	// Nobody writes into this FIFO: reading it would wait for ever.
	fs::remove(fStartup);
	ASSERT_EQ(mkfifo(fStartup.c_str(), 0600), 0);
	Replay(damagedAlert(fFolder / "startup.damaged.1"));
	EXPECT_EQ(ReadStartup().GetInt32("PBK:appListNumber", -1), 0);
	EXPECT_TRUE(fs::is_fifo(fFolder / "startup.damaged.1"));
}

TEST_F(HeadlessTest, AnArchiveNotWrittenByTheProgramIsKeptBesideWhatIsRestored)
{
	Install(kTest, "Replay");
	BMessage archive;
	archive.AddInt32("PBK:appListNumber", 5);
	archive.AddString("PBK:appSig", kTest);
	archive.AddString("PBK:msgNam", "half");
	std::vector<char> flat = archive.Flatten();
	std::string bytes(flat.begin(), flat.end());
	writeBytes(fStartup, bytes);
	Replay("Pelbrook: Part of the saved list could not be read. The file was "
		"kept as " + (fFolder / "startup.damaged").string() + ".\n");

	EXPECT_EQ(EntriesOf(ReadStartup()),
		(std::vector<EntrySpec>{{kTest, "", "half", false, true, true}}));
	EXPECT_EQ(contentOf(fFolder / "startup.damaged"), bytes);
}

TEST_F(HeadlessTest, SettingsFolderThatCannotBeMadeIsReportedAndTheRunGoesOn)
{
	// Nothing can be made inside /proc.
	RunResult run = runPelbrook({"-r"},
		{"XDG_CONFIG_HOME=/proc/self/pelbrook-test-config"});
	ASSERT_TRUE(run.finished);
	ASSERT_TRUE(run.exited);
	EXPECT_EQ(run.status, 0);
	EXPECT_EQ(run.err, "Pelbrook: Error creating settings folder\n"
		"Pelbrook: Error writing archive file.\n");
}

TEST_F(HeadlessTest, FirstRunMakesTheFolderWithoutAnAlertAndWritesTheFile)
{
	fs::remove_all(fEnv.Config() / "Pelbrook");
	Replay();
	ASSERT_TRUE(fs::is_directory(fFolder));
	BMessage saved = ReadStartup();
	EXPECT_EQ(fieldNames(saved), (std::vector<std::string>{"KVB:windowTop",
		"KVB:windowLeft", "PBK:appListNumber"}));
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
}

// #pragma mark - presets

TEST_F(HeadlessTest, FirstRunMakesTheFolderAndSavesThePresetsOfInstalledApps)
{
	Install(kBeAIM, "BeAIM");
	Install(kICBM, "ICBM");
	fs::remove_all(fEnv.Config() / "Pelbrook");
	Replay(notRunningLine("Remove Icon", kBeAIM)
		+ notRunningLine("Load Icon", kBeAIM)
		+ notRunningLine("Reload Icon", kICBM));

	ASSERT_TRUE(fs::is_directory(fFolder));
	BMessage saved = ReadStartup();
	EXPECT_EQ(EntriesOf(saved), (std::vector<EntrySpec>{
		{kBeAIM, "SQRL", "Remove Icon", true, true, false,
			{{0, "enabled", "false", false, false}}},
		{kBeAIM, "SQRL", "Load Icon", true, true, false,
			{{0, "enabled", "true", false, false}}},
		{kICBM, "SQRL", "Reload Icon", true, true, false,
			{{0, "enabled", "true", false, false}}}}));

	// Saved, so the next start adds nothing more (and tells the same).
	Replay(notRunningLine("Remove Icon", kBeAIM)
		+ notRunningLine("Load Icon", kBeAIM)
		+ notRunningLine("Reload Icon", kICBM));
	EXPECT_EQ(ReadStartup().GetInt32("PBK:appListNumber", -1), 3);
}


// A startup file nobody may read (mode 000) is said to be unreadable and
// left as it is: not set aside, not replaced by an empty list (which would
// take its mode, so that the list was never read again).
TEST_F(HeadlessTest, AnUnreadableStartupFileIsReportedAndLeftInPlace)
{
	Install(kTest, "Replay");
	WriteStartup(ArchiveOf(kThree));
	const std::string bytes = contentOf(fStartup);
	ASSERT_EQ(chmod(fStartup.c_str(), 0), 0);

	std::vector<std::string> command = {PELBROOK_PATH, "-r"};
	if (geteuid() == 0) {
		// Root may read any file: the run is made as another user, who
		// owns the test's folders.
		for (const fs::directory_entry& entry
				: fs::recursive_directory_iterator(fEnv.Root()))
			ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
		ASSERT_EQ(lchown(fEnv.Root().c_str(), 65534, 65534), 0);
		command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=65534",
			"--regid=65534", "--clear-groups"});
	}
	int out, err;
	pid_t pid = spawnProgram(command[0].c_str(),
		std::vector<std::string>(command.begin() + 1, command.end()), &out, &err,
		{"DISPLAY", "WAYLAND_DISPLAY"}, {});
	ASSERT_GT(pid, 0);
	RunResult run = collect(pid, out, err, std::chrono::seconds(60));
	ASSERT_TRUE(run.finished && run.exited) << run.err;
	EXPECT_EQ(run.status, 0);
	EXPECT_EQ(run.err, "Pelbrook: The saved list cannot be read, so the list "
		"starts empty. Its file is left as it is and is not written over.\n"
		"Pelbrook: Error writing archive file.\n");
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
	struct stat st;
	ASSERT_EQ(stat(fStartup.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0u);
	ASSERT_EQ(chmod(fStartup.c_str(), 0600), 0);
	EXPECT_EQ(contentOf(fStartup), bytes);
}

// A run that cannot start at all (its runtime folder is not safe to use)
// says so under the program's own name and ends with a failure status.
TEST_F(HeadlessTest, ARunThatCannotStartSaysSoAndFails)
{
	fs::create_directories(fEnv.Runtime() / "bekit");
	ASSERT_EQ(chmod((fEnv.Runtime() / "bekit").c_str(), 0777), 0);
	WriteStartup(ArchiveOf({}));
	const std::string before = contentOf(fStartup);
	RunResult run = runPelbrook({"-r"});
	ASSERT_TRUE(run.finished && run.exited) << run.err;
	EXPECT_NE(run.status, 0);
	EXPECT_NE(run.err.find("Pelbrook: cannot start: "), std::string::npos)
		<< run.err;
	EXPECT_EQ(run.err.find("bekit:"), std::string::npos) << run.err;
	EXPECT_EQ(contentOf(fStartup), before);
}

}  // namespace
