// IndexMaintenance: the table of volumes as tools see it, where a path
// lies, and a reindex and check of a volume's index.
#include "StorageFixture.h"

#include <Entry.h>
#include <IndexMaintenance.h>
#include <Query.h>
#include <Volume.h>
#include <VolumeRoster.h>

namespace {

TEST_F(StorageTest, MaintenanceListsTheVolumesAndFindsWhereAPathLies)
{
	fs::path a = MakeFolder("vol/a");
	fs::path b = MakeFolder("vol/b");
	std::string missing = (fEnv.Root() / "gone").string();
	// The missing root stands between the two real ones, and b comes before a, so the indexes
	// checked below show that a missing root takes up no index and that the file's order is kept,
	// unsorted.
	SetVolumes({b.string(), missing, a.string()});

	bekit::IndexMaintenance volumes;
	EXPECT_EQ(bekit::IndexMaintenance::VolumesFilePath(),
		(fEnv.Config() / "bekit" / "volumes").string());
	EXPECT_TRUE(volumes.VolumesFileProblem().empty());
	EXPECT_EQ(volumes.MissingRoots(), std::vector<std::string>{missing});
	ASSERT_EQ(volumes.CountVolumes(), 2);
	EXPECT_EQ(volumes.VolumeRootAt(0), b.string());
	EXPECT_EQ(volumes.VolumeRootAt(1), a.string());
	EXPECT_TRUE(volumes.VolumeKnowsAttributesAt(1));
	// With two volumes the valid indexes are 0 and 1; one past either end gives an empty root or
	// false, not a failure.
	EXPECT_EQ(volumes.VolumeRootAt(2), "");
	EXPECT_FALSE(volumes.VolumeKnowsAttributesAt(-1));

	EXPECT_EQ(volumes.VolumeOf(a.string()), 1);
	// Nothing exists at this path: a path need not exist to be placed in a volume.
	EXPECT_EQ(volumes.VolumeOf((a / "sub" / "file").string()), 1);
	EXPECT_EQ(volumes.VolumeOf(b.string() + "/x"), 0);
	EXPECT_EQ(volumes.VolumeOf(a.string() + "x/file"), -1)
		<< "a root is a prefix by whole components";
	// The folder above both volumes lies in neither.
	EXPECT_EQ(volumes.VolumeOf(fEnv.Root().string()), -1);

	std::string canonical;
	fs::create_directory_symlink(a, fEnv.Root() / "link-to-a");
	// The link is followed before ".." is applied: link-to-a leads to vol/a, its parent is vol,
	// and a/new then gives vol/a/new. Dropping "link-to-a/.." as text would give a/new directly
	// under the root. The last component, new, does not exist yet.
	ASSERT_EQ(B_OK, bekit::IndexMaintenance::CanonicalEntryPath(
		(fEnv.Root() / "link-to-a" / ".." / "a" / "new").string(),
		&canonical));
	EXPECT_EQ(canonical, (a / "new").string());
}

TEST_F(StorageTest, MaintenanceRefusesAVolumesFileThatIsNoFile)
{
	fs::create_directories(fEnv.Config() / "bekit" / "volumes");
	bekit::IndexMaintenance volumes;
	EXPECT_FALSE(volumes.VolumesFileProblem().empty());
	EXPECT_EQ(volumes.CountVolumes(), 0);
}

TEST_F(StorageTest, MaintenanceReindexBringsOutsideAttributesIntoQueries)
{
	fs::path root = MakeFolder("volume");
	SetVolumes({root.string()});
	fs::path file = MakeFile(root / "deep" / "ball");
	MakeFile(root / "plain");
	// Set on the file directly, not through BNode, so the query below depends on the reindex to
	// find it.
	SetXattr(file, "color", "red");

	bekit::IndexMaintenance volumes;
	ASSERT_EQ(volumes.CountVolumes(), 1);
	int told = 0;
	bekit::IndexProgress last;
	bekit::IndexProgress result;
	ASSERT_EQ(B_OK, volumes.Reindex(0, root.string(),
		[&](const bekit::IndexProgress& progress) { told++; last = progress; },
		&result));
	EXPECT_GE(told, 1);
	EXPECT_TRUE(last.done);
	EXPECT_TRUE(result.done);
	EXPECT_FALSE(result.rebuilt);
	EXPECT_EQ(result.volumeRoot, root.string());
	EXPECT_EQ(result.tree, root.string());
	// Only ball carries an attribute; plain adds to the files walked but not to this count.
	EXPECT_EQ(result.attributes, 1u);
	EXPECT_GE(result.files, 2u);
	// One volume is listed, so index 1 is already out of range.
	EXPECT_EQ(B_BAD_INDEX, volumes.Reindex(1, root.string(), nullptr, nullptr));

	EXPECT_EQ(B_OK, bekit::IndexMaintenance::CheckIndex(root.string()));
	BVolume volume;
	ASSERT_EQ(B_OK, BVolumeRoster().GetNextVolume(&volume));
	BQuery query;
	ASSERT_EQ(B_OK, query.SetPredicate("color==red"));
	query.SetVolume(&volume);
	ASSERT_EQ(B_OK, query.Fetch());
	BEntry entry;
	ASSERT_EQ(B_OK, query.GetNextEntry(&entry));
	EXPECT_EQ(std::string(entry.HostPath()), file.string());
	// A second entry would mean that plain matched or that ball was indexed twice.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, query.GetNextEntry(&entry));
}

}  // namespace
