// The settings archive: what storing a list puts into the message (names,
// types, order, counts, the running data-item index), what restoring makes
// of it (applications looked up, missing ones reported and passed over with
// their data items), and what restoring makes of archives that were not
// written by the store.
#include "SettingsFixture.h"
#include "TempEnv.h"

#include "settings/SettingsArchive.h"

#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace settings_test;

namespace {

// Checks the settings archive in both directions by turning EntrySpec values into list entries,
// storing them in a BMessage, restoring them and comparing the descriptions. The message keeps
// parallel fields: one value per entry in the entry fields, and one value per data item in the
// item fields, where a running index over all entries tells whose item it is. The helpers store
// and restore wrap the calls under test and destroy the entries they create. Further tests keep
// entries of applications that were not found, and feed in messages built by hand whose fields
// disagree.
const char kA[] = "application/x-vnd.Test-Alpha";
const char kB[] = "application/x-vnd.Test-Bravo";
const char kC[] = "application/x-vnd.Test-Charlie";

// The three items differ in type, name, value and flags, so a value stored under the wrong field
// or index shows up in a comparison.
const ItemSpec kOn{0, "enabled", "true", false, false};
const ItemSpec kCount{3, "count", "42", true, true};
const ItemSpec kText{7, "text", "hello world", true, false};

// The three entries with 2, 0 and 1 data items.
const std::vector<EntrySpec> kThree = {
	{kA, "SQRL", "Load Icon", true, true, false, {kOn, kCount}},
	{kB, "quit", "Quit", false, true, true, {}},
	{kC, "abcdefg", "Long", true, false, true, {kText}},
};

// All values added to a message under one name form a single field, and count says how many there
// are.
struct Field {
	std::string name;
	type_code type;
	int32 count;

	bool operator==(const Field&) const = default;
};

void
PrintTo(const Field& field, std::ostream* out)
{
	*out << field.name << "/" << std::hex << field.type << std::dec << "x"
		<< field.count;
}

// Asks for index 0, 1, 2 and so on until GetInfo fails. B_ANY_TYPE makes the index run over the
// fields of every type, so the result also shows their order, which the store tests compare.
std::vector<Field>
fieldsOf(const BMessage& archive)
{
	std::vector<Field> fields;
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; archive.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		fields.push_back({name, type, count});
	}
	return fields;
}

// Installed applications: a file per signature under the test's root.
class Installed {
public:
	// The files have to exist before a lookup is used, so they are written here. With no
	// signatures even the apps folder is not made.
	explicit Installed(std::set<std::string> signatures)
		: fSignatures(std::move(signatures))
	{
		for (const std::string& signature : fSignatures) {
			std::filesystem::create_directories(fEnv.Root() / "apps");
			std::ofstream(PathOf(signature)) << "app";
		}
	}

	std::filesystem::path PathOf(const std::string& signature) const
	{
		// Takes what follows the last hyphen: "application/x-vnd.Test-Alpha" becomes the file
		// "Alpha". Signatures with the same ending would share a file. The display text is later
		// expected to begin with this file name.
		return fEnv.Root() / "apps" / signature.substr(signature.rfind('-') + 1);
	}

	AppLookup Lookup() const
	{
		// The lambda keeps a pointer to this object, so the object must outlive the lookup it
		// hands out.
		return [this](const char* signature, BEntry* found) -> status_t {
			if (fSignatures.count(signature) == 0)
				return B_ENTRY_NOT_FOUND;
			return found->SetTo(PathOf(signature).c_str());
		};
	}

private:
	TempEnv fEnv;
	std::set<std::string> fSignatures;
};

struct Restored {
	std::vector<EntrySpec> entries;
	std::vector<std::string> missing;
	std::vector<std::string> paths;
	std::vector<std::string> displayTexts;
};

