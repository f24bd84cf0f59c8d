// The Open panel's listing without a window: which entries it asks the
// filter about and with what, what it lists, in which order, how it moves
// between folders and volumes, and what node flavours let the user pick.
#include "PanelWorld.h"

#include <FilePanelModel.h>
#include <NodeInfo.h>
#include <StorageDefs.h>

#include <algorithm>
#include <map>
#include <set>
#include <unistd.h>

using bekit::FilePanelModel;
using bekit::PanelEntry;
using bekit::PanelEntryKind;

namespace {

// Keeps the order of the model, so a test can compare the sequence as well as the names. A test
// that cares about membership alone puts the result into a set first.
std::vector<std::string> Names(const FilePanelModel& model)
{
	std::vector<std::string> names;
	for (const PanelEntry& entry : model.Entries())
		names.push_back(entry.name);
	return names;
}

// One kind of entry the listing must describe to its filter.
enum class Make { kFolder, kElf, kText, kTyped, kLinkToElf, kBrokenLink,
	kLinkToFolder, kVolumeRoot, kEmpty };

// One row drives both the making of an entry in MakeAll and what the tests expect to hear about
// it. For links, isLink is true because the filter must get the link's own node and stat data, not
// those of the target.
struct EntryCase {
	const char* name;
	Make make;
	const char* type;  // what the filter must be told
	bool isLink;       // the node and the stat data are the link's own
};

// MakeAll writes "program" and "Folder" out as link targets, and several tests look rows up by
// name, so a renamed row has to be renamed there as well. The broken link has the same type as the
// working ones, since the type describes the link and not where it leads.
const EntryCase kEntries[] = {
	{"Folder", Make::kFolder, "application/x-vnd.Be-directory", false},
	{"program", Make::kElf, "application/x-vnd.Be-elfexecutable", false},
	{"notes.txt", Make::kText, "", false},
	{"empty", Make::kEmpty, "", false},
	{"picture", Make::kTyped, "image/png", false},
	{"link-to-program", Make::kLinkToElf, "application/x-vnd.Be-symlink", true},
	{"broken-link", Make::kBrokenLink, "application/x-vnd.Be-symlink", true},
	{"link-to-folder", Make::kLinkToFolder, "application/x-vnd.Be-symlink", true},
	{"volume", Make::kVolumeRoot, "application/x-vnd.Be-volume", false},
};

class ListingTest : public PanelWorld {
protected:
	// Makes every entry of kEntries in `folder`.
	void MakeAll(const fs::path& folder)
	{
		// Volume roots are made as plain folders. Being named in the list handed to SetVolumes is
		// what sets "volume" apart from "Folder".
		std::vector<fs::path> volumes;
		for (const EntryCase& c : kEntries) {
			fs::path path = folder / c.name;
			switch (c.make) {
				case Make::kFolder:
					MakeFolder(path);
					break;
				case Make::kElf:
					MakeElf(path);
					break;
				case Make::kText:
					MakeFile(path, "just text\n");
					break;
				case Make::kEmpty:
					MakeFile(path, "");
					break;
				case Make::kTyped:
					MakeFile(path, "not really a picture");
					// The text in the file says nothing about an image, so "image/png" can come
					// from the attribute alone.
					SetXattr(path, "BEOS:TYPE", c.type);
					break;
				case Make::kLinkToElf:
					// A relative target is resolved from the folder that holds the link, so this
					// leads to the program made beside it.
					MakeLink(path, "program");
					break;
				case Make::kBrokenLink:
					// Nothing creates this target, so following the link fails while the link
					// itself still exists.
					MakeLink(path, folder / "nothing-here");
					break;
				case Make::kLinkToFolder:
					MakeLink(path, "Folder");
					break;
				case Make::kVolumeRoot:
					volumes.push_back(MakeFolder(path));
					break;
			}
		}
		// With the rows of kEntries the list holds one root, folder / "volume". The test that
		// climbs to the volume list counts on exactly one entry there.
		SetVolumes(volumes);
	}
};

TEST_F(ListingTest, AsksTheFilterAboutEveryEntryWithItsType)
{
	fs::path folder = MakeFolder(Home() / "apps");
	MakeAll(folder);
	RecordingFilter filter;
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));
	ASSERT_EQ(B_OK, model.Reload(&filter));

	// Keyed by path so that a second question about the same entry shows up: emplace then returns
	// false and leaves the first call in place.
	std::map<std::string, FilterCall> byPath;
	for (const FilterCall& call : filter.Calls())
		EXPECT_TRUE(byPath.emplace(call.path, call).second) << "asked twice: " << call.path;
	EXPECT_EQ(std::size(kEntries), byPath.size());
	for (const EntryCase& c : kEntries) {
		SCOPED_TRACE(c.name);
		fs::path path = folder / c.name;
		auto found = byPath.find(path.string());
		// This has to end the test, because the iterator is dereferenced next.
		ASSERT_NE(found, byPath.end()) << "the filter was not asked";
		const FilterCall& call = found->second;
		EXPECT_EQ(c.type, call.type);
		EXPECT_EQ(path.string(), call.nodePath) << "the node is the entry itself";
		// Had the stat data followed the link, "link-to-program" would report a regular file and
		// the link bit would be missing.
		EXPECT_EQ(c.isLink, S_ISLNK(call.mode)) << "stat data of the entry itself";
	}
	EXPECT_EQ(std::size(kEntries), static_cast<size_t>(model.CountEntries()));
}

