// Entries described as plain values, made into MsgListItem lists and read
// back from them, so that archive tests compare whole lists at once.
#pragma once

#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <Entry.h>
#include <List.h>
#include <Path.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace settings_test {

// The constructor's defaults let a test write {3, "count", "1"} for an item that is both removable
// and editable.
struct ItemSpec {
	ItemSpec(int32 type, std::string name, std::string value,
		bool removable = true, bool editable = true)
		: type(type), name(std::move(name)), value(std::move(value)),
		  removable(removable), editable(editable) {}

	int32 type;
	std::string name;
	std::string value;
	bool removable;
	bool editable;

	// Compares the members in order, both flags included. A member added later joins in by itself,
	// but makeEntries and describe have to carry it too, or a round trip loses it.
	bool operator==(const ItemSpec&) const = default;
};

struct EntrySpec {
	EntrySpec(std::string signature, std::string command, std::string name,
		bool enabled = true, bool removable = true, bool editable = true,
		std::vector<ItemSpec> items = {})
		: signature(std::move(signature)), command(std::move(command)),
		  name(std::move(name)), enabled(enabled), removable(removable),
		  editable(editable), items(std::move(items)) {}

	std::string signature;
	std::string command;
	std::string name;
	bool enabled;
	bool removable;
	bool editable;
	std::vector<ItemSpec> items;

	bool operator==(const EntrySpec&) const = default;
};

// GoogleTest finds PrintTo through the argument's namespace, so both overloads have to stay in
// settings_test.
inline void
PrintTo(const ItemSpec& item, std::ostream* out)
{
	*out << "{" << item.type << " '" << item.name << "'='" << item.value
		<< "' r" << item.removable << " e" << item.editable << "}";
}

inline void
PrintTo(const EntrySpec& entry, std::ostream* out)
{
	*out << "{" << entry.signature << " cmd '" << entry.command << "' name '"
		<< entry.name << "' on" << entry.enabled << " r" << entry.removable
		<< " e" << entry.editable << " items [";
	for (const ItemSpec& item : entry.items)
		PrintTo(item, out);
	*out << "]}";
}

// New entries (with their data items) for the specs; the executable path
// is /apps/<last part of the signature>.
inline BList
makeEntries(const std::vector<EntrySpec>& specs)
{
	// BList holds bare pointers and frees none of them, so the entries stay allocated until they
	// are freed one by one, as destroyEntries does.
	BList list;
	for (const EntrySpec& spec : specs) {
		// "application/x-vnd.Test-Idle" gives "Test-Idle" and so /apps/Test-Idle. Without a dot,
		// rfind returns npos, adding 1 wraps to 0 and the whole signature is taken.
		std::string leaf = spec.signature.substr(spec.signature.rfind('.') + 1);
		MsgListItem* entry = new MsgListItem(spec.signature.c_str(),
			BPath(("/apps/" + leaf).c_str()), spec.name.c_str(), spec.enabled,
			spec.removable, spec.editable);
		entry->msgCmd = spec.command.c_str();
		for (const ItemSpec& item : spec.items) {
			entry->dataItems->AddItem(new DataListItem(item.type,
				item.name.c_str(), item.value.c_str(), item.removable,
				item.editable));
		}
		list.AddItem(entry);
	}
	return list;
}

// The way back from makeEntries; the text is copied, so the specs outlive the list. The executable
// path is left out: lists that differ only there compare equal.
inline std::vector<EntrySpec>
describe(const BList& list)
{
	std::vector<EntrySpec> specs;
	for (int32 i = 0; i < list.CountItems(); i++) {
		const MsgListItem* entry = static_cast<const MsgListItem*>(list.ItemAt(i));
		EntrySpec spec{entry->appSig.String(), entry->msgCmd.String(),
			entry->msgName.String(), entry->enabled, entry->removable,
			entry->editable};
		for (int32 k = 0; k < entry->dataItems->CountItems(); k++) {
			const DataListItem* item
				= static_cast<const DataListItem*>(entry->dataItems->ItemAt(k));
			spec.items.push_back({item->dataType, item->dataName.String(),
				item->dataValue.String(), item->removable, item->editable});
		}
		specs.push_back(spec);
	}
	return specs;
}

// MakeEmpty only drops the pointers, so the entries are freed first. Emptying the list afterwards
// leaves no dangling pointers, and a second call finds nothing to do.
inline void
destroyEntries(BList& list)
{
	for (int32 i = 0; i < list.CountItems(); i++)
		destroyEntry(static_cast<MsgListItem*>(list.ItemAt(i)));
	list.MakeEmpty();
}

}  // namespace settings_test
