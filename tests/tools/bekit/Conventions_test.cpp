// The bekit command's conventions: help in every form, signatures checked
// as MIME types, the runtime folder checked by every command that uses it,
// listings with a legend and JSON, and numbers printed so they read back.
#include "ToolProcess.h"

#include <Message.h>
#include <Roster.h>
#include <TempEnv.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A space is added only once out holds something, so {"attr", "list"} gives "attr list" with none
// at either end.
std::string Joined(const std::vector<std::string>& words)
{
	std::string out;
	for (const std::string& word : words)
		out += (out.empty() ? "" : " ") + word;
	return out;
}

// Test names may hold only letters, digits and underscores, so "catch -h" becomes "catch__h". The
// loop variable is unsigned because isalnum is undefined for negative values, which a plain char
// can have for non-ASCII bytes.
std::string SafeName(const std::string& text)
{
	std::string name;
	for (unsigned char c : text)
		name += std::isalnum(c) ? char(c) : '_';
	return name;
}


// #pragma mark - help


struct HelpCase {
	std::vector<std::string> args;
	// Command names are followed by a space in the table, so the usage of a longer name with the
	// same beginning would not match.
	const char* starts;  // what standard output begins with
};

void PrintTo(const HelpCase& test, std::ostream* out)
{
	*out << Joined(test.args);
}

// The help option appears before, between and after operands and beside other options, and must
// win in each place. For attr, a subcommand leads to the page of attr as a whole.
const HelpCase kHelpCases[] = {
	{{"--help"}, "usage: bekit COMMAND"},
	{{"-h"}, "usage: bekit COMMAND"},
	{{"help"}, "usage: bekit COMMAND"},
	{{"help", "catch"}, "usage: bekit catch "},
	{{"catch", "--help"}, "usage: bekit catch "},
	{{"catch", "-h"}, "usage: bekit catch "},
	{{"catch", "application/x-vnd.Example", "-h"}, "usage: bekit catch "},
	{{"send", "-h", "SQRL"}, "usage: bekit send "},
	{{"attr", "list", "--help"}, "usage: bekit attr "},
	{{"attr", "get", "-h", "name"}, "usage: bekit attr "},
	{{"query", "-h"}, "usage: bekit query "},
	{{"dump", "--help"}, "usage: bekit dump "},
	{{"flatten", "-h"}, "usage: bekit flatten "},
	{{"apps", "--json", "--help"}, "usage: bekit apps "},
	{{"volumes", "-h"}, "usage: bekit volumes "},
	{{"reindex", "--help"}, "usage: bekit reindex "},
	{{"--version"}, "bekit "},
};

class HelpForm : public ::testing::TestWithParam<HelpCase> {
protected:
	TempEnv fEnv;
};

TEST_P(HelpForm, PrintsOnStandardOutputWithStatusZero)
{
	ToolResult result = RunTool(GetParam().args);
	EXPECT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.err, "");
	// Searching backwards from position 0 can match only there, so this tests the beginning of the
	// output.
	EXPECT_EQ(result.out.rfind(GetParam().starts, 0), 0u) << result.out;
	EXPECT_EQ(result.out.back(), '\n');
	// Nothing ran: "-h" was not taken as a signature.
	EXPECT_FALSE(be_roster->IsRunning("-h"));
}

// The names come from the arguments, so two rows must still differ once their punctuation has
// become underscores.
INSTANTIATE_TEST_SUITE_P(Tool, HelpForm, ::testing::ValuesIn(kHelpCases),
	[](const ::testing::TestParamInfo<HelpCase>& info) {
		return SafeName(Joined(info.param.args));
	});

// The overview's summaries stand in one column: each command's summary
// starts at the same place, on its synopsis's line or on the next one.
TEST(HelpOverview, SummariesStandInOneColumn)
{
	ToolResult help = RunTool({"help"});
	ASSERT_EQ(help.status, 0);
	std::istringstream lines(help.out);
	std::string line;
	// Collects the starting column of each summary; if they all line up, the set ends with one
	// element.
	std::set<size_t> columns;
	int summaries = 0;
	// If the heading never comes, this reads to the end, the next loop finds nothing, and the
	// count of summaries fails the test.
	while (std::getline(lines, line) && line != "commands:") {
	}
	while (std::getline(lines, line) && !line.empty()) {
		// A summary follows two spaces or more after a synopsis, or the
		// indent of a line of its own.
		if (line.rfind("  ", 0) != 0)
			continue;
		// The search starts after the 2-space indent. In "  foo    Bar" it finds the gap at 5 and
		// the summary at 9. On a line with 9 spaces before "Bar" the gap is found at 2, and the
		// summary is again at 9, so both layouts give the same column.
		size_t gap = line.find("  ", 2);
		if (gap == std::string::npos)
			continue;  // a synopsis alone: its summary is on the next line
		size_t start = line.find_first_not_of(' ', gap);
		if (start == std::string::npos)
			continue;
		columns.insert(start);
		summaries++;
	}
	// Keeps the column check from passing on a listing where hardly any summaries were recognized.
	EXPECT_GE(summaries, 10);
	EXPECT_EQ(columns.size(), 1u) << help.out;
}

