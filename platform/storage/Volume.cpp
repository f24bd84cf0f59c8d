/*
 * Holds a copy of one row of the volume table and answers questions about it. SetTo looks the row
 * up by device and _SetToPath by path; both start with Unset and copy the row in through _SetTo,
 * the step that sets the status to B_OK. The accessors check that status first. Capacity, free
 * space and the read-only flag are not stored but asked of the host at each call.
 */
#include "Volume.h"

#include <Directory.h>

#include "NodePath.h"
#include "VolumeTable.h"

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

BVolume::BVolume()
	:
	fDevice(0),
	fKnowsAttr(false),
	fStatus(B_NO_INIT)
{
}

BVolume::BVolume(dev_t device)
	:
	BVolume()
{
	SetTo(device);
}

BVolume::BVolume(const BVolume& other)
	:
	fRoot(other.fRoot),
	fDevice(other.fDevice),
	fKnowsAttr(other.fKnowsAttr),
	fFileSystem(other.fFileSystem),
	fStatus(other.fStatus)
{
}

BVolume::~BVolume() = default;

void BVolume::_SetTo(const std::string& root, dev_t device, bool knowsAttr,
	const std::string& fileSystem)
{
	fRoot = root;
	fDevice = device;
	fKnowsAttr = knowsAttr;
	fFileSystem = fileSystem;
	fStatus = B_OK;
}

status_t BVolume::SetTo(dev_t device)
{
	Unset();
	for (const bekit::VolumeInfo& volume : bekit::ReadVolumeTable()) {
		if (volume.device == device) {
			_SetTo(volume.root, volume.device, volume.knowsAttr,
				volume.fileSystem);
			return B_OK;
		}
	}
	return fStatus = B_BAD_VALUE;
}

status_t BVolume::_SetToPath(const char* path)
{
	Unset();
	std::string canonical;
	status_t status = bekit::CanonicalEntryPath(path, false, &canonical);
	if (status != B_OK)
		return fStatus = status;
	// The table must stay in a local variable, because OwningVolume returns a pointer into it.
	// With roots "/" and "/home", "/home/u/x" belongs to "/home", the longer root.
	std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
	const bekit::VolumeInfo* volume = bekit::OwningVolume(volumes, canonical);
	if (volume == nullptr)
		return fStatus = B_ENTRY_NOT_FOUND;
	_SetTo(volume->root, volume->device, volume->knowsAttr, volume->fileSystem);
	return B_OK;
}

void BVolume::Unset()
{
	fRoot.clear();
	fDevice = 0;
	fKnowsAttr = false;
	fFileSystem.clear();
	fStatus = B_NO_INIT;
}

dev_t BVolume::Device() const
{
	// An unset volume holds device 0, so -1 is returned to mark that there is none.
	return fStatus == B_OK ? fDevice : static_cast<dev_t>(-1);
}

status_t BVolume::GetRootDirectory(BDirectory* directory) const
{
	if (directory == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return directory->SetTo(fRoot.c_str());
}

status_t BVolume::GetName(char* name) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	std::string leaf = fRoot == "/" ? "/" : bekit::LeafOf(fRoot);
	// `name` must have room for B_FILE_NAME_LENGTH bytes: a leaf of up to 255 bytes fits with its
	// NUL, and a longer one is refused, not cut.
	if (leaf.size() >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	memcpy(name, leaf.c_str(), leaf.size() + 1);
	return B_OK;
}

bool BVolume::KnowsAttr() const
{
	return fStatus == B_OK && fKnowsAttr;
}

bool BVolume::KnowsMime() const
{
	return KnowsAttr();
}

bool BVolume::KnowsQuery() const
{
	return KnowsAttr();
}

bool BVolume::IsReadOnly() const
{
	// False also covers an unset volume and a failed statvfs, so it does not prove that the volume
	// can be written.
	struct statvfs info;
	return fStatus == B_OK && statvfs(fRoot.c_str(), &info) == 0
		&& (info.f_flag & ST_RDONLY) != 0;
}

off_t BVolume::Capacity() const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	struct statvfs info;
	if (statvfs(fRoot.c_str(), &info) != 0)
		return status_from_errno(errno);
	// Blocks are counted in units of f_frsize: 1000 blocks of 4096 bytes give 4096000.
	return static_cast<off_t>(info.f_blocks) * info.f_frsize;
}

off_t BVolume::FreeBytes() const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	struct statvfs info;
	if (statvfs(fRoot.c_str(), &info) != 0)
		return status_from_errno(errno);
	// f_bavail leaves out the blocks reserved for privileged users, which f_bfree would include.
	return static_cast<off_t>(info.f_bavail) * info.f_frsize;
}

const char* BVolume::RootPath() const
{
	return fStatus == B_OK ? fRoot.c_str() : nullptr;
}

const char* BVolume::FileSystem() const
{
	if (fStatus != B_OK)
		return nullptr;
	// Rows read from the volumes file carry no type, so it is looked up at the first call and
	// kept. Unset and _SetTo replace it along with the root.
	if (fFileSystem.empty()) {
		bekit::VolumeInfo info;
		info.root = fRoot;
		info.device = fDevice;
		fFileSystem = bekit::FileSystemOf(info);
	}
	return fFileSystem.c_str();
}

BVolume& BVolume::operator=(const BVolume& other)
{
	fRoot = other.fRoot;
	fDevice = other.fDevice;
	fKnowsAttr = other.fKnowsAttr;
	fFileSystem = other.fFileSystem;
	fStatus = other.fStatus;
	return *this;
}

bool BVolume::operator==(const BVolume& other) const
{
	// Two unset volumes are equal even when their errors differ; a set and an unset one never are.
	// Roots are compared, not devices, since volumes can share a device.
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	return fRoot == other.fRoot;
}
