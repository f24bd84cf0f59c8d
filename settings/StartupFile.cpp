#include "StartupFile.h"

#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>
#include <WellKnownFolders.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// 64 MiB, or 67,108,864 bytes. A file of exactly this size is still read; one byte more is
// damaged.
const off_t kMaxStartupFileSize = 64 * 1024 * 1024;

namespace {

// The numbers tried run from 0 to 999. When all those names are taken, the callers get
// B_NAME_IN_USE instead of a replaced file.
const int kMaxDamagedNames = 1000;

// "/a/startup" gives "/a", "/startup" gives "/", and a bare "startup" gives ".".
std::string
folderOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

std::string
leafOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new or renamed entry is sure to survive a crash only once its folder is flushed. Failures are
// ignored, since the change itself has already been made.
void
syncFolder(const std::string& folder)
{
	int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd >= 0) {
		fsync(fd);
		close(fd);
	}
}

// Fails if the file ends before `size` bytes, as when it shrank after its size was taken.
bool
readWhole(int fd, char* buffer, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t got = read(fd, buffer + done, size - done);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return false;
		done += static_cast<size_t>(got);
	}
	return true;
}

// A write may take only part of the buffer, so it goes on from `done` until all is accepted.
bool
writeWhole(int fd, const char* buffer, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t written = write(fd, buffer + done, size - done);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return false;
		done += static_cast<size_t>(written);
	}
	return true;
}

// The n-th name to keep a file aside under: "<path><suffix>", then
// "<path><suffix>.1" and so on; past kMaxDamagedNames, a name made unique
// by the process and a random number, for when all those are taken.
std::string
asideName(const std::string& path, const char* suffix, int n)
{
	std::string name = path + suffix;
	if (n >= kMaxDamagedNames) {
		static std::mt19937 random(std::random_device{}()
			^ static_cast<unsigned>(getpid()));
		char unique[48];
		snprintf(unique, sizeof(unique), ".%d-%08x",
			static_cast<int>(getpid()), static_cast<unsigned>(random()));
		return name + unique;
	}
	if (n > 0)
		name += "." + std::to_string(n);
	return name;
}

// Names tried before giving up: the numbered ones, then some unique ones.
const int kAsideAttempts = kMaxDamagedNames + 100;

bool
sameStamp(const StartupStamp& stamp, const struct stat& st)
{
	return stamp.present && stamp.device == st.st_dev
		&& stamp.inode == st.st_ino && stamp.size == st.st_size
		&& stamp.modified == int64(st.st_mtim.tv_sec) * 1000000000
			+ st.st_mtim.tv_nsec;
}

void
stampOf(const struct stat& st, StartupStamp* stamp)
{
	stamp->present = true;
	stamp->device = st.st_dev;
	stamp->inode = st.st_ino;
	stamp->size = st.st_size;
	stamp->modified = int64(st.st_mtim.tv_sec) * 1000000000
		+ st.st_mtim.tv_nsec;
}

// Moves what is at `path` to the first free name "<path><suffix>", ...,
// never replacing anything that is there.
status_t
moveAside(const std::string& path, std::string* keptAs = nullptr,
	const char* suffix = ".damaged")
{
	for (int n = 0; n < kAsideAttempts; n++) {
		std::string name = asideName(path, suffix, n);
		if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(),
				RENAME_NOREPLACE) == 0) {
			syncFolder(folderOf(path));
			if (keptAs != nullptr)
				*keptAs = name;
			return B_OK;
		}
		if (errno == EEXIST)
			continue;
		if (errno != EINVAL && errno != ENOSYS)
			return status_from_errno(errno);
		// No RENAME_NOREPLACE on this file system: look first.
		struct stat st;
		if (lstat(name.c_str(), &st) == 0)
			continue;
		if (rename(path.c_str(), name.c_str()) != 0)
			return status_from_errno(errno);
		syncFolder(folderOf(path));
		if (keptAs != nullptr)
			*keptAs = name;
		return B_OK;
	}
	return B_NAME_IN_USE;
}