TEST(HelpAfterEndOfOptions, IsAnOperand)
{
	TempEnv env;
	fs::path file = env.Home() / "file";
	std::ofstream(file) << "x";
	// Status alone would not settle this, since printing help also gives 0; reading the value back
	// shows that "--help" was stored.
	ToolResult set = RunTool({"attr", "set", file, "note", "--", "--help"});
	EXPECT_EQ(set.status, 0) << set.err;
	EXPECT_EQ(RunTool({"attr", "get", file, "note"}).out, "--help\n");
}


// #pragma mark - signatures


struct SignatureCase {
	const char* label;
	std::string signature;
	const char* why;  // part of the message; nullptr: a valid signature
};

void PrintTo(const SignatureCase& test, std::ostream* out)
{
	*out << test.label;
}

// The two long rows stand on either side of the limit: "application/" is 12 bytes, so 243 more
// make 255, which is accepted, and 244 make 256, which is refused. For bytes that cannot be
// printed plainly the message must name the value, such as 0x09 for a tab.
const SignatureCase kSignatures[] = {
	{"usual", "application/x-vnd.Be-TRAK", nullptr},
	{"longest", "application/" + std::string(243, 'x'), nullptr},
	{"token_characters", "a!#$%&'*+-.^_`{|}~/b0", nullptr},
	{"empty", "", "empty"},
	{"no_slash", "application", "TYPE/SUBTYPE"},
	{"empty_type", "/x-vnd.Foo", "type"},
	{"empty_subtype", "application/", "subtype"},
	{"two_slashes", "application/x/y", "exactly one '/'"},
	{"space", "application/x vnd", "cannot hold"},
	{"semicolon", "text/plain;charset=utf-8", "cannot hold"},
	{"control", "application/x\x01", "byte 0x01"},
	{"tab", "application/x\tname", "byte 0x09"},
	{"non_ascii", "application/caf\xc3\xa9", "byte 0xc3"},
	{"too_long", "application/" + std::string(244, 'x'), "256 bytes"},
};

class SignatureCheck : public ::testing::TestWithParam<SignatureCase> {
protected:
	TempEnv fEnv;
};

TEST_P(SignatureCheck, CatchAndSendAgree)
{
	const SignatureCase& test = GetParam();
	// A valid signature passes the check and gets as far as the roster.
	ToolResult sent = RunTool({"send", test.signature, "SQRL"});
	// Both outcomes give 1, as a valid signature finds no application running in the fresh
	// environment; only the message tells them apart.
	EXPECT_EQ(sent.status, 1);
	if (test.why == nullptr) {
		EXPECT_NE(sent.err.find("no running application"), std::string::npos)
			<< sent.err;
		// catch is run only with signatures that must be refused, so for a valid one the test ends
		// here.
		return;
	}
	EXPECT_NE(sent.err.find("is not a signature"), std::string::npos) << sent.err;
	EXPECT_NE(sent.err.find(test.why), std::string::npos) << sent.err;
	// The first newline must also be the last character, whatever the signature contains.
	EXPECT_EQ(sent.err.find('\n'), sent.err.size() - 1) << "one line";

	ToolResult caught = RunTool({"catch", test.signature, "--idle", "0.1"});
	EXPECT_EQ(caught.status, 1);
	// The whole text is compared, so both commands must word the refusal identically.
	EXPECT_EQ(caught.err, sent.err);
	EXPECT_EQ(caught.out, "");
}

INSTANTIATE_TEST_SUITE_P(Tool, SignatureCheck, ::testing::ValuesIn(kSignatures),
	[](const ::testing::TestParamInfo<SignatureCase>& info) {
		return std::string(info.param.label);
	});


// #pragma mark - the runtime folder


