// bekit attr: typed values, encodings, several paths, escaped names, links
// answered as getfattr answers them, and binary values kept off terminals.
#include "OnTerminal.h"
#include "ToolProcess.h"

#include <TempEnv.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/xattr.h>

namespace {

namespace fs = std::filesystem;

// Every test gets a new fixture, so attributes set in one test are not there in the next.
class AttrTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fFile = fEnv.Home() / "file";
		// The unnamed stream is closed at the end of the statement, so the byte is on disk before
		// a tool runs.
		std::ofstream(fFile) << "x";
		fs::create_directories(fEnv.Config() / "bekit");
		std::ofstream(fEnv.Config() / "bekit" / "volumes") << fEnv.Home().string()
			<< "\n";
	}

	// Reads the attribute from the kernel rather than through bekit, so an error in set cannot be
	// hidden by a matching one in get. The tool's names lack the "user." prefix, which is added
	// here. A failed read of whatever kind gives "(none)", also for a value over 4096 bytes; an
	// empty value gives "". Links are not followed.
	std::string Stored(const fs::path& path, const std::string& name)
	{
		char buffer[4096];
		ssize_t size = lgetxattr(path.c_str(), ("user." + name).c_str(), buffer,
			sizeof(buffer));
		return size < 0 ? "(none)" : std::string(buffer, size_t(size));
	}

	TempEnv fEnv;
	fs::path fFile;
};


// #pragma mark - types


struct TypedCase {
	const char* type;
	const char* value;
	// A std::string, as many values hold null bytes that would end a C string early.
	std::string bytes;   // as stored
	// Differs from value where the tool has its own spelling: "1e300" is printed as "1e+300".
	const char* shown;   // what get --type prints
};

// GoogleTest finds this by the argument's type and uses it to print the parameter, in place of a
// dump of the object's bytes.
void PrintTo(const TypedCase& test, std::ostream* out)
{
	*out << test.type << " " << test.value;
}

// Numbers are stored with the lowest byte first: 258 is 0x0102, stored as 02 01, and -5 is
// 0xfffffffb, stored as fb ff ff ff. string and mime values take a final null, so the 3 bytes of
// "h\xc3\xa9" become 4; raw values take none. Rows with null bytes give their length explicitly,
// or the std::string would stop at the first one.
const TypedCase kTyped[] = {
	{"bool", "true", std::string("\x01", 1), "true"},
	{"bool", "false", std::string("\x00", 1), "false"},
	{"int8", "-1", "\xff", "-1"},
	{"int16", "258", std::string("\x02\x01", 2), "258"},
	{"int32", "-5", "\xfb\xff\xff\xff", "-5"},
	{"int64", "1", std::string("\x01\0\0\0\0\0\0\0", 8), "1"},
	{"uint8", "200", "\xc8", "200"},
	{"uint16", "65535", "\xff\xff", "65535"},
	{"uint32", "4294967295", "\xff\xff\xff\xff", "4294967295"},
	{"uint64", "18446744073709551615", std::string(8, '\xff'), "18446744073709551615"},
	{"float", "0.1", "\xcd\xcc\xcc\x3d", "0.1"},
	{"float", "-0", std::string("\0\0\0\x80", 4), "-0"},
	{"double", "1e300", std::string("\x9c\x75\x00\x88\x3c\xe4\x37\x7e", 8), "1e+300"},
	{"double", "0.1", "\x9a\x99\x99\x99\x99\x99\xb9\x3f", "0.1"},
	{"string", "h\xc3\xa9", std::string("h\xc3\xa9\0", 4), "h\xc3\xa9"},
	{"mime", "text/plain", std::string("text/plain\0", 11), "text/plain"},
	{"raw", "ab", "ab", "ab"},
};

class AttrTyped
	: public AttrTest,
	  public ::testing::WithParamInterface<TypedCase> {
};

