// Status codes from errno values, their descriptions, and the clock.
#include <Errors.h>
#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

// Checks the mapping from errno values to status codes, the text given for a status, and that the
// clock does not run backwards. The first two are driven by tables, so a new code is covered by
// adding a row.
TEST(ErrorsTest, ErrnoMapsToStatus)
{
	struct Case {
		int error;
		status_t status;
	};
	// Several errno values may share one status, as EACCES and EPERM do. EDOM stands for those
	// without a status of their own and gives B_ERROR.
	const Case cases[] = {
		{0, B_OK},
		{ENOENT, B_ENTRY_NOT_FOUND},
		{EACCES, B_PERMISSION_DENIED},
		{EPERM, B_PERMISSION_DENIED},
		{ENOMEM, B_NO_MEMORY},
		{EINVAL, B_BAD_VALUE},
		{EEXIST, B_FILE_EXISTS},
		{ENOTDIR, B_NOT_A_DIRECTORY},
		{EISDIR, B_IS_A_DIRECTORY},
		{ENOTEMPTY, B_DIRECTORY_NOT_EMPTY},
		{ENAMETOOLONG, B_NAME_TOO_LONG},
		{ENOSPC, B_DEVICE_FULL},
		{EROFS, B_READ_ONLY_DEVICE},
		{ENODATA, B_ENTRY_NOT_FOUND},
		{ENOTSUP, B_UNSUPPORTED},
		{ETIMEDOUT, B_TIMED_OUT},
		{EINTR, B_INTERRUPTED},
		{EAGAIN, B_WOULD_BLOCK},
		{EPIPE, B_BUSTED_PIPE},
		{ELOOP, B_LINK_LIMIT},
		{EXDEV, B_CROSS_DEVICE_LINK},
		{EMFILE, B_NO_MORE_FDS},
		{EIO, B_IO_ERROR},
		{EBUSY, B_BUSY},
		{EDOM, B_ERROR},
		{B_BAD_VALUE, B_BAD_VALUE},	// a status passes through
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.error);
		EXPECT_EQ(status_from_errno(test.error), test.status);
	}
}

TEST(ErrorsTest, KnownCodesHaveTheirOwnDescription)
{
	const int codes[] = {B_OK, B_ERROR, B_NO_MEMORY, B_BAD_INDEX, B_BAD_TYPE,
		B_BAD_VALUE, B_NAME_NOT_FOUND, B_NAME_IN_USE, B_TIMED_OUT, B_BAD_DATA,
		B_BAD_PORT_ID, B_BAD_REPLY, B_BAD_HANDLER, B_ENTRY_NOT_FOUND,
		B_FILE_EXISTS, B_PERMISSION_DENIED, B_UNSUPPORTED, B_NOT_A_DIRECTORY};
	// insert reports false for a text already present, which catches two codes sharing one
	// description.
	std::set<std::string> seen;
	for (int code : codes) {
		std::string text = strerror_status(code);
		EXPECT_NE(text, "Unknown error") << code;
		EXPECT_TRUE(seen.insert(text).second) << text;
	}
	EXPECT_STREQ(strerror_status(12345), "Unknown error");
}

TEST(SupportDefsTest, SystemTimeNeverGoesBack)
{
	bigtime_t previous = system_time();
	EXPECT_GT(previous, 0);
	for (int i = 0; i < 1000; i++) {
		bigtime_t now = system_time();
		// Equal readings are allowed, as two calls may fall within the same clock step.
		EXPECT_GE(now, previous);
		previous = now;
	}
}
