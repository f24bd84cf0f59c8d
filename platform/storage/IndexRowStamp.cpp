// The note that an index held one row (IndexRowStamp.h says what it
// records and when it may be trusted).
#include "IndexRowStamp.h"

#include "AttributeIndex.h"

#include <Errors.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace bekit {

namespace {

const char kHeader[] = "bekit index row stamp 1\n";

int64 Nanoseconds(const struct timespec& time)
{
	return static_cast<int64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// "key LENGTH BYTES\n": the length makes any bytes (a newline in a path,
// say) read back one way only.
void AppendString(std::string* text, const char* key, const std::string& value)
{
	*text += key;
	*text += ' ';
	*text += std::to_string(value.size());
	*text += ' ';
	*text += value;
	*text += '\n';
}

void AppendNumbers(std::string* text, const char* key,
	std::initializer_list<int64> numbers)
{
	*text += key;
	for (int64 number : numbers) {
		*text += ' ';
		*text += std::to_string(number);
	}
	*text += '\n';
}

// The identity of one of the index's files; a journal may be missing, the
// database may not. `newest` keeps the latest modification time seen (a
// write moves it; the change time alone may be later, set by a chmod, say,
// which changes no row).
status_t AppendIndexFile(std::string* text, const char* key,
	const std::string& file, bool mayBeMissing, int64* newest)
{
	struct stat st;
	if (lstat(file.c_str(), &st) != 0) {
		if (mayBeMissing && errno == ENOENT) {
			AppendNumbers(text, key, {0});
			return B_OK;
		}
		return status_from_errno(errno);
	}
	if (!S_ISREG(st.st_mode))
		return B_BAD_TYPE;
	int64 modified = Nanoseconds(st.st_mtim);
	if (modified > *newest)
		*newest = modified;
	AppendNumbers(text, key, {1, static_cast<int64>(st.st_dev),
		static_cast<int64>(st.st_ino), static_cast<int64>(st.st_size),
		modified});
	// The database's change time moves with every write too, and also when
	// it is written in place and given back its old modification time (a
	// backup copied over it with its times, say), which nothing else would
	// show. Not so the journals': SQLite gives a journal the database's
	// owner each time a process of root's opens it, which moves the change
	// time of a file no one wrote.
	if (!mayBeMissing)
		AppendNumbers(text, "changed", {Nanoseconds(st.st_ctim)});
	return B_OK;
}

}  // namespace

std::string IndexRowStamp::PathFor(const std::string& root,
	const std::string& path)
{
	return IndexFolder() + "/vol-" + NameHash(root) + ".own-" + NameHash(path);
}

status_t IndexRowStamp::Take(const std::string& root, const std::string& path,
	const std::string& name, const std::string& value)
{
	fRoot = root;
	fPath = path;
	fText.clear();
	fSettled = false;
	// Read before any file's time: a change made after this moment has a
	// time no earlier than it.
	struct timespec now;
	if (clock_gettime(CLOCK_REALTIME, &now) != 0)
		return status_from_errno(errno);

	struct stat st;
	if (lstat(StaleMarkFor(root).c_str(), &st) == 0)
		return B_BUSY;
	if (errno != ENOENT)
		return status_from_errno(errno);

	std::string text = kHeader;
	AppendString(&text, "root", root);
	AppendString(&text, "path", path);
	AppendString(&text, "name", name);
	AppendString(&text, "value", value);
	if (lstat(path.c_str(), &st) != 0)
		return status_from_errno(errno);
	AppendNumbers(&text, "file", {static_cast<int64>(st.st_dev),
		static_cast<int64>(st.st_ino), static_cast<int64>(st.st_size),
		Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)});

	const std::string database = IndexPathFor(root);
	int64 newest = 0;
	status_t status = AppendIndexFile(&text, "index", database, false, &newest);
	if (status == B_OK)
		status = AppendIndexFile(&text, "wal", database + "-wal", true, &newest);
	if (status == B_OK) {
		status = AppendIndexFile(&text, "journal", database + "-journal", true,
			&newest);
	}
	if (status != B_OK)
		return status;
	text += "end\n";

	fText = std::move(text);
	fSettled = newest <= Nanoseconds(now)
		- static_cast<int64>(kSettledSeconds) * 1000000000;
	return B_OK;
}

bool IndexRowStamp::MatchesKept() const
{
	if (fText.empty())
		return false;
	int fd = open(PathFor(fRoot, fPath).c_str(),
		O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
	if (fd < 0)
		return false;
	struct stat st;
	bool matches = fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
		&& st.st_uid == geteuid()
		&& st.st_size == static_cast<off_t>(fText.size());
	if (matches) {
		// One byte more than expected tells a file that grew meanwhile.
		std::string kept(fText.size() + 1, '\0');
		size_t got = 0;
		while (got < kept.size()) {
			ssize_t count = read(fd, kept.data() + got, kept.size() - got);
			if (count < 0 && errno == EINTR)
				continue;
			if (count <= 0)
				break;
			got += static_cast<size_t>(count);
		}
		kept.resize(got);
		matches = kept == fText;
	}
	close(fd);
	return matches;
}

status_t IndexRowStamp::Keep() const
{
	if (fText.empty())
		return B_NO_INIT;
	if (!fSettled)
		return B_BUSY;
	const std::string target = PathFor(fRoot, fPath);
	const std::string fresh = target + ".new-" + std::to_string(getpid());
	// A leftover of a process that died here, never followed if a link.
	unlink(fresh.c_str());
	int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC
		| O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
	if (fd < 0)
		return status_from_errno(errno);
	status_t status = B_OK;
	size_t written = 0;
	while (written < fText.size()) {
		ssize_t count = write(fd, fText.data() + written, fText.size() - written);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0) {
			status = count < 0 ? status_from_errno(errno) : B_IO_ERROR;
			break;
		}
		written += static_cast<size_t>(count);
	}
	// No fsync: a stamp lost or cut short by a crash matches nothing, and
	// the next start checks the index itself.
	if (close(fd) != 0 && status == B_OK)
		status = status_from_errno(errno);
	// rename replaces a link at the stamp's name, never what it points to.
	if (status == B_OK && rename(fresh.c_str(), target.c_str()) != 0)
		status = status_from_errno(errno);
	if (status != B_OK)
		unlink(fresh.c_str());
	return status;
}

}  // namespace bekit
