// PBKAppFilter: what the application picker's Open panel lists. Folders and
// volumes (to move through) and ELF executables are listed; a symbolic link
// is listed when what it finally leads to is one of these three; nothing
// else is. The file types compared are the storage kit's, as exact,
// case-sensitive strings.
//
// The panel asks on its own thread; the filter keeps no state and reads
// nothing of the window, so it needs no lock.
#pragma once

#include <RefFilter.h>

class PBKAppFilter : public BRefFilter {
public:
	PBKAppFilter() = default;

	// Only the reference and the file type are used; for a link its node
	// is not the one looked at (the link's target is).
	bool Filter(const entry_ref* ref, BNode* node, struct stat* st,
		const char* fileType) override;
};