// The filter's answer decides what is listed; no filter lists everything.
struct FilterCase {
	const char* label;
	bool withFilter;
	// Applied by the RecordingFilter to each question. With withFilter false the model gets a null
	// filter and the rule plays no part.
	std::function<bool(const FilterCall&)> rule;
	// A set, so these cases check which names are listed and leave their order to other tests.
	std::set<std::string> listed;
};

// Lets GoogleTest print the label for a failed case instead of the raw bytes of the struct.
void PrintTo(const FilterCase& value, std::ostream* out)
{
	*out << value.label;
}

class FilterAnswerTest : public ListingTest,
	public ::testing::WithParamInterface<FilterCase> {
};

TEST_P(FilterAnswerTest, ListsOnlyWhatTheFilterAccepts)
{
	const FilterCase& c = GetParam();
	fs::path folder = MakeFolder(Home() / "apps");
	MakeAll(folder);
	RecordingFilter filter(c.rule);
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));
	ASSERT_EQ(B_OK, model.Reload(c.withFilter ? &filter : nullptr));
	std::vector<std::string> names = Names(model);
	EXPECT_EQ(c.listed, std::set<std::string>(names.begin(), names.end()));
	// The set above swallows repeated names, so comparing the sizes is what catches an entry
	// listed twice.
	EXPECT_EQ(c.listed.size(), names.size());
}

// Built from kEntries, so a new row reaches the cases that list everything by itself. The shorter
// sets below are written by hand and must be extended with it.
const std::set<std::string> kAllNames = [] {
	std::set<std::string> names;
	for (const EntryCase& c : kEntries)
		names.insert(c.name);
	return names;
}();

// Refusing untyped entries leaves out "notes.txt" and "empty", so 7 of the 9 names remain. Links
// pass that rule because they carry the symlink type, even when broken.
INSTANTIATE_TEST_SUITE_P(Answers, FilterAnswerTest, ::testing::Values(
	FilterCase{"no_filter", false, nullptr, kAllNames},
	FilterCase{"accepts_all", true, [](const FilterCall&) { return true; },
		kAllNames},
	FilterCase{"refuses_all", true, [](const FilterCall&) { return false; }, {}},
	FilterCase{"refuses_untyped", true,
		[](const FilterCall& call) { return !call.type.empty(); },
		{"Folder", "program", "picture", "link-to-program", "broken-link",
			"link-to-folder", "volume"}},
	FilterCase{"only_executables_and_folders", true,
		[](const FilterCall& call) {
			// Both links to existing targets fall out here: the filter is told the link's type,
			// not that of the program or folder behind it.
			return call.type == "application/x-vnd.Be-directory"
				|| call.type == "application/x-vnd.Be-volume"
				|| call.type == "application/x-vnd.Be-elfexecutable";
		},
		{"Folder", "program", "volume"}}),
	[](const ::testing::TestParamInfo<FilterCase>& info) {
		// The label becomes part of the test's name, so it must be unique in the suite and made of
		// letters, digits and underscores.
		return std::string(info.param.label);
	});