TEST_P(AttrTyped, StoresTheBytesAndReadsThemBack)
{
	const TypedCase& test = GetParam();
	// The option stands before the operands here and after them in the get below, so both places
	// are covered.
	ToolResult set = RunTool({"attr", "set", "--type", test.type, fFile, "v",
		test.value});
	// Without a stored value the checks that follow would say nothing, so the test ends here on
	// failure.
	ASSERT_EQ(set.status, 0) << set.err;
	EXPECT_EQ(Stored(fFile, "v"), test.bytes);
	ToolResult got = RunTool({"attr", "get", fFile, "v", "--type", test.type});
	EXPECT_EQ(got.status, 0) << got.err;
	EXPECT_EQ(got.out, std::string(test.shown) + "\n");
}

// Types repeat in the table, and test names must be unique, so the row's index is added: the first
// two rows become bool_0 and bool_1.
INSTANTIATE_TEST_SUITE_P(Tool, AttrTyped, ::testing::ValuesIn(kTyped),
	[](const ::testing::TestParamInfo<TypedCase>& info) {
		return std::string(info.param.type) + "_"
			+ std::to_string(info.index);
	});


// #pragma mark - encodings


struct EncodingCase {
	const char* label;
	std::string bytes;    // stored
	const char* text;     // get --encoding text
	const char* hex;
	const char* base64;
};

void PrintTo(const EncodingCase& test, std::ostream* out)
{
	*out << test.label;
}

// The text form drops one final null, so 11 stored bytes show as "text/plain", while hex and
// base64 keep it. An inner null is shown as \x00. Valid UTF-8 passes unchanged, but in "\xff\xc3("
// the byte c3 has no continuation byte after it, so it is escaped like ff. A backslash is doubled,
// which keeps a stored one distinct from the start of an escape.
const EncodingCase kEncodings[] = {
	{"plain_string", std::string("text/plain\0", 11), "text/plain",
		"746578742f706c61696e00", "dGV4dC9wbGFpbgA="},
	{"no_terminator", "hi", "hi", "6869", "aGk="},
	{"utf8", "caf\xc3\xa9", "caf\xc3\xa9", "636166c3a9", "Y2Fmw6k="},
	{"control_bytes", std::string("a\tb\n\x1b\0c", 7), "a\\tb\\n\\x1b\\x00c",
		"6109620a1b0063", "YQliChsAYw=="},
	{"invalid_utf8", "\xff\xc3(", "\\xff\\xc3(", "ffc328", "/8Mo"},
	{"backslash", "a\\b", "a\\\\b", "615c62", "YVxi"},
	{"empty", "", "", "", ""},
};

class AttrEncoding
	: public AttrTest,
	  public ::testing::WithParamInterface<EncodingCase> {
};

TEST_P(AttrEncoding, ShowsEveryByte)
{
	const EncodingCase& test = GetParam();
	// Written past the tool, so the stored bytes are exactly the row's, with no null added by set.
	ASSERT_EQ(0, lsetxattr(fFile.c_str(), "user.v", test.bytes.data(),
		test.bytes.size(), 0));
	// The first pair is spelled out to give the list its element type; the bare braces after it
	// have none of their own.
	for (auto [encoding, expected] : {std::pair{"text", test.text},
			{"hex", test.hex}, {"base64", test.base64}}) {
		ToolResult got = RunTool({"attr", "get", "--encoding", encoding, fFile, "v"});
		EXPECT_EQ(got.status, 0) << encoding << ": " << got.err;
		EXPECT_EQ(got.out, std::string(expected) + "\n") << encoding;
	}
	// hex and base64 given to set store exactly those bytes.
	for (auto [encoding, given] : {std::pair{"hex", test.hex},
			{"base64", test.base64}}) {
		// The empty row has no text to hand to set, so only its get half runs.
		if (given[0] == '\0')
			continue;
		// Both rounds write the same attribute, so after a failed base64 round Stored would still
		// find the bytes of the hex round; the status check tells the two apart.
		ToolResult set = RunTool({"attr", "set", "--encoding", encoding, fFile,
			"copy", given});
		EXPECT_EQ(set.status, 0) << encoding << ": " << set.err;
		EXPECT_EQ(Stored(fFile, "copy"), test.bytes) << encoding;
	}
}

