// BNodeInfo: the file type and application signature of a node. The type
// is the node's BEOS:TYPE attribute when it has one; otherwise it follows
// from what the node is: a volume's root folder is
// "application/x-vnd.Be-volume", any other folder
// "application/x-vnd.Be-directory", a link "application/x-vnd.Be-symlink",
// a regular file that begins with the ELF magic
// "application/x-vnd.Be-elfexecutable"; any other node has no type
// (B_ENTRY_NOT_FOUND). The preferred application is the BEOS:PREF_APP
// attribute (one for every verb: only B_OPEN exists), the application
// hint the path in BEOS:PPATH, both MIME strings.
#pragma once

#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <StorageDefs.h>

class BNode;
struct entry_ref;

enum app_verb {
	B_OPEN = 0
};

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
	// The application that opens the node; nullptr removes it.
	status_t GetPreferredApp(char* signature, app_verb verb = B_OPEN) const;
	status_t SetPreferredApp(const char* signature, app_verb verb = B_OPEN);
	// Where the application a node names is to be found (for an
	// application's own executable); nullptr removes it.
	status_t GetAppHint(entry_ref* ref) const;
	status_t SetAppHint(const entry_ref* ref);

private:
	BNodeInfo(const BNodeInfo&) = delete;
	BNodeInfo& operator=(const BNodeInfo&) = delete;

	status_t _ReadString(const char* name, char* buffer) const;
	status_t _WriteString(const char* name, const char* value);

	BNode* fNode;
	status_t fStatus;
};
