// bekit dump and bekit flatten, run as processes: the JSON form they print
// and read, their inverse relation, and their refusal of bad input.
#include "OnTerminal.h"
#include "ToolProcess.h"

#include <EntryRef.h>
#include <Message.h>
#include <TempEnv.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace {

// Runs the bekit command as a separate process and judges its dump and flatten commands from
// outside, by exit status, standard output and standard error. A round-trip case builds a
// BMessage, Flat turns it into bytes, WriteFile stores them for dump to read, and the JSON that
// dump prints goes back through flatten, which must yield the same bytes. Further tables hold JSON
// written by hand, either beside the message it must become or as input that must be refused.
// Status 1 stands for refused input or output, status 2 for a wrong command line.
std::string Flat(const BMessage& message)
{
	// The string is built from a range, not from a char pointer, so that zero bytes in the
	// flattened form are kept and later comparisons cover the whole length.
	std::vector<char> bytes = message.Flatten();
	return std::string(bytes.begin(), bytes.end());
}

// Opening the stream empties a file that already exists, so a test may write the same path again
// and again. The stream is closed on return, which puts the bytes on disk before the tool is
// started.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(bytes.data(), std::streamsize(bytes.size()));
}

class DumpFlattenTest : public ::testing::Test {
protected:
	// GoogleTest builds a new fixture object for each test and each parameter, so every run has
	// its own TempEnv and the fixed file names below are written anew.
	TempEnv fEnv;
};


// #pragma mark - dump then flatten gives back the same bytes


