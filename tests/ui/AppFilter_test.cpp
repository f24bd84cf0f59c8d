// PBKAppFilter on a fixture tree, asked the way the Open panel asks it: the
// panel's own listing (FilePanelModel) of the tree's folder, which hands
// the filter each entry with its file type as the storage kit names it.
#include "PickerWorld.h"

#include "ui/PBKAppFilter.h"

#include <Entry.h>
#include <EntryRef.h>
#include <FilePanelModel.h>
#include <Node.h>
#include <NodeInfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

class AppFilterTest : public ::testing::Test {
protected:
	AppFilterTest() : fWorld(fEnv, "vol") {}

	// The names the panel's listing of the tree's folder shows.
	std::set<std::string> Listed()
	{
		bekit::FilePanelModel model;
		EXPECT_EQ(B_OK, model.SetFolder(fWorld.Volume().c_str()));
		EXPECT_EQ(B_OK, model.Reload(&fFilter));
		std::set<std::string> names;
		for (const bekit::PanelEntry& entry : model.Entries())
			names.insert(entry.name);
		return names;
	}

	// What the panel passes as the file type: the entry's own (a link
	// not followed), "" when it has none.
	std::string TypeOf(const char* name)
	{
		BNode node((fWorld.Volume() / name).c_str());
		BNodeInfo info(&node);
		char type[B_MIME_TYPE_LENGTH] = {};
		if (info.InitCheck() != B_OK || info.GetType(type) != B_OK)
			return "";
		return type;
	}

	TempEnv fEnv;
	PickerWorld fWorld;
	PBKAppFilter fFilter;
};

class AppFilterEntryTest : public AppFilterTest,
	public ::testing::WithParamInterface<PickerEntry> {};

TEST_P(AppFilterEntryTest, ListsOnlyFoldersVolumesExecutablesAndLinksToThem)
{
	const PickerEntry& c = GetParam();
	EXPECT_EQ(c.listed, Listed().count(c.name) == 1) << "type '"
		<< TypeOf(c.name) << "'";

	// Asked directly with the same reference and type, it says the same.
	entry_ref ref;
	ASSERT_EQ(B_OK, ref.set_path((fWorld.Volume() / c.name).c_str()));
	BNode node(&ref);
	struct stat st = {};
	EXPECT_EQ(c.listed, fFilter.Filter(&ref, &node, &st,
		TypeOf(c.name).c_str()));
}

INSTANTIATE_TEST_SUITE_P(Tree, AppFilterEntryTest,
	::testing::ValuesIn(kPickerEntries),
	[](const ::testing::TestParamInfo<PickerEntry>& info) {
		std::string name;
		for (const char* p = info.param.name; *p != '\0'; p++)
			name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
		return name;
	});

TEST_F(AppFilterTest, TheTypesAreThoseOfTheStorageKit)
{
	EXPECT_EQ("application/x-vnd.Be-directory", TypeOf("Folder"));
	EXPECT_EQ("application/x-vnd.Be-volume", TypeOf("Mount"));
	EXPECT_EQ("application/x-vnd.Be-elfexecutable", TypeOf("editor"));
	EXPECT_EQ("application/x-vnd.Be-symlink", TypeOf("link-editor"));
	EXPECT_EQ("", TypeOf("notes.txt"));
	EXPECT_EQ("image/png", TypeOf("picture.png"));
}

TEST_F(AppFilterTest, TheTypeGivenDecidesForAnythingButALink)
{
	// An entry is judged by the type the panel passes, its node unread:
	// a text file passed as an executable is listed, an executable passed
	// with another type is not.
	entry_ref notes;
	ASSERT_EQ(B_OK, notes.set_path((fWorld.Volume() / "notes.txt").c_str()));
	EXPECT_TRUE(fFilter.Filter(&notes, nullptr, nullptr,
		"application/x-vnd.Be-elfexecutable"));
	entry_ref editor;
	ASSERT_EQ(B_OK, editor.set_path((fWorld.Volume() / "editor").c_str()));
	EXPECT_FALSE(fFilter.Filter(&editor, nullptr, nullptr, "text/plain"));
	EXPECT_FALSE(fFilter.Filter(&editor, nullptr, nullptr, ""));
	EXPECT_FALSE(fFilter.Filter(&editor, nullptr, nullptr, nullptr));
}

TEST_F(AppFilterTest, VolumesInTheVolumeListAreListed)
{
	bekit::FilePanelModel model;
	model.SetVolumeList();
	ASSERT_EQ(B_OK, model.Reload(&fFilter));
	std::vector<std::string> roots;
	for (const bekit::PanelEntry& entry : model.Entries())
		roots.push_back(entry.ref.path());
	EXPECT_EQ((std::vector<std::string>{fWorld.Volume().string(),
		(fWorld.Volume() / "Mount").string()}), roots);
}

}  // namespace
