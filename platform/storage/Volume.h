// BVolume: one volume of the roster (VolumeTable.h): a root folder on a
// file system. A volume knows attributes when its file system stores user
// extended attributes (probed when the roster is read); it then knows
// MIME types and queries too, queries being answered by the attribute
// index. Device() is the st_dev of the root; when several volumes of the
// roster share a file system, SetTo(device) picks the first of them.
#pragma once

#include <StorageDefs.h>

#include <string>

class BDirectory;
class BStatable;
class BVolumeRoster;

class BVolume {
public:
	BVolume();
	BVolume(dev_t device);
	BVolume(const BVolume& other);
	~BVolume();

	status_t InitCheck() const { return fStatus; }
	status_t SetTo(dev_t device);
	void Unset();

	dev_t Device() const;
	status_t GetRootDirectory(BDirectory* directory) const;
	// The last component of the root folder ("/" for the host's root).
	status_t GetName(char* name) const;

	bool KnowsAttr() const;
	bool KnowsMime() const;
	bool KnowsQuery() const;
	bool IsReadOnly() const;
	// Bytes the volume's file system holds and has free (for this user),
	// or an error (B_NO_INIT while unset).
	off_t Capacity() const;
	off_t FreeBytes() const;

	// bekit: the canonical root folder and the file system's type.
	const char* RootPath() const;
	const char* FileSystem() const;

	BVolume& operator=(const BVolume& other);
	bool operator==(const BVolume& other) const;
	bool operator!=(const BVolume& other) const { return !(*this == other); }

private:
	friend class BVolumeRoster;
	friend class BStatable;
	// The volume of the roster whose root is the nearest above `path`.
	status_t _SetToPath(const char* path);
	void _SetTo(const std::string& root, dev_t device, bool knowsAttr,
		const std::string& fileSystem);

	std::string fRoot;
	dev_t fDevice;
	bool fKnowsAttr;
	mutable std::string fFileSystem;
	status_t fStatus;
};