// Labels become test names as they are, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tool, AttrEncoding, ::testing::ValuesIn(kEncodings),
	[](const ::testing::TestParamInfo<EncodingCase>& info) {
		return std::string(info.param.label);
	});


// #pragma mark - refusals


struct RefusalCase {
	std::vector<std::string> args;  // after "attr"; "FILE" is the test file
	// 1 when a value or the stored data does not fit, 2 when the command line itself is wrong.
	int status;
	const char* error;
};

// Some rows sit just past a limit: 300 is above the int8 maximum of 127, 1e39 above the float
// maximum of about 3.4e38. "abc" has an odd number of hex digits, and a single base64 character
// carries 6 bits, less than a byte. The attributes "one" and "two" hold 1 and 2 bytes, set by the
// test, so that get meets a size that does not match the type.
const RefusalCase kRefusals[] = {
	{{"set", "--type", "int8", "FILE", "v", "300"}, 1, "\"300\" is not an int8"},
	{{"set", "--type", "int16", "FILE", "v", "1.5"}, 1, "is not an int16"},
	{{"set", "--type", "uint8", "FILE", "v", "-1"}, 1, "is not a uint8"},
	{{"set", "--type", "bool", "FILE", "v", "yes"}, 1, "is not a bool"},
	{{"set", "--type", "float", "FILE", "v", "1e39"}, 1, "is not a float"},
	{{"set", "--type", "double", "FILE", "v", "0x10"}, 1, "is not a double"},
	{{"set", "--encoding", "hex", "FILE", "v", "abc"}, 1, "hexadecimal"},
	{{"set", "--encoding", "hex", "FILE", "v", "zz"}, 1, "hexadecimal"},
	{{"set", "--encoding", "base64", "FILE", "v", "a"}, 1, "base64"},
	{{"get", "--type", "int32", "FILE", "one"}, 1, "holds 1 byte; an int32 has 4"},
	{{"get", "--type", "int8", "FILE", "two"}, 1, "holds 2 bytes; an int8 has 1"},
	{{"set", "--type", "int128", "FILE", "v", "1"}, 2, "unknown type"},
	{{"get", "--encoding", "octal", "FILE", "one"}, 2, "unknown encoding"},
	{{"get", "--type", "int8", "--encoding", "hex", "FILE", "one"}, 2, "together"},
	{{"get", "--no-legend", "FILE", "one"}, 2, "belongs to list"},
	{{"rm", "--type", "int8", "FILE", "one"}, 2, "belong to get and set"},
	{{"list", "--verbose", "FILE"}, 2, "unknown option"},
	{{"get", "FILE"}, 2, "usage: bekit attr"},
	{{"frob", "FILE", "x"}, 2, "usage: bekit attr"},
};

TEST_F(AttrTest, RefusesBadValuesAndCommandLines)
{
	ASSERT_EQ(0, lsetxattr(fFile.c_str(), "user.one", "1", 1, 0));
	ASSERT_EQ(0, lsetxattr(fFile.c_str(), "user.two", "22", 2, 0));
	for (const RefusalCase& test : kRefusals) {
		std::vector<std::string> args = {"attr"};
		for (const std::string& word : test.args)
			args.push_back(word == "FILE" ? fFile.string() : word);
		ToolResult result = RunTool(args);
		// Needs at least two words in each row; the shortest, get with FILE, has exactly two.
		std::string shown = test.args[0] + " " + test.args[1] + " "
			+ test.args.back();
		EXPECT_EQ(result.status, test.status) << shown;
		EXPECT_EQ(result.out, "") << shown;
		EXPECT_NE(result.err.find(test.error), std::string::npos)
			<< shown << ": " << result.err;
	}
	// One check after the loop covers all rows, since every set among them names the attribute v.
	EXPECT_EQ(Stored(fFile, "v"), "(none)") << "nothing was written";
}


// #pragma mark - listing, several paths, links