TEST_F(ListingTest, ListsWhatOpensAFolderFirstThenTheRestByNameIgnoringCase)
{
	fs::path folder = MakeFolder(Home() / "mixed");
	MakeFile(folder / "beta");
	MakeFile(folder / "Alpha");
	MakeFile(folder / "alpha");
	MakeFolder(folder / "zulu");
	MakeFolder(folder / "Echo");
	MakeLink(folder / "delta", "zulu");     // leads to a folder
	MakeLink(folder / "Charlie", "beta");   // leads to a file
	MakeLink(folder / "aardvark", "none");  // broken
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));
	ASSERT_EQ(B_OK, model.Reload(nullptr));
	// The order has two groups. "delta" is a link but leads to a folder, so it stands among the
	// folders; "Charlie" leads to a file and "aardvark" nowhere, so both go with the rest. "Alpha"
	// and "alpha" are equal without case, and the tie falls to the bytes, where 'A' (65) comes
	// before 'a' (97).
	EXPECT_EQ((std::vector<std::string>{"delta", "Echo", "zulu", "aardvark",
		"Alpha", "alpha", "beta", "Charlie"}), Names(model));
}

TEST_F(ListingTest, DescribesWhatEachEntryLeadsTo)
{
	fs::path folder = MakeFolder(Home() / "apps");
	MakeAll(folder);
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));
	ASSERT_EQ(B_OK, model.Reload(nullptr));
	// Here kind is what the entry itself is and leadsTo what is found after following it. An empty
	// opens means that the entry cannot be moved into.
	struct Expected {
		const char* name;
		PanelEntryKind kind;
		PanelEntryKind leadsTo;
		std::string opens;
	};
	// A link to a folder opens the target's path rather than its own. A broken link has nothing
	// behind it, so its leadsTo stays kLink.
	const Expected expected[] = {
		{"Folder", PanelEntryKind::kFolder, PanelEntryKind::kFolder,
			(folder / "Folder").string()},
		{"program", PanelEntryKind::kFile, PanelEntryKind::kFile, ""},
		{"link-to-program", PanelEntryKind::kLink, PanelEntryKind::kFile, ""},
		{"broken-link", PanelEntryKind::kLink, PanelEntryKind::kLink, ""},
		{"link-to-folder", PanelEntryKind::kLink, PanelEntryKind::kFolder,
			(folder / "Folder").string()},
	};
	for (const Expected& e : expected) {
		SCOPED_TRACE(e.name);
		const PanelEntry* entry = model.EntryAt(model.IndexOf(e.name));
		ASSERT_NE(nullptr, entry);
		EXPECT_EQ(e.kind, entry->kind);
		EXPECT_EQ(e.leadsTo, entry->leadsTo);
		EXPECT_EQ(e.opens, entry->folder);
		EXPECT_EQ((folder / e.name).string(), entry->ref.path());
		entry_ref byPath;
		// A ref built from the path is the yardstick for the one the model fills in. For links
		// both must name the link, so the comparison uses the entry's own path and not the one in
		// opens.
		ASSERT_EQ(B_OK, byPath.set_path((folder / e.name).c_str()));
		EXPECT_EQ(byPath, entry->ref);
		EXPECT_EQ(byPath.device, entry->ref.device);
		EXPECT_EQ(byPath.directory, entry->ref.directory);
		EXPECT_STREQ(e.name, entry->ref.name);
	}
}

TEST_F(ListingTest, HiddenEntriesAreNeitherListedNorAskedAboutUntilShown)
{
	fs::path folder = MakeFolder(Home() / "dots");
	MakeFile(folder / ".hidden");
	MakeFolder(folder / ".config");
	MakeFile(folder / "shown");
	RecordingFilter filter;
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));
	ASSERT_EQ(B_OK, model.Reload(&filter));
	EXPECT_EQ(std::vector<std::string>{"shown"}, Names(model));
	EXPECT_EQ(1u, filter.Calls().size());

	// Drops the one call of the first listing, so the 3 counted below belong to the second Reload
	// alone.
	filter.Clear();
	model.SetShowHidden(true);
	ASSERT_EQ(B_OK, model.Reload(&filter));
	// ".config" comes first because it is a folder; the two files follow by name.
	EXPECT_EQ((std::vector<std::string>{".config", ".hidden", "shown"}), Names(model));
	EXPECT_EQ(3u, filter.Calls().size());
}

