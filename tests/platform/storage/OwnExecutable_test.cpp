// An application's own executable is found under its signature once it
// has started: IndexOwnExecutable, run by a copy of this test program that
// stands in for an application.
#include "StorageFixture.h"

#include "AttributeIndex.h"
#include "IndexRowStamp.h"

#include <Entry.h>
#include <Query.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char kHelperVariable[] = "BEKIT_TEST_INDEX_OWN";
// Where the helper writes how many times it opened an index database.
const char kOpensVariable[] = "BEKIT_TEST_INDEX_OWN_OPENS";

TEST(OwnExecutableHelper, IndexOwnExecutable)
{
	const char* signature = getenv(kHelperVariable);
	if (signature == nullptr)
		GTEST_SKIP() << "runs only in the helper process of OwnExecutableTest";
	bekit::IndexOwnExecutable(signature);
	if (const char* opens = getenv(kOpensVariable))
		std::ofstream(opens) << bekit::AttributeIndex::OpenCount() << "\n";
}

// Runs `program` as the helper with the signature; its exit status or -1.
int RunHelper(const fs::path& program, const std::string& signature)
{
	setenv(kHelperVariable, signature.c_str(), 1);
	std::string path = program.string();
	std::string filter = "--gtest_filter=OwnExecutableHelper.*";
	char* argv[] = {path.data(), filter.data(), nullptr};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	pid_t pid = -1;
	int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
	posix_spawn_file_actions_destroy(&actions);
	unsetenv(kHelperVariable);
	if (spawned != 0)
		return -1;
	// Watchdog: a helper still running after a minute is killed.
	int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
	if (pidfd >= 0) {
		struct pollfd fd = {pidfd, POLLIN, 0};
		if (poll(&fd, 1, 60000) != 1)
			kill(pid, SIGKILL);
		close(pidfd);
	}
	int status = 0;
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

struct OwnCase {
	const char* label;
	const char* carried;   // BEOS:APP_SIG set beforehand behind the layer, or nullptr
	bool foundAfter;       // the started application is then found under its signature
	const char* carriedAfter;
};

void PrintTo(const OwnCase& value, std::ostream* out)
{
	*out << value.label;
}

const char kSig[] = "application/x-vnd.Test-Own";

// The path a query of the first volume finds under kSig, "" for none.
std::string FoundUnderSignature()
{
	BVolumeRoster roster;
	BVolume found;
	EXPECT_EQ(B_OK, roster.GetNextVolume(&found));
	BQuery query;
	query.SetPredicate((std::string("BEOS:APP_SIG==") + kSig).c_str());
	query.SetVolume(&found);
	EXPECT_EQ(B_OK, query.Fetch());
	BEntry entry;
	status_t status = query.GetNextEntry(&entry);
	if (status != B_OK) {
		EXPECT_EQ(B_ENTRY_NOT_FOUND, status);
		return std::string();
	}
	return entry.HostPath();
}

const OwnCase kOwnCases[] = {
	// The signature comes with the installed executable; running it never
	// writes one.
	{"carries_none", nullptr, false, nullptr},
	{"carries_its_signature_unindexed", kSig, true, kSig},
	{"carries_another_signature", "application/x-vnd.Other", false,
		"application/x-vnd.Other"},
};

class OwnExecutableTest : public StorageTest,
	public ::testing::WithParamInterface<OwnCase> {
};

TEST_P(OwnExecutableTest, StartedApplicationIsFound)
{
	const OwnCase& c = GetParam();
	fs::path volume = MakeFolder("volume");
	SetVolumes({volume.string()});
	fs::path program = volume / "App";
	fs::copy_file("/proc/self/exe", program);
	fs::permissions(program, fs::perms::owner_all);
	if (c.carried != nullptr)
		SetXattr(program, "BEOS:APP_SIG", c.carried);

	ASSERT_EQ(0, RunHelper(program, kSig));

	char value[256] = {};
	ssize_t length = lgetxattr(program.c_str(), "user.BEOS:APP_SIG", value,
		sizeof(value) - 1);
	if (c.carriedAfter == nullptr)
		EXPECT_LT(length, 0);
	else {
		ASSERT_GT(length, 0);
		EXPECT_STREQ(c.carriedAfter, value);
	}

	EXPECT_EQ(c.foundAfter ? program.string() : std::string(),
		FoundUnderSignature());
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnExecutableTest, ::testing::ValuesIn(kOwnCases),
	[](const ::testing::TestParamInfo<OwnCase>& info) {
		return std::string(info.param.label);
	});

// #pragma mark - a start that finds its row spares the next the index

// The index of a volume holding a started application, and its stamp.
class OwnStampTest : public StorageTest {
public:
	void SetUp() override
	{
		fVolume = MakeFolder("volume");
		SetVolumes({fVolume.string()});
		fProgram = fVolume / "App";
		fs::copy_file("/proc/self/exe", fProgram);
		fs::permissions(fProgram, fs::perms::owner_all);
		SetXattr(fProgram, "BEOS:APP_SIG", kSig);
		fOpens = fEnv.Root() / "opens";
	}

	// Starts the application; how many index databases it opened, or -1.
	int Start()
	{
		std::error_code ignored;
		fs::remove(fOpens, ignored);
		setenv(kOpensVariable, fOpens.c_str(), 1);
		int status = RunHelper(fProgram, kSig);
		unsetenv(kOpensVariable);
		int opens = -1;
		if (status == 0)
			std::ifstream(fOpens) >> opens;
		return opens;
	}

	std::string IndexPath() const { return bekit::IndexPathFor(fVolume.string()); }
	std::string StampPath() const
	{
		return bekit::IndexRowStamp::PathFor(fVolume.string(), fProgram.string());
	}

	// Whether the index holds the application's row (read in this process,
	// whose connection is closed again).
	bool RowThere()
	{
		std::shared_ptr<bekit::AttributeIndex> index;
		bool found = false;
		EXPECT_EQ(B_OK, bekit::AttributeIndex::Get(fVolume.string(), &index));
		if (index) {
			EXPECT_EQ(B_OK, index->Contains(fProgram, "BEOS:APP_SIG", kSig,
				&found));
		}
		index.reset();
		bekit::CloseIndexConnections();
		return found;
	}

	// Makes the index's files look last written a minute ago, as they are
	// on any start but one right after a write.
	void Settle()
	{
		struct timespec now;
		clock_gettime(CLOCK_REALTIME, &now);
		struct timespec then = {now.tv_sec - 60, now.tv_nsec};
		struct timespec times[2] = {then, then};
		for (const char* suffix : {"", "-wal", "-journal"}) {
			std::string file = IndexPath() + suffix;
			if (access(file.c_str(), F_OK) == 0) {
				ASSERT_EQ(0, utimensat(AT_FDCWD, file.c_str(), times,
					AT_SYMLINK_NOFOLLOW)) << file;
			}
		}
	}

	// Brings the volume to where the application's start opens no index:
	// a first start writes the row, a later one finds it and keeps the stamp.
	void Stamp()
	{
		ASSERT_EQ(1, Start());
		Settle();
		ASSERT_EQ(1, Start());
		ASSERT_TRUE(fs::is_regular_file(StampPath()));
		ASSERT_EQ(0, Start());
	}

	static void SetAttr(const fs::path& path, const std::string& name,
		const std::string& value)
	{
		SetXattr(path, name, value);
	}

	fs::path Root() const { return fEnv.Root(); }

	fs::path fVolume;
	fs::path fProgram;
	fs::path fOpens;
};

TEST_F(OwnStampTest, StartAfterOneThatFoundTheRowOpensNoIndex)
{
	ASSERT_NO_FATAL_FAILURE(Stamp());
	struct stat st;
	ASSERT_EQ(0, lstat(StampPath().c_str(), &st));
	EXPECT_EQ(0600u, st.st_mode & 0777);
	EXPECT_EQ(0, Start());
	EXPECT_TRUE(RowThere());
	EXPECT_EQ(fProgram.string(), FoundUnderSignature());
}

TEST_F(OwnStampTest, IndexWrittenAMomentAgoIsNotStamped)
{
	// A write within the file system's clock tick after the stamp could
	// leave the index's times as they were: no stamp is kept so soon.
	ASSERT_EQ(1, Start());
	EXPECT_EQ(1, Start());
	EXPECT_FALSE(fs::exists(StampPath()));
	EXPECT_EQ(1, Start());
	EXPECT_TRUE(RowThere());
}

TEST_F(OwnStampTest, RowDeletedThroughAConnectionKeptOpenIsSeenInTheJournal)
{
	// Another process keeps the index open all along, so its journal (-wal)
	// stays beside it and its writes reach the database file only at a
	// checkpoint: a deletion changes the journal alone.
	ASSERT_EQ(1, Start());
	std::shared_ptr<bekit::AttributeIndex> held;
	ASSERT_EQ(B_OK, bekit::AttributeIndex::Get(fVolume.string(), &held));
	bool found = false;
	ASSERT_EQ(B_OK, held->Contains(fProgram, "BEOS:APP_SIG", kSig, &found));
	ASSERT_TRUE(found);
	ASSERT_TRUE(fs::exists(IndexPath() + "-wal"));
	Settle();
	ASSERT_EQ(1, Start());
	ASSERT_EQ(0, Start());

	struct stat before;
	ASSERT_EQ(0, lstat(IndexPath().c_str(), &before));
	ASSERT_EQ(B_OK, held->Remove(fProgram, "BEOS:APP_SIG"));
	struct stat after;
	ASSERT_EQ(0, lstat(IndexPath().c_str(), &after));
	EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec)
		<< "the deletion was expected in the journal only";
	EXPECT_EQ(1, Start());
	found = false;
	ASSERT_EQ(B_OK, held->Contains(fProgram, "BEOS:APP_SIG", kSig, &found));
	EXPECT_TRUE(found);
	held.reset();
}

