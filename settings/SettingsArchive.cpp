/*
 * Writes a list of message entries into the flat fields of a BMessage, reads it back, and tells
 * whether a message holds nothing that saving would lose. Entry fields share one index per entry;
 * the data items of all entries follow each other in a second set of fields, and PBK:msgNumber
 * says how many belong to each entry. Reading copes with short or absent fields through defaults,
 * while isStoredList demands exact counts. Entries whose application isn't found can be held with
 * their places and stored there again.
 */
#include "SettingsArchive.h"

#include "model/DataListItem.h"
#include "model/DataTypes.h"
#include "model/MsgListItem.h"

#include <Path.h>
#include <TypeConstants.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Values of a field of one type: 0 when the field is missing or holds
// another type.
int32
countOf(const BMessage& archive, const char* name, type_code type)
{
	type_code found;
	int32 count = 0;
	if (archive.GetInfo(name, &found, &count) != B_OK || found != type)
		return 0;
	return count;
}

// True when the field holds `count` values of `type`; for 0, when there is
// no field of that name at all.
bool
holdsExactly(const BMessage& archive, const char* name, type_code type,
	int64 count)
{
	type_code found;
	int32 values = 0;
	if (archive.GetInfo(name, &found, &values) != B_OK)
		return count == 0;
	return found == type && values == count;
}

// Reads one value, or gives the default when it is not there.
class Reader {
public:
	explicit Reader(const BMessage& archive) : fArchive(archive) {}

	bool Bool(const char* name, int32 index, bool fallback)
	{
		bool value;
		if (fArchive.FindBool(name, index, &value) == B_OK)
			return value;
		return fallback;
	}
	int32 Int32(const char* name, int32 index, int32 fallback)
	{
		int32 value;
		if (fArchive.FindInt32(name, index, &value) == B_OK)
			return value;
		return fallback;
	}
	// The text belongs to the archive and is valid only while the archive lives unchanged.
	const char* String(const char* name, int32 index)
	{
		const char* value;
		if (fArchive.FindString(name, index, &value) == B_OK)
			return value;
		return "";
	}

private:
	const BMessage& fArchive;
};

// Runs parallel to kItemTypes: both are read with the same index, so a change to one needs the
// same change to the other.
const char* const kItemFields[] = {"PBK:msgRemovable", "PBK:msgEditable",
	"PBK:msgType", "PBK:msgName", "PBK:msgVal"};
const type_code kItemTypes[] = {B_BOOL_TYPE, B_BOOL_TYPE, B_INT32_TYPE,
	B_STRING_TYPE, B_STRING_TYPE};

bool
hasListFields(const BMessage& archive)
{
	char* name;
	type_code type;
	for (int32 i = 0; archive.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK;
			i++) {
		// Compares just the first four characters; a shorter name simply doesn't match.
		if (std::string(name).compare(0, 4, "PBK:") == 0)
			return true;
	}
	return false;
}

}  // namespace

namespace {

// Adds each entry field exactly once, even for an empty text, because a skipped value would shift
// those of later entries. For two entries with 2 and 1 items, PBK:msgNumber holds 2 and 1, and the
// second entry's item is at index 2.
void
storeEntry(BMessage& archive, const MsgListItem* entry)
{
	archive.AddBool("PBK:appEnabled", entry->enabled);
	archive.AddBool("PBK:appRemovable", entry->removable);
	archive.AddBool("PBK:appEditable", entry->editable);
	archive.AddString("PBK:appSig", entry->appSig);
	archive.AddString("PBK:msgCmd", entry->msgCmd);
	archive.AddString("PBK:msgNam", entry->msgName);
	int32 items = entry->dataItems->CountItems();
	archive.AddInt32("PBK:msgNumber", items);
	for (int32 k = 0; k < items; k++) {
		const DataListItem* item
			= static_cast<const DataListItem*>(entry->dataItems->ItemAt(k));
		archive.AddBool("PBK:msgRemovable", item->removable);
		archive.AddBool("PBK:msgEditable", item->editable);
		archive.AddInt32("PBK:msgType", item->dataType);
		archive.AddString("PBK:msgName", item->dataName);
		archive.AddString("PBK:msgVal", item->dataValue);
	}
}

}  // namespace

