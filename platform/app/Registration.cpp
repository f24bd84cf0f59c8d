/*
 * Keeps one small text file per running application in a folder, and finds applications again by
 * reading those files. WriteRegistration encodes an entry and renames it into place; FindInstances
 * scans the folder, filters by file name, then reads and decodes what is left through ReadInstance
 * and DecodeRegistration. Pid and start time together identify a process, and the pair recurs in
 * the file name, the contents and the socket name, so each can be checked against the others.
 * Entries, temporaries and sockets of ended processes are removed along the way, a socket only
 * when its name fits the process and nobody listens on it.
 */
#include "Registration.h"

#include "RuntimeFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace bekit {

static const char kMagic[] = "bekit-registration 1\n";
// Bounds both the file size accepted and the stack buffer in ReadInstance, so a file of exactly
// this size still fits.
static constexpr size_t kMaxRegistrationSize = 16 * 1024;

bool
IsValidSignature(const char* signature)
{
	if (signature == nullptr || signature[0] == '\0')
		return false;
	// Looks at no more than one byte beyond the limit, however long the string is. A signature of
	// exactly kMaxSignatureLength bytes passes.
	return strnlen(signature, kMaxSignatureLength + 1) <= kMaxSignatureLength;
}

// 64-bit FNV-1a, with the multiplication wrapping. The value becomes part of file names that other
// processes search for, so every process has to compute it alike. Collisions do no harm:
// FindInstances compares the whole signature after reading the file.
uint64
SignatureHash(const std::string& signature)
{
	uint64 hash = 0xcbf29ce484222325ULL;
	for (unsigned char c : signature) {
		hash ^= c;
		hash *= 0x100000001b3ULL;
	}
	return hash;
}

std::string
RegistrationPrefix(const std::string& signature)
{
	// 16 hex digits, a dash and the terminator take 18 bytes. The zero padding matters:
	// FindInstances expects the pid part at offset 16 of the name.
	char text[24];
	snprintf(text, sizeof(text), "%016llx-",
		static_cast<unsigned long long>(SignatureHash(signature)));
	return text;
}

// The name follows entirely from the contents, so FindInstances can recompute it and skip a file
// that was copied or renamed. Pid 42 started at 1000 gives the 16 digits of the hash, then
// "-42-1000.reg".
std::string
RegistrationFileName(const Registration& registration)
{
	return RegistrationPrefix(registration.signature)
		+ std::to_string(registration.pid) + "-"
		+ std::to_string(registration.startTime) + ".reg";
}

// The name gets appended to the folder's path, so a slash is refused to keep it inside. Prefix and
// suffix take 9 bytes together, hence more than 9 leaves at least one character between them.
static bool
IsSafeSocketName(const std::string& name)
{
	return name.size() > 9 && name.size() < 64 && name.compare(0, 4, "app-") == 0
		&& name.compare(name.size() - 5, 5, ".sock") == 0
		&& name.find('/') == std::string::npos;
}

std::string
EncodeRegistration(const Registration& registration)
{
	std::string text = kMagic;
	text += "pid " + std::to_string(registration.pid) + "\n";
	text += "start " + std::to_string(registration.startTime) + "\n";
	text += "socket " + registration.socketName + "\n";
	// A path or signature may itself hold a newline, so both are written with their byte count
	// first: "a/b" becomes "signature 3", a newline, "a/b" and a newline. DecodeRegistration reads
	// the fields in exactly this order.
	text += "executable " + std::to_string(registration.executable.size())
		+ "\n" + registration.executable + "\n";
	text += "signature " + std::to_string(registration.signature.size())
		+ "\n" + registration.signature + "\n";
	return text;
}

namespace {

// Reads "KEY VALUE\n" lines and length-prefixed blobs, refusing anything
// that does not fit the bytes given.
class Parser {
public:
	// The bytes are neither copied nor expected to end in a zero; they must outlive the parser.
	Parser(const char* data, size_t size) : fData(data), fEnd(data + size) {}

	bool Literal(const char* text)
	{
		size_t length = strlen(text);
		if (size_t(fEnd - fData) < length || memcmp(fData, text, length) != 0)
			return false;
		fData += length;
		return true;
	}

