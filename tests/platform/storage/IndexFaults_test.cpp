// Faults an adversary can provoke in the attribute index and the inputs
// around it: a damaged database, writers racing on one attribute, a
// volumes file that is not a file, names that would steer a terminal, and
// the index's own files (their mode, and journals left behind).
#include "StorageFixture.h"

#include "ToolProcess.h"

#include <AttributeIndex.h>
#include <Node.h>
#include <TypeConstants.h>
#include <VolumeTable.h>

#include <sqlite3.h>

#include <map>
#include <random>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/syscall.h>

namespace {

const char kTag[] = "tag";

class IndexFaultTest : public StorageTest {
protected:
	void SetUp() override
	{
		fVolume = MakeFolder("volume");
		SetVolumes({fVolume.string()});
	}

	// Files f0000... carrying tag=t (every one) through the layer.
	void MakeTaggedFiles(int count)
	{
		for (int i = 0; i < count; i++) {
			char name[16];
			snprintf(name, sizeof(name), "f%04d", i);
			fs::path file = MakeFile(fVolume / "files" / name, "x");
			ASSERT_EQ(2, BNode(file.c_str()).WriteAttr(kTag, B_STRING_TYPE, 0,
				"t", 2));
		}
	}

	std::string IndexPath() { return bekit::IndexPathFor(fVolume.string()); }

	fs::path fVolume;
};

// #pragma mark - a damaged index

// The leaf pages of one b-tree of the database, from SQLite's own page map.
std::vector<int64_t> LeafPages(const std::string& database, const char* tree)
{
	std::vector<int64_t> pages;
	sqlite3* db = nullptr;
	if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr)
			== SQLITE_OK) {
		sqlite3_stmt* statement = nullptr;
		if (sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1"
				" AND pagetype = 'leaf' ORDER BY pageno", -1, &statement, nullptr)
				== SQLITE_OK) {
			sqlite3_bind_text(statement, 1, tree, -1, SQLITE_STATIC);
			while (sqlite3_step(statement) == SQLITE_ROW)
				pages.push_back(sqlite3_column_int64(statement, 0));
		}
		sqlite3_finalize(statement);
	}
	sqlite3_close(db);
	return pages;
}

struct Damage {
	const char* label;
	const char* tree;  // whose leaf pages are garbled; nullptr: anywhere
	int bytes;         // how many bytes, at seeded places
};

void PrintTo(const Damage& d, std::ostream* out)
{
	*out << d.label;
}

const Damage kDamages[] = {
	// A few bytes in the cells of the value index: the b-tree stays sound
	// enough for a quick check, but lookups miss files.
	{"ValueIndexCells", "attrs_by_value", 24},
	{"NameIndexCells", "attrs_by_name", 24},
	{"TableCells", "attrs", 24},
	{"ValueIndexSmeared", "attrs_by_value", 4000},
	{"AnywhereAfterTheHeader", nullptr, 2000},
};

class DamagedIndexTest : public IndexFaultTest,
	public ::testing::WithParamInterface<Damage> {
};

