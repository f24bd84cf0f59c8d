// The settings archive: the list of message entries in one BMessage, as the
// startup file keeps it between runs.
//
// Every per-entry field holds one value per entry, indexed by the entry's
// place in the list; every per-data-item field holds one value per data
// item of every entry, indexed by one running index that counts the data
// items of all entries in list order. The entry's message name goes under
// "PBK:msgNam", a data item's name under "PBK:msgName": two fields, never
// one. Executable paths and display texts are not stored; they are rebuilt
// from the signature when the list is restored.
//
//   "PBK:appListNumber"   int32   once            number of entries N
//   "PBK:appEnabled"      bool    per entry
//   "PBK:appRemovable"    bool    per entry
//   "PBK:appEditable"     bool    per entry
//   "PBK:appSig"          string  per entry
//   "PBK:msgCmd"          string  per entry
//   "PBK:msgNam"          string  per entry       the entry's msgName
//   "PBK:msgNumber"       int32   per entry       its number of data items
//   "PBK:msgRemovable"    bool    per data item
//   "PBK:msgEditable"     bool    per data item
//   "PBK:msgType"         int32   per data item
//   "PBK:msgName"         string  per data item   the item's dataName
//   "PBK:msgVal"          string  per data item
//
// Restoring reads an archive that anything may have written. It never
// reads a value that is not there and never loops or allocates beyond what
// the archive holds:
//   - no "PBK:appListNumber" (or not an int32): nothing is restored;
//   - a negative count counts as 0; entries are read only as far as there
//     are signatures, since an entry without one cannot be looked up;
//   - a missing "PBK:msgNumber" or a negative one counts as 0, and a count
//     beyond the data items left is cut to those left;
//   - a missing or mistyped value takes a default: enabled false (so a
//     half-read entry is not sent before the user has looked at it),
//     removable and editable true (so the user can mend or remove it),
//     texts empty, a data item's type "String" (its text is sent as it
//     stands);
//   - values that are there are taken as they are (a command of any
//     length, a type code outside 0..7).
// isStoredList tells whether an archive is one that storeMsgList writes, so
// that the file of any other can be kept before it is written over.
#pragma once

#include "delivery/AppLookup.h"

#include <List.h>
#include <Message.h>
#include <SupportDefs.h>

#include <functional>
#include <vector>

class MsgListItem;

// Told, in list order, the signature of each stored entry whose application
// was not found (the entry and its data items are then passed over).
using MissingApplication = std::function<void(const char* signature)>;

// Told, in list order, the signature of each stored entry whose application
// was not found, with the lookup's status: B_ENTRY_NOT_FOUND, or why the
// lookup failed.
using UnfoundApplication = std::function<void(const char* signature,
	status_t why)>;

// A stored entry whose application was not found when the list was
// restored. It stays out of the list that is shown and sent, but is not
// lost: storing the list writes it back with its data items at `place`,
// its index among the stored entries when it was read (or after the last
// entry, when the list is shorter by then). Its appPath is empty.
struct HeldEntry {
	MsgListItem* entry = nullptr;
	int32 place = 0;
};
using HeldEntries = std::vector<HeldEntry>;

// Appends "PBK:appListNumber" and the fields of every entry of `entries`
// (MsgListItem pointers, in list order) and of their data items; with
// `held`, its entries go in among them, each at its place (in the order of
// their places).
void storeMsgList(BMessage& archive, const BList& entries,
	const HeldEntries* held = nullptr);

struct RestoreResult {
	int32 restored = 0;  // entries appended
	int32 missing = 0;   // entries passed over: application not found
};

// Appends to `entries` a new MsgListItem, with its data items, for each
// stored entry whose application `lookup` finds, in stored order. Each
// signature is looked up once per call. The caller owns what is appended.
// Entries whose application is not found are passed over, or with `held`
// appended there (the caller owns them too).
RestoreResult restoreMsgList(const BMessage& archive, const AppLookup& lookup,
	const UnfoundApplication& unfound, BList& entries, HeldEntries* held);
RestoreResult restoreMsgList(const BMessage& archive,
	const AppLookup& lookup, const MissingApplication& missing,
	BList& entries);

// Destroys the held entries with their data items, and empties `held`.
void destroyHeldEntries(HeldEntries& held);

// True when the archive holds nothing that storing the restored list would
// drop or change: no fields but the window's two (one float each) and the
// list's; one count, N values of the right type in each per-entry field,
// no negative "PBK:msgNumber", and as many values in each per-data-item
// field as those numbers add up to. An archive without any "PBK:" field
// holds no list and counts as sound too.
bool isStoredList(const BMessage& archive);
