// The runtime folder is used only when it is the user's own private folder;
// anything else at its path is refused and left as it was.
#include "IpcTest.h"

#include <AppListener.h>
#include <Looper.h>
#include <Roster.h>

#include "RuntimeFolder.h"

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using ipc::IpcTest;
namespace fs = std::filesystem;

namespace {

const char* const kSignature = "application/x-vnd.bekit-folder-test";

// Something that must not be accepted as the runtime folder: `make` puts it at the given path. The
// lambdas below capture nothing, so they convert to this plain function pointer, and they return
// void as the ASSERT macros require.
struct FolderCase {
	const char* name;
	bool needsRoot;
	void (*make)(const fs::path& folder);
};

void
PrintTo(const FolderCase& value, std::ostream* out)
{
	*out << value.name;
}

const FolderCase kUnsafeFolders[] = {
	{"OpenToGroupAndOthers", false,
		[](const fs::path& folder) { ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
			// mkdir's mode is cut down by the umask: under 077, 0755 would become 0700, a private
			// folder. chmod sets the mode exactly.
			ASSERT_EQ(chmod(folder.c_str(), 0755), 0); }},
	{"SearchableByGroup", false,
		[](const fs::path& folder) { ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
			// A single search bit for the group is enough to be refused.
			ASSERT_EQ(chmod(folder.c_str(), 0710), 0); }},
	{"OwnedByAnotherUser", true,
		[](const fs::path& folder) { ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
			// The mode stays 0700, so the owner is the only thing wrong with it. Giving a folder
			// away takes root, hence needsRoot.
			ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0); }},
	{"LinkToAPrivateFolder", false,
		[](const fs::path& folder) {
			// The target is itself a private folder, so a check that followed the link would find
			// nothing to object to; the link itself has to be noticed.
			fs::path real = folder.parent_path() / "elsewhere";
			ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
			ASSERT_EQ(symlink(real.c_str(), folder.c_str()), 0); }},
	{"RegularFile", false,
		[](const fs::path& folder) {
			int fd = open(folder.c_str(), O_CREAT | O_WRONLY, 0600);
			ASSERT_GE(fd, 0);
			close(fd); }},
};

// st_mode holds the file type as well as the permissions, so replacing a link or a file with a
// folder also counts as a change.
struct Snapshot {
	mode_t mode;
	uid_t owner;
	bool operator==(const Snapshot&) const = default;
};

Snapshot
Take(const fs::path& path)
{
	struct stat st = {};
	// lstat describes a link itself, where stat would report on its target.
	lstat(path.c_str(), &st);
	return {st.st_mode, st.st_uid};
}

}  // namespace

class UnsafeFolderTest : public IpcTest,
	public ::testing::WithParamInterface<FolderCase> {
};

TEST_P(UnsafeFolderTest, IsRefusedAndLeftAlone)
{
	if (GetParam().needsRoot && geteuid() != 0)
		GTEST_SKIP() << "making a folder of another user needs root";
	GetParam().make(Folder());
	// Taken after `make` and before the first use of the folder, so the comparison at the end
	// covers the listener, the messenger and the roster.
	Snapshot before = Take(Folder());

	BLooper* looper = new BLooper("target");
	status_t status = B_OK;
	auto listener = bekit::AppListener::Start(kSignature, looper, &status);
	EXPECT_FALSE(listener);
	// Either code is accepted in every case; the test does not tie a kind of entry to one of them.
	EXPECT_TRUE(status == B_PERMISSION_DENIED || status == B_NOT_A_DIRECTORY)
		<< strerror_status(status);
	looper->Lock();
	looper->Quit();

	// The sending side must refuse the folder too, and not merely report that no such application
	// runs.
	BMessenger messenger(kSignature, -1, &status);
	EXPECT_TRUE(status == B_PERMISSION_DENIED || status == B_NOT_A_DIRECTORY)
		<< strerror_status(status);
	EXPECT_FALSE(be_roster->IsRunning(kSignature));
	std::string why;
	status = be_roster->RuntimeFolderStatus(&why);
	EXPECT_TRUE(status == B_PERMISSION_DENIED || status == B_NOT_A_DIRECTORY)
		<< strerror_status(status);
	EXPECT_FALSE(why.empty());

	EXPECT_TRUE(Take(Folder()) == before) << "the folder was changed";
	std::error_code error;
	// is_directory follows links, so for the link case this looks inside the target. For a regular
	// file it is false and the check is passed over.
	if (fs::is_directory(Folder(), error)) {
		EXPECT_TRUE(fs::is_empty(Folder(), error)) << "something was put there";
	}
}

INSTANTIATE_TEST_SUITE_P(RuntimeFolder, UnsafeFolderTest,
	::testing::ValuesIn(kUnsafeFolders),
	[](const auto& info) { return std::string(info.param.name); });

