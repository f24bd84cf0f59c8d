// The platform's well-known folders land in the user's folders, and BPath
// keeps the text it is given.
#include "StorageFixture.h"

#include <Directory.h>
#include <Entry.h>
#include <Path.h>
#include <WellKnownFolders.h>

#include <cstdlib>

namespace {

struct MappingCase {
	const char* path;
	const char* base;  // "config", "home" or "" for unchanged
	const char* rest;
};

void PrintTo(const MappingCase& value, std::ostream* out)
{
	*out << value.path;
}

const MappingCase kMappings[] = {
	{"/boot/home/config/settings/Pelbrook/startup", "config", "/Pelbrook/startup"},
	{"/boot/home/config/settings/Pelbrook", "config", "/Pelbrook"},
	{"/boot/home/config/settings", "config", ""},
	{"/boot/home/config/settingsX", "home", "/config/settingsX"},
	{"/boot/home/config", "home", "/config"},
	{"/boot/home/Desktop/a file", "home", "/Desktop/a file"},
	{"/boot/home", "home", ""},
	{"/boot/homework", "", "/boot/homework"},
	{"/boot", "", "/boot"},
	{"/etc/passwd", "", "/etc/passwd"},
	{"boot/home/x", "", "boot/home/x"},
};

class PathMappingTest : public StorageTest,
	public ::testing::WithParamInterface<MappingCase> {
};

TEST_P(PathMappingTest, MapsWellKnownFolders)
{
	const MappingCase& c = GetParam();
	std::string base = std::string(c.base) == "config" ? fEnv.Config().string()
		: std::string(c.base) == "home" ? fEnv.Home().string() : "";
	EXPECT_EQ(base + c.rest, bekit::MapWellKnownPath(c.path));
}

INSTANTIATE_TEST_SUITE_P(Paths, PathMappingTest, ::testing::ValuesIn(kMappings));

TEST_F(StorageTest, ConfigHomeFallsBackToDotConfig)
{
	std::string home = fEnv.Home().string();
	for (const char* value : {"", "relative/config"}) {
		setenv("XDG_CONFIG_HOME", value, 1);
		EXPECT_EQ(home + "/.config/Pelbrook",
			bekit::MapWellKnownPath("/boot/home/config/settings/Pelbrook"))
			<< "XDG_CONFIG_HOME=\"" << value << "\"";
	}
	unsetenv("XDG_CONFIG_HOME");
	EXPECT_EQ(home + "/.config", bekit::ConfigHome());
	unsetenv("XDG_DATA_HOME");
	EXPECT_EQ(home + "/.local/share", bekit::DataHome());
}

TEST_F(StorageTest, PathObjectsMapAndKeepText)
{
	BPath settings("/boot/home/config/settings/Pelbrook");
	ASSERT_EQ(B_OK, settings.InitCheck());
	EXPECT_EQ((fEnv.Config() / "Pelbrook").string(), settings.Path());
	EXPECT_STREQ("Pelbrook", settings.Leaf());

	// Text that needs nothing resolved is kept as it is, whether or not
	// it exists (what needs resolving: StorageApi_test.cpp).
	struct {
		const char* path;
		const char* leaf;
		const char* expected;
		const char* expectedLeaf;
	} cases[] = {
		{"/a/b", nullptr, "/a/b", "b"},
		{"/a/b.c/..d", nullptr, "/a/b.c/..d", "..d"},
		{"/a", "b/c", "/a/b/c", "c"},
		{"/", nullptr, "/", ""},
	};
	for (const auto& c : cases) {
		BPath path(c.path, c.leaf);
		ASSERT_EQ(B_OK, path.InitCheck()) << c.path;
		EXPECT_STREQ(c.expected, path.Path()) << c.path;
		EXPECT_STREQ(c.expectedLeaf, path.Leaf()) << c.path;
	}

	BPath unset;
	EXPECT_EQ(nullptr, unset.Path());
	EXPECT_EQ(B_BAD_VALUE, BPath("/a", "/b").InitCheck());
}

TEST_F(StorageTest, PathNormalisesOnlyWhenAsked)
{
	fs::path real = MakeFolder("real/inner");
	fs::create_directory_symlink(real, fEnv.Root() / "alias");
	std::string messy = (fEnv.Root() / "alias" / "." / ".." / "inner" / "leaf").string();

	// "." and ".." are always resolved, asked or not; links in the folder
	// part too.
	std::string plain = (fEnv.Root() / "alias" / "leaf").string();
	EXPECT_STREQ(plain.c_str(), BPath(plain.c_str()).Path());
	EXPECT_EQ((fs::canonical(fEnv.Root()) / "real" / "inner" / "leaf").string(),
		BPath(plain.c_str(), nullptr, true).Path());
	EXPECT_EQ((fs::canonical(fEnv.Root()) / "real" / "inner" / "leaf").string(),
		BPath(messy.c_str()).Path());
	BPath normalized(messy.c_str(), nullptr, true);
	ASSERT_EQ(B_OK, normalized.InitCheck());
	// Resolved as the file system does: "alias/.." is the folder above
	// real/inner.
	EXPECT_EQ((fs::canonical(fEnv.Root()) / "real" / "inner" / "leaf").string(),
		normalized.Path());
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
		BPath("/no/such/folder/leaf", nullptr, true).InitCheck());
}

TEST_F(StorageTest, PathAppendAndParent)
{
	BPath path("/boot/home");
	ASSERT_EQ(B_OK, path.Append("config/settings"));
	EXPECT_EQ(fEnv.Home().string() + "/config/settings", path.Path());
	EXPECT_EQ(B_BAD_VALUE, path.Append("/absolute"));

	BPath parent;
	ASSERT_EQ(B_OK, path.GetParent(&parent));
	EXPECT_EQ(fEnv.Home().string() + "/config", parent.Path());
	BPath root("/");
	EXPECT_EQ(B_ENTRY_NOT_FOUND, root.GetParent(&parent));
}

TEST_F(StorageTest, SettingsFolderIsCreatedWhereItMaps)
{
	// As the program does it: set a directory to the folder, and create it
	// only when that reports it missing. The configuration folder itself
	// does not exist yet either.
	fs::remove_all(fEnv.Config());
	const char* folder = "/boot/home/config/settings/Pelbrook";
	BDirectory dir;
	ASSERT_EQ(B_ENTRY_NOT_FOUND, dir.SetTo(BPath(folder).Path()));
	ASSERT_EQ(B_OK, dir.CreateDirectory(BPath(folder).Path(), &dir));
	EXPECT_TRUE(fs::is_directory(fEnv.Config() / "Pelbrook"));
	EXPECT_EQ(B_OK, dir.InitCheck());
	EXPECT_EQ((fEnv.Config() / "Pelbrook").string(), dir.HostPath());
	EXPECT_EQ(B_OK, BDirectory(folder).InitCheck());
	EXPECT_EQ(B_FILE_EXISTS, dir.CreateDirectory(folder, nullptr));

	// Outside the configuration folder a missing parent stays an error.
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
		dir.CreateDirectory((fEnv.Root() / "missing" / "child").c_str(), nullptr));
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
		dir.CreateDirectory("/boot/home/missing/child", nullptr));
}

}  // namespace
