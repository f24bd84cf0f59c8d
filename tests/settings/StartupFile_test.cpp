// The startup file on disk: what reading accepts and refuses (without
// reading what cannot be a startup file), how writing replaces the file
// without ever leaving it cut short, what happens when writing fails, and
// how a damaged file is kept under a name of its own.
#include "TempEnv.h"

#include "settings/StartupFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Depends on nothing but the count, so a test can build the archive again and compare bytes
// instead of keeping the first one. Different counts give different bytes, which is how the tests
// tell one writer's list from another's.
BMessage
sampleArchive(int entries = 3)
{
	BMessage archive;
	archive.AddFloat("KVB:windowTop", 80);
	archive.AddFloat("KVB:windowLeft", 120);
	archive.AddInt32("PBK:appListNumber", entries);
	for (int i = 0; i < entries; i++)
		archive.AddString("PBK:appSig",
			("application/x-vnd.Test-" + std::to_string(i)).c_str());
	return archive;
}

std::string
bytesOf(const BMessage& archive)
{
	std::vector<char> flat = archive.Flatten();
	return std::string(flat.begin(), flat.end());
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty bytes also
// checks that the file is there. Links are followed.
std::string
contentOf(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

// Cuts an existing file to nothing and fills it in place, following a link to its target. The
// temporary stream is closed at the end of the statement, so the bytes are in the file before the
// next call looks at it.
void
writeBytes(const fs::path& path, const std::string& bytes)
{
	std::ofstream(path, std::ios::binary) << bytes;
}

// The tests compare this whole set, so a temporary file left behind fails them whatever its name
// is. Folders inside are named but not entered.
std::set<std::string>
namesIn(const fs::path& folder)
{
	std::set<std::string> names;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder))
		names.insert(entry.path().filename().string());
	return names;
}

class StartupFileTest : public testing::Test {
protected:
	void SetUp() override
	{
		// The folder is made here because writeStartupFile does not make it; the tests about a
		// missing folder remove it again first.
		fFolder = fEnv.Config() / "Pelbrook";
		fs::create_directories(fFolder);
		fPath = fFolder / "startup";
	}

	TempEnv fEnv;
	fs::path fFolder;
	fs::path fPath;
};

// #pragma mark - reading

struct ReadCase {
	// Becomes the last part of the test's name, so it has to be unique and hold only letters,
	// digits and underscores.
	const char* label;
	// Puts the case's file, link, folder or FIFO at the startup path, or leaves the place empty.
	std::function<void(const fs::path& startup)> make;
	StartupState expected;
};

// Without this GoogleTest would print the raw bytes of the struct for a failed case.
void
PrintTo(const ReadCase& c, std::ostream* out)
{
	*out << c.label;
}

class ReadTest : public StartupFileTest,
	public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, AcceptsOnlyOneWholeArchive)
{
	const ReadCase& c = GetParam();
	c.make(fPath);
	BMessage archive;
	// A field from before the read: it must be gone whatever the outcome. If it stayed, a refused
	// file would leave the archive non-empty and a loaded one would flatten to other bytes than
	// the sample's.
	archive.AddInt32("left over", 1);
	StartupState state = readStartupFile(fPath.c_str(), archive);
	EXPECT_EQ(static_cast<int>(state), static_cast<int>(c.expected));
	if (state == StartupState::kLoaded)
		EXPECT_EQ(bytesOf(archive), bytesOf(sampleArchive()));
	else
		EXPECT_TRUE(archive.IsEmpty());
}

