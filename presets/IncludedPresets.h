// The included presets: ready-made message entries for three applications
// whose Deskbar icons can be removed and loaded again by a message. Each
// preset entry is enabled and removable but not editable, has the command
// "SQRL" and one data item, the Bool "enabled" ("true" or "false"), which
// can be neither changed nor removed.
//
// Preset 1 is BeAIM, 2 GimICQ, 3 ICBM; 0 stands for all three in that
// order. A preset's entries are appended for an application only when a
// lookup finds its executable; a missing application is passed over without
// a word. Nothing checks for entries already present: adding a preset twice
// gives two copies.
#pragma once

#include "delivery/AppLookup.h"

#include <List.h>
#include <SupportDefs.h>

struct PresetMessage {
	const char* name;     // the message name
	const char* enabled;  // the value text of the "enabled" item
};

struct IncludedPreset {
	const char* application;
	const char* signature;
	const PresetMessage* messages;
	int32 messageCount;
};

// The three presets, in the order of their numbers 1, 2, 3.
extern const IncludedPreset included_presets[3];

// The command text of every preset entry.
extern const char* const preset_command;

// Appends new entries of preset `which` (0 all, 1..3 one; any other value
// adds nothing) at the end of `entries` (MsgListItem pointers), in table
// order, for each preset application that `lookup` finds. The caller owns
// what is appended.
void appendIncludedPresets(int which, BList& entries,
	const AppLookup& lookup);
