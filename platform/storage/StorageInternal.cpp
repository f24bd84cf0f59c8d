#include "StorageInternal.h"

#include <Entry.h>
#include <EntryRef.h>
#include <Node.h>
#include <Query.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include "AttributeIndex.h"
#include "IndexRowStamp.h"
#include "NodePath.h"
#include "VolumeTable.h"
#include "Xattr.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace bekit {

static const char kSignatureAttr[] = "BEOS:APP_SIG";

status_t FindAppOnVolumes(const char* signature, entry_ref* ref)
{
	if (signature == nullptr || ref == nullptr)
		return B_BAD_VALUE;
	std::string predicate = std::string(kSignatureAttr) + "==" + signature;
	BVolumeRoster roster;
	BVolume volume;
	BQuery query;
	BEntry entry;
	// A volume that could not be asked is no answer that it holds nothing.
	status_t failure = B_OK;
	roster.Rewind();
	status_t next;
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
		status = query.GetNextEntry(&entry, false);
		if (status == B_OK)
			return entry.GetRef(ref);
		if (status != B_ENTRY_NOT_FOUND)
			failure = status;
	}
	if (next != B_BAD_VALUE)
		failure = next;
	return failure != B_OK ? failure : B_ENTRY_NOT_FOUND;
}

void IndexOwnExecutable(const char* signature)
{
	if (signature == nullptr || signature[0] == '\0')
		return;
	std::string exe;
	if (CanonicalEntryPath("/proc/self/exe", true, &exe) != B_OK)
		return;
	BNode node(exe.c_str());
	if (node.InitCheck() != B_OK)
		return;
	std::string current;
	status_t status = ReadXattr(exe, std::string("user.") + kSignatureAttr,
		&current);
	if (status == B_OK) {
		if (QueryValueOf(current) != signature)
			return;
		std::vector<VolumeInfo> volumes = ReadVolumeTable();
		const VolumeInfo* volume = OwningVolume(volumes, exe);
		if (volume == nullptr || !volume->knowsAttr)
			return;
		// A start after one that found the row, with nothing changed since,
		// need not open the index.
		IndexRowStamp stamp;
		bool stamped = stamp.Take(volume->root, exe, kSignatureAttr,
			signature) == B_OK;
		if (stamped && stamp.MatchesKept())
			return;
		std::shared_ptr<AttributeIndex> index;
		if (AttributeIndex::Get(volume->root, &index) != B_OK)
			return;
		bool known = false;
		if (index->Contains(exe, kSignatureAttr, signature, &known) != B_OK)
			return;
		if (!known) {
			// This write changes the index: the next start checks again and
			// keeps the stamp then.
			index->Sync(exe, kSignatureAttr);
			return;
		}
		bool stale = true, lost = true;
		if (stamped && index->StillCurrent() && index->IsStale(&stale) == B_OK
			&& !stale && index->IsLost(&lost) == B_OK && !lost)
			stamp.Keep();
		return;
	}
	// An executable without the attribute is left alone: the signature is
	// given to an executable when it is installed (the build stamps the
	// programs it makes), never by running it.
}

void CloseIndexConnections()
{
	AttributeIndex::CloseAll();
}

}  // namespace bekit
