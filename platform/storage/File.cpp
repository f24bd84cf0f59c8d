/*
 * Opens regular files and keeps the descriptor next to the canonical path held by the BNode base.
 * Each SetTo form first drops the old file; the ref, entry and folder forms then lead to the path
 * form, which does the opening. Read, Write, Seek and Position share the descriptor's offset,
 * while ReadAt and WriteAt bring their own. Without a descriptor these calls return the
 * InitCheck() error, or B_FILE_ERROR if that is B_OK.
 */
#include "File.h"

#include <Directory.h>
#include <Entry.h>
#include <EntryRef.h>

#include "NodePath.h"
#include "WellKnownFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

static const uint32 kAccessMask = 0x3;

BFile::BFile()
	:
	fFD(-1),
	fMode(0)
{
}

// The default constructor runs first and sets fFD to -1. SetTo begins with Unset, which would
// otherwise close whatever number happened to be in the field.
BFile::BFile(const char* path, uint32 openMode)
	:
	BFile()
{
	SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode)
	:
	BFile()
{
	SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode)
	:
	BFile()
{
	SetTo(entry, openMode);
}

BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
	:
	BFile()
{
	SetTo(dir, path, openMode);
}

BFile::~BFile()
{
	Unset();
}

void BFile::Unset()
{
	if (fFD >= 0)
		close(fFD);
	// Reset so that a second Unset, as from the destructor, does not close a number that may since
	// belong to another file.
	fFD = -1;
	fMode = 0;
	BNode::Unset();
}

status_t BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	if (path == nullptr || path[0] == '\0')
		return _SetStatus(B_BAD_VALUE);
	uint32 access = openMode & kAccessMask;
	// O_CLOEXEC keeps the descriptor from leaking into programs started with exec.
	int flags = O_CLOEXEC;
	if (access == B_READ_ONLY)
		flags |= O_RDONLY;
	else if (access == B_WRITE_ONLY)
		flags |= O_WRONLY;
	else if (access == B_READ_WRITE)
		flags |= O_RDWR;
	else
		return _SetStatus(B_BAD_VALUE);
	if (openMode & B_CREATE_FILE) {
		flags |= O_CREAT;
		// B_FAIL_IF_EXISTS counts only together with B_CREATE_FILE; alone it is ignored.
		if (openMode & B_FAIL_IF_EXISTS)
			flags |= O_EXCL;
	}
	// Erasing is ignored for a read-only open, because POSIX leaves O_TRUNC with O_RDONLY
	// undefined.
	if ((openMode & B_ERASE_FILE) && access != B_READ_ONLY)
		flags |= O_TRUNC;
	// With O_APPEND each Write goes to the current end of the file, even after a Seek elsewhere.
	if (openMode & B_OPEN_AT_END)
		flags |= O_APPEND;

	std::string hostPath = bekit::MapWellKnownPath(path);
	// Non-blocking while opening, so that a FIFO cannot hang us; only
	// regular files are accepted.
	int fd = open(hostPath.c_str(), flags | O_NONBLOCK, 0666);
	if (fd < 0)
		return _SetStatus(status_from_errno(errno));
	// Asks the descriptor, not the path, so the check is on the file really opened even if the
	// path has changed meanwhile.
	struct stat st;
	if (fstat(fd, &st) != 0) {
		status_t status = status_from_errno(errno);
		close(fd);
		return _SetStatus(status);
	}
	if (!S_ISREG(st.st_mode)) {
		close(fd);
		return _SetStatus(S_ISDIR(st.st_mode) ? B_IS_A_DIRECTORY : B_BAD_TYPE);
	}
	// Only O_NONBLOCK is taken away; the current flags are read first so that others, such as
	// O_APPEND, stay.
	fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
	// The node is the file that was opened, links followed.
	std::string canonical;
	status_t status = bekit::CanonicalEntryPath(hostPath, true, &canonical);
	if (status != B_OK) {
		// fFD does not hold the descriptor yet, so Unset would not close it; each failure above
		// closes it by hand too.
		close(fd);
		return _SetStatus(status);
	}
	_SetNode(canonical);
	fFD = fd;
	fMode = openMode;
	return B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	Unset();
	if (ref == nullptr || ref->path() == nullptr)
		return _SetStatus(B_BAD_VALUE);
	return SetTo(ref->path(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	Unset();
	if (entry == nullptr)
		return _SetStatus(B_BAD_VALUE);
	if (entry->InitCheck() != B_OK)
		return _SetStatus(entry->InitCheck());
	return SetTo(entry->HostPath(), openMode);
}

status_t BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	Unset();
	if (dir == nullptr || path == nullptr)
		return _SetStatus(B_BAD_VALUE);
	// The entry is not traversed, but the open that follows does follow a link.
	BEntry entry(dir, path);
	if (entry.InitCheck() != B_OK)
		return _SetStatus(entry.InitCheck());
	return SetTo(&entry, openMode);
}

