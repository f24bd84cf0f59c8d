// Status codes as programs report them: strerror() of a kit's status code
// prints what it means, and strerror() of an errno value is the C
// library's text as before.
#include <Errors.h>
#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

TEST(StatusCodes, StrerrorOfAStatusCodePrintsItsMeaning)
{
	struct Case {
		status_t code;
		const char* text;
	} cases[] = {
		{B_ERROR, "General error"},
		{B_NO_MEMORY, "Out of memory"},
		{B_BAD_VALUE, "Invalid argument"},
		{B_NAME_NOT_FOUND, "Name not found"},
		{B_TIMED_OUT, "Operation timed out"},
		{B_ENTRY_NOT_FOUND, "No such file or directory"},
		{B_FILE_EXISTS, "File exists"},
		{B_NOT_A_DIRECTORY, "Not a directory"},
		{B_PERMISSION_DENIED, "Permission denied"},
		{B_BAD_THREAD_ID, "Bad thread ID"},
		{B_BAD_SEM_ID, "Bad semaphore ID"},
		{B_BAD_HANDLER, "Bad handler"},
		{B_NO_INIT, "Not initialized"},
	};
	for (const Case& c : cases) {
		EXPECT_STREQ(strerror(c.code), c.text) << c.code;
		EXPECT_STREQ(strerror_status(c.code), c.text) << c.code;
	}
}

TEST(StatusCodes, StrerrorOfErrnoValuesIsTheCLibrarys)
{
	char expected[256];
	for (int error : {ENOENT, EACCES, EEXIST, EINVAL, 0, 4000, -5}) {
		// The C library's own text, through its other entry point.
		std::string theirs = strerror_r(error, expected, sizeof(expected));
		EXPECT_EQ(std::string(strerror(error)), theirs) << error;
	}
	EXPECT_EQ(std::string(strerror(ENOENT)), "No such file or directory");
	EXPECT_EQ(std::string(strerror(B_OK)), strerror(0));
}

TEST(StatusCodes, ErrnoValuesMapToStatusCodes)
{
	struct Case {
		int error;
		status_t code;
	} cases[] = {
		{ENOENT, B_ENTRY_NOT_FOUND}, {EEXIST, B_FILE_EXISTS},
		{EACCES, B_PERMISSION_DENIED}, {ENOMEM, B_NO_MEMORY},
		{ENOTDIR, B_NOT_A_DIRECTORY}, {ETIMEDOUT, B_TIMED_OUT},
		{0, B_OK},
	};
	for (const Case& c : cases)
		EXPECT_EQ(status_from_errno(c.error), c.code) << c.error;
}