TEST_F(ListingTest, VolumeListHoldsEveryVolumeRootWithTheVolumeType)
{
	fs::path first = MakeFolder(fEnv.Root() / "disks" / "First");
	fs::path second = MakeFolder(fEnv.Root() / "disks" / "Second");
	fs::path sameA = MakeFolder(fEnv.Root() / "a" / "Data");
	fs::path sameB = MakeFolder(fEnv.Root() / "b" / "Data");
	// Handed over with "Second" before "First" so that a listing sorted by name would fail. The
	// two roots called "Data" can't be told apart by their last component, so their whole paths
	// are expected as names.
	SetVolumes({second, first, sameA, sameB});
	RecordingFilter filter;
	FilePanelModel model;
	model.SetVolumeList();
	EXPECT_EQ("Volumes", model.LocationLabel());
	ASSERT_EQ(B_OK, model.Reload(&filter));
	// Roster order; volumes of the same name are told apart by their roots.
	EXPECT_EQ((std::vector<std::string>{"Second", "First", sameA.string(),
		sameB.string()}), Names(model));
	ASSERT_EQ(4u, filter.Calls().size());
	for (const FilterCall& call : filter.Calls())
		EXPECT_EQ("application/x-vnd.Be-volume", call.type) << call.path;
	for (const PanelEntry& entry : model.Entries()) {
		EXPECT_EQ(PanelEntryKind::kVolume, entry.kind);
		// A volume opens its own root, so the path of the ref and the folder to move into are the
		// same.
		EXPECT_EQ(entry.ref.path(), entry.folder);
	}
}

// Moving between locations.
TEST_F(ListingTest, MovesIntoFoldersLinksAndVolumesAndUpToTheVolumeList)
{
	fs::path folder = MakeFolder(Home() / "apps");
	MakeAll(folder);
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));
	ASSERT_EQ(B_OK, model.Reload(nullptr));

	// A link to a folder opens the folder itself.
	ASSERT_EQ(B_OK, model.Enter(*model.EntryAt(model.IndexOf("link-to-folder"))));
	EXPECT_EQ((folder / "Folder").string(), model.Folder());
	std::string cameFrom;
	// Reports the name of the folder just left, so a caller can select it in the parent. It is
	// "Folder" and not "link-to-folder", because entering the link went to the target.
	ASSERT_EQ(B_OK, model.GoUp(&cameFrom));
	EXPECT_EQ(folder.string(), model.Folder());
	EXPECT_EQ("Folder", cameFrom);
	// The listing is read again after the move, before entries of this folder are looked up by
	// name.
	ASSERT_EQ(B_OK, model.Reload(nullptr));

	// Entries that lead to no folder are refused, and a refused move must leave the model where it
	// was.
	EXPECT_EQ(B_BAD_VALUE, model.Enter(*model.EntryAt(model.IndexOf("program"))));
	EXPECT_EQ(B_BAD_VALUE, model.Enter(*model.EntryAt(model.IndexOf("broken-link"))));
	EXPECT_EQ(folder.string(), model.Folder());

	// Up and up: the root's parent is the volume list, which has none.
	int steps = 0;
	// The bound turns a model that can go up for ever into a failed check below instead of a test
	// that hangs. At most 64 moves are made, far more than the depth of the test's folder.
	while (model.CanGoUp() && steps++ < 64)
		ASSERT_EQ(B_OK, model.GoUp());
	EXPECT_TRUE(model.AtVolumeList());
	// The volume list is no folder, so there is no path to give.
	EXPECT_EQ("", model.Folder());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, model.GoUp());
	EXPECT_TRUE(model.AtVolumeList());

	// Into a volume from the list.
	ASSERT_EQ(B_OK, model.Reload(nullptr));
	// MakeAll registered a single volume. The check also guards the next line, which dereferences
	// entry 0.
	ASSERT_EQ(1, model.CountEntries());
	ASSERT_EQ(B_OK, model.Enter(*model.EntryAt(0)));
	EXPECT_EQ((folder / "volume").string(), model.Folder());
}