TEST_F(IpcTest, MissingRuntimeFolderIsMadePrivate)
{
	ASSERT_FALSE(fs::exists(Folder()));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, be_roster->RuntimeFolderStatus());
	ASSERT_FALSE(fs::exists(Folder())) << "asking made the folder";
	// With no umask, the folder gets just the mode the code asks for, so a looser request than
	// 0700 cannot be masked by the environment. The old value is put back before the first ASSERT
	// that could leave the test.
	mode_t old = umask(0);
	BLooper* looper = new BLooper("target");
	status_t status;
	auto listener = bekit::AppListener::Start(kSignature, looper, &status);
	umask(old);
	ASSERT_TRUE(listener) << strerror_status(status);
	struct stat st;
	ASSERT_EQ(lstat(Folder().c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	// 07777 keeps the set-id and sticky bits along with the permissions, so none of those may be
	// set either.
	EXPECT_EQ(st.st_mode & 07777, 0700u);
	EXPECT_EQ(st.st_uid, geteuid());
	EXPECT_EQ(B_OK, be_roster->RuntimeFolderStatus());
	// The listener was started with this looper as its target, so it is released before the looper
	// goes.
	listener.reset();
	looper->Lock();
	looper->Quit();
}

struct PathCase {
	const char* name;
	const char* runtime;	// nullptr: unset
	const char* expected;	// nullptr: /tmp/bekit-UID
};

void
PrintTo(const PathCase& value, std::ostream* out)
{
	*out << value.name;
}

// Only an absolute path is used; an empty or relative one falls back just as an unset variable
// does. A trailing slash must not end up doubled.
const PathCase kPaths[] = {
	{"Set", "/run/user/1000", "/run/user/1000/bekit"},
	{"TrailingSlash", "/run/user/1000/", "/run/user/1000/bekit"},
	{"Unset", nullptr, nullptr},
	{"Empty", "", nullptr},
	{"Relative", "run/user", nullptr},
};

class RuntimePathTest : public ::testing::TestWithParam<PathCase> {
protected:
	TempEnv fEnv;
};

TEST_P(RuntimePathTest, FollowsTheEnvironmentOnEveryCall)
{
	if (GetParam().runtime == nullptr)
		unsetenv("XDG_RUNTIME_DIR");
	else
		setenv("XDG_RUNTIME_DIR", GetParam().runtime, 1);
	// The fallback is named after the effective user id, so for user 1000 it is /tmp/bekit-1000.
	std::string expected = GetParam().expected != nullptr
		? GetParam().expected : "/tmp/bekit-" + std::to_string(geteuid());
	EXPECT_EQ(bekit::RuntimeFolderPath(), expected);
}

INSTANTIATE_TEST_SUITE_P(RuntimeFolder, RuntimePathTest, ::testing::ValuesIn(kPaths),
	[](const auto& info) { return std::string(info.param.name); });

TEST_F(IpcTest, LongRuntimePathsStillWork)
{
	// Deeper than a socket address can name: the socket is reached through
	// the folder's descriptor instead.
	fs::path deep = fEnv.Root() / std::string(60, 'd') / std::string(60, 'e');
	// The two names and the slash between them take 121 characters, already more than the 108
	// bytes of a socket address's path on Linux.
	fs::create_directories(deep);
	fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
	setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);

	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	ASSERT_EQ(SendTo(kSignature, Numbered(9)), B_OK);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(9)));
}

TEST_F(IpcTest, EachLookupFollowsTheRuntimeVariableHoweverItChanges)
{
	// The same signature served in two runtime folders: a messenger goes
	// to the one the variable names when it is made, whether the variable
	// was set again, replaced in place with putenv, or set after the
	// environment grew.
	fs::path first = fEnv.Root() / "first";
	fs::path second = fEnv.Root() / "second";
	for (const fs::path& folder : {first, second}) {
		fs::create_directories(folder);
		fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
	}
	// A receiver serves the folder the variable names when it is started, so the variable is set
	// before each start.
	setenv("XDG_RUNTIME_DIR", first.c_str(), 1);
	auto inFirst = StartReceiver(kSignature);
	setenv("XDG_RUNTIME_DIR", second.c_str(), 1);
	auto inSecond = StartReceiver(kSignature);
	ASSERT_TRUE(inFirst && inSecond);

	// putenv puts the given string itself into the environment, not a copy, so both strings live
	// outside the steps that use them.
	std::string putFirst = "XDG_RUNTIME_DIR=" + first.string();
	std::string putSecond = "XDG_RUNTIME_DIR=" + second.string();
	struct Step {
		std::function<void()> change;
		ipc::PeerProcess* expected;
	};
	const Step steps[] = {
		{[&] { setenv("XDG_RUNTIME_DIR", first.c_str(), 1); }, inFirst.get()},
		{[&] { setenv("XDG_RUNTIME_DIR", second.c_str(), 1); }, inSecond.get()},
		{[&] { putenv(putFirst.data()); }, inFirst.get()},
		{[&] { putenv(putSecond.data()); }, inSecond.get()},
		{[&] {
			// Adding a variable can make the C library move its environment array, so a pointer
			// kept from an earlier lookup may no longer lead to the current value.
			setenv("BEKIT_TEST_MORE", "1", 1);
			setenv("XDG_RUNTIME_DIR", first.c_str(), 1);
		}, inFirst.get()},
		{[&] {
			unsetenv("BEKIT_TEST_MORE");
			setenv("XDG_RUNTIME_DIR", second.c_str(), 1);
		}, inSecond.get()},
	};
	int32 sequence = 0;
	for (const Step& step : steps) {
		step.change();
		// The second send checks that the choice still holds once a lookup has been made after the
		// change.
		for (int i = 0; i < 2; i++) {
			// Numbers run on across the steps, so the third step sends 5 and 6, and a line left
			// from an earlier step cannot match.
			ASSERT_EQ(SendTo(kSignature, Numbered(++sequence)), B_OK) << sequence;
			std::string line;
			ASSERT_TRUE(step.expected->ReadLine(&line)) << sequence;
			EXPECT_EQ(line, Received(Numbered(sequence)));
		}
	}
	// The variable's storage must outlive its use in the environment.
	setenv("XDG_RUNTIME_DIR", fEnv.Runtime().c_str(), 1);
}
