// bekit registrations: one file per running application in the runtime
// folder, telling senders where it listens.
//
// The file is named "<hash>-<pid>-<start>.reg": the hash is FNV-1a (64 bits,
// 16 hex digits) of the signature, so senders find the candidates for a
// signature by name alone and signatures of any bytes and length never reach
// a file name; pid and start time (the process's start in clock ticks since
// boot, /proc/PID/stat field 22) make the name unique even when a pid is
// reused. It holds the full signature, pid, start time, the name of the
// socket in the same folder, and the executable's path. A registration is
// live while a process with that pid and start time exists and is no zombie;
// a dead one is removed, with its socket, by whoever finds it.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace bekit {

// Signatures are 1..255 bytes, any bytes but NUL.
static constexpr size_t kMaxSignatureLength = 255;
bool IsValidSignature(const char* signature);

struct Registration {
	std::string signature;
	pid_t pid = -1;
	uint64 startTime = 0;
	std::string socketName;
	std::string executable;
};

uint64 SignatureHash(const std::string& signature);
// "<16 hex digits>-": the start of the file names for one signature.
std::string RegistrationPrefix(const std::string& signature);
std::string RegistrationFileName(const Registration& registration);

std::string EncodeRegistration(const Registration& registration);
bool DecodeRegistration(const char* data, size_t size,
	Registration* registration);

// Writes the file atomically (temporary name, then rename); *path gets the
// final path.
status_t WriteRegistration(const std::string& folder,
	const Registration& registration, std::string* path);
status_t ReadRegistration(const std::string& path,
	Registration* registration);

// The start time of a process; B_ENTRY_NOT_FOUND when there is none, or it
// is a zombie.
status_t ProcessStartTime(pid_t pid, uint64* startTime);
bool IsProcessLive(pid_t pid, uint64 startTime);
uint64 OwnStartTime();
// This process's pid, without a system call each time (a forked child
// learns its own).
pid_t OwnPid();
std::string OwnExecutable();

struct Instance {
	Registration registration;
	std::string path;		// of the registration file
	ino_t inode = 0;		// of the registration file when it was read
	int64 modified = 0;		// its mtime in nanoseconds
};

// The live registrations in `folder`, of `signature` only when not nullptr
// and of process `team` only when not -1, earliest started first. Dead ones
// met on the way are removed. When the folder, or a registration of the
// signature, could not be read for want of a resource (a descriptor,
// memory), `error` (when given) is set to why, so that an empty result is
// not taken for "none runs". A registration that is not one is no error.
std::vector<Instance> FindInstances(const std::string& folder,
	const char* signature, team_id team, status_t* error = nullptr);

// Frees one file descriptor held by this process's idle connections to
// other applications (RemoteTarget.h); true when one was freed.
bool FreeIdleDescriptor();

// Whether the registration's socket name is one its own process makes
// ("app-PID-START.sock" or "app-PID-START-N.sock", its pid and start time).
bool OwnsSocketName(const Registration& registration);
bool OwnsSocketName(pid_t pid, uint64 startTime, std::string_view name);
// Whether something listens on socket `name` in `folder` (a connect that is
// not refused; never waits).
bool IsSocketListening(const std::string& folder, const std::string& name);

// Removes a registration, and the socket it names when that socket is its
// own and nobody listens on it.
void RemoveInstance(const std::string& folder, const Instance& instance);

// Removes the sockets that processes of ours which are gone left in
// `folder` ("app-PID-START[-N].sock" whose process no longer runs and on
// which nobody listens): a killed process leaves its reply sockets, which
// no registration names. Only sockets of our user are touched.
void RemoveOrphanedSockets(const std::string& folder);

}  // namespace bekit
