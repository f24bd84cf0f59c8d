// What other kits of the layer ask of the storage kit about applications
// installed on the volumes.
#pragma once

#include <SupportDefs.h>

struct entry_ref;

namespace bekit {

// Finds an executable that carries `signature` in its BEOS:APP_SIG
// attribute by querying the volumes in roster order (each that knows
// attributes, MIME types and queries), the first hit winning. B_OK with
// `ref` set; B_BAD_VALUE for a missing argument, B_ENTRY_NOT_FOUND when no
// volume yields a file.
status_t FindAppOnVolumes(const char* signature, entry_ref* ref);

// Called when an application starts: makes sure the executable of this
// process is found under `signature`. When it carries that signature, its
// volume's index is brought to know it. An executable that carries no
// signature or another one is left alone. Failures are ignored. Once a
// start has found the row, a stamp beside the index (IndexRowStamp) lets
// the next starts skip opening the index while neither the executable nor
// any of the index's files has changed.
void IndexOwnExecutable(const char* signature);

// Closes the cached index connections of this process (tests, benchmarks).
void CloseIndexConnections();

}  // namespace bekit