TEST_F(AttrTest, ListShowsTypesSizesAndEscapedNames)
{
	// No type is given, yet the listing below shows mime with 11 bytes: the 10 characters and a
	// null.
	ASSERT_EQ(0, RunTool({"attr", "set", fFile, "BEOS:TYPE", "text/plain"}).status);
	// A raw tab or newline in a name would break the columns and rows of the listing, so the
	// expected row has them escaped.
	ASSERT_EQ(0, lsetxattr(fFile.c_str(), "user.odd\tname\n", "\x01\x02", 2, 0));
	ToolResult listed = RunTool({"attr", "list", fFile});
	ASSERT_EQ(listed.status, 0) << listed.err;
	std::string legend = "TYPE\tSIZE\tNAME\n";
	// rfind with position 0 can match only at the start, which makes it a prefix test. It must
	// stop the test on failure, because substr below throws if the output is shorter than the
	// legend.
	ASSERT_EQ(listed.out.rfind(legend, 0), 0u) << listed.out;
	std::string rows = listed.out.substr(legend.size());
	// The host lists names in its own order.
	EXPECT_TRUE(rows == "mime\t11\tBEOS:TYPE\nraw\t2\todd\\tname\\n\n"
		|| rows == "raw\t2\todd\\tname\\n\nmime\t11\tBEOS:TYPE\n") << rows;
	EXPECT_EQ(RunTool({"attr", "list", "--no-legend", fFile}).out, rows);
}

TEST_F(AttrTest, SeveralPathsAnswerEachUnderItsName)
{
	fs::path other = fEnv.Home() / "other";
	std::ofstream(other) << "y";
	fs::path missing = fEnv.Home() / "missing";
	// The last two operands are the name and the value, and all before them are paths; for get and
	// rm only the last one is the name.
	ToolResult set = RunTool({"attr", "set", fFile, other, "note", "same"});
	ASSERT_EQ(set.status, 0) << set.err;
	EXPECT_EQ(Stored(other, "note"), std::string("same\0", 5));

	// The missing path stands in the middle, to show that a failure does not keep later paths from
	// being answered.
	ToolResult got = RunTool({"attr", "get", fFile, missing, other, "note"});
	EXPECT_EQ(got.status, 1) << "one path failed";
	// Each block is a header line, the value's line and an empty line, the last block included.
	EXPECT_EQ(got.out, "# file: " + fFile.string() + "\nsame\n\n# file: "
		+ other.string() + "\nsame\n\n");
	EXPECT_EQ(got.err, "bekit: " + missing.string()
		+ ": No such file or directory\n");

	ToolResult listed = RunTool({"attr", "list", "--no-legend", fFile, other});
	EXPECT_EQ(listed.out, "# file: " + fFile.string() + "\nstring\t5\tnote\n\n"
		"# file: " + other.string() + "\nstring\t5\tnote\n\n");
	// With the header, each file's block has its own, as each block reads
	// alone; a path that failed has no block.
	ToolResult headed = RunTool({"attr", "list", fFile, missing, other});
	EXPECT_EQ(headed.status, 1);
	EXPECT_EQ(headed.out, "# file: " + fFile.string()
		+ "\nTYPE\tSIZE\tNAME\nstring\t5\tnote\n\n"
		"# file: " + other.string() + "\nTYPE\tSIZE\tNAME\nstring\t5\tnote\n\n");
	// A single path gets neither the "# file:" line nor the empty line after it.
	EXPECT_EQ(RunTool({"attr", "list", fFile}).out,
		"TYPE\tSIZE\tNAME\nstring\t5\tnote\n");

	ToolResult removed = RunTool({"attr", "rm", fFile, other, "note"});
	EXPECT_EQ(removed.status, 0) << removed.err;
	EXPECT_EQ(Stored(fFile, "note"), "(none)");
	EXPECT_EQ(Stored(other, "note"), "(none)");
}

