// BDirectory: a folder, to list and to create entries in. Setting it
// follows links (a link to a folder opens the folder); it fails with
// B_ENTRY_NOT_FOUND when nothing is there and B_NOT_A_DIRECTORY when the
// path names something else.
#pragma once

#include <Entry.h>
#include <Node.h>

#include <dirent.h>

class BFile;
class BSymLink;

class BDirectory : public BNode {
public:
	BDirectory();
	BDirectory(const char* path);
	BDirectory(const entry_ref* ref);
	BDirectory(const BEntry* entry);
	BDirectory(const BDirectory& other);
	BDirectory& operator=(const BDirectory& other);
	~BDirectory() override;

	status_t SetTo(const char* path);
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	void Unset() override;

	status_t GetEntry(BEntry* entry) const;
	bool IsRootDirectory() const;
	// The entry at `path`, relative to this folder or absolute.
	status_t FindEntry(const char* path, BEntry* entry,
		bool traverse = false) const;

	// The folder's entries one by one ("." and ".." left out), in the host's
	// order; B_ENTRY_NOT_FOUND after the last.
	status_t GetNextEntry(BEntry* entry, bool traverse = false);
	status_t GetNextRef(entry_ref* ref);
	status_t Rewind();
	int32 CountEntries() const;

	// Creates a folder at `path` (relative to this folder, or absolute; an
	// absolute path works on an unset object too) and sets `dir` to it when
	// given. B_FILE_EXISTS when something is there already,
	// B_ENTRY_NOT_FOUND when the folder that would hold it is missing
	// (except that the user's configuration folder itself is made when a
	// path inside it needs it).
	status_t CreateDirectory(const char* path, BDirectory* dir);
	// Creates (or, unless failIfExists, opens and empties) a file.
	status_t CreateFile(const char* path, BFile* file,
		bool failIfExists = false);
	// Creates a link at `path` that contains `linkToPath` (which need not
	// exist) and sets `link` to it when given.
	status_t CreateSymLink(const char* path, const char* linkToPath,
		BSymLink* link);

private:
	status_t _Resolve(const char* path, std::string* hostPath) const;

	DIR* fDir;
};