TEST_F(ListingTest, RefusesToMoveWhereNoFolderCanBeRead)
{
	fs::path folder = MakeFolder(Home() / "start");
	MakeFile(folder / "file");
	MakeLink(folder / "broken", folder / "none");
	fs::path locked = MakeFolder(folder / "locked");
	// Without any rights the folder exists but can't be read, which has to be told apart from a
	// missing one.
	fs::permissions(locked, fs::perms::none);
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));

	struct Refusal {
		fs::path path;
		status_t expected;
	};
	std::vector<Refusal> refusals = {
		{folder / "file", B_NOT_A_DIRECTORY},
		{folder / "missing", B_ENTRY_NOT_FOUND},
		{folder / "broken", B_ENTRY_NOT_FOUND},
	};
	if (geteuid() != 0)  // root reads every folder
		refusals.push_back({locked, B_PERMISSION_DENIED});
	// A refused SetFolder must not move the model, so each round starts from the same folder
	// without a reset.
	for (const Refusal& r : refusals) {
		SCOPED_TRACE(r.path);
		EXPECT_EQ(r.expected, model.SetFolder(r.path.c_str()));
		EXPECT_EQ(folder.string(), model.Folder());
	}
	EXPECT_EQ(B_BAD_VALUE, model.SetFolder(nullptr));
	EXPECT_EQ(B_BAD_VALUE, model.SetFolder(""));
	// Gives the rights back, because a folder without them can't be opened by whatever clears the
	// tree afterwards.
	fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(ListingTest, ReloadOfAFolderThatHasGoneShowsTheNearestOneLeft)
{
	fs::path deep = MakeFolder(Home() / "a" / "b" / "c");
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(deep.c_str()));
	fs::remove_all(Home() / "a" / "b");
	// Puts a file where the folder "b" was. The search upward from a/b/c must therefore pass over
	// a/b, which exists but is no folder, and stop at "a", where "b" is now listed as an entry.
	MakeFile(Home() / "a" / "b", "now a file");
	EXPECT_EQ(B_OK, model.Reload(nullptr));
	EXPECT_EQ((Home() / "a").string(), model.Folder());
	EXPECT_EQ(std::vector<std::string>{"b"}, Names(model));
}

TEST_F(ListingTest, StartsInTheHomeFolder)
{
	EXPECT_EQ(Home().string(), FilePanelModel::DefaultFolder());
	// A home that is set but does not exist is handled like one that is not set: both give the
	// root folder.
	setenv("HOME", (fEnv.Root() / "no-such-home").c_str(), 1);
	EXPECT_EQ("/", FilePanelModel::DefaultFolder());
	unsetenv("HOME");
	EXPECT_EQ("/", FilePanelModel::DefaultFolder());
	// TempEnv puts HOME back.
}

// What node flavours let the user pick.
struct PickCase {
	// For anything but a link, kind and leadsTo are the same; for a link, leadsTo holds what was
	// found behind it, or kLink if nothing was.
	PanelEntryKind kind;
	PanelEntryKind leadsTo;
	// A mask of node flavours. The value 0 gives the same answers as B_FILE_NODE in the two cases
	// that use it.
	uint32 flavors;
	bool pickable;
};