void
storeMsgList(BMessage& archive, const BList& entries, const HeldEntries* held)
{
	// The entries in the order they are stored: the held ones go in at
	// their places.
	std::vector<const MsgListItem*> order;
	// A copy, so that sorting leaves the caller's list as it is.
	HeldEntries waiting = held != nullptr ? *held : HeldEntries();
	// Stable, so entries held for the same place keep their order.
	std::stable_sort(waiting.begin(), waiting.end(),
		[](const HeldEntry& a, const HeldEntry& b) { return a.place < b.place; });
	size_t next = 0;
	for (int32 i = 0; i < entries.CountItems(); i++) {
		// A place counts positions in the finished list, held entries included. With A and B in
		// the list and X held for place 1, A goes in first, the size is then 1, X follows, then B.
		while (next < waiting.size()
			&& waiting[next].place <= static_cast<int32>(order.size()))
			order.push_back(waiting[next++].entry);
		order.push_back(static_cast<const MsgListItem*>(entries.ItemAt(i)));
	}
	// Places beyond the end, as after entries were removed from the list, go last.
	for (; next < waiting.size(); next++)
		order.push_back(waiting[next].entry);

	archive.AddInt32("PBK:appListNumber", static_cast<int32>(order.size()));
	for (const MsgListItem* entry : order)
		storeEntry(archive, entry);
}

void
destroyHeldEntries(HeldEntries& held)
{
	for (HeldEntry& kept : held)
		destroyEntry(kept.entry);
	held.clear();
}

RestoreResult
restoreMsgList(const BMessage& archive, const AppLookup& lookup,
	const MissingApplication& missing, BList& entries)
{
	// Without a held list, entries of unfound applications are counted and passed over; the status
	// is dropped because this callback takes only the signature.
	return restoreMsgList(archive, lookup,
		[&missing](const char* signature, status_t) {
			if (missing)
				missing(signature);
		},
		entries, nullptr);
}

RestoreResult
restoreMsgList(const BMessage& archive, const AppLookup& lookup,
	const UnfoundApplication& unfound, BList& entries, HeldEntries* held)
{
	RestoreResult result;
	int32 stored;
	if (archive.FindInt32("PBK:appListNumber", &stored) != B_OK)
		return result;
	Reader read(archive);
	// An entry needs a signature, so their number is the upper limit: 5 stored with 3 signatures
	// gives 3, and -1 gives 0.
	int32 count = std::clamp<int32>(stored, 0,
		countOf(archive, "PBK:appSig", B_STRING_TYPE));

	// The data items there are: as far as any of their fields reaches.
	int64 itemsStored = 0;
	for (size_t f = 0; f < std::size(kItemFields); f++) {
		itemsStored = std::max<int64>(itemsStored,
			countOf(archive, kItemFields[f], kItemTypes[f]));
	}

	struct Found {
		status_t status = B_ENTRY_NOT_FOUND;
		BPath path;
	};
	// Looked up by the signature as it stands in the archive, without a
	// copy of it for each entry.
	struct TextHash {
		using is_transparent = void;
		size_t operator()(std::string_view text) const
		{
			return std::hash<std::string_view>()(text);
		}
	};
	std::unordered_map<std::string, Found, TextHash, std::equal_to<>> found;
	const BPath noPath;
	// The next unread index in the item fields. It runs on across entries and never starts again.
	int64 k = 0;
	for (int32 i = 0; i < count; i++) {
		const char* signature = read.String("PBK:appSig", i);

		// The entry's own data items, cut to those left.
		int32 wanted = read.Int32("PBK:msgNumber", i, 0);
		// With 3 left, a wish for 5 gives 3 and a negative one gives 0, so k never passes
		// itemsStored.
		int64 items = std::clamp<int64>(wanted, 0, itemsStored - k);

		// Each signature is looked up once, failures included; later entries with the same one
		// reuse the result.
		auto known = found.find(std::string_view(signature));
		if (known == found.end()) {
			BEntry executable;
			Found lookedUp;
			lookedUp.status = lookup(signature, &executable);
			if (lookedUp.status == B_OK && !executable.Exists())
				lookedUp.status = B_ENTRY_NOT_FOUND;
			if (lookedUp.status == B_OK)
				lookedUp.path.SetTo(&executable);
			known = found.emplace(signature, std::move(lookedUp)).first;
		}
		const bool isFound = known->second.status == B_OK;
		if (!isFound) {
			// Called for each entry concerned, so a signature used twice is reported twice.
			if (unfound)
				unfound(signature, known->second.status);
			// Counts held entries too: it means that the application wasn't found, not that the
			// entry was lost.
			result.missing++;
			if (held == nullptr) {
				// The items of a skipped entry must still be stepped over, or the next entry would
				// read them as its own.
				k += items;
				continue;
			}
		}

		// An entry without its flags comes back disabled, but removable and editable.
		bool enabled = read.Bool("PBK:appEnabled", i, false);
		bool removable = read.Bool("PBK:appRemovable", i, true);
		bool editable = read.Bool("PBK:appEditable", i, true);
		const char* command = read.String("PBK:msgCmd", i);
		const char* name = read.String("PBK:msgNam", i);
		MsgListItem* entry = new MsgListItem(signature,
			isFound ? known->second.path : noPath, name, enabled, removable,
			editable);
		entry->msgCmd = command;
		for (int64 n = 0; n < items; n++, k++) {
			int32 at = static_cast<int32>(k);
			bool itemRemovable = read.Bool("PBK:msgRemovable", at, true);
			bool itemEditable = read.Bool("PBK:msgEditable", at, true);
			int32 type = read.Int32("PBK:msgType", at, DATA_TYPE_STRING);
			const char* itemName = read.String("PBK:msgName", at);
			const char* value = read.String("PBK:msgVal", at);
			entry->dataItems->AddItem(new DataListItem(type, itemName, value,
				itemRemovable, itemEditable));
		}
		if (!isFound) {
			// The index i counts all stored entries, found or not, which is the kind of place
			// storeMsgList expects. held can't be null here, as that case has already continued
			// above.
			held->push_back({entry, i});
			continue;
		}
		entries.AddItem(entry);
		result.restored++;
	}
	return result;
}

