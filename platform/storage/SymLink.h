// BSymLink: a symbolic link as a node: what it contains, read without
// following it. Made from a path or an entry, the node is the link itself
// (BNode never follows the last component). BDirectory::CreateSymLink
// makes one.
#pragma once

#include <Node.h>

class BDirectory;
class BPath;

class BSymLink : public BNode {
public:
	BSymLink();
	BSymLink(const char* path);
	BSymLink(const entry_ref* ref);
	BSymLink(const BEntry* entry);
	BSymLink(const BDirectory* dir, const char* path);
	BSymLink(const BSymLink& other);
	~BSymLink() override;

	status_t SetTo(const char* path);
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const BDirectory* dir, const char* path);

	// Copies what the link contains into `buffer` (NUL-terminated, cut to
	// `size` - 1 bytes) and returns its length, or an error: B_BAD_VALUE
	// when the node is not a link, B_FILE_ERROR while unset.
	ssize_t ReadLink(char* buffer, size_t size);
	// The path the link leads to when read from `dirPath` (the folder the
	// link is in): its contents when absolute, else joined to `dirPath`.
	// Returns the path's length, or an error.
	ssize_t MakeLinkedPath(const char* dirPath, BPath* path);
	ssize_t MakeLinkedPath(const BDirectory* dir, BPath* path);
	// Whether the contents are an absolute path.
	bool IsAbsolute();

	BSymLink& operator=(const BSymLink& other);
};