	// Takes everything up to the newline, which may be nothing. A failure can leave the key
	// already consumed, so parsing has to stop at the first false.
	bool Line(const char* key, std::string* value)
	{
		if (!Literal(key) || !Literal(" "))
			return false;
		const char* end = static_cast<const char*>(
			memchr(fData, '\n', fEnd - fData));
		if (end == nullptr)
			return false;
		value->assign(fData, end);
		fData = end + 1;
		return true;
	}

	template<typename T>
	bool Number(const char* key, T* value)
	{
		std::string text;
		if (!Line(key, &text) || text.empty())
			return false;
		auto [end, error] = std::from_chars(text.data(),
			text.data() + text.size(), *value);
		// The whole text must be the number: "12x" fails because reading stops at the x, and a
		// value too large for T fails through error.
		return error == std::errc() && end == text.data() + text.size();
	}

	bool Blob(const char* key, size_t maxLength, std::string* value)
	{
		size_t length;
		// The limit is tested before 1 is added, so length + 1 cannot wrap. For a length of 3,
		// four bytes must remain and the fourth must be the newline.
		if (!Number(key, &length) || length > maxLength
			|| size_t(fEnd - fData) < length + 1 || fData[length] != '\n')
			return false;
		value->assign(fData, length);
		fData += length + 1;
		return true;
	}

	bool AtEnd() const { return fData == fEnd; }

private:
	const char* fData;
	const char* fEnd;
};

}  // namespace

bool
DecodeRegistration(const char* data, size_t size, Registration* registration)
{
	Parser parser(data, size);
	Registration result;
	// Filled in a local first, so the caller's registration stays untouched on failure. The size
	// comparison near the end refuses a signature with a zero byte inside: 4 bytes "ab", zero, "c"
	// have a strlen of 2.
	if (!parser.Literal(kMagic) || !parser.Number("pid", &result.pid)
		|| result.pid <= 0 || !parser.Number("start", &result.startTime)
		|| !parser.Line("socket", &result.socketName)
		|| !IsSafeSocketName(result.socketName)
		|| !parser.Blob("executable", PATH_MAX, &result.executable)
		|| !parser.Blob("signature", kMaxSignatureLength, &result.signature)
		|| !parser.AtEnd() || !IsValidSignature(result.signature.c_str())
		|| result.signature.size() != strlen(result.signature.c_str()))
		return false;
	*registration = std::move(result);
	return true;
}

static status_t
WriteAll(int fd, const std::string& text)
{
	size_t done = 0;
	// write may take only part of the text; the next round goes on from what was taken.
	while (done < text.size()) {
		ssize_t written = write(fd, text.data() + done, text.size() - done);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return status_from_errno(errno);
		}
		done += written;
	}
	return B_OK;
}