TEST_P(DamagedIndexTest, QueryRefusesAndReindexRepairs)
{
	const Damage& damage = GetParam();
	const int kFiles = 3000;
	MakeTaggedFiles(kFiles);
	bekit::CloseIndexConnections();  // folds the journal into the file
	ASSERT_FALSE(fs::exists(IndexPath() + "-wal"));

	std::mt19937 random(20261221);
	std::fstream file(IndexPath(), std::ios::binary | std::ios::in | std::ios::out);
	const int64_t kPage = 4096;
	std::vector<int64_t> pages;
	if (damage.tree != nullptr) {
		pages = LeafPages(IndexPath(), damage.tree);
		ASSERT_GE(pages.size(), 3u) << damage.tree;
	}
	int64_t size = int64_t(fs::file_size(IndexPath()));
	for (int i = 0; i < damage.bytes; i++) {
		int64_t offset;
		if (damage.tree != nullptr) {
			// Inside the cell content of a leaf page, past its header.
			int64_t page = pages[random() % pages.size()];
			offset = (page - 1) * kPage + 64 + int64_t(random() % (kPage - 64));
		} else
			offset = kPage + int64_t(random() % uint64_t(size - kPage));
		file.seekp(offset);
		file.put(char(random()));
	}
	file.close();

	ToolResult result = RunTool({"query", std::string(kTag) + "==t"});
	ASSERT_FALSE(result.timedOut);
	EXPECT_EQ(1, result.status) << "answered " << std::count(result.out.begin(),
		result.out.end(), '\n') << " of " << kFiles << " files";
	EXPECT_NE(std::string::npos, result.err.find("is damaged")) << result.err;
	EXPECT_NE(std::string::npos, result.err.find("bekit reindex")) << result.err;

	result = RunTool({"reindex", (fVolume / "files").string()});
	ASSERT_EQ(0, result.status) << result.err;
	EXPECT_NE(std::string::npos, result.out.find("rebuilt")) << result.out;
	result = RunTool({"query", std::string(kTag) + "==t"});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_EQ(kFiles, std::count(result.out.begin(), result.out.end(), '\n'));
	EXPECT_FALSE(fs::exists(IndexPath() + "-wal"));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedIndexTest, ::testing::ValuesIn(kDamages),
	[](const ::testing::TestParamInfo<Damage>& info) {
		return std::string(info.param.label);
	});

// #pragma mark - a lost index

// An index deleted after it held rows (its folder removed, say) is made
// anew, empty, by the next use. A query then fails and says so rather than
// answer "none" for files it no longer holds, and goes on failing after
// writes land in the new index and after a reindex of only part of the
// volume; a reindex of the whole volume fills it again. A volume indexed
// for the first time answers from its empty index: it lost nothing.
TEST_F(IndexFaultTest, ALostIndexFailsQueriesUntilTheWholeVolumeIsReindexed)
{
	// A lost index fails (status 1, said on standard error); otherwise
	// the status is 1 only when no file matched, and nothing is said.
	enum { kAnswers, kLost };
	auto query = [&](int state, size_t expectedCount) {
		ToolResult result = RunTool({"query", std::string(kTag) + "==t"});
		ASSERT_FALSE(result.timedOut);
		EXPECT_EQ(state == kLost || expectedCount == 0 ? 1 : 0, result.status)
			<< result.err;
		EXPECT_EQ(expectedCount, size_t(std::count(result.out.begin(),
			result.out.end(), '\n'))) << result.out;
		if (state == kAnswers) {
			EXPECT_EQ("", result.err);
		}
		if (state == kLost) {
			EXPECT_NE(std::string::npos, result.err.find("the index was lost"))
				<< result.err;
			EXPECT_NE(std::string::npos, result.err.find("\"bekit reindex "
				+ fVolume.string() + "\"")) << result.err;
		}
	};
	query(kAnswers, 0);
	MakeTaggedFiles(3);
	query(kAnswers, 3);
	bekit::CloseIndexConnections();
	fs::remove_all(fs::path(IndexPath()).parent_path());

	query(kLost, 0);
	fs::path later = MakeFile(fVolume / "later", "x");
	ASSERT_EQ(2, BNode(later.c_str()).WriteAttr(kTag, B_STRING_TYPE, 0, "t", 2));
	bekit::CloseIndexConnections();
	query(kLost, 0);
	ToolResult reindex = RunTool({"reindex", (fVolume / "files").string()});
	ASSERT_EQ(0, reindex.status) << reindex.err;
	query(kLost, 0);
	reindex = RunTool({"reindex", fVolume.string()});
	ASSERT_EQ(0, reindex.status) << reindex.err;
	query(kAnswers, 4);
}

// #pragma mark - writers racing

