// Application lookup: the executable that carries an application
// signature, found by a query on "BEOS:APP_SIG" over the volumes.
#pragma once

#include <Entry.h>
#include <SupportDefs.h>

#include <functional>

// A lookup: the executable that carries a signature, B_OK with `found` set
// to it, B_ENTRY_NOT_FOUND when there is none, any other error when the
// lookup itself failed (so whether there is one is not known). The
// program's is findAppEntry; the parts that need one (presets, settings)
// take it as an argument, so tests can give their own.
using AppLookup = std::function<status_t(const char* signature,
	BEntry* found)>;

// The first file whose BEOS:APP_SIG attribute equals `signature`: the
// volumes are tried in roster order, each that knows attributes, MIME types
// and queries, and on the first volume that yields a file the first file
// it yields is taken (a link as the link). B_OK with `entry` set to it;
// B_ENTRY_NOT_FOUND when every volume answered and none holds one; any
// other error when nothing was found but a volume could not be asked (its
// index failed, the volumes file was refused): then whether the
// application is there is not known. `entry` is unset unless B_OK.
status_t findAppEntry(const char* signature, BEntry* entry);

// findAppEntry's entry alone: unset (Exists() false) when nothing was
// found, for whatever reason. PBKWindow::getEntryFromSig is this function.
BEntry lookupEntryFromSig(const char* signature);
