// BNode: one node of the file system and its attributes. A node made from
// a path or an entry is the node at that path itself: a link in the last
// component is not followed, so a node can be a link (whose attributes,
// on Linux, are always empty). Attributes are the node's "user." extended
// attributes. Extended attributes carry no type; ReadAttr and WriteAttr
// ignore the type they are given, and GetAttrInfo infers one (B_MIME_STRING_TYPE
// for BEOS:TYPE and BEOS:APP_SIG, B_STRING_TYPE for text, B_RAW_TYPE
// otherwise). WriteAttr and RemoveAttr keep the volume's attribute index
// up to date.
#pragma once

#include <Entry.h>
#include <EntryRef.h>
#include <Statable.h>
#include <StorageDefs.h>

#include <string>
#include <vector>

struct entry_ref;
class BEntry;
namespace bekit {
class ListingShortcuts;
}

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
	// Copies the next attribute's name into `buffer` (B_ATTR_NAME_LENGTH
	// bytes); B_ENTRY_NOT_FOUND after the last.
	status_t GetNextAttrName(char* buffer);
	status_t RewindAttrs();

	BNode& operator=(const BNode& other);
	bool operator==(const BNode& other) const;
	bool operator!=(const BNode& other) const { return !(*this == other); }

	// bekit: the node's canonical host path, or nullptr while unset.
	const char* HostPath() const;

protected:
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
};