// The cases that load all hold sampleArchive() with its default of three entries, since the test
// compares with exactly that. An ASSERT inside one of these lambdas ends only the lambda, not the
// test that called it.
INSTANTIATE_TEST_SUITE_P(StartupFile, ReadTest, testing::Values(
	ReadCase{"missing", [](const fs::path&) {}, StartupState::kMissing},
	ReadCase{"whole_archive", [](const fs::path& p) {
		writeBytes(p, bytesOf(sampleArchive()));
	}, StartupState::kLoaded},
	ReadCase{"link_to_an_archive", [](const fs::path& p) {
		writeBytes(p.parent_path() / "real", bytesOf(sampleArchive()));
		// The target is relative, so it is looked up in the link's own folder, where "real" was
		// just written.
		fs::create_symlink("real", p);
	}, StartupState::kLoaded},
	ReadCase{"zero_bytes", [](const fs::path& p) { writeBytes(p, ""); },
		StartupState::kDamaged},
	ReadCase{"cut_short", [](const fs::path& p) {
		std::string bytes = bytesOf(sampleArchive());
		// Only the last 9 bytes are dropped: the file begins as a good archive does, so the reader
		// cannot judge by the start alone.
		writeBytes(p, bytes.substr(0, bytes.size() - 9));
	}, StartupState::kDamaged},
	ReadCase{"a_byte_after_the_archive", [](const fs::path& p) {
		// The archive in front is whole; a single byte too many is enough to refuse the file.
		writeBytes(p, bytesOf(sampleArchive()) + "x");
	}, StartupState::kDamaged},
	ReadCase{"text_file", [](const fs::path& p) {
		writeBytes(p, "PBK:appListNumber = 3\n");
	}, StartupState::kDamaged},
	ReadCase{"folder", [](const fs::path& p) { fs::create_directory(p); },
		StartupState::kDamaged},
	ReadCase{"fifo_without_a_writer", [](const fs::path& p) {
		// Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
		// reader that opened it the plain way would hang this case instead of failing it.
		ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
	}, StartupState::kDamaged},
	ReadCase{"dangling_link", [](const fs::path& p) {
		// The name exists although it leads nowhere, so the answer is damaged, not missing.
		fs::create_symlink("nowhere", p);
	}, StartupState::kDamaged},
	ReadCase{"sparse_file_of_three_gigabytes", [](const fs::path& p) {
		int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0644);
		ASSERT_GE(fd, 0);
		// ftruncate lengthens the empty file with a hole, so its size is 3,221,225,472 bytes while
		// it takes up almost no disk. The LL is needed: 3 << 30 does not fit a 32-bit int.
		ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
		close(fd);
	}, StartupState::kDamaged},
	ReadCase{"one_byte_over_the_limit", [](const fs::path& p) {
		std::string bytes = bytesOf(sampleArchive());
		int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0644);
		ASSERT_GE(fd, 0);
		ASSERT_EQ(write(fd, bytes.data(), bytes.size()),
			static_cast<ssize_t>(bytes.size()));
		// A good archive followed by a hole up to one byte more than kMaxStartupFileSize, so the
		// start of the file gives no reason to refuse it.
		ASSERT_EQ(ftruncate(fd, kMaxStartupFileSize + 1), 0);
		close(fd);
	}, StartupState::kDamaged}),
	[](const testing::TestParamInfo<ReadCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(StartupFileTest, ProgramPathIsMappedIntoTheUsersConfigFolder)
{
	writeBytes(fPath, bytesOf(sampleArchive()));
	BMessage archive;
	// The file was written through its real path and is read through the program's fixed one;
	// kLoaded shows that both lead to the same place.
	EXPECT_EQ(static_cast<int>(readStartupFile(
		"/boot/home/config/settings/Pelbrook/startup", archive)),
		static_cast<int>(StartupState::kLoaded));
}

// #pragma mark - writing

TEST_F(StartupFileTest, WritesOneArchiveAndLeavesNothingElse)
{
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive()));
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});

	// Again over the first: replaced whole.
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive(7))),
		static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive(7)));
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
}

