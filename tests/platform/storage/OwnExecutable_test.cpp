// An application's own executable is found under its signature once it
// has started: IndexOwnExecutable, run by a copy of this test program that
// stands in for an application.
#include "StorageFixture.h"

#include <Entry.h>
#include <Query.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char kHelperVariable[] = "BEKIT_TEST_INDEX_OWN";

TEST(OwnExecutableHelper, IndexOwnExecutable)
{
	const char* signature = getenv(kHelperVariable);
	if (signature == nullptr)
		GTEST_SKIP() << "runs only in the helper process of OwnExecutableTest";
	bekit::IndexOwnExecutable(signature);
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

	BVolumeRoster roster;
	BVolume found;
	ASSERT_EQ(B_OK, roster.GetNextVolume(&found));
	BQuery query;
	query.SetPredicate((std::string("BEOS:APP_SIG==") + kSig).c_str());
	query.SetVolume(&found);
	ASSERT_EQ(B_OK, query.Fetch());
	BEntry entry;
	if (c.foundAfter) {
		ASSERT_EQ(B_OK, query.GetNextEntry(&entry));
		EXPECT_STREQ(program.c_str(), entry.HostPath());
	} else
		EXPECT_EQ(B_ENTRY_NOT_FOUND, query.GetNextEntry(&entry));
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnExecutableTest, ::testing::ValuesIn(kOwnCases),
	[](const ::testing::TestParamInfo<OwnCase>& info) {
		return std::string(info.param.label);
	});

}  // namespace
