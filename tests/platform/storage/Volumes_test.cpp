// The volume roster: from the volumes file when there is one, else from
// the host's mount table; each volume once, attribute support probed.
#include "StorageFixture.h"

#include <Directory.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <set>
#include <sys/stat.h>

namespace {

// Checks which volumes BVolumeRoster hands out, from a volumes file or from the host's mount
// table, and what BVolume reports about one of them. AllVolumes drains a new roster until
// GetNextVolume stops returning B_OK, and Roots turns the result into paths that can be compared
// in order. Tests that need a known list write it through the fixture before they build a roster,
// and rewind a roster that is already in use after the list changes.
std::vector<BVolume> AllVolumes()
{
	std::vector<BVolume> volumes;
	BVolumeRoster roster;
	BVolume volume;
	while (roster.GetNextVolume(&volume) == B_OK)
		volumes.push_back(volume);
	return volumes;
}

std::vector<std::string> Roots(const std::vector<BVolume>& volumes)
{
	std::vector<std::string> roots;
	for (const BVolume& volume : volumes)
		roots.push_back(volume.RootPath());
	return roots;
}

TEST_F(StorageTest, VolumesFileGivesTheRosterInOrderEachOnce)
{
	fs::path a = MakeFolder("vol/a");
	fs::path b = MakeFolder("vol/b");
	// The link leads to the same folder as a, so listing it must not add a second volume under
	// another spelling.
	fs::create_directory_symlink(a, fEnv.Root() / "alias-of-a");
	// Nine lines go in and three volumes come out. b stands before a, so sorted output would fail;
	// spaces around a path and a trailing slash are ignored.
	SetVolumes({b.string(), "# a comment", "", "  " + a.string() + "  ",
		(fEnv.Root() / "alias-of-a").string(), b.string() + "/",
		(fEnv.Root() / "missing").string(), "relative/folder", "/proc"});

	std::vector<BVolume> volumes = AllVolumes();
	EXPECT_EQ((std::vector<std::string>{b.string(), a.string(), "/proc"}),
		Roots(volumes));
	// The checks below index up to volumes[2], so a wrong count has to end the test here.
	ASSERT_EQ(3u, volumes.size());
	for (size_t i = 0; i < 2; i++) {
		EXPECT_TRUE(volumes[i].KnowsAttr());
		EXPECT_TRUE(volumes[i].KnowsMime());
		EXPECT_TRUE(volumes[i].KnowsQuery());
	}
	// The proc file system stores no user attributes; that is found by
	// asking it, whatever its name.
	EXPECT_FALSE(volumes[2].KnowsAttr());
	EXPECT_FALSE(volumes[2].KnowsMime());
	EXPECT_FALSE(volumes[2].KnowsQuery());
	EXPECT_STREQ("proc", volumes[2].FileSystem());

	BDirectory root;
	ASSERT_EQ(B_OK, volumes[0].GetRootDirectory(&root));
	EXPECT_STREQ(b.c_str(), root.HostPath());
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(B_OK, volumes[0].GetName(name));
	EXPECT_STREQ("b", name);
}

TEST_F(StorageTest, RosterEndsAndRewindsToAFreshTable)
{
	fs::path a = MakeFolder("vol/a");
	fs::path b = MakeFolder("vol/b");
	SetVolumes({a.string()});
	BVolumeRoster roster;
	BVolume volume;
	ASSERT_EQ(B_OK, roster.GetNextVolume(&volume));
	EXPECT_EQ(B_BAD_VALUE, roster.GetNextVolume(&volume));

	// b now comes first, so the first volume after Rewind tells the new table from the old one,
	// which began with a.
	SetVolumes({b.string(), a.string()});
	roster.Rewind();
	ASSERT_EQ(B_OK, roster.GetNextVolume(&volume));
	EXPECT_STREQ(b.c_str(), volume.RootPath());

	// An empty list is not the same as no list: it gives no volumes at all instead of the host's
	// mounts.
	SetVolumes({});
	EXPECT_TRUE(AllVolumes().empty());
}

TEST_F(StorageTest, MountTableGivesEachRealFileSystemOnce)
{
	// No volumes file: the host's mounts.
	std::vector<BVolume> volumes = AllVolumes();
	ASSERT_FALSE(volumes.empty());
	std::set<std::string> roots;
	std::set<dev_t> devices;
	const std::set<std::string> pseudo = {"proc", "sysfs", "devpts", "devtmpfs",
		"cgroup", "cgroup2", "mqueue", "debugfs", "tracefs", "securityfs"};
	for (const BVolume& volume : volumes) {
		std::string root = volume.RootPath();
		EXPECT_TRUE(roots.insert(root).second) << root << " listed twice";
		EXPECT_TRUE(devices.insert(volume.Device()).second)
			<< root << ": its file system is listed twice";
		EXPECT_EQ(0u, pseudo.count(volume.FileSystem())) << root;
		// compare returns 0 when the prefix matches, so this refuses roots below /proc/.
		EXPECT_NE(0, root.compare(0, 6, "/proc/")) << root;
		EXPECT_NE(0, root.compare(0, 5, "/sys/")) << root;
		struct stat st;
		ASSERT_EQ(0, stat(root.c_str(), &st));
		EXPECT_EQ(st.st_dev, volume.Device()) << root;
	}
	// The file system holding the test's folders is among them.
	struct stat st;
	ASSERT_EQ(0, stat(fEnv.Root().c_str(), &st));
	EXPECT_EQ(1u, devices.count(st.st_dev));
}

TEST_F(StorageTest, VolumeByDevice)
{
	fs::path a = MakeFolder("vol/a");
	SetVolumes({a.string()});
	struct stat st;
	ASSERT_EQ(0, stat(a.c_str(), &st));
	BVolume volume(st.st_dev);
	ASSERT_EQ(B_OK, volume.InitCheck());
	EXPECT_STREQ(a.c_str(), volume.RootPath());
	// Only a's device is in the table, so another number finds no volume.
	EXPECT_EQ(B_BAD_VALUE, BVolume(st.st_dev + 12345).InitCheck());
}

}  // namespace
