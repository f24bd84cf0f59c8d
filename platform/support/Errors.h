// Status codes. B_OK is 0; every error is negative.
#pragma once

#include <climits>

#define B_GENERAL_ERROR_BASE INT_MIN
#define B_OS_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x1000)
#define B_APP_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x2000)
#define B_INTERFACE_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x3000)
#define B_STORAGE_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x6000)

enum {
	B_OK = 0,
	B_ERROR = -1,

	B_NO_MEMORY = B_GENERAL_ERROR_BASE + 0,
	B_IO_ERROR,
	B_PERMISSION_DENIED,
	B_BAD_INDEX,
	B_BAD_TYPE,
	B_BAD_VALUE,
	B_MISMATCHED_VALUES,
	B_NAME_NOT_FOUND,
	B_NAME_IN_USE,
	B_TIMED_OUT,
	B_INTERRUPTED,
	B_WOULD_BLOCK,
	B_CANCELED,
	B_NO_INIT,
	B_BUSY,
	B_NOT_ALLOWED,
	B_BAD_DATA,
	B_DONT_DO_THAT,
	B_NOT_SUPPORTED,
	B_PARTIAL_READ,
	B_PARTIAL_WRITE,

	B_BAD_SEM_ID = B_OS_ERROR_BASE + 0,
	B_NO_MORE_SEMS,

	B_BAD_PORT_ID = B_OS_ERROR_BASE + 0x100,
	B_BAD_THREAD_ID,
	B_BAD_TEAM_ID,
	B_NO_MORE_THREADS,
	B_BAD_THREAD_STATE,

	B_BAD_REPLY = B_APP_ERROR_BASE + 0,
	B_DUPLICATE_REPLY,
	B_MESSAGE_TO_SELF,
	B_BAD_HANDLER,
	B_ALREADY_RUNNING,
	B_LAUNCH_FAILED,
	B_AMBIGUOUS_APP_LAUNCH,
	B_UNKNOWN_MIME_TYPE,
	B_BAD_SCRIPT_SYNTAX,

	B_FILE_ERROR = B_STORAGE_ERROR_BASE + 0,
	B_FILE_NOT_FOUND,
	B_FILE_EXISTS,
	B_ENTRY_NOT_FOUND,
	B_NAME_TOO_LONG,
	B_NOT_A_DIRECTORY,
	B_DIRECTORY_NOT_EMPTY,
	B_DEVICE_FULL,
	B_READ_ONLY_DEVICE,
	B_IS_A_DIRECTORY,
	B_NO_MORE_FDS,
	B_CROSS_DEVICE_LINK,
	B_LINK_LIMIT,
	B_BUSTED_PIPE,
	B_UNSUPPORTED,
	B_PARTITION_TOO_SMALL,
};

// Maps a POSIX errno value to the matching status code.
int status_from_errno(int error);
// A short English description of a status code.
const char* strerror_status(int status);

// The C library's strerror(), which programs hand status codes as well as
// errno values, is the layer's own: for the kit's status codes (B_ERROR and
// the negative codes above) it gives strerror_status's description, for
// every other number what the C library gives (the same text, in the same
// language). Linux's errno values are positive and the kit's codes
// negative, so B_ENTRY_NOT_FOUND is not ENOENT here; status_from_errno
// maps one to the other.