bool
isStoredList(const BMessage& archive)
{
	// Nothing that a save would drop: only the window's two fields (one
	// float each) and the list's own.
	const char* const known[] = {"KVB:windowTop", "KVB:windowLeft",
		"PBK:appListNumber", "PBK:appEnabled", "PBK:appRemovable",
		"PBK:appEditable", "PBK:appSig", "PBK:msgCmd", "PBK:msgNam",
		"PBK:msgNumber", "PBK:msgRemovable", "PBK:msgEditable", "PBK:msgType",
		"PBK:msgName", "PBK:msgVal"};
	char* name;
	type_code type;
	int32 values;
	for (int32 i = 0; archive.GetInfo(B_ANY_TYPE, i, &name, &type, &values)
			== B_OK; i++) {
		bool isKnown = false;
		for (const char* k : known)
			isKnown = isKnown || strcmp(name, k) == 0;
		if (!isKnown)
			return false;
	}
	// Either window field may be absent, but one that is present must be a single float.
	for (const char* window : {"KVB:windowTop", "KVB:windowLeft"}) {
		if (archive.HasData(window, B_ANY_TYPE)
			&& !holdsExactly(archive, window, B_FLOAT_TYPE, 1))
			return false;
	}

	int32 count;
	// Without a list count the archive passes only if no other list field is there either.
	if (archive.FindInt32("PBK:appListNumber", &count) != B_OK)
		return !hasListFields(archive);
	// FindInt32 reads just the first value, so the number of values is checked separately.
	if (count < 0 || countOf(archive, "PBK:appListNumber", B_INT32_TYPE) != 1)
		return false;
	const char* const entryFields[] = {"PBK:appEnabled", "PBK:appRemovable",
		"PBK:appEditable", "PBK:appSig", "PBK:msgCmd", "PBK:msgNam",
		"PBK:msgNumber"};
	const type_code entryTypes[] = {B_BOOL_TYPE, B_BOOL_TYPE, B_BOOL_TYPE,
		B_STRING_TYPE, B_STRING_TYPE, B_STRING_TYPE, B_INT32_TYPE};
	for (size_t f = 0; f < std::size(entryFields); f++) {
		if (!holdsExactly(archive, entryFields[f], entryTypes[f], count))
			return false;
	}
	// 64 bits wide, so that adding up many int32 counts cannot overflow.
	int64 items = 0;
	for (int32 i = 0; i < count; i++) {
		int32 number;
		if (archive.FindInt32("PBK:msgNumber", i, &number) != B_OK
			|| number < 0)
			return false;
		items += number;
	}
	// Each item field must hold the sum: counts of 2, 0 and 1 call for exactly 3 values in all
	// five, and a sum of 0 for no such field at all.
	for (size_t f = 0; f < std::size(kItemFields); f++) {
		if (!holdsExactly(archive, kItemFields[f], kItemTypes[f], items))
			return false;
	}
	return true;
}