TEST_F(IndexFaultTest, RacingWritersLeaveTheIndexHoldingTheFilesValue)
{
	// Eight writers, four of each colour, each setting every file once in
	// the same order, so that their writes to each file meet.
	const int kFiles = 96;
	const int kWriters = 8;
	std::vector<fs::path> files;
	for (int i = 0; i < kFiles; i++)
		files.push_back(MakeFile(fVolume / ("c" + std::to_string(i)), "x"));
	bekit::CloseIndexConnections();

	int gate[2];
	ASSERT_EQ(0, pipe(gate));
	std::vector<pid_t> children;
	for (int w = 0; w < kWriters; w++) {
		const char* color = w % 2 == 0 ? "red" : "blue";
		pid_t pid = fork();
		ASSERT_GE(pid, 0);
		if (pid != 0) {
			children.push_back(pid);
			continue;
		}
		close(gate[1]);
		char byte;
		// Both start at once: when the parent closes its end of the gate.
		while (read(gate[0], &byte, 1) > 0) {
		}
		int failures = 0;
		for (const fs::path& file : files) {
			if (BNode(file.c_str()).WriteAttr("C", B_STRING_TYPE, 0, color,
					strlen(color) + 1) <= 0)
				failures++;
		}
		_exit(failures == 0 ? 0 : 1);
	}
	close(gate[0]);
	close(gate[1]);
	for (pid_t pid : children) {
		int status = -1;
		ASSERT_EQ(pid, waitpid(pid, &status, 0));
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	}

	// The index itself, not a query's answer (which checks each file).
	std::shared_ptr<bekit::AttributeIndex> index;
	ASSERT_EQ(B_OK, bekit::AttributeIndex::Get(fVolume.string(), &index));
	std::vector<bekit::IndexRow> rows;
	ASSERT_EQ(B_OK, index->Scan("C", "", 1000, &rows));
	std::map<std::string, std::string> indexed;
	for (const bekit::IndexRow& row : rows)
		indexed[row.path] = row.value;
	int disagreeing = 0;
	for (const fs::path& file : files) {
		char value[16] = {};
		ASSERT_GT(lgetxattr(file.c_str(), "user.C", value, sizeof(value) - 1), 0);
		if (indexed[file.string()] != value)
			disagreeing++;
	}
	EXPECT_EQ(0, disagreeing) << "of " << kFiles << " files";
}

// A reindex walks without holding the index, so writers go on meanwhile.
// Rows its walk read before a write (the old value, or no attribute yet)
// must not replace what that write put in the index. So too for the
// rebuild of a damaged index, which fills the database it puts in place as
// an ordinary reindex does; what either makes is sound and not stale.
struct WalkCase {
	const char* label;
	bool damaged;  // the database is garbage before the walk
};

void PrintTo(const WalkCase& c, std::ostream* out)
{
	*out << c.label;
}

class WritesDuringAWalkTest : public IndexFaultTest,
	public ::testing::WithParamInterface<WalkCase> {
};

TEST_P(WritesDuringAWalkTest, AreKeptByIt)
{
	// More files than the walk reports progress after, so that the writes
	// come in the middle of the walk: some files are walked before them,
	// some after.
	const int kFiles = 1500;
	std::vector<fs::path> files;
	for (int i = 0; i < kFiles; i++) {
		files.push_back(MakeFile(fVolume / "many" / ("m" + std::to_string(i)), "x"));
		if (i % 2 == 0) {
			ASSERT_EQ(4, BNode(files.back().c_str()).WriteAttr("C",
				B_STRING_TYPE, 0, "red", 4));
		}
	}
	if (GetParam().damaged) {
		bekit::CloseIndexConnections();
		std::ofstream garbage(IndexPath(), std::ios::binary | std::ios::trunc);
		garbage << std::string(8192, 'g');
	}
	std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
	ASSERT_EQ(1u, volumes.size());
	bool written = false;
	auto writeAll = [&](const bekit::ReindexProgress& progress) {
		if (written || progress.done)
			return;
		written = true;
		for (const fs::path& file : files)
			ASSERT_EQ(5, BNode(file.c_str()).WriteAttr("C", B_STRING_TYPE, 0,
				"blue", 5));
	};
	bekit::ReindexProgress progress;
	ASSERT_EQ(B_OK, bekit::ReindexTree(volumes[0], volumes,
		(fVolume / "many").string(), writeAll, &progress));
	ASSERT_TRUE(written);
	EXPECT_EQ(GetParam().damaged, progress.rebuilt);

	std::shared_ptr<bekit::AttributeIndex> index;
	ASSERT_EQ(B_OK, bekit::AttributeIndex::Get(fVolume.string(), &index));
	EXPECT_EQ(B_OK, index->Check(true));
	bool stale = true;
	EXPECT_EQ(B_OK, index->IsStale(&stale));
	EXPECT_FALSE(stale);
	std::vector<bekit::IndexRow> rows;
	ASSERT_EQ(B_OK, index->Scan("C", "", 10 * kFiles, &rows));
	int blue = 0;
	for (const bekit::IndexRow& row : rows)
		blue += row.value == "blue";
	EXPECT_EQ(kFiles, static_cast<int>(rows.size()));
	EXPECT_EQ(kFiles, blue);
}

