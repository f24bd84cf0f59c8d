// BStatable: what can be asked of anything that stands for a node (an
// entry or a node): its stat data and the conveniences built on it, read
// and, for the owner, permissions and times, set. A node is never followed
// when it is a link: a link's own owner and times are read and set, and
// its permissions cannot be set on Linux (B_UNSUPPORTED). Linux keeps no
// settable creation time: GetCreationTime gives the file system's birth
// time where it records one (statx), else the change time, and
// SetCreationTime answers B_UNSUPPORTED. GetVolume gives the volume of the
// roster that holds the node (the one whose root is the nearest above it).
#pragma once

#include <SupportDefs.h>

#include <sys/stat.h>
#include <time.h>

class BVolume;
struct node_ref;

class BStatable {
public:
	virtual ~BStatable();

	virtual status_t GetStat(struct stat* st) const = 0;

	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t GetNodeRef(node_ref* ref) const;
	status_t GetOwner(uid_t* owner) const;
	status_t SetOwner(uid_t owner);
	status_t GetGroup(gid_t* group) const;
	status_t SetGroup(gid_t group);
	status_t GetPermissions(mode_t* permissions) const;
	status_t SetPermissions(mode_t permissions);
	status_t GetSize(off_t* size) const;
	status_t GetModificationTime(time_t* mtime) const;
	status_t SetModificationTime(time_t mtime);
	status_t GetCreationTime(time_t* ctime) const;
	status_t SetCreationTime(time_t ctime);
	status_t GetAccessTime(time_t* atime) const;
	status_t SetAccessTime(time_t atime);
	status_t GetVolume(BVolume* volume) const;

protected:
	// The host path of the node, for the setters; nullptr while unset.
	virtual const char* _StatPath() const { return nullptr; }

private:
	status_t _SetTime(bool modification, time_t when);
};
