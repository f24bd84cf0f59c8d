// Application lookup by signature (PBKWindow::getEntryFromSig): one query
// per qualifying volume, at most one result read from each, stopping at
// the first hit. Nothing is reported; a volume whose query cannot be
// fetched or that yields nothing is passed over.
#include "delivery/AppLookup.h"

#include <Query.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <string>

BEntry lookupEntryFromSig(const char* signature)
{
	BEntry entry;
	if (signature == nullptr)
		return entry;

	// The predicate, built once: no quotes, escapes or spaces are added.
	std::string predicate = std::string("BEOS:APP_SIG==") + signature;

	BVolumeRoster roster;
	BVolume volume;
	BQuery query;
	roster.Rewind();
	while (roster.GetNextVolume(&volume) == B_OK) {
		if (!volume.KnowsAttr() || !volume.KnowsMime() || !volume.KnowsQuery())
			continue;
		query.Clear();
		query.SetPredicate(predicate.c_str());
		query.SetVolume(&volume);
		if (query.Fetch() != B_OK)
			continue;
		if (query.GetNextEntry(&entry, false) == B_OK)
			break;
	}
	return entry;
}