struct ChangeCase {
	const char* label;
	// Changes something after the stamp was kept.
	void (*change)(OwnStampTest& test);
	// The stamp is kept again once the full check has run.
	bool stampedAgain;
};

void PrintTo(const ChangeCase& value, std::ostream* out)
{
	*out << value.label;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

const ChangeCase kChangeCases[] = {
	{"index_replaced_by_a_copy", [](OwnStampTest& t) {
		std::string index = t.IndexPath();
		fs::copy_file(index, index + ".copy");
		ASSERT_EQ(0, rename((index + ".copy").c_str(), index.c_str()));
	}, true},
	{"row_deleted_by_another_writer", [](OwnStampTest& t) {
		std::shared_ptr<bekit::AttributeIndex> index;
		ASSERT_EQ(B_OK, bekit::AttributeIndex::Get(t.fVolume.string(), &index));
		ASSERT_EQ(B_OK, index->Remove(t.fProgram.string(), "BEOS:APP_SIG"));
		index.reset();
		bekit::CloseIndexConnections();
	}, true},
	{"index_rebuilt_not_yet_filled", [](OwnStampTest& t) {
		ASSERT_EQ(B_OK, bekit::AttributeIndex::Renew(t.fVolume.string()));
	}, false},
	{"index_deleted_and_so_lost", [](OwnStampTest& t) {
		ASSERT_EQ(B_OK, bekit::AttributeIndex::Destroy(t.fVolume.string()));
	}, false},
	{"index_marked_stale", [](OwnStampTest& t) {
		ASSERT_EQ(B_OK, bekit::MarkIndexStale(t.fVolume.string()));
	}, false},
	{"executable_attribute_added", [](OwnStampTest& t) {
		t.SetAttr(t.fProgram, "other", "x");
	}, true},
	{"executable_signature_changed_and_back", [](OwnStampTest& t) {
		t.SetAttr(t.fProgram, "BEOS:APP_SIG", "application/x-vnd.Other");
		t.SetAttr(t.fProgram, "BEOS:APP_SIG", kSig);
	}, true},
	{"index_written_in_place_and_given_its_time_back", [](OwnStampTest& t) {
		// Same inode, size and modification time: only the change time
		// tells.
		std::string index = t.IndexPath();
		struct stat st;
		ASSERT_EQ(0, lstat(index.c_str(), &st));
		std::string bytes = ReadFile(index);
		WriteFile(index, bytes);
		struct timespec times[2] = {st.st_atim, st.st_mtim};
		ASSERT_EQ(0, utimensat(AT_FDCWD, index.c_str(), times,
			AT_SYMLINK_NOFOLLOW));
	}, true},
	{"executable_replaced", [](OwnStampTest& t) {
		fs::path program = t.fProgram;
		fs::copy_file(program, program.string() + ".new");
		t.SetAttr(program.string() + ".new", "BEOS:APP_SIG", kSig);
		ASSERT_EQ(0, rename((program.string() + ".new").c_str(), program.c_str()));
	}, true},
	{"stamp_garbage", [](OwnStampTest& t) {
		std::string stamp = t.StampPath();
		WriteFile(stamp, std::string(ReadFile(stamp).size(), 'x'));
	}, true},
	{"stamp_truncated", [](OwnStampTest& t) {
		std::string stamp = t.StampPath();
		ASSERT_EQ(0, truncate(stamp.c_str(), ReadFile(stamp).size() / 2));
	}, true},
	{"stamp_lengthened", [](OwnStampTest& t) {
		std::string stamp = t.StampPath();
		WriteFile(stamp, ReadFile(stamp) + "end\n");
	}, true},
	{"stamp_empty", [](OwnStampTest& t) {
		WriteFile(t.StampPath(), "");
	}, true},
	{"stamp_a_link_to_a_matching_copy", [](OwnStampTest& t) {
		// Its target holds exactly the stamp: still not read through a link,
		// and not written through one either.
		std::string stamp = t.StampPath();
		fs::path copy = t.Root() / "stamp-copy";
		fs::copy_file(stamp, copy);
		fs::remove(stamp);
		fs::create_symlink(copy, stamp);
	}, true},
	{"stamp_a_folder", [](OwnStampTest& t) {
		std::string stamp = t.StampPath();
		fs::remove(stamp);
		fs::create_directory(stamp);
	}, false},
};

class OwnStampChangeTest : public OwnStampTest,
	public ::testing::WithParamInterface<ChangeCase> {
};

TEST_P(OwnStampChangeTest, ChangeTakesTheFullCheckAndEndsWithTheRow)
{
	const ChangeCase& c = GetParam();
	ASSERT_NO_FATAL_FAILURE(Stamp());
	fs::path copy = Root() / "stamp-copy";
	ASSERT_NO_FATAL_FAILURE(c.change(*this));
	std::string copied = fs::exists(copy) ? ReadFile(copy) : std::string();

	EXPECT_EQ(1, Start());
	EXPECT_TRUE(RowThere());

	// Once the index is settled again, a start that finds the row keeps a
	// stamp when the index can be trusted (the start above may already
	// have), and the next one skips the open.
	Settle();
	Start();
	EXPECT_EQ(c.stampedAgain ? 0 : 1, Start());
	EXPECT_TRUE(RowThere());
	if (!copied.empty()) {
		EXPECT_EQ(copied, ReadFile(copy)) << "written through the link";
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnStampChangeTest,
	::testing::ValuesIn(kChangeCases),
	[](const ::testing::TestParamInfo<ChangeCase>& info) {
		return std::string(info.param.label);
	});

}  // namespace