INSTANTIATE_TEST_SUITE_P(Index, WritesDuringAWalkTest, ::testing::Values(
	WalkCase{"Reindex", false}, WalkCase{"RebuildOfADamagedIndex", true}),
	[](const ::testing::TestParamInfo<WalkCase>& info) {
		return std::string(info.param.label);
	});

// #pragma mark - the volumes file

struct VolumesFileCase {
	const char* label;
	std::function<void(const fs::path& volumesFile, const fs::path& root)> make;
	const char* problem;
};

void PrintTo(const VolumesFileCase& c, std::ostream* out)
{
	*out << c.label;
}

const VolumesFileCase kVolumesFiles[] = {
	{"Folder", [](const fs::path& file, const fs::path&) {
		fs::create_directories(file);
	}, "is a folder"},
	{"Fifo", [](const fs::path& file, const fs::path&) {
		ASSERT_EQ(0, mkfifo(file.c_str(), 0600));
	}, "is not a regular file"},
	{"DevZero", [](const fs::path& file, const fs::path&) {
		fs::create_symlink("/dev/zero", file);
	}, "is not a regular file"},
	{"Oversized", [](const fs::path& file, const fs::path& root) {
		std::ofstream out(file);
		for (size_t written = 0; written <= bekit::kMaxVolumesFileSize;
				written += root.string().size() + 1)
			out << root.string() << "\n";
	}, "is larger than"},
};

class VolumesFileTest : public StorageTest,
	public ::testing::WithParamInterface<VolumesFileCase> {
};

TEST_P(VolumesFileTest, IsRefusedWithAMessageAndNothingAborts)
{
	const VolumesFileCase& c = GetParam();
	fs::path root = MakeFolder("volume");
	fs::path file = MakeFile(root / "doc", "x");
	fs::path volumesFile = fEnv.Config() / "bekit" / "volumes";
	fs::create_directories(volumesFile.parent_path());
	c.make(volumesFile, root);

	const std::vector<std::vector<std::string>> commands = {
		{"attr", "set", file.string(), "k", "v"},
		{"query", "k==v"},
		{"reindex"},
		{"volumes"},
	};
	for (const auto& command : commands) {
		SCOPED_TRACE(command[0]);
		ToolProcess process;
		ASSERT_TRUE(process.Start(command));
		ToolResult result = process.Finish(std::chrono::seconds(10));
		EXPECT_FALSE(result.timedOut);
		EXPECT_GE(result.status, 0) << "ended by a signal";
		EXPECT_LE(result.status, 1);
		if (command[0] == "query" || command[0] == "reindex") {
			EXPECT_EQ(1, result.status) << "nothing could be searched";
		}
		EXPECT_NE(std::string::npos, result.err.find("the volumes file "
			+ volumesFile.string() + " " + c.problem)) << result.err;
	}
	EXPECT_TRUE(HasXattr(file, "k")) << "attr set writes the attribute";
	// The library, too, refuses it and lists no volumes.
	bekit::VolumeTableNotes notes;
	EXPECT_TRUE(bekit::ReadVolumeTable(&notes).empty());
	EXPECT_NE(std::string::npos, notes.fileProblem.find(c.problem));
}

