/*
 * Finds the user's cache folder, and reads and writes whole files by path. A folder lookup gives
 * an empty string when the environment names no absolute path, and an empty path makes reading and
 * writing fail. Reading is bounded by the caller's limit, and writing replaces the old file in one
 * step.
 */
#include "UserCache.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bekit {

std::string
UserCache::Home()
{
	const char* home = getenv("HOME");
	return home != nullptr && home[0] == '/' ? home : "";
}

// A relative value counts as unset: with HOME=/h and XDG_CACHE_HOME=tmp the cache folder is
// /h/.cache.
std::string
UserCache::XdgFolder(const char* variable, const char* underHome)
{
	const char* value = getenv(variable);
	if (value != nullptr && value[0] == '/')
		return value;
	std::string home = Home();
	return home.empty() ? "" : home + "/" + underHome;
}

std::string
UserCache::Path(const char* name)
{
	std::string cache = XdgFolder("XDG_CACHE_HOME", ".cache");
	return cache.empty() ? "" : cache + "/bekit/" + name;
}

bool
UserCache::Read(const std::string& path, size_t limit, std::string* contents)
{
	contents->clear();
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
	if (fd < 0)
		return false;
	struct stat st;
	bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
		&& (unsigned long long)st.st_size <= limit;
	if (ok) {
		// One byte more than the size: a file that grew meanwhile is read
		// no further than the limit either.
		contents->resize((size_t)st.st_size + 1);
		size_t done = 0;
		while (ok && done < contents->size()) {
			ssize_t got = read(fd, contents->data() + done, contents->size() - done);
			if (got < 0)
				ok = false;
			else if (got == 0)
				break;
			else
				done += (size_t)got;
		}
		// With a limit of 100 and a file of 100 bytes the buffer has 101; if the file grew and
		// fills it, 101 > 100 fails the read.
		ok = ok && done <= limit;
		contents->resize(done);
	}
	close(fd);
	if (!ok)
		contents->clear();
	return ok;
}

bool
UserCache::Write(const std::string& path, const std::string& contents)
{
	size_t slash = path.rfind('/');
	if (path.empty() || slash == std::string::npos || slash == 0)
		return false;
	std::string folder = path.substr(0, slash);
	// Only the last two folders are made. The results of mkdir are ignored, as the folders mostly
	// exist already; if one is still missing, mkostemp fails.
	std::string parent = folder.substr(0, folder.rfind('/'));
	if (!parent.empty())
		mkdir(parent.c_str(), 0700);
	mkdir(folder.c_str(), 0700);
	// Made beside the target so that rename stays within one file system and readers see either
	// the old file or the complete new one.
	std::string temporary = path + ".XXXXXX";
	int fd = mkostemp(temporary.data(), O_CLOEXEC);
	if (fd < 0)
		return false;
	// A short write counts as a failure, and the old file stays.
	bool written = write(fd, contents.data(), contents.size()) == (ssize_t)contents.size();
	written = close(fd) == 0 && written;
	if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
		unlink(temporary.c_str());
		return false;
	}
	return true;
}

}  // namespace bekit
