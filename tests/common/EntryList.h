// A message list outside any window: a BListView whose rows are entries
// made for a test, destroyed with their data items at the end (list views
// never destroy rows).
#pragma once

#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <List.h>
#include <ListView.h>
#include <Path.h>
#include <Rect.h>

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

inline void
DestroyEntry(MsgListItem* entry)
{
	while (!entry->dataItems->IsEmpty()) {
		delete static_cast<DataListItem*>(
			entry->dataItems->RemoveItem(static_cast<int32>(0)));
	}
	delete entry;
}

class EntryList {
public:
	EntryList() : fList(BRect(0, 0, 100, 100), "entries") {}
	~EntryList()
	{
		while (BListItem* row = fList.RemoveItem(static_cast<int32>(0)))
			DestroyEntry(static_cast<MsgListItem*>(row));
	}
	EntryList(const EntryList&) = delete;
	EntryList& operator=(const EntryList&) = delete;

	BListView& List() { return fList; }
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
	BListView fList;
};
