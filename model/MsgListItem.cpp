/*
 * Keeps a message entry's fields with a ready-made row text, built by one helper both at
 * construction and on request. Deleting an entry frees just its list storage; destroyEntry also
 * frees the items.
 */
#include "MsgListItem.h"

#include "DataListItem.h"

#include <Path.h>

namespace {

const char*
orEmpty(const char* text)
{
	return text != nullptr ? text : "";
}

BString
displayTextFor(const BPath& path, const BString& name)
{
	// An unset path has a null leaf, which becomes "". "/boot/apps/App" with "Load Icon" gives
	// "App: Load Icon", and with no name just "App".
	BString text(orEmpty(path.Leaf()));
	if (name.Length() > 0) {
		text += ": ";
		text += name;
	}
	return text;
}

}  // namespace

MsgListItem::MsgListItem(const char* signature, const BPath& path,
	const char* name, bool enabled, bool removable, bool editable)
	:
	BListItem(0, true),
	enabled(enabled),
	removable(removable),
	editable(editable),
	dataItems(new BList(20))
{
	appSig = orEmpty(signature);
	appPath = orEmpty(path.Path());
	msgName = orEmpty(name);
	// Uses msgName, so it must follow that assignment.
	displayText = displayTextFor(path, msgName);
}

MsgListItem::~MsgListItem()
{
	// Only the list's storage: the data items are the discarder's to destroy.
	delete dataItems;
}

void
MsgListItem::updateDisplayText()
{
	displayText = displayTextFor(BPath(appPath.String()), msgName);
}

void
destroyEntry(MsgListItem* entry)
{
	if (entry == nullptr)
		return;
	const int32 count = entry->dataItems->CountItems();
	for (int32 i = 0; i < count; i++)
		delete static_cast<DataListItem*>(entry->dataItems->ItemAt(i));
	entry->dataItems->MakeEmpty();
	delete entry;
}