// A list written back as it was read (the headless run, an editor that
// changed nothing) leaves the file as it is: the same file, not written
// again; a list that differs in any byte replaces it, and a file another
// writer put there since the read is kept aside even when it holds the
// same bytes.
TEST_F(StartupFileTest, AListWrittenBackUnchangedLeavesTheFileAsItIs)
{
	// Inode and modification time together: a replaced file gets another inode, one rewritten in
	// place gets another time. The seconds are widened to int64 before the multiplication, so 2 s
	// and 5 ns make 2000000005 without overflow.
	auto stamp = [this] {
		struct stat st;
		EXPECT_EQ(stat(fPath.c_str(), &st), 0);
		return std::pair(st.st_ino, int64(st.st_mtim.tv_sec) * 1000000000
			+ st.st_mtim.tv_nsec);
	};
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(),
		sampleArchive(4))), static_cast<int>(StartupWrite::kWritten));
	const auto written = stamp();
	BMessage read;
	StartupStamp readAs;
	// The read fills readAs, which tells a later write which file the list came from.
	ASSERT_EQ(static_cast<int>(readStartupFile(fPath.c_str(), read, &readAs)),
		static_cast<int>(StartupState::kLoaded));
	// Nobody holds a lock on this file, so it counts as left by a dead writer. It is there to show
	// that a write which leaves the startup file alone still clears such files.
	writeBytes(fFolder / "startup.new-1-dead", "half");

	// Once with the stamp of the read and once with none: equal bytes are enough to leave the file
	// alone in both cases. The dead writer's file is gone after the first round.
	for (const StartupStamp* as : {static_cast<const StartupStamp*>(&readAs),
			static_cast<const StartupStamp*>(nullptr)}) {
		ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(),
			sampleArchive(4), as)), static_cast<int>(StartupWrite::kWritten));
		EXPECT_EQ(stamp(), written);
		EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive(4)));
		// Dead writers' files go all the same.
		EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
	}

	// One value more: written.
	BMessage changed = sampleArchive(4);
	// The archive now has five signatures while its count still says 4: what decides about writing
	// is the bytes, not the number of entries.
	changed.AddString("PBK:appSig", "application/x-vnd.Test-more");
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), changed,
		&readAs)), static_cast<int>(StartupWrite::kWritten));
	EXPECT_NE(stamp().first, written.first);
	EXPECT_EQ(contentOf(fPath), bytesOf(changed));

	// Another writer's file, byte for byte what ours would be: kept aside.
	ASSERT_EQ(static_cast<int>(readStartupFile(fPath.c_str(), read, &readAs)),
		static_cast<int>(StartupState::kLoaded));
	// Removed first, because writeBytes would otherwise refill the same file in place. The stamp
	// of the last read now belongs to a file that is gone, and this alone makes the write keep the
	// newcomer: with a null stamp, equal bytes would have left it where it was.
	fs::remove(fPath);
	writeBytes(fPath, bytesOf(sampleArchive(4)));
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(),
		sampleArchive(4), &readAs)), static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(contentOf(fFolder / "startup.other"), bytesOf(sampleArchive(4)));
	EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive(4)));
}

TEST_F(StartupFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
	writeBytes(fPath, "old");
	// Sets the mode to exactly 0600, for the owner alone. A replacement made with default
	// permissions could open a private list to other users. The old content is no archive, so the
	// mode is kept even from a file that could not be read as a list.
	fs::permissions(fPath, fs::perms::owner_read | fs::perms::owner_write,
		fs::perm_options::replace);
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(fs::status(fPath).permissions(),
		fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StartupFileTest, ALinkStaysAndTheFileItLeadsToIsReplaced)
{
	fs::create_directories(fEnv.Root() / "dotfiles");
	fs::path real = fEnv.Root() / "dotfiles" / "pelbrook-startup";
	// The user's own list, kept elsewhere.
	writeBytes(real, bytesOf(sampleArchive(1)));
	fs::create_symlink(real, fPath);
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	EXPECT_TRUE(fs::is_symlink(fPath));
	EXPECT_EQ(contentOf(real), bytesOf(sampleArchive()));
	// A temporary file forgotten beside the real file would show up here and not in the settings
	// folder.
	EXPECT_EQ(namesIn(real.parent_path()),
		std::set<std::string>{"pelbrook-startup"});
}

TEST_F(StartupFileTest, AFailedWriteLeavesThePreviousFileWhole)
{
	writeBytes(fPath, bytesOf(sampleArchive()));
	// A full disk: the file size limit cuts the write short.
	pid_t child = fork();
	ASSERT_GE(child, 0);
	// The size limit and the ignored signal hold for a whole process, so they are set in a child
	// and the tests that follow run without them.
	if (child == 0) {
		// Writing past the limit raises SIGXFSZ, which ends the process by default. With the
		// signal ignored, the write call fails instead and writeStartupFile gets to report it.
		signal(SIGXFSZ, SIG_IGN);
		rlimit limit = {64, 64};
		setrlimit(RLIMIT_FSIZE, &limit);
		// 500 signatures of at least 24 characters each make over 12,000 bytes, far beyond the
		// limit of 64.
		StartupWrite result = writeStartupFile(fPath.c_str(),
			sampleArchive(500));
		// _exit leaves without running the exit handlers or flushing the streams the child copied
		// from the test program. The result travels back as the exit status, 0 for the expected
		// failure.
		_exit(result == StartupWrite::kWriteFailed ? 0 : 1);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not report failing";
	EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive()));
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
}

