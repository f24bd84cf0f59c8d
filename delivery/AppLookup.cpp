// Application lookup by signature (PBKWindow::getEntryFromSig): one query
// per qualifying volume, at most one result read from each, stopping at
// the first hit. A volume whose query cannot be fetched or that yields
// nothing is passed over; the failure is remembered, so that nothing found
// where a volume could not be asked is told apart from nothing there.
#include "delivery/AppLookup.h"

#include <Query.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <string>

status_t
findAppEntry(const char* signature, BEntry* entry)
{
	*entry = BEntry();
	if (signature == nullptr)
		return B_ENTRY_NOT_FOUND;

	// The predicate, built once: no quotes, escapes or spaces are added.
	std::string predicate = std::string("BEOS:APP_SIG==") + signature;

	BVolumeRoster roster;
	BVolume volume;
	BQuery query;
	status_t failure = B_OK;
	status_t next;
	roster.Rewind();
	while ((next = roster.GetNextVolume(&volume)) == B_OK) {
		if (!volume.KnowsAttr() || !volume.KnowsMime() || !volume.KnowsQuery())
			continue;
		query.Clear();
		query.SetPredicate(predicate.c_str());
		query.SetVolume(&volume);
		status_t status = query.Fetch();
		if (status != B_OK) {
			failure = status;
			continue;
		}
		status = query.GetNextEntry(entry, false);
		if (status == B_OK)
			return B_OK;
		if (status != B_ENTRY_NOT_FOUND)
			failure = status;
	}
	if (next != B_BAD_VALUE)
		failure = next;
	*entry = BEntry();
	return failure != B_OK ? failure : B_ENTRY_NOT_FOUND;
}

BEntry
lookupEntryFromSig(const char* signature)
{
	BEntry entry;
	findAppEntry(signature, &entry);
	return entry;
}
