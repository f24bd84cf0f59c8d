// The included presets, with the preset applications installed as
// fixtures (executables carrying their signatures on the one volume of the
// volumes file) and found by the real application lookup.
#include "EntryList.h"
#include "InstalledApps.h"
#include "ProgramWindow.h"
#include "TempEnv.h"

#include "delivery/AppLookup.h"
#include "model/DataTypes.h"
#include "presets/IncludedPresets.h"

#include <Button.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks which entries appendIncludedPresets puts into a list, first by direct calls with a preset
// number and a lookup function, then through the commands of a program window. InstalledApps puts
// fixture executables on the volume, findAppEntry looks them up, and Describe reduces the
// resulting entries to Made values that can be compared and printed. Fixtures must be installed
// before the presets are added, since an application that is not found contributes no entry.
const char kBeAIM[] = "application/x-vnd.FifthAce-BeAIM";
const char kGimICQ[] = "application/x-vnd.Gimmick-GimICQ2";
const char kICBM[] = "application/x-vnd.ICBM";

struct App {
	// Relative, so that it can be joined to the volume folder for the path expected in appPath.
	const char* path;  // on the volume
	const char* signature;
};

const App kBeAIMApp = {"BeAIM/BeAIM", kBeAIM};
// The display text is expected to start with the file's own name: "Net/GimICQ 2" gives "GimICQ 2:
// Remove Icon", without the folder "Net".
const App kGimICQApp = {"Net/GimICQ 2", kGimICQ};
const App kICBMApp = {"ICBM/ICBM", kICBM};