// Making the folder is the task of makeSettingsFolder; a write that finds none fails and creates
// nothing.
TEST_F(StartupFileTest, AMissingFolderFailsTheWriteAndIsNotMade)
{
	fs::remove_all(fFolder);
	EXPECT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWriteFailed));
	EXPECT_FALSE(fs::exists(fFolder));
}

TEST_F(StartupFileTest, TemporaryFilesOfDeadWritersGoThoseOfLiveOnesStay)
{
	writeBytes(fFolder / "startup.new-1-dead", "half");
	fs::path live = fFolder / "startup.new-2-live";
	int fd = open(live.c_str(), O_WRONLY | O_CREAT, 0644);
	ASSERT_GE(fd, 0);
	// The lock is what marks a writer as alive. flock belongs to this one opening of the file, so
	// it also holds against a second opening within the same process, and it has to last until the
	// write is over: hence the close only afterwards.
	ASSERT_EQ(flock(fd, LOCK_EX), 0);
	// Begins with "startup." but not with "startup.new-", so the clean-up must leave it alone.
	writeBytes(fFolder / "startup.notes", "mine");

	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	close(fd);
	EXPECT_EQ(namesIn(fFolder), (std::set<std::string>{"startup",
		"startup.new-2-live", "startup.notes"}));
}

TEST_F(StartupFileTest, AFolderInThePlaceOfTheFileIsMovedAsideNotReplaced)
{
	fs::create_directory(fPath);
	// A file inside shows that the folder is moved with its content, not emptied or removed to
	// make room.
	writeBytes(fPath / "inside", "kept");
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive()));
	EXPECT_EQ(contentOf(fFolder / "startup.damaged" / "inside"), "kept");
}

// #pragma mark - keeping a damaged file

TEST_F(StartupFileTest, DamagedFilesKeptUnderNamesNeverTakenTwice)
{
	// With no startup file there is nothing to keep, which counts as success and creates no name.
	EXPECT_EQ(keepDamagedStartupFile(fPath.c_str()), B_OK);
	EXPECT_TRUE(namesIn(fFolder).empty());

	writeBytes(fPath, "first damage");
	ASSERT_EQ(keepDamagedStartupFile(fPath.c_str()), B_OK);
	// Kept again at the next start: the same file, no second copy.
	ASSERT_EQ(keepDamagedStartupFile(fPath.c_str()), B_OK);
	EXPECT_EQ(namesIn(fFolder),
		(std::set<std::string>{"startup", "startup.damaged"}));

	// The write replaces the name "startup" only.
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(contentOf(fFolder / "startup.damaged"), "first damage");

	writeBytes(fFolder / "startup.damaged.1", "someone else's");
	fs::remove(fPath);
	writeBytes(fPath, "second damage");
	// startup.damaged holds the first damage and startup.damaged.1 belongs to someone else, so the
	// second damage goes to startup.damaged.2. Until the write, the damaged file also stays under
	// its own name.
	ASSERT_EQ(keepDamagedStartupFile(fPath.c_str()), B_OK);
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(namesIn(fFolder), (std::set<std::string>{"startup",
		"startup.damaged", "startup.damaged.1", "startup.damaged.2"}));
	EXPECT_EQ(contentOf(fFolder / "startup.damaged"), "first damage");
	EXPECT_EQ(contentOf(fFolder / "startup.damaged.1"), "someone else's");
	EXPECT_EQ(contentOf(fFolder / "startup.damaged.2"), "second damage");
	EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive()));
}

TEST_F(StartupFileTest, ADamagedFileBehindALinkIsKeptWhole)
{
	fs::create_directories(fEnv.Root() / "dotfiles");
	fs::path real = fEnv.Root() / "dotfiles" / "pelbrook-startup";
	writeBytes(real, "damaged bytes");
	fs::create_symlink(real, fPath);
	ASSERT_EQ(keepDamagedStartupFile(fPath.c_str()), B_OK);
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	// contentOf follows links, so this asks only that the damaged bytes can still be reached under
	// the kept name, after the new list has taken the place of the startup file.
	EXPECT_EQ(contentOf(fFolder / "startup.damaged"), "damaged bytes");
	EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive()));
}

