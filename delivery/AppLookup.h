// Application lookup: the executable that carries an application
// signature, found by a query on "BEOS:APP_SIG" over the volumes.
#pragma once

#include <Entry.h>

#include <functional>

// A lookup: the executable that carries a signature; an entry whose
// Exists() is false when no application has it. The program's is
// lookupEntryFromSig; the parts that need one (presets, settings) take it
// as an argument, so tests can give their own.
using AppLookup = std::function<BEntry(const char* signature)>;

// The first file whose BEOS:APP_SIG attribute equals `signature`: the
// volumes are tried in roster order, each that knows attributes, MIME types
// and queries, and on the first volume that yields a file the first file
// it yields is taken (a link as the link). When nothing is found the entry
// is unset (or in an error state), so its Exists() is false.
// PBKWindow::getEntryFromSig is this function.
BEntry lookupEntryFromSig(const char* signature);
