/*
 * Works out where the user's runtime folder lies, checks or creates it, and builds Unix socket
 * addresses inside it. OpenRuntimeFolder takes the path from RuntimeFolderPath, which reads the
 * environment through RuntimeVariable, and hands it out only once Check has accepted what lstat
 * found. SocketAddress turns a folder and a name into an address.
 */
#include "RuntimeFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace bekit {

// The result points into the environment entry itself, so it lives no longer than that entry. Each
// thread remembers where it last found the variable and skips the scan while array, pointer and
// prefix still match.
const char*
RuntimeVariable()
{
	static const char kName[] = "XDG_RUNTIME_DIR=";
	constexpr size_t kLength = sizeof(kName) - 1;
	struct Seen {
		char** array = nullptr;
		size_t slot = 0;
		const char* entry = nullptr;
	};
	thread_local Seen seen;
	char** array = environ;
	if (array != nullptr && array == seen.array && array[seen.slot] == seen.entry
		&& strncmp(seen.entry, kName, kLength) == 0)
		return seen.entry + kLength;
	seen = Seen();
	for (size_t i = 0; array != nullptr && array[i] != nullptr; i++) {
		if (strncmp(array[i], kName, kLength) == 0) {
			seen = Seen{array, i, array[i]};
			return array[i] + kLength;
		}
	}
	return nullptr;
}

std::string
RuntimeFolderPath()
{
	const char* runtime = RuntimeVariable();
	if (runtime != nullptr && runtime[0] == '/') {
		std::string path = runtime;
		// "/run/user/1000//" gives "/run/user/1000/bekit"; an unset or relative value falls
		// through to the /tmp name.
		while (path.size() > 1 && path.back() == '/')
			path.pop_back();
		if (path == "/")
			return "/bekit";
		return path + "/bekit";
	}
	return "/tmp/bekit-" + std::to_string(geteuid());
}

static status_t
Check(const std::string& path, const struct stat& st, std::string* why)
{
	char reason[160];
	status_t status = B_OK;
	if (S_ISLNK(st.st_mode)) {
		snprintf(reason, sizeof(reason), "is a symbolic link");
		status = B_PERMISSION_DENIED;
	} else if (!S_ISDIR(st.st_mode)) {
		snprintf(reason, sizeof(reason), "is not a folder");
		status = B_NOT_A_DIRECTORY;
	} else if (st.st_uid != geteuid()) {
		snprintf(reason, sizeof(reason), "is owned by user %u, not %u",
			unsigned(st.st_uid), unsigned(geteuid()));
		status = B_PERMISSION_DENIED;
	} else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
		snprintf(reason, sizeof(reason), "has mode %04o (must be 0700)",
			unsigned(st.st_mode & 07777));
		status = B_PERMISSION_DENIED;
	}
	if (status != B_OK && why != nullptr)
		*why = "runtime folder " + path + " " + reason;
	return status;
}

status_t
OpenRuntimeFolder(bool create, std::string* path, std::string* why)
{
	std::string folder = RuntimeFolderPath();
	struct stat st;
	// lstat does not follow a symbolic link, so Check sees the link itself and refuses it.
	if (lstat(folder.c_str(), &st) != 0) {
		if (errno != ENOENT || !create) {
			int error = errno;
			if (why != nullptr)
				*why = "runtime folder " + folder + ": " + strerror_status(
					status_from_errno(error));
			return status_from_errno(error);
		}
		if (mkdir(folder.c_str(), 0700) == 0) {
			// Ours now: make sure the mode is exactly 0700 whatever the umask.
			chmod(folder.c_str(), 0700);
		} else if (errno != EEXIST) {
			int error = errno;
			if (why != nullptr)
				*why = "cannot create runtime folder " + folder + ": "
					+ strerror_status(status_from_errno(error));
			return status_from_errno(error);
		}
		// Looked at again even after EEXIST: another process may have made the entry meanwhile,
		// and Check must judge what is there now.
		if (lstat(folder.c_str(), &st) != 0) {
			int error = errno;
			if (why != nullptr)
				*why = "runtime folder " + folder + ": "
					+ strerror_status(status_from_errno(error));
			return status_from_errno(error);
		}
	}
	status_t status = Check(folder, st, why);
	if (status != B_OK)
		return status;
	*path = std::move(folder);
	return B_OK;
}

}  // namespace bekit

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace bekit {

// When *heldFd is not -1, the address runs through that descriptor: the caller keeps it open until
// the address has been used, then closes it. *length counts the terminating null.
status_t
SocketAddress(const std::string& folder, const std::string& name,
	struct sockaddr_un* address, unsigned* length, int* heldFd)
{
	*heldFd = -1;
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	std::string path = folder + "/" + name;
	// Equality is already too long, as the null needs a byte: with Linux's 108-byte sun_path, 107
	// characters fit.
	if (path.size() >= sizeof(address->sun_path)) {
		// A long runtime folder: reach it through a descriptor instead.
		int fd = open(folder.c_str(),
			O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
		if (fd < 0)
			return status_from_errno(errno);
		path = "/proc/self/fd/" + std::to_string(fd) + "/" + name;
		if (path.size() >= sizeof(address->sun_path)) {
			close(fd);
			return B_NAME_TOO_LONG;
		}
		*heldFd = fd;
	}
	memcpy(address->sun_path, path.c_str(), path.size() + 1);
	*length = offsetof(struct sockaddr_un, sun_path) + path.size() + 1;
	return B_OK;
}

}  // namespace bekit