TEST(RuntimeFolder, EveryCommandThatUsesItRefusesAnUnsafeOneAlike)
{
	TempEnv env;
	fs::create_directory(env.Runtime() / "bekit");
	// The mode is set in a separate step because the mode of a newly created folder depends on the
	// umask; replace makes it exactly 0755.
	fs::permissions(env.Runtime() / "bekit", fs::perms(0755),
		fs::perm_options::replace);
	std::string expected = "bekit: runtime folder " + (env.Runtime() / "bekit").string()
		+ " has mode 0755 (must be 0700)\n";

	// The list covers commands that read the folder as well as catch, and the refusal must be the
	// same for all of them.
	for (const std::vector<std::string>& args : {
			std::vector<std::string>{"apps"},
			{"apps", "--json"},
			{"send", "application/x-vnd.Example", "SQRL"},
			{"catch", "application/x-vnd.Example", "--idle", "0.1"}}) {
		ToolResult result = RunTool(args);
		EXPECT_EQ(result.status, 1) << Joined(args);
		EXPECT_EQ(result.out, "") << Joined(args);
		// Only the beginning is compared, so a command may print more after the refusal. On a
		// shorter message substr returns what there is, and the check fails instead of throwing.
		EXPECT_EQ(result.err.substr(0, expected.size()), expected) << Joined(args);
	}
	// Refused, never repaired.
	EXPECT_EQ(fs::status(env.Runtime() / "bekit").permissions(), fs::perms(0755));
}

// The counterpart to the unsafe folder: an absent one is no error, and the listing is just its
// legend.
TEST(RuntimeFolder, MissingMeansNothingRuns)
{
	TempEnv env;
	ToolResult result = RunTool({"apps"});
	EXPECT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.out, "SIGNATURE\tTEAM\tEXECUTABLE\n");
	EXPECT_FALSE(fs::exists(env.Runtime() / "bekit")) << "apps creates nothing";
}


// #pragma mark - volumes


TEST(VolumesListing, JsonMatchesTheColumns)
{
	TempEnv env;
	fs::path first = env.Home() / "first";
	// The name holds a real tab, which the columns must escape and the JSON must give back
	// unchanged.
	fs::path second = env.Home() / "tab\there";
	fs::create_directories(first);
	fs::create_directories(second);
	fs::create_directories(env.Config() / "bekit");
	// /proc is listed as a volume without attributes, so the listing has a "no" to show as well.
	std::ofstream(env.Config() / "bekit" / "volumes")
		<< first.string() << "\n" << second.string() << "\n/proc\n";

	ToolResult plain = RunTool({"volumes", "--no-legend"});
	ASSERT_EQ(plain.status, 0) << plain.err;
	ToolResult legend = RunTool({"volumes"});
	EXPECT_EQ(legend.out, "ROOT\tFILE SYSTEM\tATTR\tMIME\tQUERY\n" + plain.out);

	ToolResult json = RunTool({"volumes", "--json"});
	ASSERT_EQ(json.status, 0) << json.err;
	nlohmann::json volumes = nlohmann::json::parse(json.out);
	ASSERT_EQ(volumes.size(), 3u) << json.out;
	EXPECT_EQ(volumes[0]["root"], first.string());
	EXPECT_EQ(volumes[1]["root"], second.string());
	EXPECT_EQ(volumes[2]["root"], "/proc");
	EXPECT_EQ(volumes[2]["attributes"], false);
	// The column listing is built again from the JSON alone; if it equals the plain output, the
	// two forms carry the same facts in the same order.
	std::string rebuilt;
	for (const nlohmann::json& volume : volumes) {
		std::string root = volume["root"];
		size_t tab = root.find('\t');
		// Parsing the JSON has restored the real tab, so it is escaped here as the columns show
		// it.
		if (tab != std::string::npos)
			root.replace(tab, 1, "\\t");
		auto yesNo = [](const nlohmann::json& value) {
			return value.get<bool>() ? "yes" : "no";
		};
		rebuilt += root + "\t" + volume["file_system"].get<std::string>() + "\t"
			+ yesNo(volume["attributes"]) + "\t" + yesNo(volume["mime"]) + "\t"
			+ yesNo(volume["queries"]) + "\n";
	}
	EXPECT_EQ(rebuilt, plain.out);

	// A misspelled option, a stray operand and an unknown short option all count as a wrong
	// command line.
	for (const char* wrong : {"--jsn", "extra", "-x"})
		EXPECT_EQ(RunTool({"volumes", wrong}).status, 2) << wrong;
}


// #pragma mark - floats and doubles