bool BFile::IsReadable() const
{
	uint32 access = fMode & kAccessMask;
	// fMode is 0 in an unset file as well, so the mode alone proves nothing without an open
	// descriptor.
	return fFD >= 0 && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const
{
	uint32 access = fMode & kAccessMask;
	return fFD >= 0 && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

ssize_t BFile::Read(void* buffer, size_t size)
{
	if (fFD < 0)
		return InitCheck() == B_OK ? B_FILE_ERROR : InitCheck();
	if (buffer == nullptr && size > 0)
		return B_BAD_VALUE;
	size_t done = 0;
	while (done < size) {
		ssize_t count = read(fFD, static_cast<char*>(buffer) + done, size - done);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			// Bytes already read win over the error: if 60 of 100 arrive and the next read fails,
			// the result is 60.
			return done > 0 ? static_cast<ssize_t>(done) : status_from_errno(errno);
		}
		// Zero bytes mean the end of the file, so the result may be smaller than `size`, or 0.
		if (count == 0)
			break;
		done += count;
	}
	return static_cast<ssize_t>(done);
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
	if (fFD < 0)
		return InitCheck() == B_OK ? B_FILE_ERROR : InitCheck();
	if (buffer == nullptr && size > 0)
		return B_BAD_VALUE;
	size_t done = 0;
	// write may take only part of the data; the loop goes on with the rest, and a `size` of 0
	// returns 0 without a system call.
	while (done < size) {
		ssize_t count = write(fFD, static_cast<const char*>(buffer) + done,
			size - done);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			return done > 0 ? static_cast<ssize_t>(done) : status_from_errno(errno);
		}
		done += count;
	}
	return static_cast<ssize_t>(done);
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fFD < 0)
		return InitCheck() == B_OK ? B_FILE_ERROR : InitCheck();
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	size_t done = 0;
	while (done < size) {
		// pread leaves the shared offset alone. For position 1000 and size 300, a first result of
		// 100 is followed by a read of 200 bytes at 1100.
		ssize_t count = pread(fFD, static_cast<char*>(buffer) + done,
			size - done, position + done);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			return done > 0 ? static_cast<ssize_t>(done) : status_from_errno(errno);
		}
		if (count == 0)
			break;
		done += count;
	}
	return static_cast<ssize_t>(done);
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	// A negative position is refused here, whereas Seek allows one relative to the offset or the
	// end.
	if (fFD < 0)
		return InitCheck() == B_OK ? B_FILE_ERROR : InitCheck();
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	size_t done = 0;
	while (done < size) {
		ssize_t count = pwrite(fFD, static_cast<const char*>(buffer) + done,
			size - done, position + done);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			return done > 0 ? static_cast<ssize_t>(done) : status_from_errno(errno);
		}
		done += count;
	}
	return static_cast<ssize_t>(done);
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
	if (fFD < 0)
		return InitCheck() == B_OK ? B_FILE_ERROR : InitCheck();
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;
	off_t result = lseek(fFD, position, static_cast<int>(seekMode));
	return result < 0 ? status_from_errno(errno) : result;
}

off_t BFile::Position() const
{
	if (fFD < 0)
		return InitCheck() == B_OK ? B_FILE_ERROR : InitCheck();
	off_t result = lseek(fFD, 0, SEEK_CUR);
	return result < 0 ? status_from_errno(errno) : result;
}

status_t BFile::SetSize(off_t size)
{
	if (fFD < 0)
		return InitCheck() == B_OK ? B_FILE_ERROR : InitCheck();
	if (size < 0)
		return B_BAD_VALUE;
	// Growing the file fills the new part with zero bytes. The offset does not move, so after
	// shrinking it may lie past the end.
	return ftruncate(fFD, size) == 0 ? B_OK : status_from_errno(errno);
}

status_t BFile::GetSize(off_t* size) const
{
	return BStatable::GetSize(size);
}

status_t BFile::GetStat(struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (fFD < 0)
		return BNode::GetStat(st);
	// fstat describes the opened file even after its path was renamed or removed.
	return fstat(fFD, st) == 0 ? B_OK : status_from_errno(errno);
}
