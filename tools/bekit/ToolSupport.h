// Small helpers shared by the subcommands of the bekit command: reading a
// whole file, writing bytes to standard output, and reporting errors in one
// style ("bekit: ..." on standard error).
#pragma once

#include <string>

namespace tool {

// Exit statuses: 1 for a failure, 2 for a command line that is wrong.
const int kFailure = 1;
const int kUsage = 2;

// Prints "bekit: TEXT" and a newline on standard error; returns kFailure.
int Fail(const std::string& text);
// Prints "usage: bekit NAME SYNOPSIS" on standard error; returns kUsage.
int Usage(const char* name);

// Reads all of `path` ("-" for standard input). On failure returns false
// with a description in *error.
bool ReadWholeFile(const std::string& path, std::string* contents,
	std::string* error);
// Writes all bytes to standard output and flushes; false on failure.
bool WriteStandardOutput(const std::string& bytes);

}  // namespace tool
