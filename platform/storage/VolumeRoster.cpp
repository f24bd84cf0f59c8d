/*
 * Walks a snapshot of the volume table. Rewind only marks the snapshot as outdated, and the next
 * GetNextVolume reads the table again through _Load. GetBootVolume makes its own reading and
 * leaves the walk where it is.
 */
#include "VolumeRoster.h"

#include "VolumeTable.h"

BVolumeRoster::BVolumeRoster()
	:
	fNext(0),
	fLoaded(false),
	fRefused(false)
{
}

BVolumeRoster::~BVolumeRoster() = default;

void BVolumeRoster::_Load()
{
	fVolumes.clear();
	bekit::VolumeTableNotes notes;
	std::vector<bekit::VolumeInfo> table = bekit::ReadVolumeTable(&notes);
	fRefused = !notes.fileProblem.empty();
	for (const bekit::VolumeInfo& info : table) {
		BVolume volume;
		volume._SetTo(info.root, info.device, info.knowsAttr, info.fileSystem);
		fVolumes.push_back(volume);
	}
	fNext = 0;
	fLoaded = true;
}

status_t BVolumeRoster::GetNextVolume(BVolume* volume)
{
	if (volume == nullptr)
		return B_BAD_VALUE;
	if (!fLoaded)
		_Load();
	// A refused volumes file gives an empty table, so B_BAD_DATA comes at the first call. The end
	// result repeats until Rewind.
	if (fNext >= fVolumes.size())
		return fRefused ? B_BAD_DATA : B_BAD_VALUE;
	*volume = fVolumes[fNext++];
	return B_OK;
}

void BVolumeRoster::Rewind()
{
	fLoaded = false;
	fNext = 0;
}

status_t BVolumeRoster::GetBootVolume(BVolume* volume)
{
	if (volume == nullptr)
		return B_BAD_VALUE;
	std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
	const bekit::VolumeInfo* boot = bekit::OwningVolume(volumes, "/");
	if (boot == nullptr)
		return B_ENTRY_NOT_FOUND;
	volume->_SetTo(boot->root, boot->device, boot->knowsAttr, boot->fileSystem);
	return B_OK;
}
