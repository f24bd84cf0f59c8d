// BNode: one node of the file system and its attributes. A node made from
// a path or an entry is the node at that path itself: a link in the last
// component is not followed, so a node can be a link (whose attributes,
// on Linux, are always empty). Attributes are the node's "user." extended
// attributes, their values stored byte for byte. The type WriteAttr is
// given is kept beside the value (a companion attribute, see Xattr.h and
// docs/storage.md) and GetAttrInfo reports it; for a value that carries no
// kept type (written by another tool, or as the type the bytes suggest)
// GetAttrInfo infers one: B_MIME_STRING_TYPE for BEOS:TYPE and
// BEOS:APP_SIG, B_STRING_TYPE for text, B_RAW_TYPE otherwise. ReadAttr
// ignores the type it is given. WriteAttr, RemoveAttr and RenameAttr keep
// the volume's attribute index up to date. The attribute calls of a node
// that is not set (or failed to be) answer B_FILE_ERROR; GetStat the
// error it was set with (B_NO_INIT while unset).
#pragma once

#include <Entry.h>
#include <EntryRef.h>
#include <Statable.h>
#include <StorageDefs.h>

#include <string>
#include <vector>

struct entry_ref;
class BEntry;
class BString;
namespace bekit {
class ListingShortcuts;
}

// A node by its device and inode, as the platform names nodes.
struct node_ref {
	node_ref() : device(-1), node(-1) {}
	node_ref(dev_t device, ino_t node) : device(device), node(node) {}

	bool operator==(const node_ref& other) const
		{ return device == other.device && node == other.node; }
	bool operator!=(const node_ref& other) const { return !(*this == other); }
	bool operator<(const node_ref& other) const
		{ return device != other.device ? device < other.device : node < other.node; }

	dev_t device;
	ino_t node;
};

class BNode : public BStatable {
public:
	BNode();
	BNode(const char* path);
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	BNode(const BNode& other);
	~BNode() override;

	status_t InitCheck() const { return fStatus; }

	status_t SetTo(const char* path);
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	virtual void Unset();

	status_t GetStat(struct stat* st) const override;

	// Bytes copied into `buffer` (at most `length`, from `offset` on), or an
	// error: B_ENTRY_NOT_FOUND when the node has no such attribute.
	ssize_t ReadAttr(const char* name, type_code type, off_t offset,
		void* buffer, size_t length) const;
	// Writing at offset 0 replaces the whole value; at a later offset the
	// bytes before it are kept (zero-filled where there were none). Returns
	// `length` or an error (B_NOT_ALLOWED for a link).
	ssize_t WriteAttr(const char* name, type_code type, off_t offset,
		const void* buffer, size_t length);
	status_t RemoveAttr(const char* name);
	status_t GetAttrInfo(const char* name, attr_info* info) const;
	// The whole value as a string (up to its first NUL), or an error.
	status_t ReadAttrString(const char* name, BString* result) const;
	// Writes the string with its terminating NUL, as B_STRING_TYPE.
	status_t WriteAttrString(const char* name, const BString* data);
	// Gives the attribute another name, keeping its value and type (an
	// attribute already under the new name is replaced).
	// B_ENTRY_NOT_FOUND when there is no attribute `oldName`.
	status_t RenameAttr(const char* oldName, const char* newName);
	// Copies the next attribute's name into `buffer` (B_ATTR_NAME_LENGTH
	// bytes); B_ENTRY_NOT_FOUND after the last.
	status_t GetNextAttrName(char* buffer);
	status_t RewindAttrs();

	// Writes the node's data and attributes through to the disk.
	status_t Sync();
	// Exclusive use of the node among the nodes that lock it (an advisory
	// lock, flock, on the node's file): B_BUSY when another object holds
	// it, or this one already does. Unlock: B_BAD_VALUE when not locked.
	// A link cannot be locked (B_NOT_ALLOWED).
	status_t Lock();
	status_t Unlock();

	BNode& operator=(const BNode& other);
	bool operator==(const BNode& other) const;
	bool operator!=(const BNode& other) const { return !(*this == other); }

	// bekit: the node's canonical host path, or nullptr while unset.
	const char* HostPath() const;

protected:
	const char* _StatPath() const override { return HostPath(); }
	// For subclasses that open the node themselves.
	void _SetNode(const std::string& canonicalPath);
	status_t _SetStatus(status_t status) { return fStatus = status; }

private:
	friend class bekit::ListingShortcuts;

	std::string fPath;
	status_t fStatus;
	std::vector<std::string> fAttrNames;
	size_t fAttrCursor;
	bool fAttrsListed;
	int fLockFD = -1;
};
