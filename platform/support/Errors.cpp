// Status codes: the mapping from POSIX errno values and the descriptions.
#include <Errors.h>

#include <cerrno>
#include <cstring>

// Several errno values share one status (ENOENT and ENODATA both give B_ENTRY_NOT_FOUND), so the
// result cannot be turned back into the errno. Zero and negative values come back unchanged, which
// makes a second pass harmless: B_ENTRY_NOT_FOUND handed in again stays as it is.
int
status_from_errno(int error)
{
	if (error <= 0)
		return error;	// already a status code (or B_OK)

	switch (error) {
		case ENOMEM: return B_NO_MEMORY;
		case EIO: return B_IO_ERROR;
		case EACCES:
		case EPERM: return B_PERMISSION_DENIED;
		case EINVAL:
		case ERANGE:
		case E2BIG: return B_BAD_VALUE;
		case ENOENT:
		case ENODATA: return B_ENTRY_NOT_FOUND;
		case EEXIST: return B_FILE_EXISTS;
		case ENAMETOOLONG: return B_NAME_TOO_LONG;
		case ENOTDIR: return B_NOT_A_DIRECTORY;
		case ENOTEMPTY: return B_DIRECTORY_NOT_EMPTY;
		case ENOSPC:
		case EDQUOT: return B_DEVICE_FULL;
		case EROFS: return B_READ_ONLY_DEVICE;
		case EISDIR: return B_IS_A_DIRECTORY;
		case EMFILE:
		case ENFILE: return B_NO_MORE_FDS;
		case EXDEV: return B_CROSS_DEVICE_LINK;
		case ELOOP: return B_LINK_LIMIT;
		case EPIPE: return B_BUSTED_PIPE;
#if EOPNOTSUPP != ENOTSUP
		// Where the two constants have the same value, as on Linux, this label would repeat the
		// ENOTSUP case and the switch would not compile. EWOULDBLOCK and EAGAIN below are guarded
		// for the same reason.
		case EOPNOTSUPP:
#endif
		case ENOTSUP:
		case ENOSYS: return B_UNSUPPORTED;
		case ETIMEDOUT: return B_TIMED_OUT;
		case EINTR: return B_INTERRUPTED;
#if EWOULDBLOCK != EAGAIN
		case EWOULDBLOCK:
#endif
		case EAGAIN: return B_WOULD_BLOCK;
		case EBUSY: return B_BUSY;
		case ECANCELED: return B_CANCELED;
		case EBADF: return B_FILE_ERROR;
		// An errno missing from the list still ends as a failure, but which error it was is lost.
		default: return B_ERROR;
	}
}

// The descriptions are string literals, so the caller must neither free nor change them. A
// positive errno such as ENOENT gets "Unknown error" here unless it goes through status_from_errno
// first.
const char*
strerror_status(int status)
{
	switch (status) {
		case B_OK: return "No error";
		case B_ERROR: return "General error";
		case B_NO_MEMORY: return "Out of memory";
		case B_IO_ERROR: return "I/O error";
		case B_PERMISSION_DENIED: return "Permission denied";
		case B_BAD_INDEX: return "Index out of range";
		case B_BAD_TYPE: return "Bad type";
		case B_BAD_VALUE: return "Invalid argument";
		case B_MISMATCHED_VALUES: return "Mismatched values";
		case B_NAME_NOT_FOUND: return "Name not found";
		case B_NAME_IN_USE: return "Name in use";
		case B_TIMED_OUT: return "Operation timed out";
		case B_INTERRUPTED: return "Interrupted";
		case B_WOULD_BLOCK: return "Operation would block";
		case B_CANCELED: return "Operation canceled";
		case B_NO_INIT: return "Not initialized";
		case B_BUSY: return "Device or resource busy";
		case B_NOT_ALLOWED: return "Operation not allowed";
		case B_BAD_DATA: return "Bad data";
		case B_DONT_DO_THAT: return "Invalid operation";
		case B_NOT_SUPPORTED: return "Not supported";
		case B_PARTIAL_READ: return "Partial read";
		case B_PARTIAL_WRITE: return "Partial write";
		case B_BAD_PORT_ID: return "Bad port ID";
		case B_BAD_THREAD_ID: return "Bad thread ID";
		case B_BAD_TEAM_ID: return "Bad team ID";
		case B_BAD_SEM_ID: return "Bad semaphore ID";
		case B_NO_MORE_SEMS: return "No more semaphores";
		case B_NO_MORE_THREADS: return "No more threads";
		case B_BAD_THREAD_STATE: return "Thread is inappropriate state";
		case B_BAD_REPLY: return "Bad reply";
		case B_DUPLICATE_REPLY: return "Duplicate reply";
		case B_MESSAGE_TO_SELF: return "Message sent to self";
		case B_BAD_HANDLER: return "Bad handler";
		case B_ALREADY_RUNNING: return "Already running";
		case B_LAUNCH_FAILED: return "Launch failed";
		case B_AMBIGUOUS_APP_LAUNCH: return "Ambiguous application launch";
		case B_UNKNOWN_MIME_TYPE: return "Unknown MIME type";
		case B_BAD_SCRIPT_SYNTAX: return "Bad script syntax";
		case B_FILE_ERROR: return "File error";
		case B_FILE_NOT_FOUND: return "File not found";
		case B_FILE_EXISTS: return "File exists";
		case B_ENTRY_NOT_FOUND: return "No such file or directory";
		case B_NAME_TOO_LONG: return "Name too long";
		case B_NOT_A_DIRECTORY: return "Not a directory";
		case B_DIRECTORY_NOT_EMPTY: return "Directory not empty";
		case B_DEVICE_FULL: return "No space left on device";
		case B_READ_ONLY_DEVICE: return "Read-only file system";
		case B_IS_A_DIRECTORY: return "Is a directory";
		case B_NO_MORE_FDS: return "Too many open files";
		case B_CROSS_DEVICE_LINK: return "Cross-device link";
		case B_LINK_LIMIT: return "Too many symbolic links";
		case B_BUSTED_PIPE: return "Broken pipe";
		case B_UNSUPPORTED: return "Operation not supported";
		case B_PARTITION_TOO_SMALL: return "Partition too small";
		// IsKitStatus compares against this exact text to recognize unlisted codes, so the two
		// must change together. A code added to the enum without a case here counts as unknown
		// too, and strerror then leaves it to the C library.
		default: return "Unknown error";
	}
}

namespace {

// Whether strerror_status knows the code.
bool
IsKitStatus(int status)
{
	// The sign test keeps B_OK out: it has a description above, but strerror(0) is left to the C
	// library. B_ERROR (-1) is accepted at once; -5 is negative but has no case, so it is not a
	// kit code.
	return status == B_ERROR
		|| (status < 0 && std::strcmp(strerror_status(status), "Unknown error") != 0);
}

}  // namespace

// Defined here, this strerror takes the place of the C library's for the
// program (the linker finds it in the layer before the C library); the C
// library's own text comes through the GNU strerror_r, which returns either
// its static text or the buffer it filled.
extern "C" char*
strerror(int error) noexcept
{
	if (IsKitStatus(error))
		return const_cast<char*>(strerror_status(error));
	// One buffer per thread keeps calls on different threads from overwriting each other's text; a
	// later call on the same thread may still do so.
	static thread_local char buffer[256];
	return strerror_r(error, buffer, sizeof(buffer));
}