// Removes the temporary files of writers that died before their rename:
// a writer holds a lock on its temporary file until it is renamed.
void
removeStaleTemporaries(const std::string& folder, const std::string& prefix)
{
	DIR* dir = opendir(folder.c_str());
	if (dir == nullptr)
		return;
	// Names are collected first and removed after the loop, so the folder does not change while it
	// is being read.
	std::vector<std::string> stale;
	while (dirent* entry = readdir(dir)) {
		if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
			continue;
		// O_NONBLOCK keeps a FIFO with a matching name from hanging the open, and O_NOFOLLOW
		// refuses links.
		int fd = openat(dirfd(dir), entry->d_name,
			O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
		if (fd < 0)
			continue;
		struct stat st;
		// The lock is only a probe: it fails at once while a live writer holds its own, and
		// closing the descriptor gives it up again.
		if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
			&& flock(fd, LOCK_EX | LOCK_NB) == 0) {
			stale.push_back(entry->d_name);
		}
		close(fd);
	}
	for (const std::string& name : stale)
		unlinkat(dirfd(dir), name.c_str(), 0);
	closedir(dir);
}

// A new, empty, locked file beside `target`: its descriptor, or -1.
int
createTemporary(const std::string& target, std::string* name)
{
	std::random_device seed;
	std::mt19937 random(seed() ^ static_cast<unsigned>(getpid()));
	for (int attempt = 0; attempt < 100; attempt++) {
		char suffix[32];
		// Gives a name like "startup.new-1234-0a1b2c3d", which must begin with the prefix that
		// writeStartupFile passes to removeStaleTemporaries.
		snprintf(suffix, sizeof(suffix), ".new-%d-%08x",
			static_cast<int>(getpid()), static_cast<unsigned>(random()));
		*name = target + suffix;
		int fd = open(name->c_str(),
			O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
		if (fd >= 0) {
			// The lock lasts as long as the descriptor, so the caller keeps it open until after
			// the rename.
			flock(fd, LOCK_EX);
			return fd;
		}
		if (errno != EEXIST)
			return -1;
	}
	return -1;
}

}  // namespace

bool
makeSettingsFolder(const char* folder)
{
	BPath path(folder);
	BDirectory directory;
	if (directory.SetTo(path.Path()) != B_ENTRY_NOT_FOUND)
		return true;
	return directory.CreateDirectory(path.Path(), &directory) == B_OK;
}

StartupState
readStartupFile(const char* path, BMessage& archive, StartupStamp* stamp)
{
	archive.MakeEmpty();
	StartupStamp ignored;
	if (stamp == nullptr)
		stamp = &ignored;
	*stamp = StartupStamp();
	stamp->read = true;
	BEntry entry(path);
	if (!entry.Exists())
		return StartupState::kMissing;

	std::string host = bekit::MapWellKnownPath(path);
	// Not blocking: a FIFO opens at once and is then refused.
	int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
	if (fd < 0 && (errno == EACCES || errno == EPERM)) {
		struct stat st;
		if (stat(host.c_str(), &st) == 0)
			stampOf(st, stamp);
		return StartupState::kUnreadable;
	}
	if (fd < 0)
		return StartupState::kDamaged;
	struct stat st;
	if (fstat(fd, &st) == 0)
		stampOf(st, stamp);
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0
		|| st.st_size > kMaxStartupFileSize) {
		close(fd);
		return StartupState::kDamaged;
	}
	std::vector<char> buffer(static_cast<size_t>(st.st_size));
	bool whole = readWhole(fd, buffer.data(), buffer.size());
	close(fd);
	if (!whole || archive.Unflatten(buffer.data(),
			static_cast<ssize_t>(buffer.size())) != B_OK) {
		archive.MakeEmpty();
		return StartupState::kDamaged;
	}
	return StartupState::kLoaded;
}

namespace {

// Gives the regular file (or folder) at `host` a second name, the first
// free one of "<host><suffix>", ...; a link is moved there itself, so that
// what it leads to is never linked into the folder nor touched.
status_t
keepAside(const std::string& host, const char* suffix, std::string* keptAs)
{
	struct stat file;
	if (lstat(host.c_str(), &file) != 0)
		return errno == ENOENT ? B_OK : status_from_errno(errno);
	if (S_ISLNK(file.st_mode))
		return moveAside(host, keptAs, suffix);

	for (int n = 0; n < kAsideAttempts; n++) {
		std::string name = asideName(host, suffix, n);
		struct stat kept;
		if (lstat(name.c_str(), &kept) == 0) {
			if (kept.st_dev == file.st_dev && kept.st_ino == file.st_ino) {
				if (keptAs != nullptr)
					*keptAs = name;
				return B_OK;
			}
			continue;
		}
		if (link(host.c_str(), name.c_str()) == 0) {
			syncFolder(folderOf(host));
			if (keptAs != nullptr)
				*keptAs = name;
			return B_OK;
		}
		if (errno == EEXIST)
			continue;
		// A folder, another file system, or none with hard links: the name
		// itself moves aside, so the next write makes a new file.
		return moveAside(host, keptAs, suffix);
	}
	return B_NAME_IN_USE;
}

// Whether `target`, a regular file of ours that can be read, already holds
// exactly `bytes`: writing them again would change nothing in it.
bool
alreadyHolds(const std::string& target, const struct stat& existing,
	const std::vector<char>& bytes)
{
	if (!S_ISREG(existing.st_mode) || existing.st_uid != geteuid()
		|| existing.st_size != static_cast<off_t>(bytes.size()))
		return false;
	int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC
		| O_NOCTTY | O_NOFOLLOW);
	if (fd < 0)
		return false;
	struct stat st;
	std::vector<char> held;
	bool same = fstat(fd, &st) == 0 && st.st_dev == existing.st_dev
		&& st.st_ino == existing.st_ino && st.st_size == existing.st_size;
	if (same) {
		held.resize(bytes.size());
		same = readWhole(fd, held.data(), held.size()) && held == bytes;
	}
	close(fd);
	return same;
}

