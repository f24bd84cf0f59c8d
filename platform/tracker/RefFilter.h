// BRefFilter: decides which entries an Open panel lists. The panel calls
// Filter for every entry it is about to show, on the panel's own thread,
// with the entry's reference, its node (the entry itself: a link is not
// followed), its stat data (lstat) and its file type as BNodeInfo::GetType
// gives it ("" when the entry has none; the volume list passes
// "application/x-vnd.Be-volume" for each volume root). An entry for which
// Filter answers false is not listed. The panel never owns its filter.
#pragma once

#include <sys/stat.h>

struct entry_ref;
class BNode;

class BRefFilter {
public:
	virtual ~BRefFilter() = default;

	virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* st,
		const char* mimeType) = 0;
};