TEST(PickTest, NodeFlavoursDecideWhatMayBeTheResult)
{
	using K = PanelEntryKind;
	// For the file and directory flavours a link counts as what it leads to: a link to a folder is
	// pickable with B_DIRECTORY_NODE and not with B_FILE_NODE. B_SYMLINK_NODE looks at the link
	// itself, so its target makes no difference. A broken link is refused for files but accepted
	// for symlinks and for any node, and a volume counts as a directory.
	const PickCase cases[] = {
		{K::kFile, K::kFile, 0, true},
		{K::kFolder, K::kFolder, 0, false},
		{K::kFile, K::kFile, B_FILE_NODE, true},
		{K::kFolder, K::kFolder, B_FILE_NODE, false},
		{K::kVolume, K::kVolume, B_FILE_NODE, false},
		{K::kLink, K::kFile, B_FILE_NODE, true},
		{K::kLink, K::kFolder, B_FILE_NODE, false},
		{K::kLink, K::kLink, B_FILE_NODE, false},
		{K::kFile, K::kFile, B_DIRECTORY_NODE, false},
		{K::kFolder, K::kFolder, B_DIRECTORY_NODE, true},
		{K::kVolume, K::kVolume, B_DIRECTORY_NODE, true},
		{K::kLink, K::kFolder, B_DIRECTORY_NODE, true},
		{K::kLink, K::kFile, B_DIRECTORY_NODE, false},
		{K::kLink, K::kLink, B_SYMLINK_NODE, true},
		{K::kLink, K::kFile, B_SYMLINK_NODE, true},
		{K::kFile, K::kFile, B_SYMLINK_NODE, false},
		{K::kFolder, K::kFolder, B_ANY_NODE, true},
		{K::kLink, K::kLink, B_ANY_NODE, true},
	};
	for (const PickCase& c : cases) {
		// Nothing but these two fields is filled in, so the answer has to depend on them and the
		// flavours alone.
		PanelEntry entry;
		entry.kind = c.kind;
		entry.leadsTo = c.leadsTo;
		EXPECT_EQ(c.pickable, FilePanelModel::IsPickable(entry, c.flavors))
			<< "kind " << int(c.kind) << " leading to " << int(c.leadsTo)
			<< " flavours " << c.flavors;
	}
}

}  // namespace

// Names in the order people expect: numbers by value, case ignored, and
// only equal names equal.
struct OrderCase {
	const char* first;
	const char* second;
};

class NameOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NameOrderTest, FirstComesBeforeSecond)
{
	const OrderCase& c = GetParam();
	// Checks both directions, since a comparison that is right one way round can still be wrong
	// the other way, and a sort needs the two to agree.
	EXPECT_LT(FilePanelModel::CompareNames(c.first, c.second), 0);
	EXPECT_GT(FilePanelModel::CompareNames(c.second, c.first), 0);
	EXPECT_EQ(0, FilePanelModel::CompareNames(c.first, c.first));
}

INSTANTIATE_TEST_SUITE_P(Names, NameOrderTest, ::testing::Values(
	OrderCase{"file2", "file10"},
	OrderCase{"file9.txt", "file10.txt"},
	OrderCase{"2", "10"},
	OrderCase{"a7", "a07"},           // same value: fewer zeros first
	OrderCase{"a07", "a8"},
	OrderCase{"v1.9", "v1.10"},
	OrderCase{"x99999999999999999999", "x100000000000000000000"},
	OrderCase{"Alpha", "alpha"},      // same but for case: by byte
	OrderCase{"alpha", "Beta"},
	OrderCase{"file", "file1"},
	OrderCase{"file1", "file1a"},
	OrderCase{"file 2", "file2"},
	OrderCase{"10", "a"}),
	[](const ::testing::TestParamInfo<OrderCase>& info) {
		// Makes a readable test name: the pair at index 1 becomes "file9_txt_before_file10_txt_1".
		// The index keeps names distinct when replacing characters makes two of them alike.
		std::string name = std::string(info.param.first) + "_before_"
			+ info.param.second;
		for (char& c : name) {
			// The cast is needed because isalnum is undefined for negative values, which a plain
			// char can hold.
			if (!isalnum(static_cast<unsigned char>(c)))
				c = '_';
		}
		return name + "_" + std::to_string(info.index);
	});

TEST_F(ListingTest, SortsNumbersInNamesByTheirValue)
{
	fs::path folder = MakeFolder(Home() / "numbered");
	for (const char* name : {"file10", "file2", "File1", "file100", "file02b"})
		MakeFile(folder / name);
	MakeFolder(folder / "disk12");
	MakeFolder(folder / "disk3");
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));
	ASSERT_EQ(B_OK, model.Reload(nullptr));
	// Folders come first, then files, each group by number: 3 before 12, and 2 before 10 before
	// 100. "file2" and "file02b" have the same number, and the shorter "file2" wins.
	EXPECT_EQ((std::vector<std::string>{"disk3", "disk12", "File1", "file2",
		"file02b", "file10", "file100"}), Names(model));
}

