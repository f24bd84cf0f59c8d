// BNodeInfo: the file type and application signature of a node. The type
// is the node's BEOS:TYPE attribute when it has one; otherwise it follows
// from what the node is: a volume's root folder is
// "application/x-vnd.Be-volume", any other folder
// "application/x-vnd.Be-directory", a link "application/x-vnd.Be-symlink",
// a regular file that begins with the ELF magic
// "application/x-vnd.Be-elfexecutable"; any other node has no type
// (B_ENTRY_NOT_FOUND).
#pragma once

#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <StorageDefs.h>

class BNode;

#define B_DIRECTORY_MIME_TYPE "application/x-vnd.Be-directory"
#define B_VOLUME_MIME_TYPE "application/x-vnd.Be-volume"
#define B_SYMLINK_MIME_TYPE "application/x-vnd.Be-symlink"
#define B_APP_MIME_TYPE "application/x-vnd.Be-elfexecutable"

class BNodeInfo {
public:
	BNodeInfo();
	BNodeInfo(BNode* node);
	virtual ~BNodeInfo();

	status_t SetTo(BNode* node);
	status_t InitCheck() const;

	// `type` holds B_MIME_TYPE_LENGTH bytes.
	status_t GetType(char* type) const;
	status_t SetType(const char* type);
	// The BEOS:APP_SIG attribute; `signature` holds B_MIME_TYPE_LENGTH bytes.
	status_t GetAppSignature(char* signature) const;
	status_t SetAppSignature(const char* signature);

private:
	BNodeInfo(const BNodeInfo&) = delete;
	BNodeInfo& operator=(const BNodeInfo&) = delete;

	status_t _ReadString(const char* name, char* buffer) const;
	status_t _WriteString(const char* name, const char* value);

	BNode* fNode;
	status_t fStatus;
};
