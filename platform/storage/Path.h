// BPath: an absolute host path held as text. Paths handed to it go through
// the well-known-folder mapping (WellKnownFolders.h) and a relative path is
// taken from the working folder. Text with ".", ".." components or doubled
// or trailing slashes is normalised, as is any text when normalisation is
// asked for: ".", ".." and links in the folder part are resolved as the
// file system does, which needs that folder to exist (else
// B_ENTRY_NOT_FOUND, or the error met). Other text is kept as given, so a
// path to a folder that does not exist can still be held. The mapping
// comes first: ("/boot", "home/..") is the folder above $HOME.
#pragma once

#include <EntryRef.h>
#include <Message.h>
#include <StorageDefs.h>

#include <string>

struct entry_ref;
class BDirectory;
class BEntry;

class BPath {
public:
	BPath();
	BPath(const BPath& other);
	BPath(const entry_ref* ref);
	BPath(const BEntry* entry);
	BPath(const char* dir, const char* leaf = nullptr, bool normalize = false);
	BPath(const BDirectory* dir, const char* leaf, bool normalize = false);
	~BPath();

	status_t InitCheck() const { return fStatus; }

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path, const char* leaf = nullptr,
		bool normalize = false);
	status_t SetTo(const BDirectory* dir, const char* leaf,
		bool normalize = false);
	void Unset();

	// Adds a relative path below this one.
	status_t Append(const char* path, bool normalize = false);

	// nullptr while the path is not set.
	const char* Path() const;
	// The last component ("" for "/"); nullptr while the path is not set.
	const char* Leaf() const;
	// The path without its last component; B_ENTRY_NOT_FOUND for "/".
	status_t GetParent(BPath* path) const;

	BPath& operator=(const BPath& other);
	BPath& operator=(const char* path);
	bool operator==(const BPath& other) const;
	bool operator==(const char* path) const;
	bool operator!=(const BPath& other) const { return !(*this == other); }
	bool operator!=(const char* path) const { return !(*this == path); }

private:
	std::string fPath;
	status_t fStatus;
};