TEST_F(ListingTest, TypesEntriesOnlyForAFilter)
{
	fs::path folder = MakeFolder(Home() / "apps");
	MakeAll(folder);
	FilePanelModel model;
	ASSERT_EQ(B_OK, model.SetFolder(folder.c_str()));
	ASSERT_EQ(B_OK, model.Reload(nullptr));
	// Even "picture", which has a type attribute, stays untyped here. Code that reads the type
	// must have reloaded with a filter first.
	for (const PanelEntry& entry : model.Entries())
		EXPECT_EQ("", entry.type) << entry.name;
	RecordingFilter filter;
	ASSERT_EQ(B_OK, model.Reload(&filter));
	EXPECT_EQ("image/png", model.EntryAt(model.IndexOf("picture"))->type);
}

// Volumes by a readable name, and only those where files are kept.
TEST(VolumeNameTest, LabelElseLastComponentOfTheRoot)
{
	// A label that isn't empty wins over the path. The root "/" has no last component, so without
	// a label it keeps "/" as its name.
	struct Case {
		const char* root;
		const char* label;
		const char* name;
	} const cases[] = {
		{"/", "", "/"},
		{"/", "System", "System"},
		{"/media/me/USB STICK", "", "USB STICK"},
		{"/media/me/sdb1", "Photos 2024", "Photos 2024"},
		{"/home", "", "home"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.name, FilePanelModel::VolumeName(c.root, c.label))
			<< c.root << " / " << c.label;
	}
}

TEST(VolumeNameTest, DecodesUdevEscapesInLabels)
{
	// The doubled backslash puts the four characters \x20 into the string, the hexadecimal code of
	// a space.
	EXPECT_EQ("My Disk", FilePanelModel::DecodeLabel("My\\x20Disk"));
	EXPECT_EQ("a/b", FilePanelModel::DecodeLabel("a\\x2fb"));
	EXPECT_EQ("plain", FilePanelModel::DecodeLabel("plain"));
	// An escape with one digit missing, and below one whose digits aren't hexadecimal, must come
	// through unchanged rather than be dropped or half decoded.
	EXPECT_EQ("cut\\x2", FilePanelModel::DecodeLabel("cut\\x2"));
	EXPECT_EQ("bad\\xzz", FilePanelModel::DecodeLabel("bad\\xzz"));
}

TEST(VolumeNameTest, LabelsComeOnlyFromBlockDevices)
{
	TempEnv env;
	fs::path folder = env.Root() / "by-label";
	fs::create_directories(folder);
	// The link leads to a device, but /dev/null is a character device and not a block device, so
	// its name must not be taken as a label.
	fs::create_symlink("/dev/null", folder / "NotADisk");
	std::ofstream(folder / "File") << "x";
	EXPECT_TRUE(FilePanelModel::ReadVolumeLabels(folder.c_str()).empty());
	// A folder that doesn't exist gives an empty result, the same as one without disks in it.
	EXPECT_TRUE(FilePanelModel::ReadVolumeLabels(
		(folder / "missing").c_str()).empty());
}

TEST(VolumeNameTest, LeavesOutSystemTreesAndPseudoFileSystems)
{
	// Paths are matched by whole components: "/run" is left out but "/runner" is listed. Removable
	// disks below "/run/media" are listed although "/run" itself is not. The file system alone
	// doesn't settle it either: tmpfs is listed at "/tmp" and left out at "/dev/shm", while
	// cgroup2 is left out even under "/mnt".
	struct Case {
		const char* root;
		const char* fileSystem;
		bool listed;
	} const cases[] = {
		{"/", "ext4", true},
		{"/home", "btrfs", true},
		{"/tmp", "tmpfs", true},
		{"/media/me/STICK", "vfat", true},
		{"/run/media/me/STICK", "exfat", true},
		{"/dev/shm", "tmpfs", false},
		{"/dev", "devtmpfs", false},
		{"/run", "tmpfs", false},
		{"/run/user/1000", "tmpfs", false},
		{"/runner", "ext4", true},
		{"/sys/fs/cgroup", "tmpfs", false},
		{"/proc/sys/fs/binfmt_misc", "binfmt_misc", false},
		{"/snap/core/123", "squashfs", false},
		{"/home/me/.cache/doc", "fuse.portal", false},
		{"/mnt/data", "cgroup2", false},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.listed, FilePanelModel::IsListedVolume(c.root, c.fileSystem))
			<< c.root << " (" << c.fileSystem << ")";
	}
}