status_t
WriteRegistration(const std::string& folder, const Registration& registration,
	std::string* path)
{
	// Keeps threads of this process that register at the same time from choosing the same
	// temporary name, which O_EXCL would refuse.
	static std::atomic<uint32> sCounter{0};
	std::string final = folder + "/" + RegistrationFileName(registration);
	// Written under a name that FindInstances does not read, then renamed, so a scan never meets a
	// half-written entry under its final name. Pid and start time in the name let
	// RemoveOrphanedTemporary tell whether the writer still runs.
	std::string temporary = folder + "/.tmp-" + std::to_string(getpid()) + "-"
		+ std::to_string(OwnStartTime()) + "-" + std::to_string(sCounter++)
		+ ".reg";
	int fd = open(temporary.c_str(),
		O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (fd < 0)
		return status_from_errno(errno);
	status_t status = WriteAll(fd, EncodeRegistration(registration));
	// close can report a write error that came late, so it counts too, but it does not replace an
	// earlier one.
	if (close(fd) != 0 && status == B_OK)
		status = status_from_errno(errno);
	if (status == B_OK && rename(temporary.c_str(), final.c_str()) != 0)
		status = status_from_errno(errno);
	if (status != B_OK) {
		unlink(temporary.c_str());
		return status;
	}
	*path = final;
	return B_OK;
}

static bool
IsUsableRegistrationFile(const struct stat& st)
{
	return S_ISREG(st.st_mode) && st.st_uid == geteuid()
		&& st.st_size <= off_t(kMaxRegistrationSize);
}

static status_t
ReadInstance(const std::string& path, Instance* instance)
{
	// Anything may have been put in the folder under a registration's
	// name: only a regular file of ours is opened (a FIFO would block the
	// open, a device could do anything), never through a link, and never
	// waiting; it is checked again once open, in case it was swapped.
	struct stat before;
	if (lstat(path.c_str(), &before) != 0)
		return status_from_errno(errno);
	if (!IsUsableRegistrationFile(before))
		return B_BAD_DATA;
	int fd = open(path.c_str(),
		O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return status_from_errno(errno);
	struct stat st;
	status_t status = B_OK;
	char buffer[kMaxRegistrationSize];
	size_t size = 0;
	if (fstat(fd, &st) != 0)
		status = status_from_errno(errno);
	else if (!IsUsableRegistrationFile(st) || st.st_ino != before.st_ino
		|| st.st_dev != before.st_dev)
		status = B_BAD_DATA;
	// Reading ends at the buffer's size even when the file grows after the check.
	while (status == B_OK && size < sizeof(buffer)) {
		ssize_t got = read(fd, buffer + size, sizeof(buffer) - size);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			status = status_from_errno(errno);
		} else if (got == 0)
			break;
		else
			size += got;
	}
	close(fd);
	if (status != B_OK)
		return status;
	if (!DecodeRegistration(buffer, size, &instance->registration))
		return B_BAD_DATA;
	instance->path = path;
	// Taken from the open descriptor, so they describe the file that was read, whatever the path
	// names by now. The time is in nanoseconds: 2 s and 5 ns give 2000000005.
	instance->inode = st.st_ino;
	instance->modified = int64(st.st_mtim.tv_sec) * 1000000000
		+ st.st_mtim.tv_nsec;
	return B_OK;
}

status_t
ReadRegistration(const std::string& path, Registration* registration)
{
	Instance instance;
	status_t status = ReadInstance(path, &instance);
	if (status == B_OK)
		*registration = std::move(instance.registration);
	return status;
}

status_t
ProcessStartTime(pid_t pid, uint64* startTime)
{
	if (pid <= 0)
		return B_BAD_VALUE;
	char path[32];
	snprintf(path, sizeof(path), "/proc/%d/stat", int(pid));
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return errno == ENOENT ? B_ENTRY_NOT_FOUND : status_from_errno(errno);
	char buffer[1024];
	ssize_t size;
	do {
		size = read(fd, buffer, sizeof(buffer) - 1);
	} while (size < 0 && errno == EINTR);
	close(fd);
	// A process can end between the open and the read; it is then reported as not found, like one
	// that was never there.
	if (size <= 0)
		return B_ENTRY_NOT_FOUND;
	buffer[size] = '\0';
	// The command name in parentheses may hold anything; the fields that
	// follow start after its last ')'.
	char* rest = strrchr(buffer, ')');
	if (rest == nullptr)
		return B_BAD_DATA;
	rest++;
	char* token = nullptr;
	char* save = nullptr;
	// Field 3 is the state, field 22 the start time.
	for (int field = 3; field <= 22; field++) {
		token = strtok_r(field == 3 ? rest : nullptr, " ", &save);
		if (token == nullptr)
			return B_BAD_DATA;
		// A zombie or dead process still has its entry in /proc but can no longer serve anyone, so
		// it counts as gone.
		if (field == 3 && (token[0] == 'Z' || token[0] == 'X'))
			return B_ENTRY_NOT_FOUND;
	}
	uint64 value = 0;
	auto [end, error] = std::from_chars(token, token + strlen(token), value);
	if (error != std::errc() || (*end != '\0' && *end != ' ' && *end != '\n'))
		return B_BAD_DATA;
	*startTime = value;
	return B_OK;
}

// The start time tells a process from a later one that was given the same pid.
bool
IsProcessLive(pid_t pid, uint64 startTime)
{
	uint64 actual;
	return ProcessStartTime(pid, &actual) == B_OK && actual == startTime;
}

namespace {

// 0 stands for not yet known. Relaxed order is enough, since all threads of a process would store
// the same value.
std::atomic<pid_t> sOwnPid{0};

void
ForgetOwnPid()
{
	sOwnPid.store(0, std::memory_order_relaxed);
}

}  // namespace

pid_t
OwnPid()
{
	pid_t pid = sOwnPid.load(std::memory_order_relaxed);
	if (pid != 0)
		return pid;
	// The handler is installed before the pid is first stored, so a forked child never keeps its
	// parent's cached pid.
	static std::once_flag registered;
	std::call_once(registered,
		[] { pthread_atfork(nullptr, nullptr, ForgetOwnPid); });
	pid = getpid();
	sOwnPid.store(pid, std::memory_order_relaxed);
	return pid;
}

uint64
OwnStartTime()
{
	// Constant for a process, but a forked child has its own.
	static std::atomic<pid_t> sPid{-1};
	static std::atomic<uint64> sStart{0};
	pid_t pid = OwnPid();
	// sStart is stored before sPid: a thread that finds its own pid in sPid therefore reads the
	// start time belonging to it. Threads that get here together just do the same work twice.
	if (sPid.load() != pid) {
		uint64 start = 0;
		ProcessStartTime(pid, &start);
		sStart = start;
		sPid = pid;
	}
	return sStart.load();
}

std::string
OwnExecutable()
{
	char path[PATH_MAX];
	ssize_t size = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (size <= 0)
		return std::string();
	// readlink does not terminate the path, so its length is passed on.
	return std::string(path, size);
}

// ".tmp-PID-START-N.reg": left behind when a process died between writing
// its registration and renaming it into place.
static void
RemoveOrphanedTemporary(const std::string& folder, const char* name)
{
	unsigned long long pid = 0;
	unsigned long long start = 0;
	unsigned long long counter = 0;
	int used = 0;
	// used is set only once ".reg" has matched. For ".tmp-42-1000-0.reg" it becomes 18, the end of
	// the name; with another ending it stays 0, where the name has a dot, and the file is left
	// alone. The pid's range is checked before it is narrowed to pid_t.
	if (sscanf(name, ".tmp-%llu-%llu-%llu.reg%n", &pid, &start, &counter,
			&used) != 3 || name[used] != '\0' || pid == 0 || pid > INT_MAX)
		return;
	if (!IsProcessLive(pid_t(pid), start))
		unlink((folder + "/" + name).c_str());
}

// A null signature matches every application, a negative team every process; the result is sorted
// oldest first. *error is written only when descriptors or memory ran short and is never cleared
// here, so the caller sets it beforehand. Tests on the name come first because they spare opening
// the file.
std::vector<Instance>
FindInstances(const std::string& folder, const char* signature, team_id team,
	status_t* error)
{
	std::vector<Instance> found;
	std::string prefix;
	if (signature != nullptr)
		prefix = RegistrationPrefix(signature);
	auto lacking = [](int code) {
		return code == EMFILE || code == ENFILE || code == ENOMEM;
	};
	DIR* dir = opendir(folder.c_str());
	// Each retry needs a descriptor to have been given up, so the loop ends when none is left to
	// free.
	while (dir == nullptr && (errno == EMFILE || errno == ENFILE)
		&& FreeIdleDescriptor())
		dir = opendir(folder.c_str());
	if (dir == nullptr) {
		if (error != nullptr && lacking(errno))
			*error = status_from_errno(errno);
		return found;
	}
	while (struct dirent* entry = readdir(dir)) {
		const char* name = entry->d_name;
		size_t length = strlen(name);
		if (strncmp(name, ".tmp-", 5) == 0) {
			RemoveOrphanedTemporary(folder, name);
			continue;
		}
		if (name[0] == '.' || length < 5 || strcmp(name + length - 4, ".reg") != 0
			|| (!prefix.empty() && strncmp(name, prefix.c_str(), prefix.size()) != 0))
			continue;
		if (team >= 0) {
			// Skip by name: "<hash>-<pid>-<start>.reg".
			std::string pidPart = "-" + std::to_string(team) + "-";
			// For team 42 the part is "-42-", compared at offset 16 right after the hash. The
			// closing dash keeps pid 421 from matching, and the shortest name let through has 21
			// characters.
			if (length < 17 + pidPart.size()
				|| strncmp(name + 16, pidPart.c_str(), pidPart.size()) != 0)
				continue;
		}
		Instance instance;
		status_t read = ReadInstance(folder + "/" + name, &instance);
		while ((read == status_from_errno(EMFILE)
				|| read == status_from_errno(ENFILE))
			&& FreeIdleDescriptor())
			read = ReadInstance(folder + "/" + name, &instance);
		if (read != B_OK) {
			// The scan goes on after a shortage, so the caller may get both an error and a partial
			// list.
			if (error != nullptr && (read == status_from_errno(EMFILE)
					|| read == status_from_errno(ENFILE)
					|| read == status_from_errno(ENOMEM)))
				*error = read;
			continue;
		}
		const Registration& registration = instance.registration;
		if (name != RegistrationFileName(registration))
			continue;
		// The file name only proves that the hashes agree.
		if (signature != nullptr && registration.signature != signature)
			continue;
		if (!IsProcessLive(registration.pid, registration.startTime)) {
			RemoveInstance(folder, instance);
			continue;
		}
		// A live process registers only a socket of its own; one naming
		// any other is not believed (nor removed: it is not ours to judge
		// while that process runs).
		if (!OwnsSocketName(registration))
			continue;
		found.push_back(std::move(instance));
	}
	closedir(dir);
	std::sort(found.begin(), found.end(),
		[](const Instance& a, const Instance& b) {
			// Two processes can start within the same clock tick; the pid then settles the order,
			// so it does not depend on the directory's.
			if (a.registration.startTime != b.registration.startTime)
				return a.registration.startTime < b.registration.startTime;
			return a.registration.pid < b.registration.pid;
		});
	return found;
}

bool
OwnsSocketName(const Registration& registration)
{
	return OwnsSocketName(registration.pid, registration.startTime,
		registration.socketName);
}

bool
OwnsSocketName(pid_t pid, uint64 startTime, std::string_view name)
{
	// "app-PID-START.sock", or "app-PID-START-N.sock" for the N-th further
	// listener of that process.
	// Read in place: this runs for every message that can be answered.
	// Each number is read as the decimal form its process writes (no sign,
	// no leading zero), so one name matches one pid and start time only.
	// A peer gives the same name with each message: the thread remembers
	// the last name that passed and for whom.
	struct Passed {
		pid_t pid = -1;
		uint64 startTime = 0;
		size_t length = 0;
		char name[64];
	};
	// One per thread, so no lock is needed. Any difference in pid, start time, length or bytes
	// leads to the full check below.
	thread_local Passed passed;
	if (pid == passed.pid && startTime == passed.startTime
		&& name.size() == passed.length
		&& memcmp(name.data(), passed.name, name.size()) == 0)
		return true;

	std::string_view rest = name;
	auto number = [&rest](uint64* value) {
		// At most 20 digits: 19 always fit in 64 bits, the 20th is checked.
		size_t digits = 0;
		uint64 read = 0;
		while (digits < rest.size() && digits < 20 && rest[digits] >= '0'
			&& rest[digits] <= '9') {
			uint64 digit = uint64(rest[digits] - '0');
			// The largest value is 18446744073709551615. After the 19 digits 1844674407370955161 a
			// final 5 still passes, while a 6 lowers the limit to 1844674407370955160 and is
			// refused.
			if (digits == 19 && read > (UINT64_MAX - digit) / 10)
				return false;
			read = read * 10 + digit;
			digits++;
		}
		// Refuses an empty number, a leading zero as in "007" (a plain "0" passes) and a 21st
		// digit.
		if (digits == 0 || (digits > 1 && rest[0] == '0')
			|| (digits < rest.size() && rest[digits] >= '0'
				&& rest[digits] <= '9'))
			return false;
		rest.remove_prefix(digits);
		*value = read;
		return true;
	};
	uint64 readPid, readStart;
	if (pid < 0 || !rest.starts_with("app-"))
		return false;
	rest.remove_prefix(4);
	if (!number(&readPid) || readPid != uint64(pid) || !rest.starts_with('-'))
		return false;
	rest.remove_prefix(1);
	if (!number(&readStart) || readStart != startTime
		|| !rest.ends_with(".sock"))
		return false;
	rest.remove_suffix(5);
	// With "app-42-1000-3.sock" the rest is now "-3"; without a further listener it is empty. A
	// lone dash is refused.
	if (!rest.empty() && (rest.size() < 2 || rest[0] != '-'
			|| rest.find_first_not_of("0123456789", 1)
				!= std::string_view::npos))
		return false;
	// A longer name is accepted all the same, only checked in full each time.
	if (name.size() <= sizeof(passed.name)) {
		passed.pid = pid;
		passed.startTime = startTime;
		passed.length = name.size();
		memcpy(passed.name, name.data(), name.size());
	}
	return true;
}

// Finds out by connecting, so a listener sees a connection that closes at once. Callers unlink the
// socket on false, so every doubt, such as a failed SocketAddress, is answered with true.
bool
IsSocketListening(const std::string& folder, const std::string& name)
{
	// Non-blocking, so that a full backlog gives an error at once instead of holding up the
	// caller.
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return true;	// cannot tell: assume it is
	struct sockaddr_un address;
	unsigned length;
	int held;
	bool listening = true;
	if (SocketAddress(folder, name, &address, &length, &held) == B_OK) {
		int result;
		do {
			result = connect(fd, reinterpret_cast<struct sockaddr*>(&address),
				length);
		} while (result != 0 && errno == EINTR);
		// Refused or missing: nobody listens. Accepted, or a full backlog
		// (EAGAIN): somebody does.
		listening = result == 0 || (errno != ECONNREFUSED && errno != ENOENT
			&& errno != ENOTSOCK);
		// Closed only after errno has been looked at, since close may change it.
		if (held >= 0)
			close(held);
	}
	close(fd);
	return listening;
}

void
RemoveInstance(const std::string& folder, const Instance& instance)
{
	unlink(instance.path.c_str());
	// Only the socket this very registration's process made, and only when
	// nobody listens on it: a registration naming another application's
	// socket must not make us cut that application off.
	const Registration& registration = instance.registration;
	// The cheap tests on the name come first; the last one makes a connection.
	if (IsSafeSocketName(registration.socketName)
		&& OwnsSocketName(registration)
		&& !IsSocketListening(folder, registration.socketName))
		unlink((folder + "/" + registration.socketName).c_str());
}

// Finds sockets by their own names, so it also catches those whose registration file is already
// gone.
void
RemoveOrphanedSockets(const std::string& folder)
{
	DIR* dir = opendir(folder.c_str());
	if (dir == nullptr)
		return;
	uid_t user = geteuid();
	while (struct dirent* entry = readdir(dir)) {
		const char* name = entry->d_name;
		unsigned long long pid = 0;
		unsigned long long start = 0;
		if (strncmp(name, "app-", 4) != 0
			|| sscanf(name, "app-%llu-%llu", &pid, &start) != 2
			|| pid == 0 || pid > INT_MAX)
			continue;
		Registration owner;
		owner.pid = pid_t(pid);
		owner.startTime = start;
		owner.socketName = name;
		// sscanf above accepts trailing text, so the name is checked again in its exact form:
		// "app-42-1000junk.sock" gets this far and is skipped here.
		if (!OwnsSocketName(owner) || IsProcessLive(owner.pid, start))
			continue;
		struct stat st;
		// Looks at the entry itself and not at what a link points to, relative to the open
		// directory, as the unlink below does.
		if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0
			|| !S_ISSOCK(st.st_mode) || st.st_uid != user
			|| IsSocketListening(folder, name))
			continue;
		unlinkat(dirfd(dir), name, 0);
	}
	closedir(dir);
}

}  // namespace bekit