struct RoundTripCase {
	// Also becomes part of the test's name, where characters other than letters and digits turn
	// into '_'. Two labels that differ only in such characters would collide, and GoogleTest
	// refuses duplicate names.
	const char* label;
	// A function rather than a finished message: the table is a global, filled before main, while
	// the message is built inside the running test, after fEnv exists.
	std::function<BMessage()> build;
	// The exact line dump prints, or nullptr where only the round trip
	// matters.
	const char* json;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// RoundTripCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const RoundTripCase& value, std::ostream* out)
{
	*out << value.label;
}

// Adds the same inner message twice at each level, so one field holds several messages and the
// tree doubles on the way down: Nested(5) contains 1+2+4+8+16+32 = 63 messages, six levels deep.
BMessage Nested(int depth)
{
	BMessage message('NEST');
	message.AddInt32("depth", depth);
	if (depth > 0) {
		BMessage inner = Nested(depth - 1);
		message.AddMessage("inner", &inner);
		message.AddMessage("inner", &inner);
	}
	return message;
}

// The expected strings pin the exact text: no spaces, keys in a fixed order, fields in the order
// they were added. what_text appears only when the four bytes of what are printable: 'SQRL' is
// 0x5351524C, or 1397838412, and gets it, while 0x01020304 is four control characters and does
// not.
const RoundTripCase kRoundTrips[] = {
	{"empty", [] { return BMessage(); }, "{\"what\":0,\"fields\":[]}"},
	{"documented example", [] {
		BMessage message('SQRL');
		message.AddBool("enabled", true);
		return message;
	}, "{\"what\":1397838412,\"what_text\":\"SQRL\",\"fields\":[{\"name\":"
		"\"enabled\",\"type\":\"BOOL\",\"values\":[true]}]}"},
	{"what not printable", [] { return BMessage(0x01020304); },
		"{\"what\":16909060,\"fields\":[]}"},
	{"integer extremes", [] {
		BMessage message('INTS');
		message.AddInt8("i8", -128);
		message.AddInt8("i8", 127);
		message.AddInt16("i16", -32768);
		message.AddInt16("i16", 32767);
		message.AddInt32("i32", std::numeric_limits<int32>::min());
		message.AddInt32("i32", std::numeric_limits<int32>::max());
		message.AddInt64("i64", std::numeric_limits<int64>::min());
		message.AddInt64("i64", std::numeric_limits<int64>::max());
		// 18446744073709551615 does not fit a signed 64-bit integer and a double would round it,
		// so both commands have to carry it as an unsigned integer.
		uint64 big = std::numeric_limits<uint64>::max();
		message.AddData("u64", B_UINT64_TYPE, &big, sizeof(big));
		// 200 is above 127, so it shows whether a byte is treated as signed: both the UBYT and the
		// CHAR field must print 200, not -56.
		uint8 byte = 200;
		message.AddData("u8", B_UINT8_TYPE, &byte, 1);
		message.AddData("c", B_CHAR_TYPE, &byte, 1);
		return message;
	}, "{\"what\":1229870163,\"what_text\":\"INTS\",\"fields\":["
		"{\"name\":\"i8\",\"type\":\"BYTE\",\"values\":[-128,127]},"
		"{\"name\":\"i16\",\"type\":\"SHRT\",\"values\":[-32768,32767]},"
		"{\"name\":\"i32\",\"type\":\"LONG\",\"values\":[-2147483648,2147483647]},"
		"{\"name\":\"i64\",\"type\":\"LLNG\",\"values\":"
		"[-9223372036854775808,9223372036854775807]},"
		"{\"name\":\"u64\",\"type\":\"ULLG\",\"values\":[18446744073709551615]},"
		"{\"name\":\"u8\",\"type\":\"UBYT\",\"values\":[200]},"
		"{\"name\":\"c\",\"type\":\"CHAR\",\"values\":[200]}]}"},
	{"floating point", [] {
		BMessage message('FLTS');
		// Floats print in the shortest form that reads back as the same float: 0.1, not
		// 0.10000000149. 16777217 is 2^24 + 1, which a float cannot hold, so the message already
		// contains 16777216. Negative zero prints as -0.0 because its sign bit is part of the
		// bytes compared later.
		for (float value : {0.1f, -0.0f, 1.0f, 16777217.0f,
				std::numeric_limits<float>::max(),
				std::numeric_limits<float>::denorm_min()})
			message.AddFloat("f", value);
		// 123456789012345678 lies between two doubles, which are 16 apart at this size, and is
		// stored as 123456789012345680. The smallest denormal checks that reading 5e-324 does not
		// end in zero.
		for (double value : {0.1, -0.0, 1e300, 123456789012345678.0,
				std::numeric_limits<double>::denorm_min()})
			message.AddDouble("d", value);
		return message;
	}, "{\"what\":1179407443,\"what_text\":\"FLTS\",\"fields\":["
		"{\"name\":\"f\",\"type\":\"FLOT\",\"values\":[0.1,-0.0,1,"
		"16777216,3.4028235e+38,1e-45]},"
		"{\"name\":\"d\",\"type\":\"DBLE\",\"values\":[0.1,-0.0,1e+300,"
		"123456789012345680,5e-324]}]}"},
	{"non-finite", [] {
		BMessage message('NANS');
		// JSON has no numbers for these values, so they travel as strings. The round trip compares
		// bytes, so "NaN" has to come back as this very bit pattern and not merely as some NaN.
		message.AddFloat("f", std::numeric_limits<float>::quiet_NaN());
		message.AddFloat("f", std::numeric_limits<float>::infinity());
		message.AddFloat("f", -std::numeric_limits<float>::infinity());
		message.AddDouble("d", std::numeric_limits<double>::quiet_NaN());
		message.AddDouble("d", -std::numeric_limits<double>::infinity());
		return message;
	}, "{\"what\":1312902739,\"what_text\":\"NANS\",\"fields\":["
		"{\"name\":\"f\",\"type\":\"FLOT\",\"values\":"
		"[\"NaN\",\"Infinity\",\"-Infinity\"]},"
		"{\"name\":\"d\",\"type\":\"DBLE\",\"values\":[\"NaN\",\"-Infinity\"]}]}"},
	{"strings and escapes", [] {
		BMessage message('STRS');
		message.AddString("s", "");
		message.AddString("s", "quote \" backslash \\ tab \t newline \n");
		message.AddString("s", "h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80");
		// The size 11 is the ten characters of "text/plain" plus the terminating zero, which the
		// JSON leaves out and flatten has to put back.
		message.AddData("mime", B_MIME_STRING_TYPE, "text/plain", 11, false);
		return message;
	}, "{\"what\":1398035027,\"what_text\":\"STRS\",\"fields\":["
		"{\"name\":\"s\",\"type\":\"CSTR\",\"values\":[\"\","
		"\"quote \\\" backslash \\\\ tab \\t newline \\n\","
		"\"h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80\"]},"
		"{\"name\":\"mime\",\"type\":\"MIMS\",\"values\":[\"text/plain\"]}]}"},
	{"unicode names and field order", [] {
		BMessage message('UNIC');
		message.AddInt32("zeta", 1);
		message.AddInt32("\xe5\x90\x8d\xe5\x89\x8d", 2);
		message.AddInt32("alpha", 3);
		// A second value for a name that exists joins that field, so the output shows "zeta" once,
		// in first place, with [1,4]. The empty name below is a valid name as well.
		message.AddInt32("zeta", 4);
		message.AddInt32("", 5);
		return message;
	}, "{\"what\":1431193923,\"what_text\":\"UNIC\",\"fields\":["
		"{\"name\":\"zeta\",\"type\":\"LONG\",\"values\":[1,4]},"
		"{\"name\":\"\xe5\x90\x8d\xe5\x89\x8d\",\"type\":\"LONG\",\"values\":[2]},"
		"{\"name\":\"alpha\",\"type\":\"LONG\",\"values\":[3]},"
		"{\"name\":\"\",\"type\":\"LONG\",\"values\":[5]}]}"},
	{"text that is not UTF-8", [] {
		BMessage message('BYTS');
		// A lone 0xE9 is not valid UTF-8 and cannot stand in a JSON string, so the value becomes
		// an object with a base64 key, which also tells it apart from ordinary text. The same
		// holds for the field name on the next line.
		message.AddString("latin1", "caf\xe9");
		message.AddInt8("bad\xff", 1);
		return message;
	}, "{\"what\":1113150547,\"what_text\":\"BYTS\",\"fields\":["
		"{\"name\":\"latin1\",\"type\":\"CSTR\",\"values\":[{\"base64\":\"Y2Fm6Q==\"}]},"
		"{\"name\":{\"base64\":\"YmFk/w==\"},\"type\":\"BYTE\",\"values\":[1]}]}"},
	{"raw data", [] {
		BMessage message('RAWS');
		std::string all;
		// Covers all 256 byte values, zero included. The length is passed on explicitly below, so
		// the zero at the start does not cut the data short.
		for (int i = 0; i < 256; i++)
			all += char(i);
		message.AddData("all", B_RAW_TYPE, all.data(), ssize_t(all.size()), false);
		// The last argument is false because the values of this field have different lengths: 256,
		// 0, 1 and 2 bytes. The field "fixed" is added with true, and that flag has to survive the
		// round trip as well.
		message.AddDataAllowingEmpty("all", B_RAW_TYPE, "", 0, false);
		message.AddData("all", B_RAW_TYPE, "a", 1, false);
		message.AddData("all", B_RAW_TYPE, "ab", 2, false);
		message.AddData("fixed", B_RAW_TYPE, "abc", 3, true);
		message.AddData("fixed", B_RAW_TYPE, "xyz", 3, true);
		return message;
	}, nullptr},
	{"raw data padding", [] {
		BMessage message('RAWS');
		message.AddDataAllowingEmpty("r", B_RAW_TYPE, "", 0, false);
		// One, two and three bytes go through the three base64 endings: two padding signs, one and
		// none. They also need the '/' of the alphabet.
		message.AddData("r", B_RAW_TYPE, "\xff", 1, false);
		message.AddData("r", B_RAW_TYPE, "\xff\xfe", 2, false);
		message.AddData("r", B_RAW_TYPE, "\xff\xfe\xfd", 3, false);
		message.AddData("f", B_RAW_TYPE, "ab", 2, true);
		return message;
	}, "{\"what\":1380013907,\"what_text\":\"RAWS\",\"fields\":["
		"{\"name\":\"r\",\"type\":\"RAWT\",\"values\":[\"\",\"/w==\",\"//4=\","
		"\"//79\"]},"
		"{\"name\":\"f\",\"type\":\"RAWT\",\"fixed_size\":true,\"values\":"
		"[\"YWI=\"]}]}"},
	{"entry_ref", [] {
		BMessage message('REFS');
		entry_ref ref;
		// Nothing in this test creates the file, so the ref has to survive as a path alone, spaces
		// included.
		ref.set_path("/tmp/some folder/file name");
		message.AddRef("refs", &ref);
		return message;
	}, "{\"what\":1380271699,\"what_text\":\"REFS\",\"fields\":["
		"{\"name\":\"refs\",\"type\":\"RREF\",\"values\":"
		"[\"/tmp/some folder/file name\"]}]}"},
	{"nested", [] {
		BMessage message('OUTR');
		BMessage inner('INNR');
		inner.AddString("name", "inner");
		// A non-finite number inside an inner message checks that nested messages follow the same
		// rules as the outer one.
		inner.AddDouble("nan", std::nan(""));
		message.AddMessage("child", &inner);
		message.AddBool("after", false);
		return message;
	}, "{\"what\":1330992210,\"what_text\":\"OUTR\",\"fields\":["
		"{\"name\":\"child\",\"type\":\"MSGG\",\"values\":[{\"what\":1229868626,"
		"\"what_text\":\"INNR\",\"fields\":["
		"{\"name\":\"name\",\"type\":\"CSTR\",\"values\":[\"inner\"]},"
		"{\"name\":\"nan\",\"type\":\"DBLE\",\"values\":[\"NaN\"]}]}]},"
		"{\"name\":\"after\",\"type\":\"BOOL\",\"values\":[false]}]}"},
	{"nested deeply", [] { return Nested(5); }, nullptr},
};

// Takes the parameter from WithParamInterface, as TestWithParam would bring in a second
// ::testing::Test base beside the one from DumpFlattenTest.
class DumpFlattenRoundTrip
	: public DumpFlattenTest,
	  public ::testing::WithParamInterface<RoundTripCase> {
};

// The bytes of the built message are the yardstick: dump's text is compared with the table where a
// text is given, then flatten has to turn it back into those bytes, once from standard input and
// once from a file.
TEST_P(DumpFlattenRoundTrip, FlattenUndoesDump)
{
	const RoundTripCase& test = GetParam();
	BMessage message = test.build();
	std::string original = Flat(message);
	std::filesystem::path file = fEnv.Root() / "message";
	WriteFile(file, original);

	ToolResult dumped = RunTool({"dump", file.string()});
	ASSERT_EQ(dumped.status, 0) << dumped.err;
	EXPECT_EQ(dumped.err, "");
	// Has to stop the test: back() on an empty string is undefined, and size() - 1 would wrap
	// round to npos, which is also what find returns when there is no newline.
	ASSERT_FALSE(dumped.out.empty());
	EXPECT_EQ(dumped.out.back(), '\n');
	EXPECT_EQ(dumped.out.find('\n'), dumped.out.size() - 1) << "one line";
	if (test.json != nullptr) {
		EXPECT_EQ(dumped.out, std::string(test.json) + "\n");
	}

	ToolResult flattened = RunTool({"flatten"}, dumped.out);
	ASSERT_EQ(flattened.status, 0) << flattened.err;
	EXPECT_EQ(flattened.out, original) << dumped.out;

	// The same from a file argument.
	std::filesystem::path jsonFile = fEnv.Root() / "message.json";
	WriteFile(jsonFile, dumped.out);
	ToolResult fromFile = RunTool({"flatten", jsonFile.string()});
	ASSERT_EQ(fromFile.status, 0) << fromFile.err;
	EXPECT_EQ(fromFile.out, original);
}

INSTANTIATE_TEST_SUITE_P(Messages, DumpFlattenRoundTrip,
	::testing::ValuesIn(kRoundTrips),
	[](const ::testing::TestParamInfo<RoundTripCase>& info) {
		// GoogleTest accepts only letters, digits and underscores here, so "what not printable"
		// becomes "what_not_printable". The cast to unsigned char is needed because isalnum is
		// undefined for negative values.
		std::string name;
		for (const char* c = info.param.label; *c != '\0'; c++)
			name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
		return name;
	});


// #pragma mark - hand-written JSON


struct HandWrittenCase {
	const char* json;
	std::function<BMessage()> expected;
};

const HandWrittenCase kHandWritten[] = {
	// what_text alone, fields left out.
	{"{\"what_text\":\"SQRL\"}", [] { return BMessage('SQRL'); }},
	// Spaces, keys in another order, integers in floating-point fields.
	{" { \"fields\" : [ {\"values\":[1, -2], \"type\":\"DBLE\", \"name\":\"d\"},"
		" {\"name\":\"f\",\"type\":\"FLOT\",\"values\":[3.4028235e38, 2]} ],"
		" \"what\" : 7 } \n", [] {
		BMessage message(7);
		message.AddDouble("d", 1);
		message.AddDouble("d", -2);
		// 3.4028235e38 is slightly above the exact largest float, 3.40282346...e38, but rounds to
		// it. A range check made before rounding would wrongly refuse it, while 1e39 in the table
		// of bad input has to fail.
		message.AddFloat("f", std::numeric_limits<float>::max());
		message.AddFloat("f", 2);
		return message;
	}},
	// Both what and what_text, agreeing; a string with escapes.
	{"{\"what\":1397838412,\"what_text\":\"SQRL\",\"fields\":[{\"name\":\"s\","
		"\"type\":\"CSTR\",\"values\":[\"a\\u00e9\\n\"]}]}", [] {
		BMessage message('SQRL');
		message.AddString("s", "a\xc3\xa9\n");
		return message;
	}},
};

TEST_F(DumpFlattenTest, FlattenReadsHandWrittenJson)
{
	// A wrong status ends the whole loop, as there is no output worth comparing; differing bytes
	// are reported and the next case still runs.
	for (const HandWrittenCase& test : kHandWritten) {
		ToolResult result = RunTool({"flatten"}, test.json);
		ASSERT_EQ(result.status, 0) << test.json << "\n" << result.err;
		EXPECT_EQ(result.out, Flat(test.expected())) << test.json;
	}
}


// #pragma mark - refusals


struct BadJsonCase {
	const char* label;
	const char* json;
};

void PrintTo(const BadJsonCase& value, std::ostream* out)
{
	*out << value.label;
}

// Numbers sit just past a limit, such as 4294967296 = 2^32 for what or 128 for BYTE. The type
// 1280265799 is the number of 'LONG', yet a type has to be given as text. "/x==" decodes to one
// byte with the leftover bits 0001; those must be zero, as in "/w==", so that a byte has one
// spelling. "YQ==" and "YWI=" are one and two bytes long, which contradicts fixed_size.
const BadJsonCase kBadJson[] = {
	{"nothing", ""},
	{"not JSON", "what?"},
	{"truncated", "{\"what\":1,\"fields\":["},
	{"two documents", "{\"what\":1} {\"what\":2}"},
	{"array", "[]"},
	{"number", "42"},
	{"no what", "{\"fields\":[]}"},
	{"unknown key", "{\"what\":1,\"wat\":2}"},
	{"what negative", "{\"what\":-1}"},
	{"what too big", "{\"what\":4294967296}"},
	{"what fraction", "{\"what\":1.5}"},
	{"what a string", "{\"what\":\"SQRL\"}"},
	{"what_text short", "{\"what_text\":\"SQR\"}"},
	{"what_text not printable", "{\"what_text\":\"SQ\\u0001L\"}"},
	{"what_text disagrees", "{\"what\":1,\"what_text\":\"SQRL\"}"},
	{"fields an object", "{\"what\":1,\"fields\":{}}"},
	{"field a string", "{\"what\":1,\"fields\":[\"x\"]}"},
	{"field without values", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LONG\"}]}"},
	{"field without name", "{\"what\":1,\"fields\":[{\"type\":\"LONG\",\"values\":[1]}]}"},
	{"field unknown key", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LONG\","
		"\"values\":[1],\"extra\":0}]}"},
	{"name a number", "{\"what\":1,\"fields\":[{\"name\":1,\"type\":\"LONG\",\"values\":[1]}]}"},
	{"name with NUL", "{\"what\":1,\"fields\":[{\"name\":\"a\\u0000b\",\"type\":\"LONG\","
		"\"values\":[1]}]}"},
	{"values empty", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LONG\",\"values\":[]}]}"},
	{"values not array", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LONG\",\"values\":1}]}"},
	{"field twice", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LONG\",\"values\":[1]},"
		"{\"name\":\"x\",\"type\":\"LONG\",\"values\":[2]}]}"},
	{"type unknown", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"RECT\",\"values\":[1]}]}"},
	{"type too short", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"INT\",\"values\":[1]}]}"},
	{"type a number", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":1280265799,\"values\":[1]}]}"},
	{"bool a number", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"BOOL\",\"values\":[1]}]}"},
	{"bool a string", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"BOOL\",\"values\":[\"true\"]}]}"},
	{"int8 too big", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"BYTE\",\"values\":[128]}]}"},
	{"int8 too small", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"BYTE\",\"values\":[-129]}]}"},
	{"int16 too big", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"SHRT\",\"values\":[32768]}]}"},
	{"int32 too big", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LONG\","
		"\"values\":[2147483648]}]}"},
	{"int64 too big", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LLNG\","
		"\"values\":[9223372036854775808]}]}"},
	{"int64 too small", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LLNG\","
		"\"values\":[-9223372036854775809]}]}"},
	{"uint8 negative", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"UBYT\",\"values\":[-1]}]}"},
	{"int32 fraction", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LONG\",\"values\":[1.5]}]}"},
	{"int32 a string", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"LONG\",\"values\":[\"1\"]}]}"},
	{"float too big", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"FLOT\",\"values\":[1e39]}]}"},
	{"double too big", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"DBLE\",\"values\":[1e999]}]}"},
	{"double misspelt NaN", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"DBLE\","
		"\"values\":[\"nan\"]}]}"},
	{"double a bool", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"DBLE\",\"values\":[true]}]}"},
	{"string a number", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"CSTR\",\"values\":[5]}]}"},
	{"string with NUL", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"CSTR\","
		"\"values\":[\"a\\u0000b\"]}]}"},
	{"string bad base64", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"CSTR\","
		"\"values\":[{\"base64\":\"abc\"}]}]}"},
	{"raw bad base64", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"RAWT\",\"values\":[\"ab!=\"]}]}"},
	{"raw stray bits", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"RAWT\",\"values\":[\"/x==\"]}]}"},
	{"raw fixed size differs", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"RAWT\","
		"\"fixed_size\":true,\"values\":[\"YQ==\",\"YWI=\"]}]}"},
	{"fixed_size on a string", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"CSTR\","
		"\"fixed_size\":true,\"values\":[\"a\"]}]}"},
	{"ref relative", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"RREF\",\"values\":[\"a/b\"]}]}"},
	{"ref empty", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"RREF\",\"values\":[\"\"]}]}"},
	{"message a string", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"MSGG\",\"values\":[\"m\"]}]}"},
	{"nested message bad", "{\"what\":1,\"fields\":[{\"name\":\"x\",\"type\":\"MSGG\","
		"\"values\":[{\"what\":2,\"fields\":[{\"name\":\"y\",\"type\":\"BYTE\",\"values\":[999]}]}]}]}"},
};

class FlattenRefusal
	: public DumpFlattenTest,
	  public ::testing::WithParamInterface<BadJsonCase> {
};

// Output must stay empty even when the fault comes late in the input, as in the nested case, so
// nothing may be written before the whole text has been accepted.
TEST_P(FlattenRefusal, FailsWithStatusOne)
{
	ToolResult result = RunTool({"flatten"}, GetParam().json);
	EXPECT_EQ(result.status, 1) << GetParam().json;
	EXPECT_EQ(result.out, "");
	// rfind with position 0 looks only at the start, so this is a starts-with test. The reason
	// after the colon is left open.
	EXPECT_EQ(result.err.rfind("bekit: standard input is not a message in JSON"
		" form: ", 0), 0u) << result.err;
	EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Json, FlattenRefusal, ::testing::ValuesIn(kBadJson),
	[](const ::testing::TestParamInfo<BadJsonCase>& info) {
		std::string name;
		for (const char* c = info.param.label; *c != '\0'; c++)
			name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
		return name;
	});

TEST_F(DumpFlattenTest, FlattenRefusesNestingDeeperThanMessagesAllow)
{
	std::string json;
	// Each round opens a message whose single value is the next message, and the second loop
	// closes them again. With the innermost {"what":1} that makes 71 messages inside one another.
	for (int i = 0; i < 70; i++)
		json += "{\"what\":1,\"fields\":[{\"name\":\"m\",\"type\":\"MSGG\",\"values\":[";
	json += "{\"what\":1}";
	for (int i = 0; i < 70; i++)
		json += "]}]}";
	ToolResult result = RunTool({"flatten"}, json);
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.out, "");
	EXPECT_NE(result.err.find("nested deeper"), std::string::npos) << result.err;
}

