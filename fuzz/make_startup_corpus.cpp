// Writes startup files as the program writes them (the window's place,
// then the list stored by storeMsgList, flattened whole through
// writeStartupFile) as the seed corpus of startup_fuzzer.
#include "model/DataListItem.h"
#include "model/MsgListItem.h"
#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"

#include <List.h>
#include <Path.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One data item as literals. The type may lie outside 0..7, as 8 and -1 do in "every_type".
struct Item {
	int32 type;
	const char* name;
	const char* value;
	bool removable, editable;
};

struct Entry {
	const char* signature;
	const char* command;
	const char* name;
	// The seeds fill these by position, so swapping two flags still compiles and silently changes
	// the seed.
	bool enabled, removable, editable;
	std::vector<Item> items;
};

struct Seed {
	// Becomes the file name inside the output folder, so it must differ between seeds.
	const char* file;
	bool window;
	std::vector<Entry> entries;
};

const char kBeAIM[] = "application/x-vnd.FifthAce-BeAIM";
const char kGimICQ[] = "application/x-vnd.Gimmick-GimICQ2";
const char kICBM[] = "application/x-vnd.ICBM";

// The seeds vary one thing or another: no entries, entries with two, zero and one items, type
// codes inside and outside the table, a seven-character command, a missing window position, and
// texts that are all empty.
const std::vector<Seed> kSeeds = {
	{"empty_list", true, {}},
	{"presets", true, {
		{kBeAIM, "SQRL", "Remove Icon", true, true, false,
			{{0, "enabled", "false", false, false}}},
		{kBeAIM, "SQRL", "Load Icon", true, true, false,
			{{0, "enabled", "true", false, false}}},
		{kGimICQ, "SQRL", "Remove Icon", true, true, false,
			{{0, "enabled", "false", false, false}}},
		{kGimICQ, "SQRL", "Load Icon", true, true, false,
			{{0, "enabled", "true", false, false}}},
		{kICBM, "SQRL", "Reload Icon", true, true, false,
			{{0, "enabled", "true", false, false}}}}},
	{"items_2_0_1", true, {
		{kBeAIM, "SQRL", "Load Icon", true, true, false,
			{{0, "enabled", "true", false, false}, {3, "count", "42", true, true}}},
		{"application/x-vnd.Test-B", "quit", "", false, true, true, {}},
		{"application/x-vnd.Test-C", "abcdefg", "Long", true, false, true,
			{{7, "text", "hello world", true, false}}}}},
	{"every_type", true, {
		{"application/x-vnd.Test-Types", "type", "all", true, true, true, {
			{0, "bool", "true", true, true}, {1, "int8", "-8", true, true},
			{2, "int16", "1600", true, true}, {3, "int32", "-320000", true, true},
			{4, "int64", "9000000000", true, true}, {5, "float", "1.5", true, true},
			{6, "double", "2.25", true, true}, {7, "string", "text", true, true},
			{8, "unknown", "?", true, true}, {-1, "negative", "", true, true}}}}},
	{"no_window_fields", false, {
		{kICBM, "SQRL", "Reload Icon", true, true, false,
			{{0, "enabled", "true", false, false}}}}},
	{"empty_texts", true, {
		{"", "", "", false, false, false, {{0, "", "", false, false}}}}},
};

}  // namespace

// Returns 2 on wrong usage, 1 at the first file that cannot be written, leaving earlier ones in
// place, and 0 when all are written.
int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
		return 2;
	}
	for (const Seed& seed : kSeeds) {
		BMessage archive;
		// Both position fields are added or neither is.
		if (seed.window) {
			archive.AddFloat("KVB:windowTop", 80);
			archive.AddFloat("KVB:windowLeft", 120);
		}
		// BList holds bare pointers and does not own them, so the entries are destroyed by hand
		// below.
		BList list;
		for (const Entry& e : seed.entries) {
			// Every entry gets the same path, so its display text starts with "App", as in "App:
			// Load Icon".
			MsgListItem* entry = new MsgListItem(e.signature,
				BPath("/boot/apps/App"), e.name, e.enabled, e.removable,
				e.editable);
			// The constructor takes no command, so without this line the entry would be stored
			// with an empty one.
			entry->msgCmd = e.command;
			for (const Item& i : e.items) {
				// The new item belongs to the entry from here on; destroyEntry deletes it.
				entry->dataItems->AddItem(new DataListItem(i.type, i.name,
					i.value, i.removable, i.editable));
			}
			list.AddItem(entry);
		}
		// Must come before the loop that destroys the entries, as it reads them through the list.
		// Writing afterwards needs just the archive.
		storeMsgList(archive, list);
		// Leaves dangling pointers in the list, which is harmless because it goes out of scope at
		// the end of this pass without touching them.
		for (int32 i = 0; i < list.CountItems(); i++)
			destroyEntry(static_cast<MsgListItem*>(list.ItemAt(i)));
		std::string path = std::string(argv[1]) + "/" + seed.file;
		if (writeStartupFile(path.c_str(), archive) != StartupWrite::kWritten) {
			fprintf(stderr, "%s: cannot write\n", path.c_str());
			return 1;
		}
	}
	return 0;
}