// An entry as the presets make it: displayText, signature, "enabled" value.
struct Made {
	std::string text, signature, value;
	// EXPECT_EQ on whole vectors of Made relies on this member by member comparison.
	bool operator==(const Made&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a failed comparison as
// texts.
void PrintTo(const Made& made, std::ostream* out)
{
	*out << "{" << made.text << ", " << made.signature << ", " << made.value
		<< "}";
}

const Made kBeAIMRemove = {"BeAIM: Remove Icon", kBeAIM, "false"};
const Made kBeAIMLoad = {"BeAIM: Load Icon", kBeAIM, "true"};
const Made kGimICQRemove = {"GimICQ 2: Remove Icon", kGimICQ, "false"};
const Made kGimICQLoad = {"GimICQ 2: Load Icon", kGimICQ, "true"};
// ICBM has a single entry, so all three presets together give 2 + 2 + 1 = 5 entries.
const Made kICBMReload = {"ICBM: Reload Icon", kICBM, "true"};

// Reads the rows from index "from" to the end. An entry without exactly one data item gets the
// value "(items?)", which matches no expected entry, so the test fails with a readable text
// instead of reading an item that is not there.
std::vector<Made>
Describe(EntryList& list, int32 from = 0)
{
	std::vector<Made> made;
	for (int32 i = from; i < list.Count(); i++) {
		MsgListItem* entry = list.At(i);
		const DataListItem* item = entry->dataItems->CountItems() == 1
			? static_cast<const DataListItem*>(entry->dataItems->ItemAt(0))
			: nullptr;
		made.push_back({entry->displayText.String(), entry->appSig.String(),
			item != nullptr ? item->dataValue.String() : "(items?)"});
	}
	return made;
}

struct PresetCase {
	const char* label;
	std::vector<App> installed;
	// 0 adds all three presets, 1 to 3 add BeAIM, GimICQ or ICBM alone, and the numbers tried
	// outside that range add nothing.
	int which;
	std::vector<Made> expected;
};

void PrintTo(const PresetCase& c, std::ostream* out) { *out << c.label; }

// The case all_three_all installs in the reverse of the expected order, so the order of the
// entries has to come from the presets and not from the installation.
const PresetCase kCases[] = {
	{"only_ICBM_all", {kICBMApp}, 0, {kICBMReload}},
	{"none_all", {}, 0, {}},
	{"all_three_all", {kICBMApp, kGimICQApp, kBeAIMApp}, 0,
		{kBeAIMRemove, kBeAIMLoad, kGimICQRemove, kGimICQLoad, kICBMReload}},
	{"all_three_BeAIM", {kBeAIMApp, kGimICQApp, kICBMApp}, 1,
		{kBeAIMRemove, kBeAIMLoad}},
	{"all_three_GimICQ", {kBeAIMApp, kGimICQApp, kICBMApp}, 2,
		{kGimICQRemove, kGimICQLoad}},
	{"all_three_ICBM", {kBeAIMApp, kGimICQApp, kICBMApp}, 3, {kICBMReload}},
	{"GimICQ_missing_all", {kBeAIMApp, kICBMApp}, 0,
		{kBeAIMRemove, kBeAIMLoad, kICBMReload}},
	{"GimICQ_missing_GimICQ", {kBeAIMApp, kICBMApp}, 2, {}},
	{"number_4_adds_nothing", {kBeAIMApp, kGimICQApp, kICBMApp}, 4, {}},
	{"number_minus_1_adds_nothing", {kBeAIMApp, kGimICQApp, kICBMApp}, -1,
		{}},
};

class PresetTest : public ::testing::Test {
protected:
	// Must stay above fApps: members are constructed in declaration order, and fApps is built from
	// this one.
	TempEnv fEnv;
	InstalledApps fApps{fEnv};
};

class PresetCaseTest : public PresetTest,
	public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetCaseTest, AppendsTheEntriesOfEachInstalledApplication)
{
	const PresetCase& c = GetParam();
	for (const App& app : c.installed)
		fApps.Install(app.path, app.signature);
	EntryList list;
	appendIncludedPresets(c.which, list.List(), findAppEntry);
	EXPECT_EQ(c.expected, Describe(list));
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetCaseTest, ::testing::ValuesIn(kCases),
	[](const ::testing::TestParamInfo<PresetCase>& info) {
		// GoogleTest accepts only letters, digits and underscores in these names and needs them to
		// be unique, hence a label such as number_minus_1_adds_nothing.
		return std::string(info.param.label);
	});

TEST_F(PresetTest, EveryPresetEntryHasTheSameShape)
{
	for (const App& app : {kBeAIMApp, kGimICQApp, kICBMApp})
		fApps.Install(app.path, app.signature);
	EntryList list;
	appendIncludedPresets(0, list.List(), findAppEntry);
	ASSERT_EQ(5, list.Count());

	for (int32 i = 0; i < list.Count(); i++) {
		SCOPED_TRACE(i);
		const MsgListItem* entry = list.At(i);
		EXPECT_TRUE(entry->enabled);
		EXPECT_TRUE(entry->removable);
		EXPECT_FALSE(entry->editable);
		EXPECT_STREQ("SQRL", entry->msgCmd.String());
		ASSERT_EQ(1, entry->dataItems->CountItems());
		const DataListItem* item
			= static_cast<const DataListItem*>(entry->dataItems->ItemAt(0));
		EXPECT_EQ(DATA_TYPE_BOOL, item->dataType);
		EXPECT_STREQ("enabled", item->dataName.String());
		EXPECT_FALSE(item->removable);
		EXPECT_FALSE(item->editable);
	}
	// BeAIM takes rows 0 and 1, so row 2 is the first GimICQ entry.
	EXPECT_EQ((fApps.Volume() / kGimICQApp.path).string(),
		list.At(2)->appPath.String());
	EXPECT_STREQ("Remove Icon", list.At(2)->msgName.String());
}

TEST_F(PresetTest, AddingAPresetTwiceGivesTwoCopies)
{
	fApps.Install(kBeAIMApp.path, kBeAIM);
	EntryList list;
	appendIncludedPresets(1, list.List(), findAppEntry);
	appendIncludedPresets(1, list.List(), findAppEntry);
	EXPECT_EQ((std::vector<Made>{kBeAIMRemove, kBeAIMLoad, kBeAIMRemove,
		kBeAIMLoad}), Describe(list));
	// Equal texts are not enough: the copies must be separate objects, down to their data items,
	// or changing one would change the other.
	EXPECT_NE(list.At(0), list.At(2));
	EXPECT_NE(list.At(0)->dataItems->ItemAt(0), list.At(2)->dataItems->ItemAt(0));
}

TEST_F(PresetTest, PresetsAreAppendedAfterTheEntriesAlreadyThere)
{
	fApps.Install(kICBMApp.path, kICBM);
	EntryList list;
	MsgListItem* first = list.Add(MakeEntry("application/x-vnd.First", "AAAA",
		true));
	MsgListItem* second = list.Add(MakeEntry("application/x-vnd.Second",
		"BBBB", false));
	appendIncludedPresets(0, list.List(), findAppEntry);
	ASSERT_EQ(3, list.Count());
	// Comparing pointers shows that the earlier entries are the same objects in the same rows, not
	// rebuilt ones.
	EXPECT_EQ(first, list.At(0));
	EXPECT_EQ(second, list.At(1));
	EXPECT_EQ(std::vector<Made>{kICBMReload}, Describe(list, 2));
}

// Each application is asked for once per preset added, by its signature.
TEST_F(PresetTest, TheLookupIsAskedForEachPresetApplicationInOrder)
{
	std::vector<std::string> asked;
	EntryList list;
	appendIncludedPresets(0, list.List(),
		[&](const char* signature, BEntry*) -> status_t {
			asked.push_back(signature);
			// A failed lookup must not end the run: the other signatures are still asked for, and
			// the list stays empty.
			return B_ENTRY_NOT_FOUND;
		});
	EXPECT_EQ((std::vector<std::string>{kBeAIM, kGimICQ, kICBM}), asked);
	EXPECT_EQ(0, list.Count());
}


// #pragma mark - the "Add Included" commands of the window


struct MenuCase {
	const char* label;
	uint32 command;
	std::vector<Made> expected;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.label; }

class PresetMenuTest : public ProgramWindowTest,
	public ::testing::WithParamInterface<MenuCase> {};

TEST_P(PresetMenuTest, AppendsWithoutMovingTheSelectionOrShowingAnything)
{
	const MenuCase& c = GetParam();
	// The fixtures come after the window is built, so that only the
	// command adds presets.
	InstalledApps apps(Env(), c.label);
	// GimICQ is left out, so its own command must add nothing, and the command for all must carry
	// on past the gap to ICBM.
	apps.Install(kBeAIMApp.path, kBeAIM);
	apps.Install(kICBMApp.path, kICBM);
	AddEntry(MakeEntry("application/x-vnd.Existing", "EXST", true));
	const int32 before = CountEntries();
	// The existing entry was added last, so its row is before - 1 and the presets start at row
	// before.
	SelectMsg(before - 1);
	MsgListItem* loaded = fWindow->currentMsg;

	Command(c.command);

	std::vector<Made> made;
	Locked([&] {
		for (int32 i = before; i < fWindow->msgList->CountItems(); i++) {
			MsgListItem* entry = Entry(i);
			made.push_back({entry->displayText.String(), entry->appSig.String(),
				static_cast<DataListItem*>(entry->dataItems->ItemAt(0))
					->dataValue.String()});
		}
		EXPECT_EQ(before - 1, fWindow->msgList->CurrentSelection(0));
		EXPECT_EQ(loaded, fWindow->currentMsg);
		// The loaded entry was the last row: with rows below it now, it
		// can move down.
		EXPECT_EQ(!c.expected.empty(), fWindow->downButton->IsEnabled());
		// The rows above the selection are not touched by the command, so this depends only on the
		// count taken before it.
		EXPECT_EQ(before > 1, fWindow->upButton->IsEnabled());
	});
	EXPECT_EQ(c.expected, made);
	EXPECT_TRUE(AlertTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, PresetMenuTest, ::testing::Values(
	MenuCase{"aial", PBK_ADD_ALL_INCLUDED,
		{kBeAIMRemove, kBeAIMLoad, kICBMReload}},
	MenuCase{"aiba", PBK_ADD_BEAIM, {kBeAIMRemove, kBeAIMLoad}},
	MenuCase{"aigi", PBK_ADD_GIMICQ, {}},
	MenuCase{"aiic", PBK_ADD_ICBM, {kICBMReload}}),
	[](const ::testing::TestParamInfo<MenuCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(ProgramWindowTest, PickingBeAIMTwiceGivesFourEntriesInOrder)
{
	InstalledApps apps(Env(), "twice");
	apps.Install(kBeAIMApp.path, kBeAIM);
	const int32 before = CountEntries();
	Command(PBK_ADD_BEAIM);
	// The second pick must land after the two rows of the first, neither replacing them nor mixing
	// with them.
	Command(PBK_ADD_BEAIM);
	std::vector<std::string> names;
	Locked([&] {
		for (int32 i = before; i < fWindow->msgList->CountItems(); i++)
			names.push_back(Entry(i)->msgName.String());
	});
	EXPECT_EQ((std::vector<std::string>{"Remove Icon", "Load Icon",
		"Remove Icon", "Load Icon"}), names);
}

}  // namespace
