// bekit's own, beside the classic API: looking after the attribute index
// that answers queries (checking a volume's index, bringing it up to date
// with the files), for tools such as the bekit command. Programs query
// through BQuery and never need this.
//
// An IndexMaintenance reads the table of volumes when it is made: the
// folders named by $XDG_CONFIG_HOME/bekit/volumes, or the host's mounted
// file systems when that file does not exist (as BVolumeRoster lists
// them). A volumes file that is refused as a whole (not a regular file, or
// too large) leaves no volumes; the refusal is also reported once per
// process on standard error.
#pragma once

#include <SupportDefs.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bekit {

// How far a reindex has come, and at the end what it found.
struct IndexProgress {
	std::string volumeRoot;
	std::string tree;     // the tree being walked
	std::string current;  // the path reached
	uint64 files = 0;
	uint64 attributes = 0;
	uint64 unreadable = 0;
	bool rebuilt = false;  // the index was damaged and was made anew
	bool done = false;
};

class IndexMaintenance {
public:
	typedef std::function<void(const IndexProgress&)> Observer;

	IndexMaintenance();
	~IndexMaintenance();

	// Why the volumes file was refused ("" when it was read or is absent).
	const std::string& VolumesFileProblem() const;
	// Lines of the volumes file naming a folder that does not exist (or is
	// not a folder), as written in the file.
	const std::vector<std::string>& MissingRoots() const;
	// Where the volumes file is looked for.
	static std::string VolumesFilePath();

	int32 CountVolumes() const;
	// The canonical root folder of volume `index`.
	std::string VolumeRootAt(int32 index) const;
	// True when the file system of volume `index` stores user attributes.
	bool VolumeKnowsAttributesAt(int32 index) const;
	// The volume a canonical path lies on (the one whose root is its
	// longest prefix by whole components), or -1 for none.
	int32 VolumeOf(const std::string& canonicalPath) const;

	// Walks `tree` (a canonical path on volume `index`; not following
	// links, not leaving the volume's file system nor entering the root of
	// another volume) and makes the volume's index hold exactly the
	// attributes found there. A damaged index is made anew from a walk of
	// the whole volume instead. The observer, when given, is told of
	// progress now and then and at the end.
	status_t Reindex(int32 index, const std::string& tree,
		const Observer& observer, IndexProgress* result) const;

	// The canonical path of the entry named by `path` (absolute, or
	// relative to the working folder): its folder part resolved (no ".",
	// "..", doubled slashes or links), its last component kept as it is.
	// The folder holding the entry must exist; the entry itself need not.
	static status_t CanonicalEntryPath(const std::string& path,
		std::string* canonical);

	// Runs SQLite's full integrity check on the index of the volume with
	// canonical root `root` (opening, or creating, it first): B_OK, or
	// B_BAD_DATA for a damaged index or one of another volume, or the error
	// that kept it from being read.
	static status_t CheckIndex(const std::string& root);

	// The SQLite message of the last index error in this thread ("" for
	// none).
	static const char* LastError();
	// What became of the index update of this thread's last attribute
	// write or removal through BNode: B_OK, or why the index could not be
	// updated (the attribute itself was written; the index is then marked
	// stale, and queries bring it up to date or walk the volume).
	static status_t LastUpdateStatus();

	// Closes this process's cached index connections, so that their
	// journals are folded back into the databases now.
	static void CloseConnections();

private:
	IndexMaintenance(const IndexMaintenance&) = delete;
	IndexMaintenance& operator=(const IndexMaintenance&) = delete;

	struct Table;
	std::unique_ptr<Table> fTable;
};

}  // namespace bekit
