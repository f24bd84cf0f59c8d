// entry_ref: set_path makes paths absolute, takes the leaf as the name and
// the parent folder's device and inode when that folder exists.
#include <EntryRef.h>

#include <TempEnv.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks how entry_ref turns a path into a folder and a leaf name, and how refs are renamed,
// compared and copied. The fixture makes a temporary home the working directory, so relative paths
// have a known base, and keeps that folder's stat result as the expected device and inode.
// TearDown goes back to the old directory while fEnv still exists, since the working directory
// belongs to the whole process.
class EntryRefTest : public testing::Test {
protected:
	void SetUp() override
	{
		// Must come before chdir, because TearDown returns to the path read here.
		ASSERT_NE(getcwd(fOldCwd, sizeof(fOldCwd)), nullptr);
		ASSERT_EQ(chdir(fEnv.Home().c_str()), 0);
		ASSERT_EQ(stat(fEnv.Home().c_str(), &fHome), 0);
	}
	void TearDown() override
	{
		ASSERT_EQ(chdir(fOldCwd), 0);
	}

	TempEnv fEnv;
	char fOldCwd[PATH_MAX];
	struct stat fHome;
};

}	// namespace

TEST_F(EntryRefTest, SetPath)
{
	const std::string home = fEnv.Home().string();
	struct Case {
		const char* path;
		std::string expectedPath;
		const char* expectedName;
		bool folderExists;
	};
	// Paths are joined as text, not normalised: "./file" keeps its dot. A trailing slash is
	// dropped, and "/" is its own name.
	const Case cases[] = {
		{"file.txt", home + "/file.txt", "file.txt", true},
		{"missing/file", home + "/missing/file", "file", false},
		{"./file", home + "/./file", "file", true},
		{"trailing/", home + "/trailing", "trailing", true},
		{"/tmp/x", "/tmp/x", "x", true},
		{"/", "/", "/", true},
		{"/no-such-folder-here/x", "/no-such-folder-here/x", "x", false},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.path);
		entry_ref ref;
		ASSERT_EQ(ref.set_path(test.path), B_OK);
		EXPECT_EQ(std::string(ref.path()), test.expectedPath);
		EXPECT_STREQ(ref.name, test.expectedName);
		if (test.folderExists)
			EXPECT_NE(ref.device, static_cast<dev_t>(-1));
		else {
			EXPECT_EQ(ref.device, static_cast<dev_t>(-1));
			EXPECT_EQ(ref.directory, static_cast<ino_t>(-1));
		}
	}
	entry_ref ref;
	ASSERT_EQ(ref.set_path("here"), B_OK);
	EXPECT_EQ(ref.device, fHome.st_dev);
	EXPECT_EQ(ref.directory, fHome.st_ino);
	// A refused path leaves the ref as it was, so path() below still ends in "/here".
	EXPECT_EQ(ref.set_path(""), B_BAD_VALUE);
	EXPECT_EQ(ref.set_path(nullptr), B_BAD_VALUE);
	EXPECT_STREQ(ref.path(), (home + "/here").c_str());
}

TEST_F(EntryRefTest, SetNameKeepsTheFolder)
{
	entry_ref ref;
	ASSERT_EQ(ref.set_path("/tmp/old"), B_OK);
	ASSERT_EQ(ref.set_name("new"), B_OK);
	EXPECT_STREQ(ref.name, "new");
	EXPECT_STREQ(ref.path(), "/tmp/new");

	// A ref built from numbers has no path text, yet it can still be renamed.
	entry_ref bare(1, 2, "leaf");
	EXPECT_EQ(bare.path(), nullptr);
	EXPECT_STREQ(bare.name, "leaf");
	ASSERT_EQ(bare.set_name("other"), B_OK);
	EXPECT_STREQ(bare.name, "other");
}

TEST_F(EntryRefTest, EqualityAndCopies)
{
	entry_ref a;
	entry_ref b;
	EXPECT_EQ(a, b);
	a.set_path("/tmp/one");
	b.set_path("/tmp/one");
	EXPECT_EQ(a, b);
	b.set_path("/tmp/two");
	EXPECT_NE(a, b);
	EXPECT_NE(a, entry_ref());

	entry_ref copy(a);
	entry_ref assigned;
	assigned = a;
	// Changing a after the copies were made shows that they do not share its text.
	a.set_path("/tmp/changed");
	EXPECT_STREQ(copy.path(), "/tmp/one");
	EXPECT_STREQ(assigned.name, "one");
	// Self-assignment would lose the text if the old one were freed before being copied.
	assigned = assigned;
	EXPECT_STREQ(assigned.path(), "/tmp/one");

	EXPECT_EQ(entry_ref(1, 2, "x"), entry_ref(1, 2, "x"));
	EXPECT_NE(entry_ref(1, 2, "x"), entry_ref(1, 3, "x"));
	EXPECT_NE(entry_ref(1, 2, "x"), entry_ref(1, 2, "y"));
}
