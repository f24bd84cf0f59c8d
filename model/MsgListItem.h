// MsgListItem: one message entry, a row of the window's message list. It
// names the target application (signature and executable path), the command
// code as text, the message name, three flags, and owns an ordered list of
// data items (DataListItem). The text drawn in the row is stored, not
// computed while drawing: the leaf of appPath, then ": " and msgName when the
// name is not empty. Whoever changes appPath or msgName rebuilds it
// (updateDisplayText applies the same rule to the current fields).
//
// Destroying an entry does not destroy its data items (while the entry is
// loaded in the editor they are also the rows of the data list): whoever
// discards an entry calls destroyEntry, which destroys both.
#pragma once

#include <List.h>
#include <ListItem.h>
#include <String.h>

class BFont;
class BPath;
class BRect;
class BView;

class MsgListItem : public BListItem {
public:
	// signature, executable path, message name, then the enabled, removable
	// and editable flags. Every text is copied; null counts as "".
	MsgListItem(const char* signature, const BPath& path, const char* name,
		bool enabled, bool removable, bool editable);
	~MsgListItem() override;

	// Drawn as a row of the message list (the row drawing of the editor
	// window).
	void DrawItem(BView* owner, BRect frame, bool complete = false) override;
	// The row's height is the list's default; its width is the list's, or
	// the drawn text's where that reaches further, so that the list's
	// horizontal scroll bar reaches the end of the longest text. Whoever
	// changes displayText of a row in a list calls it again.
	void Update(BView* owner, const BFont* font) override;

	// Rebuilds displayText from appPath and msgName: the leaf of appPath
	// (as a path made from it without normalisation), then ": " and msgName
	// when msgName is not empty.
	void updateDisplayText();

	bool enabled;
	bool removable;
	bool editable;
	BString displayText;
	BString appPath;
	BString appSig;
	BString msgCmd;
	BString msgName;
	// The entry's DataListItem objects, in order.
	BList* dataItems;

private:
	MsgListItem(const MsgListItem&) = delete;
	MsgListItem& operator=(const MsgListItem&) = delete;
};

// Destroys the entry's data items, first to last, then the entry. Null is
// allowed and does nothing. The entry must no longer be a row of any list,
// nor its data items rows of the data list.
void destroyEntry(MsgListItem* entry);
