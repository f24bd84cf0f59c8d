// Which volumes there are. When $XDG_CONFIG_HOME/bekit/volumes exists, each
// of its lines names the root folder of one volume, in roster order (empty
// lines and lines starting with '#' are skipped, as are folders that do
// not exist). Otherwise the volumes are the host's mounted file systems in
// mount-table order (/proc/self/mountinfo), each file system once, without
// the kernel's pseudo file systems or anything mounted below /proc or /sys.
// Roots are canonical paths. The volumes file must be a regular file (a
// link to one will do) of at most kMaxVolumesFileSize bytes: a folder, a
// FIFO, a device or an oversized file there is refused, without blocking or
// reading without end, and then no volumes are listed (the host's mounts do
// not silently stand in for a file the user wrote); the refusal is reported
// once per process on standard error, and to callers that ask for notes.
// The mount table is read afresh on every call;
// the volumes file too, except that its last reading (with the probes) is
// used again while the file and every root folder it named are unchanged
// (see FileTableCache in the source for how a change is noticed).
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace bekit {

struct VolumeInfo {
	std::string root;
	dev_t device = 0;
	// Probed: the root's file system stores user extended attributes.
	bool knowsAttr = false;
	// Known when the table came from the mount table; else filled on demand
	// by FileSystemOf.
	std::string fileSystem;
};

static const size_t kMaxVolumesFileSize = 1024 * 1024;

// What a reading of the volumes file found wrong with it.
struct VolumeTableNotes {
	// Why the volumes file was refused ("" when it was read or is absent).
	std::string fileProblem;
	// Lines naming a folder that does not exist (or is not a folder), as
	// written in the file.
	std::vector<std::string> missingRoots;
};

std::string VolumesFilePath();
std::vector<VolumeInfo> ReadVolumeTable(VolumeTableNotes* notes = nullptr);

// The volume a canonical path lies on: the one whose root is the longest
// prefix of the path (by whole components). nullptr when none.
const VolumeInfo* OwningVolume(const std::vector<VolumeInfo>& volumes,
	const std::string& canonicalPath);

// The type of the file system that holds the volume's root ("ext4",
// "tmpfs", ...), or "unknown".
std::string FileSystemOf(const VolumeInfo& volume);

// True when the file system of `folder` stores user extended attributes:
// asking it for a user attribute it does not have answers "no such
// attribute" rather than "not supported". Works on read-only volumes.
bool ProbeAttrSupport(const std::string& folder);

}  // namespace bekit
