// bekit's runtime folder: where running applications register and listen.
//
// It is $XDG_RUNTIME_DIR/bekit, or /tmp/bekit-UID when that variable is
// unset, empty or not an absolute path. The variable is read on every call,
// so a process (a test, say) that changes it between calls gets the new
// folder. The folder is trusted only when it is a real folder (not a link),
// owned by the effective user, with no permissions for group or others; any
// other folder at that path is refused, never repaired, since it may belong
// to someone else.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace bekit {

// XDG_RUNTIME_DIR's value, as getenv("XDG_RUNTIME_DIR") gives it, without a
// scan of the environment while it has not changed since this thread last
// looked: the same array, and the same string in the slot where the
// variable was (setenv, putenv and unsetenv each change one or the other).
// A program sending in a loop otherwise walks all of its environment for
// every message.
const char* RuntimeVariable();

// The folder's path from the current environment; nothing is checked.
std::string RuntimeFolderPath();

// Checks the runtime folder and returns its path. With `create`, a missing
// folder is made (mode 0700); without, a missing folder gives
// B_ENTRY_NOT_FOUND. An unsafe folder gives B_PERMISSION_DENIED (or
// B_NOT_A_DIRECTORY), with a one-line reason in *why when given.
status_t OpenRuntimeFolder(bool create, std::string* path,
	std::string* why = nullptr);

}  // namespace bekit

struct sockaddr_un;

namespace bekit {

// The address of socket `name` in `folder`. When the full path does not fit
// in sun_path, the address goes through /proc/self/fd and *heldFd is an
// open descriptor of the folder that the caller closes after bind/connect;
// otherwise *heldFd is -1.
status_t SocketAddress(const std::string& folder, const std::string& name,
	struct sockaddr_un* address, unsigned* length, int* heldFd);

}  // namespace bekit