// #pragma mark - the settings folder

TEST_F(StartupFileTest, SettingsFolderMadeWhenMissing)
{
	// The config folder goes as well, so more than the last level of the path has to be made.
	fs::remove_all(fEnv.Config());
	EXPECT_TRUE(makeSettingsFolder("/boot/home/config/settings/Pelbrook"));
	EXPECT_TRUE(fs::is_directory(fFolder));
	// There already: nothing to do.
	EXPECT_TRUE(makeSettingsFolder("/boot/home/config/settings/Pelbrook"));
}

TEST_F(StartupFileTest, SettingsFolderThatCannotBeMadeIsReported)
{
	// The parent "no" does not exist either, and for this path it is not made on the way.
	EXPECT_FALSE(makeSettingsFolder((fEnv.Root() / "no" / "Pelbrook").c_str()));
	// Something else in its place is not a failure to make it.
	writeBytes(fEnv.Root() / "file", "");
	EXPECT_TRUE(makeSettingsFolder((fEnv.Root() / "file").c_str()));
}

}  // namespace

namespace {

// #pragma mark - links, unreadable files, other writers

// A link at the startup file's place is written through only to the user's
// own file holding a list; whatever else it leads to stays untouched and
// the link itself is replaced by the list.
struct LinkCase {
	const char* label;
	std::function<fs::path(const fs::path& root)> make;  // the link's target
	// True when the list is to land in the target with the link left standing; false when the link
	// itself gives way to a regular file.
	bool throughLink;
};

void
PrintTo(const LinkCase& c, std::ostream* out)
{
	*out << c.label;
}

class LinkTest : public StartupFileTest,
	public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTest, OnlyAListOfOursIsWrittenThroughALink)
{
	const LinkCase& c = GetParam();
	fs::path target = c.make(fEnv.Root());
	// symlink_status does not follow links, so this tells whether the name itself is there. For a
	// folder or a missing target "before" stays empty and is not compared later.
	const bool existed = fs::exists(fs::symlink_status(target));
	const std::string before = existed && fs::is_regular_file(target)
		? contentOf(target) : std::string();
	fs::create_symlink(target, fPath);

	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive())),
		static_cast<int>(StartupWrite::kWritten));
	if (c.throughLink) {
		EXPECT_TRUE(fs::is_symlink(fPath));
		EXPECT_EQ(contentOf(target), bytesOf(sampleArchive()));
	} else {
		EXPECT_FALSE(fs::is_symlink(fPath));
		EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive()));
		// For a target that did not exist this checks that it still does not: writing through a
		// dangling link would have created it.
		EXPECT_EQ(fs::exists(fs::symlink_status(target)), existed);
		if (existed && fs::is_regular_file(target)) {
			EXPECT_EQ(contentOf(target), before);
		}
	}
}