// The flattened form is binary: it goes to a pipe, never to a terminal,
// where its bytes would be read as control sequences.
TEST_F(DumpFlattenTest, FlattenWritesNothingToATerminal)
{
	const std::filesystem::path json = fEnv.Home() / "message.json";
	// The stream is a temporary and is closed at the end of this statement, so the file is
	// complete before the tool reads it. The string value decodes to ESC [2J, the sequence that
	// clears a screen.
	std::ofstream(json) << "{\"what_text\":\"SQRL\",\"fields\":[{\"name\":"
		"\"s\",\"type\":\"CSTR\",\"values\":[\"\\u001b[2J\"]}]}";
	// Both output streams arrive in seen, so the search for ESC covers them together. A terminal
	// normally turns \n into \r\n, which is why parts of the message are looked for and not the
	// whole line.
	auto [seen, status] = RunOnTerminal({"flatten", json.string()});
	EXPECT_EQ(status, 1);
	EXPECT_EQ(seen.find('\x1b'), std::string::npos) << seen;
	EXPECT_NE(seen.find("binary data"), std::string::npos) << seen;
	EXPECT_NE(seen.find("not written to a terminal"), std::string::npos)
		<< seen;

	BMessage message('SQRL');
	message.AddString("s", "\x1b[2J");
	// The same arguments without a terminal succeed, which shows that the refusal depends on where
	// the output goes and not on the message.
	ToolResult piped = RunTool({"flatten", json.string()});
	EXPECT_EQ(piped.status, 0) << piped.err;
	EXPECT_EQ(piped.out, Flat(message));
}

