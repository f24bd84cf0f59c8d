// A message list outside any window, as the parts take one: a BList of
// entries made for a test, destroyed with their data items at the end.
#pragma once

#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <List.h>
#include <Path.h>

#include <string>
#include <vector>

struct ItemSpec {
	int32 type;
	const char* name;
	const char* value;
};

inline MsgListItem*
MakeEntry(const std::string& signature, const char* command, bool enabled,
	const std::vector<ItemSpec>& items = {}, const char* name = "")
{
	MsgListItem* entry = new MsgListItem(signature.c_str(),
		BPath("/opt/apps/App"), name, enabled, true, true);
	entry->msgCmd = command;
	for (const ItemSpec& item : items) {
		entry->dataItems->AddItem(new DataListItem(item.type, item.name,
			item.value, true, true));
	}
	return entry;
}

class EntryList {
public:
	EntryList() = default;
	~EntryList()
	{
		for (int32 i = 0; i < fList.CountItems(); i++)
			destroyEntry(static_cast<MsgListItem*>(fList.ItemAt(i)));
	}
	EntryList(const EntryList&) = delete;
	EntryList& operator=(const EntryList&) = delete;

	BList& List() { return fList; }
	MsgListItem* Add(MsgListItem* entry)
	{
		fList.AddItem(entry);
		return entry;
	}
	MsgListItem* At(int32 index)
	{
		return static_cast<MsgListItem*>(fList.ItemAt(index));
	}
	int32 Count() const { return fList.CountItems(); }

private:
	BList fList;
};
