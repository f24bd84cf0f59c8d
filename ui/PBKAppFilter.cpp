// PBKAppFilter. See PBKAppFilter.h.
#include "ui/PBKAppFilter.h"

#include <Entry.h>
#include <Node.h>
#include <NodeInfo.h>
#include <StorageDefs.h>

#include <cstring>

namespace {

const char* const kListedTypes[] = {
	"application/x-vnd.Be-directory",
	"application/x-vnd.Be-volume",
	"application/x-vnd.Be-elfexecutable",
};

const char kSymlinkType[] = "application/x-vnd.Be-symlink";

bool
isListedType(const char* type)
{
	for (const char* listed : kListedTypes) {
		if (strcmp(type, listed) == 0)
			return true;
	}
	return false;
}

}  // namespace

bool
PBKAppFilter::Filter(const entry_ref* ref, BNode* /*node*/,
	struct stat* /*st*/, const char* fileType)
{
	if (fileType == nullptr)
		return false;
	if (isListedType(fileType))
		return true;
	if (strcmp(fileType, kSymlinkType) != 0)
		return false;

	// A link stands for what it finally leads to.
	BEntry target(ref, true);
	if (target.InitCheck() != B_OK)
		return false;
	BNode targetNode(&target);
	if (targetNode.InitCheck() != B_OK)
		return false;
	BNodeInfo info(&targetNode);
	if (info.InitCheck() != B_OK)
		return false;
	// GetType writes up to B_MIME_TYPE_LENGTH bytes, terminator included.
	char type[B_MIME_TYPE_LENGTH];
	if (info.GetType(type) != B_OK)
		return false;
	return isListedType(type);
}