// Whether the startup file may be written through a link to `resolved`:
// a regular file of ours that holds a list.
bool
mayWriteThrough(const std::string& resolved)
{
	struct stat st;
	if (lstat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
		|| st.st_uid != geteuid())
		return false;
	BMessage archive;
	return readStartupFile(resolved.c_str(), archive) == StartupState::kLoaded
		&& archive.HasInt32("PBK:appListNumber");
}

}  // namespace

status_t
keepDamagedStartupFile(const char* path, std::string* keptAs)
{
	return keepAside(bekit::MapWellKnownPath(path), ".damaged", keptAs);
}

StartupWrite
writeStartupFile(const char* path, const BMessage& archive,
	const StartupStamp* readAs)
{
	ssize_t size = archive.FlattenedSize();
	if (size < 0)
		return StartupWrite::kFlattenFailed;
	std::vector<char> buffer(static_cast<size_t>(size));
	if (archive.Flatten(buffer.data(), size) != B_OK)
		return StartupWrite::kFlattenFailed;

	std::string target = bekit::MapWellKnownPath(path);
	struct stat existing;
	bool exists = lstat(target.c_str(), &existing) == 0;
	if (exists && S_ISLNK(existing.st_mode)) {
		// Replace the file the link leads to, and keep the link, only when
		// that is the user's own list; else the link itself is replaced.
		if (char* resolved = realpath(target.c_str(), nullptr)) {
			if (mayWriteThrough(resolved)) {
				target = resolved;
				exists = lstat(target.c_str(), &existing) == 0;
			}
			free(resolved);
		}
	}
	if (exists && S_ISREG(existing.st_mode)) {
		// A list we may not read is not replaced unseen.
		int probe = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC
			| O_NOCTTY | O_NOFOLLOW);
		if (probe < 0 && (errno == EACCES || errno == EPERM))
			return StartupWrite::kWriteFailed;
		if (probe >= 0)
			close(probe);
	}
	if (readAs != nullptr && readAs->read && exists
		&& !sameStamp(*readAs, existing)) {
		// Another writer saved its list since ours was read: kept aside.
		if (keepAside(target, ".other", nullptr) != B_OK)
			return StartupWrite::kWriteFailed;
	}
	std::string folder = folderOf(target);
	removeStaleTemporaries(folder, leafOf(target) + ".new-");
	// The list read, written back unchanged (a headless run, an editor
	// that changed nothing): the file already is what the write would make
	// of it, and stays as it is.
	if (exists && (readAs == nullptr || !readAs->read
			|| sameStamp(*readAs, existing))
		&& alreadyHolds(target, existing, buffer))
		return StartupWrite::kWritten;

	std::string temporary;
	int fd = createTemporary(target, &temporary);
	if (fd < 0)
		return StartupWrite::kWriteFailed;
	if (exists && S_ISREG(existing.st_mode))
		fchmod(fd, existing.st_mode & 07777);
	bool ok = writeWhole(fd, buffer.data(), buffer.size()) && fsync(fd) == 0;
	if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
		// A folder where the file belongs: moved aside, not replaced.
		ok = (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST)
			&& moveAside(target) == B_OK
			&& rename(temporary.c_str(), target.c_str()) == 0;
	}
	if (!ok)
		unlink(temporary.c_str());
	close(fd);
	if (!ok)
		return StartupWrite::kWriteFailed;
	syncFolder(folder);
	return StartupWrite::kWritten;
}
