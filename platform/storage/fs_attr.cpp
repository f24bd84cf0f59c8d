// fs_attr.h: the C calls on attributes, each a BNode call on the node the
// descriptor or path stands for.
#include <fs_attr.h>

#include <Entry.h>
#include <Node.h>

#include "PosixStatus.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What fs_open_attr_dir hands out (as an opaque DIR*).
struct AttrDirectory {
	static const uint32 kMagic = 0x41545244;  // "ATRD"
	uint32 magic = kMagic;
	BNode node;
	// Overwritten by each entry fs_read_attr_dir returns and freed with the directory, so callers
	// must copy a name they want to keep.
	struct dirent entry;
};

// The magic is read through the pointer, so anything but null must lead to readable memory.
AttrDirectory* DirectoryOf(DIR* dir)
{
	AttrDirectory* directory = reinterpret_cast<AttrDirectory*>(dir);
	if (directory == nullptr || directory->magic != AttrDirectory::kMagic)
		return nullptr;
	return directory;
}

// Sets `node` to the node the descriptor was opened on.
status_t NodeOfDescriptor(int fd, BNode* node)
{
	// F_GETFD changes nothing and fails on a descriptor that is not open.
	if (fd < 0 || fcntl(fd, F_GETFD) < 0)
		return B_FILE_ERROR;
	std::string link = "/proc/self/fd/" + std::to_string(fd);
	std::vector<char> target(PATH_MAX + 1);
	// readlink writes no closing NUL, so the path is built from the returned length.
	ssize_t length = readlink(link.c_str(), target.data(), PATH_MAX);
	if (length <= 0)
		return status_from_errno(errno);
	std::string path(target.data(), length);
	if (path[0] != '/')
		return B_UNSUPPORTED;  // a pipe, a socket, ...
	// The same file, not another one that took its name since.
	struct stat byDescriptor;
	struct stat byPath;
	if (fstat(fd, &byDescriptor) != 0)
		return status_from_errno(errno);
	// Device and inode together identify a file. For a removed file the kernel adds " (deleted)"
	// to the link's text, so the lookup normally fails here. lstat keeps a symbolic link that now
	// sits at the path from being followed to some other file.
	if (lstat(path.c_str(), &byPath) != 0 || byPath.st_dev != byDescriptor.st_dev
		|| byPath.st_ino != byDescriptor.st_ino)
		return B_ENTRY_NOT_FOUND;
	return node->SetTo(path.c_str());
}

// `traverse` decides whether a link in the last component is followed. The status of the entry is
// checked before the node is set from it, and both failures share one way out.
DIR* OpenDirectory(const char* path, bool traverse)
{
	if (path == nullptr) {
		errno = EINVAL;
		return nullptr;
	}
	BEntry entry(path, traverse);
	status_t status = entry.InitCheck();
	AttrDirectory* directory = new AttrDirectory;
	if (status == B_OK)
		status = directory->node.SetTo(&entry);
	if (status != B_OK) {
		// Freed before FailWith, so that nothing the destructor does can change the errno the
		// caller sees.
		delete directory;
		bekit::FailWith(status);
		return nullptr;
	}
	return reinterpret_cast<DIR*>(directory);
}

}  // namespace

extern "C" {

// The descriptor is resolved again on every call, so a file renamed in between is still found
// under its new name. ReadAttr answers with a byte count or a negative status; only the latter
// goes through FailWith, and a count of zero is passed on as success.
ssize_t fs_read_attr(int fd, const char* attribute, uint32 type, off_t pos,
	void* buffer, size_t readBytes)
{
	BNode node;
	status_t status = NodeOfDescriptor(fd, &node);
	if (status != B_OK)
		return bekit::FailWith(status);
	ssize_t read = node.ReadAttr(attribute, type, pos, buffer, readBytes);
	return read < 0 ? bekit::FailWith(static_cast<status_t>(read)) : read;
}

ssize_t fs_write_attr(int fd, const char* attribute, uint32 type, off_t pos,
	const void* buffer, size_t writeBytes)
{
	BNode node;
	status_t status = NodeOfDescriptor(fd, &node);
	if (status != B_OK)
		return bekit::FailWith(status);
	ssize_t written = node.WriteAttr(attribute, type, pos, buffer, writeBytes);
	return written < 0 ? bekit::FailWith(static_cast<status_t>(written))
		: written;
}

// The attribute is touched only if the descriptor resolved; a failure of either step is reported
// the same way.
int fs_remove_attr(int fd, const char* attribute)
{
	BNode node;
	status_t status = NodeOfDescriptor(fd, &node);
	if (status == B_OK)
		status = node.RemoveAttr(attribute);
	return status == B_OK ? 0 : bekit::FailWith(status);
}

int fs_stat_attr(int fd, const char* attribute, struct attr_info* attrInfo)
{
	BNode node;
	status_t status = NodeOfDescriptor(fd, &node);
	if (status == B_OK)
		status = node.GetAttrInfo(attribute, attrInfo);
	return status == B_OK ? 0 : bekit::FailWith(status);
}

DIR* fs_open_attr_dir(const char* path)
{
	return OpenDirectory(path, true);
}

DIR* fs_lopen_attr_dir(const char* path)
{
	return OpenDirectory(path, false);
}

DIR* fs_fopen_attr_dir(int fd)
{
	AttrDirectory* directory = new AttrDirectory;
	status_t status = NodeOfDescriptor(fd, &directory->node);
	if (status != B_OK) {
		delete directory;
		bekit::FailWith(status);
		return nullptr;
	}
	return reinterpret_cast<DIR*>(directory);
}

int fs_close_attr_dir(DIR* dir)
{
	AttrDirectory* directory = DirectoryOf(dir);
	if (directory == nullptr)
		return bekit::FailWith(B_BAD_VALUE);
	directory->magic = 0;
	delete directory;
	return 0;
}

// The place in the list is kept by the node, not here, which is why rewinding goes to the node
// too.
struct dirent* fs_read_attr_dir(DIR* dir)
{
	AttrDirectory* directory = DirectoryOf(dir);
	if (directory == nullptr) {
		errno = EINVAL;
		return nullptr;
	}
	char name[B_ATTR_NAME_LENGTH];
	status_t status = directory->node.GetNextAttrName(name);
	if (status != B_OK) {
		// The end of the list leaves errno alone, as readdir does.
		if (status != B_ENTRY_NOT_FOUND)
			bekit::FailWith(status);
		return nullptr;
	}
	struct dirent& entry = directory->entry;
	// Clears what the previous name left, so fields not set below, such as d_ino, read as zero.
	memset(&entry, 0, sizeof(entry));
	size_t length = strlen(name);
	// Checked before copying, as the name needs room for its NUL as well.
	if (length >= sizeof(entry.d_name)) {
		errno = ENAMETOOLONG;
		return nullptr;
	}
	memcpy(entry.d_name, name, length + 1);
	entry.d_reclen = sizeof(entry);
	entry.d_type = DT_UNKNOWN;
	return &entry;
}

// With no return value to report through, a null pointer or a wrong magic is ignored and errno is
// not set.
void fs_rewind_attr_dir(DIR* dir)
{
	if (AttrDirectory* directory = DirectoryOf(dir))
		directory->node.RewindAttrs();
}

}  // extern "C"
