// entry_ref: names one entry of the file system. On bekit it carries the
// entry's absolute host path; device and directory are the st_dev of the
// entry's folder and that folder's inode, filled when the path exists.
#pragma once

#include <SupportDefs.h>

namespace bekit {
class ListingShortcuts;
}

struct entry_ref {
	entry_ref();
	entry_ref(dev_t device, ino_t directory, const char* name);
	entry_ref(const entry_ref& other);
	~entry_ref();
	entry_ref& operator=(const entry_ref& other);

	bool operator==(const entry_ref& other) const;
	bool operator!=(const entry_ref& other) const { return !(*this == other); }
	// An order of refs (for sorted containers), consistent with ==: refs
	// that carry a path by the path, others by device, folder and name.
	bool operator<(const entry_ref& other) const;

	status_t set_name(const char* name);

	// bekit: sets the ref from a host path (made absolute, not normalised
	// further). The path need not exist.
	status_t set_path(const char* path);
	// The absolute host path, or nullptr for an unset ref.
	const char* path() const { return fPath; }

	dev_t device;
	ino_t directory;
	char* name;

private:
	friend class bekit::ListingShortcuts;
	// Takes copies of the absolute path and the leaf.
	status_t _Assign(const char* path, const char* leaf);

	char* fPath;
};

// The ref of the entry at `path` (absolute, or from the working folder;
// it need not exist, but its folder must): B_OK, or the error.
status_t get_ref_for_path(const char* path, entry_ref* ref);
