// Small helpers shared by the subcommands of the bekit command: reading a
// whole file, writing bytes to standard output, reporting errors in one
// style ("bekit: ..." on standard error), checking signatures and the
// runtime folder, and writing numbers and counts for people.
#pragma once

#include <SupportDefs.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// Exit statuses: 1 for a failure, 2 for a command line that is wrong.
const int kFailure = 1;
const int kUsage = 2;

// Prints "bekit: TEXT" and a newline on standard error; returns kFailure.
int Fail(const std::string& text);
// Prints "usage: bekit NAME SYNOPSIS" on standard error; returns kUsage.
int Usage(const char* name);

// "-h" or "--help": never a signature, path or predicate.
bool IsHelpWord(const std::string& word);

// Reads all of `path` ("-" for standard input). On failure returns false
// with a description in *error.
bool ReadWholeFile(const std::string& path, std::string* contents,
	std::string* error);
// Writes all bytes to standard output and flushes; false on failure.
bool WriteStandardOutput(const std::string& bytes);

// A signature is a MIME type: "type/subtype", each part one or more of the
// characters a MIME token allows (printable ASCII but space and
// ()<>@,;:\"/[]?=), at most 255 bytes in all. On false, *why tells what is
// wrong with it.
const size_t kMaxSignatureLength = 255;
bool IsValidSignature(const std::string& signature, std::string* why);
// Fails with "bekit: "SIG" is not a signature: WHY" unless it is valid;
// returns 0 when it is.
int CheckSignature(const std::string& signature);

// Checks the user's runtime folder as every application that registers
// there does. Returns 0 when it is safe or does not exist yet (*exists
// tells which), else reports why it is refused, in the same words an
// application that cannot start uses, and returns kFailure.
int CheckRuntimeFolder(bool* exists = nullptr);

// The shortest decimal text that reads back to exactly the same value
// ("0.1", "1e+300", "-0"); "nan", "inf" and "-inf" for the rest.
std::string ShortestText(float value);
std::string ShortestText(double value);

// "1 file", "2 files", "0 files": a count with its noun, which takes an
// "s" unless `plural` is given.
std::string Count(uint64_t count, const std::string& noun,
	const std::string& plural = std::string());
// "a bool", "an int8": the word with its indefinite article.
std::string WithArticle(const std::string& word);

// Text for a line of a listing: tabs, newlines, other control characters
// and backslashes are written as \t, \n, \xHH and \\, so one item stays on
// one line and in one column.
std::string Escaped(const std::string& text);

// The options of a subcommand, GNU style: "--name VALUE" or
// "--name=VALUE" for an option that takes a value, "--name" for a flag,
// anywhere among the operands until "--", after which every word is an
// operand. A word that starts with '-' is an option, except "-" itself and
// negative numbers ("-5", "-0.5").
struct OptionSpec {
	const char* name;  // "--json"
	bool takesValue;
};

struct ParsedOptions {
	std::vector<std::pair<std::string, std::string>> given;  // name, value
	std::vector<std::string> operands;

	bool Has(const char* name) const;
	// The last value given for the option, or `fallback`.
	std::string Value(const char* name, const std::string& fallback) const;
};

// False with *error set for an unknown option or one without its value.
bool ParseOptions(const std::vector<std::string>& args,
	const std::vector<OptionSpec>& specs, ParsedOptions* parsed,
	std::string* error);

}  // namespace tool
