// BEntry: one entry of the file system, named by its canonical host path
// (see NodePath.h). An entry need not exist, but the folder that would hold
// it must. Made without traversal, an entry that is a link stands for the
// link; with traversal, for what the link finally leads to.
#pragma once

#include <EntryRef.h>
#include <Statable.h>
#include <StorageDefs.h>

#include <string>

class BDirectory;
class BPath;

class BEntry : public BStatable {
public:
	BEntry();
	BEntry(const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const BDirectory* dir, const char* path, bool traverse = false);
	BEntry(const BEntry& other);
	~BEntry() override;

	status_t InitCheck() const { return fStatus; }
	// True when the entry is set and something exists at its path.
	bool Exists() const;

	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	status_t SetTo(const BDirectory* dir, const char* path,
		bool traverse = false);
	void Unset();

	status_t GetPath(BPath* path) const;
	status_t GetRef(entry_ref* ref) const;
	// Copies the last component into `buffer` (B_FILE_NAME_LENGTH bytes).
	status_t GetName(char* buffer) const;
	status_t GetParent(BEntry* entry) const;
	status_t GetParent(BDirectory* dir) const;
	// The entry's own stat data: a link is not followed.
	status_t GetStat(struct stat* st) const override;

	// Removes the entry from the file system (a folder only when empty).
	status_t Remove();
	// Moves the entry to `path` (relative to the entry's folder, or
	// absolute) or into `dir` (under `path`, relative to `dir`, or its own
	// name when nullptr); the object then stands for the new place.
	// Without `clobber`, B_FILE_EXISTS when something is there already.
	status_t Rename(const char* path, bool clobber = false);
	status_t MoveTo(BDirectory* dir, const char* path = nullptr,
		bool clobber = false);

	BEntry& operator=(const BEntry& other);
	bool operator==(const BEntry& other) const;
	bool operator!=(const BEntry& other) const { return !(*this == other); }

	// bekit: the canonical host path, or nullptr while unset.
	const char* HostPath() const;

protected:
	const char* _StatPath() const override;

private:
	friend class BQuery;
	status_t _MoveTo(const std::string& target, bool clobber);
	// Sets the entry to a path already known to be canonical.
	void _SetToCanonical(const std::string& path);

	std::string fPath;
	status_t fStatus;
};