// Restores into a fresh list with only the given signatures installed, and returns plain copies of
// the result. The entries can therefore be destroyed here, and callers own nothing that needs
// freeing.
Restored
restore(const BMessage& archive, const std::set<std::string>& installed)
{
	Installed apps(installed);
	Restored result;
	BList list;
	RestoreResult counts = restoreMsgList(archive, apps.Lookup(),
		[&](const char* signature) { result.missing.push_back(signature); },
		list);
	result.entries = describe(list);
	for (int32 i = 0; i < list.CountItems(); i++) {
		MsgListItem* entry = static_cast<MsgListItem*>(list.ItemAt(i));
		// Copied into a std::string because the entry is destroyed before the result is returned.
		result.paths.push_back(entry->appPath.String());
		result.displayTexts.push_back(entry->displayText.String());
	}
	// This comparison relies on the list having been empty before the restore.
	EXPECT_EQ(counts.restored, list.CountItems());
	EXPECT_EQ(counts.missing, static_cast<int32>(result.missing.size()));
	destroyEntries(list);
	return result;
}

// The list of entries is only needed while storing. The message holds its own copies of the
// values, so the entries are destroyed before it is returned.
BMessage
store(const std::vector<EntrySpec>& specs)
{
	BList list = makeEntries(specs);
	BMessage archive;
	storeMsgList(archive, list);
	destroyEntries(list);
	return archive;
}

// #pragma mark - storing

struct StoreCase {
	const char* label;
	std::vector<EntrySpec> entries;
};

void
PrintTo(const StoreCase& c, std::ostream* out)
{
	*out << c.label;
}

class StoreTest : public testing::TestWithParam<StoreCase> {};

