// BVolumeRoster: walks the volumes in roster order (VolumeTable.h). The
// table is read when the walk starts (the first GetNextVolume after
// construction or Rewind), so each walk sees the volumes of that moment.
#pragma once

#include <Messenger.h>
#include <Volume.h>

#include <vector>

class BVolumeRoster {
public:
	BVolumeRoster();
	virtual ~BVolumeRoster();

	// The next volume; B_BAD_VALUE after the last, or B_BAD_DATA when the
	// volumes file is there but was refused (it cannot be read, or is a
	// link that leads nowhere): then the volumes are not known at all.
	status_t GetNextVolume(BVolume* volume);
	void Rewind();
	// The volume holding the host's root folder, when the roster has one.
	status_t GetBootVolume(BVolume* volume);

private:
	void _Load();

	std::vector<BVolume> fVolumes;
	size_t fNext;
	bool fLoaded;
	bool fRefused;
};
