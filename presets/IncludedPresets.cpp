// The included presets. See IncludedPresets.h.
#include "presets/IncludedPresets.h"

#include "model/DataListItem.h"
#include "model/DataTypes.h"
#include "model/MsgListItem.h"

#include <List.h>
#include <Path.h>

namespace {

// The order counts: entries are appended as they stand here, the removal ahead of the load.
const PresetMessage kRemoveThenLoad[] = {
	{"Remove Icon", "false"},
	{"Load Icon", "true"},
};

const PresetMessage kReload[] = {
	{"Reload Icon", "true"},
};

void
appendPreset(const IncludedPreset& preset, BList& entries,
	const AppLookup& lookup)
{
	BEntry executable;
	// A lookup can succeed for an entry whose file is gone, hence the second test.
	if (lookup(preset.signature, &executable) != B_OK || !executable.Exists())
		return;
	BPath path;
	executable.GetPath(&path);

	for (int32 i = 0; i < preset.messageCount; i++) {
		const PresetMessage& message = preset.messages[i];
		// The flags are enabled, removable and editable, in that order; DataListItem below takes
		// removable, then editable.
		MsgListItem* entry = new MsgListItem(preset.signature, path,
			message.name, true, true, false);
		entry->msgCmd = preset_command;
		entry->dataItems->AddItem(new DataListItem(DATA_TYPE_BOOL, "enabled",
			message.enabled, false, false));
		entries.AddItem(entry);
	}
}

}  // namespace

// The last number must match the length of the message table, since appendPreset walks the table
// by it. `which` minus 1 is the index here, so the order fixes the preset numbers.
const IncludedPreset included_presets[3] = {
	{"BeAIM", "application/x-vnd.FifthAce-BeAIM", kRemoveThenLoad, 2},
	{"GimICQ", "application/x-vnd.Gimmick-GimICQ2", kRemoveThenLoad, 2},
	{"ICBM", "application/x-vnd.ICBM", kReload, 1},
};

const char* const preset_command = "SQRL";

void
appendIncludedPresets(int which, BList& entries, const AppLookup& lookup)
{
	if (which == 0) {
		for (const IncludedPreset& preset : included_presets)
			appendPreset(preset, entries, lookup);
	} else if (which >= 1 && which <= 3)
		appendPreset(included_presets[which - 1], entries, lookup);
}