// Every float and double comes out in a form that reads back to the same
// bits, and the message flattens again to the same bytes.
TEST(FloatingText, EveryValueReadsBackBitForBit)
{
	TempEnv env;
	// The fixed seed yields the same values on each run, so a failure can be repeated.
	std::mt19937_64 random(20261221);
	BMessage message('FLTS');
	// Chosen for the edges: negative zero, the smallest subnormal, the limits of the normal range,
	// and 16777217, which is 2^24 + 1 and has no exact float, so it is rounded to 16777216.
	std::vector<float> floats = {0.1f, -0.0f, 1.0f, 16777217.0f, 1e-45f,
		std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
		std::numeric_limits<float>::denorm_min(), 3.4028234e38f, 1.17549421e-38f};
	// The same edges for double; 9007199254740993 is 2^53 + 1 and is rounded to 9007199254740992.
	std::vector<double> doubles = {0.1, -0.0, 1e300, 5e-324, 1.0 / 3,
		std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
		123456789012345678.0, 9007199254740993.0, 2.2250738585072009e-308};
	while (floats.size() < 3000) {
		// Random bits rather than random numbers, so that all exponents, subnormals included, are
		// equally likely. Infinities and NaNs are dropped because JSON has no numbers for them.
		uint32 bits = uint32(random());
		float value;
		std::memcpy(&value, &bits, sizeof(value));
		if (std::isfinite(value))
			floats.push_back(value);
	}
	while (doubles.size() < 3000) {
		uint64 bits = random();
		double value;
		std::memcpy(&value, &bits, sizeof(value));
		if (std::isfinite(value))
			doubles.push_back(value);
	}
	// All floats go in before the first double, which is why the dump is read below with "f" as
	// field 0 and "d" as field 1.
	for (float value : floats)
		message.AddFloat("f", value);
	for (double value : doubles)
		message.AddDouble("d", value);
	std::vector<char> flat = message.Flatten();
	fs::path file = env.Home() / "floats";
	std::ofstream(file, std::ios::binary).write(flat.data(), flat.size());

	ToolResult dumped = RunTool({"dump", file});
	ASSERT_EQ(dumped.status, 0) << dumped.err;
	nlohmann::json json = nlohmann::json::parse(dumped.out);
	const nlohmann::json& floatValues = json["fields"][0]["values"];
	const nlohmann::json& doubleValues = json["fields"][1]["values"];
	// The loops index the parsed values by the size of the original vectors, so a difference in
	// length must end the test here.
	ASSERT_EQ(floatValues.size(), floats.size());
	ASSERT_EQ(doubleValues.size(), doubles.size());
	for (size_t i = 0; i < floats.size(); i++) {
		// The text itself, as a C library reads it.
		std::string text = floatValues[i].dump();
		float back = std::strtof(text.c_str(), nullptr);
		// Compares bits, as == would take -0.0 and 0.0 for the same value.
		EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof(back)), 0) << text;
	}
	for (size_t i = 0; i < doubles.size(); i++) {
		std::string text = doubleValues[i].dump();
		double back = std::strtod(text.c_str(), nullptr);
		EXPECT_EQ(std::memcmp(&back, &doubles[i], sizeof(back)), 0) << text;
	}

	// The dump's own text goes to flatten, without passing through the JSON library as the values
	// in the loops did.
	ToolResult flattened = RunTool({"flatten"}, dumped.out);
	ASSERT_EQ(flattened.status, 0) << flattened.err;
	// A plain comparison inside EXPECT_TRUE keeps more than 36000 bytes of binary data out of a
	// failure's message.
	EXPECT_TRUE(flattened.out == std::string(flat.begin(), flat.end()));
}

// Reading back is not enough here. 0.1f widened to double is about 0.10000000149, but "0.1"
// already leads back to the same float, so that is what must be printed.
TEST(FloatingText, IsTheShortestThatReadsBack)
{
	TempEnv env;
	BMessage message('FLTS');
	message.AddFloat("f", 0.1f);
	message.AddFloat("f", 1e10f);
	message.AddFloat("f", std::numeric_limits<float>::max());
	message.AddDouble("d", 0.1);
	message.AddDouble("d", 1e300);
	message.AddDouble("d", -2.5e-5);
	std::vector<char> flat = message.Flatten();
	fs::path file = env.Home() / "floats";
	std::ofstream(file, std::ios::binary).write(flat.data(), flat.size());
	ToolResult dumped = RunTool({"dump", file});
	// The raw output is searched, not the parsed JSON, since parsing would lose the spelling:
	// exponents carry a sign and at least two digits, as in 1e+10 and -2.5e-05.
	EXPECT_NE(dumped.out.find("\"values\":[0.1,1e+10,3.4028235e+38]"),
		std::string::npos) << dumped.out;
	EXPECT_NE(dumped.out.find("\"values\":[0.1,1e+300,-2.5e-05]"),
		std::string::npos) << dumped.out;
}

}  // namespace