INSTANTIATE_TEST_SUITE_P(NotAFile, VolumesFileTest, ::testing::ValuesIn(kVolumesFiles),
	[](const ::testing::TestParamInfo<VolumesFileCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(IndexFaultTest, ReindexWarnsOfAVolumesLineNamingNoFolder)
{
	fs::path missing = fEnv.Root() / "gone";
	SetVolumes({fVolume.string(), missing.string()});
	ToolResult result = RunTool({"reindex"});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_NE(std::string::npos, result.err.find("warning: the volumes file "))
		<< result.err;
	EXPECT_NE(std::string::npos, result.err.find(missing.string() + ", which is "
		"not a folder")) << result.err;
	EXPECT_NE(std::string::npos, result.out.find(fVolume.string() + ": "));
}

// #pragma mark - dump of what is not a file

TEST_F(IndexFaultTest, DumpRefusesWhatIsNotARegularFileOrTooLarge)
{
	fs::path fifo = fEnv.Root() / "fifo";
	ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
	fs::path large = fEnv.Root() / "large";
	std::ofstream(large).close();
	fs::resize_file(large, 17 * 1024 * 1024);
	struct {
		std::string path;
		const char* message;
	} cases[] = {
		{"/dev/zero", "it is not a regular file"},
		{fifo.string(), "it is not a regular file"},
		{fEnv.Root().string(), "it is a folder"},
		{large.string(), "larger than 16777216 bytes"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.path);
		ToolProcess process;
		ASSERT_TRUE(process.Start({"dump", c.path}));
		ToolResult result = process.Finish(std::chrono::seconds(10));
		EXPECT_FALSE(result.timedOut);
		EXPECT_EQ(1, result.status);
		EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
		EXPECT_EQ("", result.out);
	}
}

// #pragma mark - output a terminal or a script can trust

TEST_F(IndexFaultTest, QueryEscapesPathsAndSeparatesThemByNulOnRequest)
{
	const std::string name = "a\nb\tc\x1b[31m\\d\x7f";
	fs::path odd = MakeFile(fVolume / name, "x");
	fs::path plain = MakeFile(fVolume / "plain", "x");
	for (const fs::path& file : {odd, plain})
		ASSERT_EQ(2, BNode(file.c_str()).WriteAttr("k", B_STRING_TYPE, 0, "v", 2));

	ToolResult result = RunTool({"query", "k==v"});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_EQ(fVolume.string() + "/a\\nb\\tc\\x1b[31m\\\\d\\x7f\n"
		+ plain.string() + "\n", result.out);

	for (const char* option : {"-0", "--null"}) {
		result = RunTool({"query", option, "k==v"});
		EXPECT_EQ(0, result.status) << result.err;
		EXPECT_EQ(odd.string() + std::string(1, '\0') + plain.string()
			+ std::string(1, '\0'), result.out);
	}
	// A predicate that is not one is shown escaped too.
	result = RunTool({"query", "k\x1b[2J"});
	EXPECT_EQ(2, result.status);
	EXPECT_NE(std::string::npos, result.err.find("k\\x1b[2J")) << result.err;
}

// #pragma mark - the index's own files

// The index folder's files other than the databases themselves.
std::vector<std::string> Leftovers(const fs::path& folder)
{
	std::vector<std::string> names;
	for (const auto& item : fs::directory_iterator(folder)) {
		if (item.path().extension() != ".sqlite")
			names.push_back(item.path().filename().string());
	}
	return names;
}

TEST_F(IndexFaultTest, IndexFilesAreTheUsersAloneAndNoJournalOutlivesACommand)
{
	fs::path file = MakeFile(fVolume / "doc", "x");
	const std::vector<std::vector<std::string>> commands = {
		{"attr", "set", file.string(), "k", "v"},
		{"query", "k==v"},
		{"reindex"},
		{"reindex", file.string()},
		{"attr", "rm", file.string(), "k"},
	};
	for (const auto& command : commands) {
		SCOPED_TRACE(command[0] + " " + std::to_string(command.size()));
		ToolResult result = RunTool(command);
		ASSERT_EQ(0, result.status) << result.err;
		EXPECT_EQ(std::vector<std::string>{}, Leftovers(bekit::IndexFolder()));
	}

	// While the index is open its journal files exist: all 0600.
	ASSERT_EQ(2, BNode(file.c_str()).WriteAttr("k", B_STRING_TYPE, 0, "v", 2));
	for (const char* suffix : {"", "-wal", "-shm"}) {
		struct stat st;
		ASSERT_EQ(0, stat((IndexPath() + suffix).c_str(), &st)) << suffix;
		EXPECT_EQ(0600u, st.st_mode & 0777) << suffix;
	}
	struct stat st;
	ASSERT_EQ(0, stat(bekit::IndexFolder().c_str(), &st));
	EXPECT_EQ(0700u, st.st_mode & 0777);
}

// #pragma mark - what stands at the index's names

struct PlantedCase {
	const char* label;
	const char* suffix;  // which of the index's names: "", "-wal", "-shm"
	// Plants something at `at`; `decoy` is a file of someone else's.
	std::function<void(const fs::path& at, const fs::path& decoy)> plant;
};

void PrintTo(const PlantedCase& c, std::ostream* out)
{
	*out << c.label;
}

const PlantedCase kPlanted[] = {
	{"LinkToAFile", "", [](const fs::path& at, const fs::path& decoy) {
		fs::create_symlink(decoy, at);
	}},
	{"DanglingLink", "", [](const fs::path& at, const fs::path& decoy) {
		fs::create_symlink(decoy.string() + ".new", at);
	}},
	{"Folder", "", [](const fs::path& at, const fs::path&) {
		fs::create_directories(at / "inside");
	}},
	{"JournalLinkToAFile", "-wal", [](const fs::path& at, const fs::path& decoy) {
		fs::create_symlink(decoy, at);
	}},
	{"SharedMemoryLinkToAFile", "-shm",
		[](const fs::path& at, const fs::path& decoy) {
		fs::create_symlink(decoy, at);
	}},
};

class PlantedIndexTest : public IndexFaultTest,
	public ::testing::WithParamInterface<PlantedCase> {
};

// Nothing planted at the index's names is followed (the decoy keeps its
// mode and bytes, a dangling link's target is not made): the query makes
// an index in its place, and, as the index that held the files is gone,
// says that it was lost rather than answer "none"; a reindex fills it.
TEST_P(PlantedIndexTest, IsNeverFollowedAndTheIndexIsMadeInItsPlace)
{
	const PlantedCase& planted = GetParam();
	MakeTaggedFiles(3);
	bekit::CloseIndexConnections();
	for (const char* suffix : {"", "-wal", "-shm"})
		fs::remove(IndexPath() + suffix);
	fs::path decoy = MakeFile(fEnv.Root() / "decoy", "system file");
	ASSERT_EQ(0, chmod(decoy.c_str(), 0644));
	planted.plant(IndexPath() + planted.suffix, decoy);

	ToolResult result = RunTool({"query", std::string(kTag) + "==t"});
	ASSERT_FALSE(result.timedOut);
	EXPECT_EQ(1, result.status) << result.err;
	EXPECT_NE(std::string::npos, result.err.find("the index was lost"))
		<< result.err;
	struct stat st;
	ASSERT_EQ(0, stat(decoy.c_str(), &st));
	EXPECT_EQ(0644u, st.st_mode & 0777);
	std::ifstream in(decoy);
	std::string bytes((std::istreambuf_iterator<char>(in)),
		std::istreambuf_iterator<char>());
	EXPECT_EQ("system file", bytes);
	EXPECT_FALSE(fs::exists(decoy.string() + ".new"));
	ASSERT_EQ(0, lstat(IndexPath().c_str(), &st));
	EXPECT_TRUE(S_ISREG(st.st_mode));

	result = RunTool({"reindex"});
	EXPECT_EQ(0, result.status) << result.err;
	result = RunTool({"query", std::string(kTag) + "==t"});
	EXPECT_EQ(3, std::count(result.out.begin(), result.out.end(), '\n'))
		<< result.out << result.err;
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedIndexTest, ::testing::ValuesIn(kPlanted),
	[](const ::testing::TestParamInfo<PlantedCase>& info) {
		return std::string(info.param.label);
	});

// A damaged index rebuilt where a folder stands at its name, by a reindex.
TEST_F(IndexFaultTest, AFolderAtTheIndexsNameIsPutAsideByAReindex)
{
	MakeTaggedFiles(2);
	bekit::CloseIndexConnections();
	for (const char* suffix : {"", "-wal", "-shm"})
		fs::remove(IndexPath() + suffix);
	fs::create_directories(IndexPath() + "/kept");
	ToolResult result = RunTool({"reindex"});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_EQ(std::string::npos, result.err.find("Is a directory")) << result.err;
	struct stat st;
	ASSERT_EQ(0, lstat(IndexPath().c_str(), &st));
	EXPECT_TRUE(S_ISREG(st.st_mode));
	result = RunTool({"query", std::string(kTag) + "==t"});
	EXPECT_EQ(2, std::count(result.out.begin(), result.out.end(), '\n'));
}

// #pragma mark - writes the index could not take

// Runs the bekit command with its file size limit at one block, so that
// the index's journal cannot grow (as on a full disk); files' attributes
// are not bound by it.
ToolResult RunToolWithFullIndex(const std::vector<std::string>& args)
{
	struct rlimit old;
	getrlimit(RLIMIT_FSIZE, &old);
	struct rlimit tight = old;
	tight.rlim_cur = 512;
	struct sigaction ignore = {}, previous;
	ignore.sa_handler = SIG_IGN;
	sigaction(SIGXFSZ, &ignore, &previous);
	setrlimit(RLIMIT_FSIZE, &tight);
	ToolProcess process;
	bool started = process.Start(args);
	setrlimit(RLIMIT_FSIZE, &old);
	sigaction(SIGXFSZ, &previous, nullptr);
	return started ? process.Finish() : ToolResult();
}

TEST_F(IndexFaultTest, AWriteTheIndexCannotTakeIsReportedAndQueriesStillFindIt)
{
	MakeTaggedFiles(5);
	bekit::CloseIndexConnections();
	ASSERT_EQ(5, std::count_if(fs::directory_iterator(fVolume / "files"),
		fs::directory_iterator(), [](const auto&) { return true; }));
	ToolResult result = RunTool({"query", std::string(kTag) + "==t"});
	ASSERT_EQ(5, std::count(result.out.begin(), result.out.end(), '\n'));

	std::vector<fs::path> late;
	for (const char* action : {"set", "rm"}) {
		SCOPED_TRACE(action);
		fs::path file = MakeFile(fVolume / "late" / action, "x");
		if (std::string(action) == "rm")
			file = fVolume / "files" / "f0000";
		std::vector<std::string> args{"attr", action, file.string(), kTag};
		if (std::string(action) == "set")
			args.push_back("t");
		result = RunToolWithFullIndex(args);
		ASSERT_FALSE(result.timedOut);
		EXPECT_EQ(1, result.status) << result.err;
		EXPECT_NE(std::string::npos,
			result.err.find("the index could not be updated")) << result.err;
		char value[8] = {};
		ssize_t got = lgetxattr(file.c_str(), "user.tag", value, sizeof(value));
		if (std::string(action) == "set")
			EXPECT_GT(got, 0) << "the attribute itself is written";
		else
			EXPECT_EQ(-1, got) << "the attribute itself is removed";
	}

	// The next query does not trust the index that missed them.
	result = RunTool({"query", std::string(kTag) + "==t"});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_EQ(5, std::count(result.out.begin(), result.out.end(), '\n'))
		<< result.out;
	EXPECT_NE(std::string::npos, result.out.find((fVolume / "late" / "set").string()))
		<< result.out;
	EXPECT_EQ(std::string::npos, result.out.find("f0000")) << result.out;
	EXPECT_FALSE(fs::exists(bekit::StaleMarkFor(fVolume.string())));
}

}  // namespace
