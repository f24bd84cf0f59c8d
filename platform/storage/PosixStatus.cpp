/*
 * Translates status codes into errno values, so that functions with POSIX conventions can report a
 * failure.
 */
#include "PosixStatus.h"

#include <Errors.h>

#include <cerrno>

namespace bekit {

int ErrnoOf(status_t status)
{
	static const struct {
		status_t status;
		int error;
	} kErrors[] = {
		{B_NO_MEMORY, ENOMEM},
		{B_IO_ERROR, EIO},
		{B_PERMISSION_DENIED, EACCES},
		{B_NOT_ALLOWED, EPERM},
		{B_BAD_VALUE, EINVAL},
		{B_ENTRY_NOT_FOUND, ENOENT},
		{B_FILE_NOT_FOUND, ENOENT},
		{B_NAME_NOT_FOUND, ENOENT},
		{B_FILE_EXISTS, EEXIST},
		{B_NAME_TOO_LONG, ENAMETOOLONG},
		{B_NOT_A_DIRECTORY, ENOTDIR},
		{B_DIRECTORY_NOT_EMPTY, ENOTEMPTY},
		{B_DEVICE_FULL, ENOSPC},
		{B_READ_ONLY_DEVICE, EROFS},
		{B_IS_A_DIRECTORY, EISDIR},
		{B_NO_MORE_FDS, EMFILE},
		{B_CROSS_DEVICE_LINK, EXDEV},
		{B_LINK_LIMIT, ELOOP},
		{B_BUSTED_PIPE, EPIPE},
		{B_UNSUPPORTED, ENOTSUP},
		{B_TIMED_OUT, ETIMEDOUT},
		{B_INTERRUPTED, EINTR},
		{B_WOULD_BLOCK, EAGAIN},
		{B_BUSY, EBUSY},
		{B_CANCELED, ECANCELED},
		{B_FILE_ERROR, EBADF},
		{B_NO_INIT, EBADF},
		{B_BAD_DATA, EIO},
	};
	// Several codes share one errno value, such as the three that give ENOENT, so the mapping
	// cannot be reversed. Negative codes not listed become EIO, and so does B_OK: pass failures
	// only.
	for (const auto& entry : kErrors) {
		if (entry.status == status)
			return entry.error;
	}
	// A code that already is an errno value (positive) stays one.
	return status > 0 ? status : EIO;
}

int FailWith(status_t status)
{
	// Returning -1 lets a caller set errno and fail in one statement: return FailWith(status).
	errno = ErrnoOf(status);
	return -1;
}

}  // namespace bekit