TEST_F(DumpFlattenTest, DumpRefusesWhatIsNotAMessage)
{
	BMessage message('GOOD');
	message.AddString("text", "some text");
	std::string good = Flat(message);
	std::string corrupt = good;
	// XOR with 0x20 inverts one bit, so the byte surely changes while the length stays the same:
	// the size alone cannot give the damage away.
	corrupt[good.size() / 2] ^= 0x20;

	struct {
		const char* label;
		std::string bytes;
	} cases[] = {
		{"empty", ""},
		{"text", "{\"what\":1}\n"},
		{"truncated", good.substr(0, good.size() - 1)},
		{"one byte flipped", corrupt},
		{"bytes after the message", good + "x"},
	};
	for (const auto& test : cases) {
		std::filesystem::path file = fEnv.Root() / "file";
		WriteFile(file, test.bytes);
		ToolResult result = RunTool({"dump", file.string()});
		EXPECT_EQ(result.status, 1) << test.label;
		EXPECT_EQ(result.out, "") << test.label;
		EXPECT_EQ(result.err.rfind("bekit: " + file.string()
			+ " is not a valid message: ", 0), 0u) << test.label << ": " << result.err;
	}

	// A missing file and a directory cannot be read as files at all, so the error need only name
	// the path; the "not a valid message" wording is not required.
	for (std::filesystem::path path : {fEnv.Root() / "missing", fEnv.Root()}) {
		ToolResult result = RunTool({"dump", path.string()});
		EXPECT_EQ(result.status, 1) << path;
		EXPECT_EQ(result.out, "");
		EXPECT_NE(result.err.find(path.string()), std::string::npos) << result.err;
	}
}

TEST_F(DumpFlattenTest, WrongArgumentsAreUsageErrors)
{
	// dump needs exactly one file, while flatten alone is valid and reads standard input, so only
	// dump appears here without arguments. The files "a" and "b" are never created: the count of
	// arguments has to be refused with status 2 whether they exist or not.
	std::vector<std::string> cases[] = {
		{"dump"},
		{"dump", "a", "b"},
		{"dump", "--all"},
		{"flatten", "a", "b"},
		{"flatten", "--pretty"},
	};
	for (const auto& args : cases) {
		ToolResult result = RunTool(args);
		EXPECT_EQ(result.status, 2) << args.size();
		EXPECT_EQ(result.out, "");
		EXPECT_EQ(result.err.rfind("usage: bekit " + args[0] + " ", 0), 0u)
			<< result.err;
	}
}

}  // namespace