// getfattr and setfattr follow a link to its file; with -h (here
// --no-dereference, -h being help) they look at the link, which on Linux
// holds no user attributes.
TEST_F(AttrTest, ALinkIsAnsweredAsGetfattrAnswers)
{
	fs::path link = fEnv.Home() / "link";
	fs::create_symlink(fFile, link);
	ASSERT_EQ(0, RunTool({"attr", "set", link, "note", "through"}).status);
	// Read from the file itself, which proves that set went through the link: 7 characters and a
	// null.
	EXPECT_EQ(Stored(fFile, "note"), std::string("through\0", 8));

	EXPECT_EQ(RunTool({"attr", "get", link, "note"}).out, "through\n");
	EXPECT_EQ(RunTool({"attr", "list", "--no-legend", link}).out,
		RunTool({"attr", "list", "--no-legend", fFile}).out);

	ToolResult own = RunTool({"attr", "list", "--no-legend", "--no-dereference",
		link});
	// Listing a link's own attributes succeeds with nothing to show, whereas asking it for one by
	// name, below, is an error.
	EXPECT_EQ(own.status, 0) << own.err;
	EXPECT_EQ(own.out, "");
	ToolResult get = RunTool({"attr", "get", "--no-dereference", link, "note"});
	EXPECT_EQ(get.status, 1);
	EXPECT_NE(get.err.find("no attribute"), std::string::npos) << get.err;
	// Linux refuses user attributes on a symbolic link, so this set has to fail.
	EXPECT_EQ(RunTool({"attr", "set", "--no-dereference", link, "n", "v"}).status,
		1);

	// The link itself exists, but its target is never created, so following it is what fails.
	fs::path dangling = fEnv.Home() / "dangling";
	fs::create_symlink(fEnv.Home() / "nowhere", dangling);
	ToolResult broken = RunTool({"attr", "list", dangling});
	EXPECT_EQ(broken.status, 1);
	EXPECT_NE(broken.err.find("No such file"), std::string::npos) << broken.err;
}


// #pragma mark - terminals


TEST_F(AttrTest, BinaryValuesNeverReachATerminalRaw)
{
	// Five bytes: the terminal sequence that clears the screen, then ff, which never occurs in
	// UTF-8.
	ASSERT_EQ(0, lsetxattr(fFile.c_str(), "user.bin", "\x1b[2J\xff", 5, 0));
	ASSERT_EQ(0, lsetxattr(fFile.c_str(), "user.text", "fine\0", 5, 0));

	auto [refused, refusedStatus] = RunOnTerminal({"attr", "get", fFile, "bin"});
	EXPECT_EQ(refusedStatus, 1);
	EXPECT_EQ(refused.find('\x1b'), std::string::npos) << refused;
	EXPECT_NE(refused.find("binary data (5 bytes)"), std::string::npos) << refused;
	auto [text, textStatus] = RunOnTerminal({"attr", "get", fFile, "text"});
	EXPECT_EQ(textStatus, 0);
	// The terminal turns the newline into "\r\n"; the same value read through a pipe further down
	// ends in "\n" alone.
	EXPECT_EQ(text, "fine\r\n");
	// With an encoding asked for, the value is printed after all, as its escapes are plain ASCII.
	auto [escaped, escapedStatus] = RunOnTerminal({"attr", "get", "--encoding",
		"text", fFile, "bin"});
	EXPECT_EQ(escapedStatus, 0);
	EXPECT_EQ(escaped, "\\x1b[2J\\xff\r\n");

	// Into a pipe the bytes go exactly as stored, for scripts: no newline
	// is added to a value that is not text (text keeps its line's one).
	EXPECT_EQ(RunTool({"attr", "get", fFile, "bin"}).out, "\x1b[2J\xff");
	// The stored final null is not printed; the newline takes its place.
	EXPECT_EQ(RunTool({"attr", "get", fFile, "text"}).out, "fine\n");
	// Under several paths' headers each value ends its line.
	EXPECT_EQ(RunTool({"attr", "get", fFile, fFile, "bin"}).out,
		"# file: " + fFile.string() + "\n\x1b[2J\xff\n\n# file: "
		+ fFile.string() + "\n\x1b[2J\xff\n\n");
}

}  // namespace