// Builds the expected field list from the number of entries and the total number of items, then
// reads each value back. For kThree that is 3 entries and 2 + 0 + 1 = 3 items, so entry fields and
// item fields alike hold 3 values.
TEST_P(StoreTest, FieldsInTableOrderWithCountsPerEntryAndPerItem)
{
	const StoreCase& c = GetParam();
	BMessage archive = store(c.entries);
	int32 n = static_cast<int32>(c.entries.size());
	int32 items = 0;
	for (const EntrySpec& entry : c.entries)
		items += static_cast<int32>(entry.items.size());

	// The count is expected even for an empty list. The other fields appear only when they have a
	// value, because a message has no field without data.
	std::vector<Field> expected = {{"PBK:appListNumber", B_INT32_TYPE, 1}};
	if (n > 0) {
		for (const char* name : {"PBK:appEnabled", "PBK:appRemovable",
				"PBK:appEditable"})
			expected.push_back({name, B_BOOL_TYPE, n});
		for (const char* name : {"PBK:appSig", "PBK:msgCmd", "PBK:msgNam"})
			expected.push_back({name, B_STRING_TYPE, n});
		expected.push_back({"PBK:msgNumber", B_INT32_TYPE, n});
	}
	if (items > 0) {
		expected.push_back({"PBK:msgRemovable", B_BOOL_TYPE, items});
		expected.push_back({"PBK:msgEditable", B_BOOL_TYPE, items});
		expected.push_back({"PBK:msgType", B_INT32_TYPE, items});
		expected.push_back({"PBK:msgName", B_STRING_TYPE, items});
		expected.push_back({"PBK:msgVal", B_STRING_TYPE, items});
	}
	EXPECT_EQ(fieldsOf(archive), expected);
	EXPECT_EQ(archive.what, 0u);
	// The default of -1 tells a missing count from a stored count of 0.
	EXPECT_EQ(archive.GetInt32("PBK:appListNumber", -1), n);
	EXPECT_TRUE(isStoredList(archive));

	// Every value where the running index puts it.
	int32 k = 0;
	for (int32 i = 0; i < n; i++) {
		const EntrySpec& entry = c.entries[i];
		bool flag;
		// ASSERT ends the test here if the value is missing, before an unfound value is compared.
		ASSERT_EQ(archive.FindBool("PBK:appEnabled", i, &flag), B_OK);
		EXPECT_EQ(flag, entry.enabled);
		ASSERT_EQ(archive.FindBool("PBK:appRemovable", i, &flag), B_OK);
		EXPECT_EQ(flag, entry.removable);
		ASSERT_EQ(archive.FindBool("PBK:appEditable", i, &flag), B_OK);
		EXPECT_EQ(flag, entry.editable);
		const char* text;
		ASSERT_EQ(archive.FindString("PBK:appSig", i, &text), B_OK);
		// The std::string on the other side makes this compare characters, not pointers.
		EXPECT_EQ(text, entry.signature);
		ASSERT_EQ(archive.FindString("PBK:msgCmd", i, &text), B_OK);
		EXPECT_EQ(text, entry.command);
		ASSERT_EQ(archive.FindString("PBK:msgNam", i, &text), B_OK);
		EXPECT_EQ(text, entry.name);
		int32 number;
		ASSERT_EQ(archive.FindInt32("PBK:msgNumber", i, &number), B_OK);
		EXPECT_EQ(number, static_cast<int32>(entry.items.size()));
		// k is not reset between entries. With kThree the first entry's items are at 0 and 1, the
		// second entry takes none, and the third entry's item is at 2.
		for (const ItemSpec& item : entry.items) {
			ASSERT_EQ(archive.FindBool("PBK:msgRemovable", k, &flag), B_OK);
			EXPECT_EQ(flag, item.removable);
			ASSERT_EQ(archive.FindBool("PBK:msgEditable", k, &flag), B_OK);
			EXPECT_EQ(flag, item.editable);
			int32 type;
			ASSERT_EQ(archive.FindInt32("PBK:msgType", k, &type), B_OK);
			EXPECT_EQ(type, item.type);
			ASSERT_EQ(archive.FindString("PBK:msgName", k, &text), B_OK);
			EXPECT_EQ(text, item.name);
			ASSERT_EQ(archive.FindString("PBK:msgVal", k, &text), B_OK);
			EXPECT_EQ(text, item.value);
			k++;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Archive, StoreTest, testing::Values(
	StoreCase{"three_entries_with_2_0_1_items", kThree},
	StoreCase{"empty_list", {}},
	StoreCase{"entries_without_items", {{kA, "", ""}, {kB, "", ""}}},
	StoreCase{"empty_texts_everywhere",
		{{kA, "", "", false, false, false, {{0, "", "", false, false}}}}},
	StoreCase{"unknown_type_codes_kept", {{kA, "x", "y", true, true, true,
		{{-1, "neg", "1"}, {8, "big", "2"}}}}}),
	[](const testing::TestParamInfo<StoreCase>& info) {
		return std::string(info.param.label);
	});

TEST(ArchiveStore, ThirdEntryItemAtRunningIndexTwo)
{
	BMessage archive = store(kThree);
	const char* name;
	ASSERT_EQ(archive.FindString("PBK:msgName", 2, &name), B_OK);
	EXPECT_STREQ(name, "text");
	// Three items in all fill the indexes 0 to 2, so nothing may follow.
	EXPECT_FALSE(archive.HasData("PBK:msgName", B_STRING_TYPE, 3));
	// The entry's name and the items' names are two fields.
	const char* entryName;
	ASSERT_EQ(archive.FindString("PBK:msgNam", 2, &entryName), B_OK);
	EXPECT_STREQ(entryName, "Long");
}

// #pragma mark - restoring

struct RestoreCase {
	const char* label;
	std::vector<EntrySpec> stored;
	std::set<std::string> installed;
	std::vector<EntrySpec> expected;
	std::vector<std::string> missing;
};

void
PrintTo(const RestoreCase& c, std::ostream* out)
{
	*out << c.label;
}

class RestoreTest : public testing::TestWithParam<RestoreCase> {};

// Stores and restores in one go with some applications not installed. A missing entry must still
// use up its items: without Alpha, whose items are at 0 and 1, Charlie has to get the item at 2
// and not the one at 0.
TEST_P(RestoreTest, FoundEntriesBackWithTheirOwnItems)
{
	const RestoreCase& c = GetParam();
	Restored restored = restore(store(c.stored), c.installed);
	EXPECT_EQ(restored.entries, c.expected);
	EXPECT_EQ(restored.missing, c.missing);
}

// Takes the vector by value, so erasing changes a copy and kThree stays whole for the other cases.
// The index must be below the number of entries.
std::vector<EntrySpec>
without(std::vector<EntrySpec> entries, size_t index)
{
	entries.erase(entries.begin() + index);
	return entries;
}

INSTANTIATE_TEST_SUITE_P(Archive, RestoreTest, testing::Values(
	RestoreCase{"three_entries", kThree, {kA, kB, kC}, kThree, {}},
	RestoreCase{"first_application_missing", kThree, {kB, kC},
		without(kThree, 0), {kA}},
	RestoreCase{"middle_application_missing", kThree, {kA, kC},
		without(kThree, 1), {kB}},
	RestoreCase{"none_installed", kThree, {}, {}, {kA, kB, kC}},
	RestoreCase{"empty_list", {}, {kA}, {}, {}},
	RestoreCase{"empty_name_and_command",
		{{kA, "", "", true, true, true, {{7, "", ""}}}}, {kA},
		{{kA, "", "", true, true, true, {{7, "", ""}}}}, {}},
	RestoreCase{"order_kept_same_application_many_times",
		{{kB, "1", "one"}, {kA, "2", "two", true, true, true, {kCount}},
			{kB, "3", "three", false}, {kC, "4", "four"}, {kA, "5", "five"}},
		{kA, kB, kC},
		{{kB, "1", "one"}, {kA, "2", "two", true, true, true, {kCount}},
			{kB, "3", "three", false}, {kC, "4", "four"}, {kA, "5", "five"}},
		{}},
	RestoreCase{"every_missing_entry_alerted_once_each",
		{{kA, "", "1", true, true, true, {kOn}}, {kB, "", "2"},
			{kA, "", "3", true, true, true, {kCount, kText}},
			{kB, "", "4", true, true, true, {kText}}},
		{kB}, {{kB, "", "2"}, {kB, "", "4", true, true, true, {kText}}},
		{kA, kA}}),
	[](const testing::TestParamInfo<RestoreCase>& info) {
		// The label becomes part of the test's name, so it may hold only letters, digits and
		// underscores and must differ from the others in its suite.
		return std::string(info.param.label);
	});

TEST(ArchiveRestore, PathAndDisplayTextRebuiltFromTheFoundExecutable)
{
	// Made here and not through restore, because the expected path has to come from the same
	// object that answers the lookup.
	Installed apps({kA});
	BList list;
	// No callback is given for missing applications; both entries are of the installed one, so
	// there is nothing to report.
	restoreMsgList(store({{kA, "SQRL", "Load Icon"}, {kA, "", ""}}),
		apps.Lookup(), nullptr, list);
	ASSERT_EQ(list.CountItems(), 2);
	MsgListItem* named = static_cast<MsgListItem*>(list.ItemAt(0));
	MsgListItem* unnamed = static_cast<MsgListItem*>(list.ItemAt(1));
	EXPECT_EQ(std::string(named->appPath.String()), apps.PathOf(kA).string());
	EXPECT_STREQ(named->displayText.String(), "Alpha: Load Icon");
	// With an empty entry name the display text is the file name alone, without the colon.
	EXPECT_STREQ(unnamed->displayText.String(), "Alpha");
	destroyEntries(list);
}

TEST(ArchiveRestore, AppendsAfterWhatTheListHolds)
{
	Installed apps({kA, kB});
	// Restoring must not clear the list it is given: the entry made here has to remain in front of
	// the restored one.
	BList list = makeEntries({{kB, "", "already there"}});
	restoreMsgList(store({{kA, "", "restored"}}), apps.Lookup(), nullptr,
		list);
	std::vector<EntrySpec> entries = describe(list);
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_EQ(entries[0].name, "already there");
	EXPECT_EQ(entries[1].name, "restored");
	destroyEntries(list);
}

// Entries whose application was not found are held, not dropped: storing
// puts each back at its place among the others, also after the list was
// edited, and a failed lookup holds its entry the same way.
struct HeldCase {
	const char* label;
	// Changes the shown list between the restore and the next store, as a user's edits would.
	std::function<void(BList& shown)> edit;
	std::vector<std::string> storedNames;
};

void
PrintTo(const HeldCase& c, std::ostream* out)
{
	*out << c.label;
}

class HeldTest : public testing::TestWithParam<HeldCase> {};

// Restores a list of four with only Alpha found, edits what is shown, stores it together with the
// held entries, and restores that with every application found. The final names show where the
// held entries went back.
TEST_P(HeldTest, HeldEntriesAreStoredAgainInTheirPlaces)
{
	const std::vector<EntrySpec> stored = {
		{kA, "", "a1", true, true, true, {kOn}}, {kB, "", "b1", true, true,
			true, {kCount}}, {kC, "", "c1", true, true, true, {kText}},
		{kB, "", "b2"}};
	// Bravo is not found, Charlie's lookup fails.
	BList shown;
	HeldEntries held;
	std::vector<std::pair<std::string, status_t>> told;
	restoreMsgList(store(stored),
		[](const char* signature, BEntry* found) {
			if (std::string(signature) == kA) {
				// Any path that exists will do, since this test compares neither paths nor display
				// texts.
				found->SetTo("/");
				return B_OK;
			}
			return std::string(signature) == kB ? B_ENTRY_NOT_FOUND : B_IO_ERROR;
		},
		[&](const char* signature, status_t why) {
			told.emplace_back(signature, why);
		}, shown, &held);
	// The callback gets the lookup's own status, in stored order and once per entry, so Bravo is
	// told twice. That leaves one entry shown and three held.
	EXPECT_EQ(told, (std::vector<std::pair<std::string, status_t>>{
		{kB, B_ENTRY_NOT_FOUND}, {kC, B_IO_ERROR}, {kB, B_ENTRY_NOT_FOUND}}));
	ASSERT_EQ(shown.CountItems(), 1);
	ASSERT_EQ(held.size(), 3u);

	GetParam().edit(shown);
	BMessage again;
	storeMsgList(again, shown, &held);
	BList all;
	restoreMsgList(again,
		[](const char*, BEntry* found) { return found->SetTo("/"); }, nullptr,
		all);
	std::vector<EntrySpec> entries = describe(all);
	std::vector<std::string> names;
	for (const EntrySpec& entry : entries)
		names.push_back(entry.name);
	EXPECT_EQ(names, GetParam().storedNames);
	// Only the unchanged case ends with these four names. There the flags and data items must have
	// survived being held as well, so whole entries are compared.
	if (names == std::vector<std::string>{"a1", "b1", "c1", "b2"}) {
		EXPECT_EQ(entries, stored);
	}
	destroyEntries(all);
	destroyEntries(shown);
	// Held entries belong to the caller and remain after storing, so they are freed separately
	// from the shown ones.
	destroyHeldEntries(held);
	EXPECT_TRUE(held.empty());
}

INSTANTIATE_TEST_SUITE_P(Archive, HeldTest, testing::Values(
	HeldCase{"unchanged", [](BList&) {}, {"a1", "b1", "c1", "b2"}},
	HeldCase{"shown_entry_removed", [](BList& shown) {
			destroyEntries(shown);
			shown.MakeEmpty();
		}, {"b1", "c1", "b2"}},
	HeldCase{"entry_added", [](BList& shown) {
			// AddList copies only the pointers, and a BList does not delete its items. The new
			// entry therefore lives on in shown and is destroyed with it at the end of the test.
			BList added = makeEntries({{kA, "", "new"}});
			shown.AddList(&added);
		}, {"a1", "b1", "c1", "b2", "new"}}),
	[](const testing::TestParamInfo<HeldCase>& info) {
		return std::string(info.param.label);
	});

// #pragma mark - archives not written by the store

struct MalformedCase {
	const char* label;
	std::function<void(BMessage&)> build;
	std::vector<EntrySpec> expected;
	// What isStoredList should answer. It is separate from the restored entries: a message can
	// give back all its entries and still not count as a stored list.
	bool sound;
};

void
PrintTo(const MalformedCase& c, std::ostream* out)
{
	*out << c.label;
}

// Adds one value to each of the seven entry fields, which keeps them equally long. The flags true,
// false, false are the opposite of what a missing flag restores to (false, true, true), so a value
// that was read can be told from a default. The list count is left to the caller.
void
addEntry(BMessage& m, const char* signature, int32 items, const char* name)
{
	m.AddBool("PBK:appEnabled", true);
	m.AddBool("PBK:appRemovable", false);
	m.AddBool("PBK:appEditable", false);
	m.AddString("PBK:appSig", signature);
	m.AddString("PBK:msgCmd", "CMD!");
	m.AddString("PBK:msgNam", name);
	m.AddInt32("PBK:msgNumber", items);
}

// Adds one value to each of the five item fields. Type 3, the value "7" and the two false flags
// all differ from the defaults for missing values, which are type 7, an empty text and true.
void
addItem(BMessage& m, const char* name, int32 type = 3)
{
	m.AddBool("PBK:msgRemovable", false);
	m.AddBool("PBK:msgEditable", false);
	m.AddInt32("PBK:msgType", type);
	m.AddString("PBK:msgName", name);
	m.AddString("PBK:msgVal", "7");
}

// What an entry built by addEntry restores to, with its items.
EntrySpec
full(const char* signature, const char* name, std::vector<ItemSpec> items = {})
{
	return {signature, "CMD!", name, true, false, false, items};
}

ItemSpec
item(const char* name, int32 type = 3)
{
	return {type, name, "7", false, false};
}


class MalformedTest : public testing::TestWithParam<MalformedCase> {};

// Builds a message by hand and restores it with Alpha and Bravo installed. Counts in the message
// are only claims: what comes back is limited by the values that are really there, and missing or
// wrongly typed values are replaced by defaults.
TEST_P(MalformedTest, RestoresWhatIsThereAndNoMore)
{
	const MalformedCase& c = GetParam();
	BMessage archive;
	c.build(archive);
	Restored restored = restore(archive, {kA, kB});
	EXPECT_EQ(restored.entries, c.expected);
	// Only the one entry made for it is of an application not installed.
	for (const std::string& signature : restored.missing)
		EXPECT_EQ(signature, "application/x-vnd.Test-Gone");
	// False where saving the list again would not reproduce the message, for example when a count
	// disagrees with the fields or an unknown field is present.
	EXPECT_EQ(isStoredList(archive), c.sound);
}

INSTANTIATE_TEST_SUITE_P(Archive, MalformedTest, testing::Values(
	MalformedCase{"no_fields_at_all", [](BMessage&) {}, {}, true},
	MalformedCase{"only_the_window_fields", [](BMessage& m) {
		m.AddFloat("KVB:windowTop", 1);
		m.AddFloat("KVB:windowLeft", 2);
	}, {}, true},
	MalformedCase{"no_count", [](BMessage& m) {
		// Without a count the signature that is present is not read, so nothing is restored.
		addEntry(m, kA, 0, "a");
	}, {}, false},
	MalformedCase{"count_of_another_type", [](BMessage& m) {
		m.AddString("PBK:appListNumber", "1");
		addEntry(m, kA, 0, "a");
	}, {}, false},
	MalformedCase{"negative_count", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", -5);
		addEntry(m, kA, 0, "a");
	}, {}, false},
	MalformedCase{"huge_count_only_stored_signatures_read", [](BMessage& m) {
		// The number of stored signatures limits the loop: INT32_MAX is claimed, two signatures
		// exist, two entries come back.
		m.AddInt32("PBK:appListNumber", INT32_MAX);
		addEntry(m, kA, 0, "a");
		addEntry(m, kB, 0, "b");
	}, {full(kA, "a"), full(kB, "b")}, false},
	MalformedCase{"count_beyond_the_flags", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 2);
		addEntry(m, kA, 0, "a");
		// The second entry has a signature and nothing else, so its texts are empty, it is
		// disabled, and it is removable and editable by default.
		m.AddString("PBK:appSig", kB);
	}, {full(kA, "a"), {kB, "", "", false, true, true, {}}}, false},
	MalformedCase{"signatures_of_another_type", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		m.AddInt32("PBK:appSig", 5);
		m.AddInt32("PBK:msgNumber", 0);
	}, {}, false},
	MalformedCase{"flags_and_texts_of_other_types", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		m.AddInt32("PBK:appEnabled", 1);
		m.AddString("PBK:appRemovable", "no");
		m.AddString("PBK:appSig", kA);
		m.AddBool("PBK:msgCmd", true);
		m.AddInt32("PBK:msgNam", 3);
		m.AddInt32("PBK:msgNumber", 1);
		// A value of another type counts as missing. The 0 here is not read as false, and the item
		// comes back removable.
		m.AddInt32("PBK:msgRemovable", 0);
		m.AddString("PBK:msgType", "3");
		m.AddString("PBK:msgName", "n");
	}, {{kA, "", "", false, true, true, {{7, "n", "", true, true}}}}, false},
	MalformedCase{"no_item_numbers_means_no_items", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		addEntry(m, kA, 0, "a");
		// Removing the field leaves an item that no entry claims, and the entry must not pick it
		// up.
		m.RemoveName("PBK:msgNumber");
		addItem(m, "orphan");
	}, {full(kA, "a")}, false},
	MalformedCase{"item_count_beyond_the_items", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		// A million items are claimed but two exist, so reading stops after "y".
		addEntry(m, kA, 1000000, "a");
		addItem(m, "x");
		addItem(m, "y");
	}, {full(kA, "a", {item("x"), item("y")})}, false},
	MalformedCase{"huge_item_count_of_a_missing_entry", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 2);
		// The missing entry claims INT32_MAX items and so uses up "x", leaving none for Alpha.
		// Adding Alpha's 1 to such an index would not fit in an int32, so the running index has to
		// be kept within bounds.
		addEntry(m, "application/x-vnd.Test-Gone", INT32_MAX, "gone");
		addEntry(m, kA, 1, "a");
		addItem(m, "x");
	}, {full(kA, "a")}, false},
	MalformedCase{"negative_item_count_takes_none", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 2);
		// A negative number counts as 0 and must not move the running index back: Bravo still
		// finds "x" at index 0.
		addEntry(m, kA, -3, "a");
		addEntry(m, kB, 1, "b");
		addItem(m, "x");
	}, {full(kA, "a"), full(kB, "b", {item("x")})}, false},
	MalformedCase{"item_fields_of_unequal_lengths", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		addEntry(m, kA, 2, "a");
		addItem(m, "x");
		// Two names against one value in the other item fields: the second item exists because of
		// its name and takes defaults for the rest.
		m.AddString("PBK:msgName", "y");
	}, {full(kA, "a", {item("x"), {7, "y", "", true, true}})}, false},
	MalformedCase{"more_items_than_counted_are_left", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		addEntry(m, kA, 1, "a");
		addItem(m, "x");
		// Alpha counts one item, so "extra" belongs to no entry and is left out, which also makes
		// the list unsound.
		addItem(m, "extra");
	}, {full(kA, "a", {item("x")})}, false},
	MalformedCase{"two_counts", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		// The first count is the one used. Its 1 matches the single entry, yet the second value
		// alone makes the message unsound.
		m.AddInt32("PBK:appListNumber", 9);
		addEntry(m, kA, 0, "a");
	}, {full(kA, "a")}, false},
	MalformedCase{"a_field_a_save_would_drop", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		addEntry(m, kA, 0, "a");
		// Restoring passes over the unknown field and still gives the full entry, but isStoredList
		// has to report that the message holds more than the list can keep.
		m.AddString("PBK:appGroup", "later version");
	}, {full(kA, "a")}, false},
	MalformedCase{"window_field_of_another_type", [](BMessage& m) {
		// The same field as a float is accepted in the case only_the_window_fields. Here the wrong
		// type alone makes an empty list unsound.
		m.AddInt32("KVB:windowTop", 80);
		m.AddInt32("PBK:appListNumber", 0);
	}, {}, false},
	MalformedCase{"type_codes_out_of_range_are_taken", [](BMessage& m) {
		m.AddInt32("PBK:appListNumber", 1);
		addEntry(m, kA, 2, "a");
		// Type codes are not checked against a range: 99 and -7 come back unchanged, and the
		// message still counts as a stored list.
		addItem(m, "x", 99);
		addItem(m, "y", -7);
	}, {full(kA, "a", {item("x", 99), item("y", -7)})}, true}),
	[](const testing::TestParamInfo<MalformedCase>& info) {
		return std::string(info.param.label);
	});

}  // namespace
