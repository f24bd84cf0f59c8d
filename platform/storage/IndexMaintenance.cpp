/*
 * Puts bekit's volume table and attribute index functions behind one class. The constructor reads
 * the table once, and the calls that take or answer a volume number work on that copy, so a number
 * stays good for as long as the object lives; a change to the volumes file is seen by a new
 * object. The static calls do not use the table and need no object.
 */
#include <IndexMaintenance.h>

#include <AttributeIndex.h>
#include <NodePath.h>
#include <StorageInternal.h>
#include <VolumeTable.h>

namespace bekit {

struct IndexMaintenance::Table {
	std::vector<VolumeInfo> volumes;
	VolumeTableNotes notes;
};

IndexMaintenance::IndexMaintenance()
	:
	fTable(std::make_unique<Table>())
{
	fTable->volumes = ReadVolumeTable(&fTable->notes);
}

// Defined here, where Table is complete: the unique_ptr cannot delete a type that the header only
// declares.
IndexMaintenance::~IndexMaintenance() = default;

const std::string&
IndexMaintenance::VolumesFileProblem() const
{
	return fTable->notes.fileProblem;
}

const std::vector<std::string>&
IndexMaintenance::MissingRoots() const
{
	return fTable->notes.missingRoots;
}

std::string
IndexMaintenance::VolumesFilePath()
{
	// The bekit:: is needed: the bare name would find this method itself and recurse without end.
	return bekit::VolumesFilePath();
}

int32
IndexMaintenance::CountVolumes() const
{
	return int32(fTable->volumes.size());
}

std::string
IndexMaintenance::VolumeRootAt(int32 index) const
{
	if (index < 0 || index >= CountVolumes())
		return std::string();
	return fTable->volumes[index].root;
}

bool
IndexMaintenance::VolumeKnowsAttributesAt(int32 index) const
{
	return index >= 0 && index < CountVolumes()
		&& fTable->volumes[index].knowsAttr;
}

int32
IndexMaintenance::VolumeOf(const std::string& canonicalPath) const
{
	const VolumeInfo* volume = OwningVolume(fTable->volumes, canonicalPath);
	if (volume == nullptr)
		return -1;
	// Relies on OwningVolume() answering a pointer into the vector it was given; the distance from
	// the first element is then the index.
	return int32(volume - fTable->volumes.data());
}

status_t
IndexMaintenance::Reindex(int32 index, const std::string& tree,
	const Observer& observer, IndexProgress* result) const
{
	if (index < 0 || index >= CountVolumes())
		return B_BAD_INDEX;
	return ReindexTree(fTable->volumes[index], fTable->volumes, tree, observer,
		result);
}

status_t
IndexMaintenance::CanonicalEntryPath(const std::string& path,
	std::string* canonical)
{
	return bekit::CanonicalEntryPath(path, false, canonical);
}

status_t
IndexMaintenance::CheckIndex(const std::string& root)
{
	std::shared_ptr<AttributeIndex> index;
	// When Get() fails the check is skipped and its status is the answer.
	status_t status = AttributeIndex::Get(root, &index);
	if (status == B_OK)
		status = index->Check(true);
	return status;
}

const char*
IndexMaintenance::LastError()
{
	return LastIndexError();
}

status_t
IndexMaintenance::LastUpdateStatus()
{
	return LastIndexUpdate();
}

void
IndexMaintenance::CloseConnections()
{
	CloseIndexConnections();
}

}  // namespace bekit