// Only the first target is a startup list. It holds one entry while the test writes three, so an
// untouched target cannot pass for a written one.
INSTANTIATE_TEST_SUITE_P(StartupFile, LinkTest, testing::Values(
	LinkCase{"to_our_list", [](const fs::path& root) {
			fs::create_directories(root / "dotfiles");
			writeBytes(root / "dotfiles" / "startup", bytesOf(sampleArchive(1)));
			return root / "dotfiles" / "startup";
		}, true},
	LinkCase{"to_a_file_that_is_no_list", [](const fs::path& root) {
			writeBytes(root / "decoy", "root:x:0:0:root:/root:/bin/bash\n");
			return root / "decoy";
		}, false},
	LinkCase{"to_a_message_that_is_no_list", [](const fs::path& root) {
			// A well-formed message, but with another code and none of a list's fields: that the
			// target can be parsed is not enough to write over it.
			BMessage other('othr');
			other.AddString("name", "value");
			writeBytes(root / "message", bytesOf(other));
			return root / "message";
		}, false},
	LinkCase{"to_nothing", [](const fs::path& root) {
			return root / "nowhere" ;
		}, false},
	LinkCase{"to_a_folder", [](const fs::path& root) {
			fs::create_directories(root / "folder");
			return root / "folder";
		}, false}),
	[](const testing::TestParamInfo<LinkCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(StartupFileTest, ADamagedLinkIsKeptAsTheLinkNotAsWhatItLeadsTo)
{
	writeBytes(fEnv.Root() / "decoy", "not a list");
	fs::create_symlink(fEnv.Root() / "decoy", fPath);
	ASSERT_EQ(keepDamagedStartupFile(fPath.c_str()), B_OK);
	// A link is moved to the kept name, so the startup name is free afterwards; a regular damaged
	// file keeps its old name until the next write.
	EXPECT_TRUE(fs::is_symlink(fFolder / "startup.damaged"));
	// A count of 1 shows that the decoy did not get a second name through a hard link.
	EXPECT_EQ(fs::hard_link_count(fEnv.Root() / "decoy"), 1u);
	EXPECT_FALSE(fs::exists(fs::symlink_status(fPath)));
}

// With every numbered damaged name taken, a damaged file still gets a name
// of its own: nothing already kept is written over.
TEST_F(StartupFileTest, WhenEveryDamagedNameIsTakenAFreeOneIsMade)
{
	writeBytes(fFolder / "startup.damaged", "kept 0");
	// Takes .1 to .999, which with the plain startup.damaged makes 1000 names in use.
	for (int n = 1; n < 1000; n++)
		writeBytes(fFolder / ("startup.damaged." + std::to_string(n)),
			"kept " + std::to_string(n));
	writeBytes(fPath, "the new damage");
	ASSERT_EQ(keepDamagedStartupFile(fPath.c_str()), B_OK);
	EXPECT_EQ(contentOf(fFolder / "startup.damaged"), "kept 0");
	EXPECT_EQ(contentOf(fFolder / "startup.damaged.999"), "kept 999");
	int holding = 0;
	for (const fs::directory_entry& entry : fs::directory_iterator(fFolder)) {
		// The name made up for the new file is not fixed, so it is found by content. The startup
		// file is passed over because it still holds the same bytes after being kept.
		if (entry.path() != fPath && contentOf(entry.path()) == "the new damage")
			holding++;
	}
	EXPECT_EQ(holding, 1);
	// 1000 names taken before, the startup file and the one new name.
	EXPECT_EQ(namesIn(fFolder).size(), 1002u);
}

// Two editors read one list; the second to save finds the file changed
// since it read it and keeps the other's version aside.
TEST_F(StartupFileTest, TheSecondEditorToSaveKeepsTheFirstOnesListAside)
{
	writeBytes(fPath, bytesOf(sampleArchive(1)));
	BMessage first, second;
	StartupStamp firstRead, secondRead;
	ASSERT_EQ(static_cast<int>(readStartupFile(fPath.c_str(), first, &firstRead)),
		static_cast<int>(StartupState::kLoaded));
	ASSERT_EQ(static_cast<int>(readStartupFile(fPath.c_str(), second,
		&secondRead)), static_cast<int>(StartupState::kLoaded));

	// The file is still the one firstRead describes, so it is replaced and nothing is kept aside.
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive(2),
		&firstRead)), static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(namesIn(fFolder), std::set<std::string>{"startup"});
	// secondRead still describes the list of one entry, but the file now holds the first editor's
	// two. That version moves to startup.other before the three entries are written.
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive(3),
		&secondRead)), static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(contentOf(fPath), bytesOf(sampleArchive(3)));
	EXPECT_EQ(contentOf(fFolder / "startup.other"), bytesOf(sampleArchive(2)));

	// A file that appeared after a read that found none is kept too.
	fs::remove(fFolder / "startup.other");
	fs::remove(fPath);
	StartupStamp none;
	BMessage nothing;
	// A read that finds no file still fills the stamp, with the fact that there was none. Passing
	// it differs from passing null: the file that turns up next counts as another writer's.
	ASSERT_EQ(static_cast<int>(readStartupFile(fPath.c_str(), nothing, &none)),
		static_cast<int>(StartupState::kMissing));
	writeBytes(fPath, bytesOf(sampleArchive(4)));
	ASSERT_EQ(static_cast<int>(writeStartupFile(fPath.c_str(), sampleArchive(5),
		&none)), static_cast<int>(StartupWrite::kWritten));
	EXPECT_EQ(contentOf(fFolder / "startup.other"), bytesOf(sampleArchive(4)));
}

}  // namespace
