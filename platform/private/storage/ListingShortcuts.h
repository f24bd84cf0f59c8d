// What the tracker kit's folder listings ask of the storage kit beyond its
// public API: an entry's ref and node made for a folder whose canonical
// path and stat are already known, without resolving and stat-ing that
// folder again for every entry it holds. The results are the same as
// entry_ref::set_path and BNode::SetTo make from the joined path.
#pragma once

#include <SupportDefs.h>

#include <sys/stat.h>

class BNode;
struct entry_ref;

namespace bekit {

class ListingShortcuts {
public:
	// The ref of `leaf` in `folder`, as entry_ref::set_path of their join
	// makes it.
	static status_t SetRef(entry_ref* ref, const char* folder,
		const struct stat& folderStat, const char* leaf);
	// The node at `canonicalPath`, an existing entry's canonical path, as
	// BNode::SetTo makes it from that path.
	static void SetNode(BNode* node, const char* canonicalPath);
};

}  // namespace bekit
