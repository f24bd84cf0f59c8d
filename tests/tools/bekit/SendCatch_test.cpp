// bekit send, bekit catch and bekit apps across real processes: a catcher
// is started, the test waits (with a watchdog) until the roster lists it,
// and messages sent with `bekit send` must come out of it as JSON lines.
#include "ToolProcess.h"

#include <Application.h>
#include <Roster.h>
#include <TempEnv.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Drives send, catch and apps as separate processes that meet through the roster. StartCatcher
// starts a catcher and hands it over once be_roster lists its signature, so a test may send at
// once; RunTool runs one command to its end, and Finish gives the catcher's status and output. A
// catcher started with --count ends by itself after that many messages, so the number has to match
// the sends that get through; others end by --idle or a signal. The tests share this signature,
// and some ask the roster at the end whether anything is still registered under it.
const char* const kSignature = "application/x-vnd.bekit-tool-test";

class SendCatchTest : public ::testing::Test {
protected:
	// Starts `bekit catch SIGNATURE ARGS...` and waits until it is listed.
	std::unique_ptr<ToolProcess> StartCatcher(
		const std::vector<std::string>& extra, const char* signature = kSignature)
	{
		std::vector<std::string> args = {"catch", signature};
		args.insert(args.end(), extra.begin(), extra.end());
		auto catcher = std::make_unique<ToolProcess>();
		EXPECT_TRUE(catcher->Start(args));
		// A send that came before the catcher had registered would fail with "no running
		// application", so this waits for the roster, for at most 20 seconds.
		bool listed = catcher->PumpUntil(
			[&] { return be_roster->IsRunning(signature); },
			ToolProcess::Clock::now() + 20s);
		EXPECT_TRUE(listed) << "the catcher never ran: " << catcher->Err();
		// ASSERT_TRUE cannot be used here, as it returns without a value and this function has a
		// result. The null pointer carries the failure to the callers, which have to check it
		// before they use the catcher.
		if (!listed)
			return nullptr;
		return catcher;
	}

	// Catchers are locals of the test bodies, so their ToolProcess objects are destroyed before
	// this environment is.
	TempEnv fEnv;
};


// #pragma mark - one message per type


struct TypeCase {
	// Used unchanged as the test's name, so it may hold only letters, digits and underscores and
	// must be unique.
	const char* label;
	// The field as typed on the command line, NAME:TYPE=VALUE.
	const char* argument;
	const char* field;  // the field as catch prints it
};

void PrintTo(const TypeCase& value, std::ostream* out)
{
	*out << value.label;
}

// The integers sit at a limit of their type. In the last row the first '=' ends the left side and
// the last ':' before it splits off the type: "a:b:string=h..." gives the name "a:b" and the type
// string, while the later " = w:rld" belongs to the value. The double -0.1e-5 comes out in its
// shortest form, -1e-06.
const TypeCase kTypes[] = {
	{"bool", "flag:bool=true",
		"{\"name\":\"flag\",\"type\":\"BOOL\",\"values\":[true]}"},
	{"int8", "small:int8=-128",
		"{\"name\":\"small\",\"type\":\"BYTE\",\"values\":[-128]}"},
	{"int16", "short:int16=32767",
		"{\"name\":\"short\",\"type\":\"SHRT\",\"values\":[32767]}"},
	{"int32", "long:int32=-2147483648",
		"{\"name\":\"long\",\"type\":\"LONG\",\"values\":[-2147483648]}"},
	{"int64", "huge:int64=9223372036854775807",
		"{\"name\":\"huge\",\"type\":\"LLNG\",\"values\":[9223372036854775807]}"},
	{"uint8", "byte:uint8=255",
		"{\"name\":\"byte\",\"type\":\"UBYT\",\"values\":[255]}"},
	{"uint16", "port:uint16=65535",
		"{\"name\":\"port\",\"type\":\"USHT\",\"values\":[65535]}"},
	{"uint32", "mask:uint32=4294967295",
		"{\"name\":\"mask\",\"type\":\"ULNG\",\"values\":[4294967295]}"},
	{"uint64", "size:uint64=18446744073709551615",
		"{\"name\":\"size\",\"type\":\"ULLG\",\"values\":"
		"[18446744073709551615]}"},
	{"float", "ratio:float=0.1",
		"{\"name\":\"ratio\",\"type\":\"FLOT\",\"values\":[0.1]}"},
	{"double", "precise:double=-0.1e-5",
		"{\"name\":\"precise\",\"type\":\"DBLE\",\"values\":"
		"[-1e-06]}"},
	{"string", "a:b:string=h\xc3\xa9llo = w:rld",
		"{\"name\":\"a:b\",\"type\":\"CSTR\",\"values\":[\"h\xc3\xa9llo = w:rld\"]}"},
};

class SendEachType
	: public SendCatchTest,
	  public ::testing::WithParamInterface<TypeCase> {
};

// The catcher ends after the one message, so its complete output can be compared as a single line.
// send itself prints nothing, since no reply was asked for.
TEST_P(SendEachType, ArrivesAsJson)
{
	std::unique_ptr<ToolProcess> catcher = StartCatcher({"--count", "1"});
	ASSERT_NE(catcher, nullptr);

	ToolResult sent = RunTool({"send", kSignature, "SQRL", GetParam().argument});
	EXPECT_EQ(sent.status, 0) << sent.err;
	EXPECT_EQ(sent.out, "");

	ToolResult caught = catcher->Finish();
	EXPECT_EQ(caught.status, 0) << caught.err;
	EXPECT_EQ(caught.out, "{\"what\":1397838412,\"what_text\":\"SQRL\","
		"\"fields\":[" + std::string(GetParam().field) + "]}\n");
}

INSTANTIATE_TEST_SUITE_P(Types, SendEachType, ::testing::ValuesIn(kTypes),
	[](const ::testing::TestParamInfo<TypeCase>& info) {
		return std::string(info.param.label);
	});


// #pragma mark - whole messages


// "--" ends the options, as in every command: the words after it are
// arguments, also one that reads as an option.
TEST_F(SendCatchTest, DoubleDashEndsTheOptions)
{
	// Two, not three: the third send below is refused and must not reach the catcher.
	std::unique_ptr<ToolProcess> catcher = StartCatcher({"--count", "2"});
	ASSERT_NE(catcher, nullptr);
	ToolResult before = RunTool({"send", "--", kSignature, "0x01"});
	EXPECT_EQ(before.status, 0) << before.err;
	ToolResult among = RunTool({"send", kSignature, "0x02", "--",
		"a:int32=1"});
	EXPECT_EQ(among.status, 0) << among.err;
	// After "--" the word "--reply" is read as WHAT and refused, being neither four characters nor
	// a number. The catcher may already have ended after its second message, so this check relies
	// on WHAT being judged before the target is looked up.
	ToolResult option = RunTool({"send", kSignature, "--", "--reply"});
	EXPECT_NE(option.status, 0);
	EXPECT_NE(option.err.find("WHAT \"--reply\""), std::string::npos)
		<< option.err;
	ToolResult caught = catcher->Finish();
	EXPECT_EQ(caught.out, "{\"what\":1,\"fields\":[]}\n"
		"{\"what\":2,\"fields\":[{\"name\":\"a\",\"type\":\"LONG\","
		"\"values\":[1]}]}\n");
}

TEST_F(SendCatchTest, FieldsKeepTheirOrderAndRepeatedNamesAppend)
{
	std::unique_ptr<ToolProcess> catcher = StartCatcher({"--count", "3"});
	ASSERT_NE(catcher, nullptr);

	// The three z values are typed apart but arrive as one field, at the place of the first:
	// [1,2,3]. "a:string=" gives one empty string, not a field without values. The command line
	// takes -inf, which catch then prints in the JSON spelling "-Infinity".
	ToolResult first = RunTool({"send", kSignature, "0x01020304",
		"z:int32=1", "a:string=", "z:int32=2", "m:bool=false",
		"n:float=-inf", "d:double=NaN", "z:int32=3"});
	EXPECT_EQ(first.status, 0) << first.err;
	// A decimal WHAT. Its bytes are 0, 0, 0 and 42, not all printable, so the output has no
	// what_text.
	ToolResult second = RunTool({"send", kSignature, "42"});
	EXPECT_EQ(second.status, 0) << second.err;
	// A quit request from outside is only printed; the catcher goes on
	// until its count is reached.
	ToolResult third = RunTool({"send", kSignature, "_QRQ"});
	EXPECT_EQ(third.status, 0) << third.err;

	ToolResult caught = catcher->Finish();
	EXPECT_EQ(caught.status, 0) << caught.err;
	EXPECT_EQ(caught.out,
		"{\"what\":16909060,\"fields\":["
		"{\"name\":\"z\",\"type\":\"LONG\",\"values\":[1,2,3]},"
		"{\"name\":\"a\",\"type\":\"CSTR\",\"values\":[\"\"]},"
		"{\"name\":\"m\",\"type\":\"BOOL\",\"values\":[false]},"
		"{\"name\":\"n\",\"type\":\"FLOT\",\"values\":[\"-Infinity\"]},"
		"{\"name\":\"d\",\"type\":\"DBLE\",\"values\":[\"NaN\"]}]}\n"
		"{\"what\":42,\"fields\":[]}\n"
		"{\"what\":1599165009,\"what_text\":\"_QRQ\",\"fields\":[]}\n");
}

// catch --reply answers each message that awaits a reply with the message
// given, so that send --reply can be tried without writing a program; a
// message nobody waits for is only printed.
TEST_F(SendCatchTest, CatchRepliesWithTheGivenMessage)
{
	// For catch, --reply takes a message in JSON form as its value; for send, further down, it is
	// a bare switch. The count covers ASK1, TELL and ASK2.
	std::unique_ptr<ToolProcess> catcher = StartCatcher({"--count", "3",
		"--reply", "{\"what_text\":\"OKAY\",\"fields\":[{\"name\":\"answer\","
		"\"type\":\"LONG\",\"values\":[42]},{\"name\":\"who\",\"type\":"
		"\"CSTR\",\"values\":[\"catch\"]}]}"});
	ASSERT_NE(catcher, nullptr);
	// what is given as text alone above, but the printed reply has both forms: 'OKAY' is
	// 1330331993.
	const std::string reply = "{\"what\":1330331993,\"what_text\":\"OKAY\","
		"\"fields\":[{\"name\":\"answer\",\"type\":\"LONG\",\"values\":[42]},"
		"{\"name\":\"who\",\"type\":\"CSTR\",\"values\":[\"catch\"]}]}\n";

	ToolResult asked = RunTool({"send", "--reply", kSignature, "ASK1"});
	EXPECT_EQ(asked.status, 0) << asked.err;
	EXPECT_EQ(asked.out, reply);
	ToolResult told = RunTool({"send", kSignature, "TELL"});
	EXPECT_EQ(told.status, 0) << told.err;
	EXPECT_EQ(told.out, "");
	// Each waiting sender has its own answer.
	ToolResult again = RunTool({"send", kSignature, "ASK2", "n:int8=1",
		"--reply"});
	EXPECT_EQ(again.status, 0) << again.err;
	EXPECT_EQ(again.out, reply);

	ToolResult caught = catcher->Finish();
	EXPECT_EQ(caught.status, 0) << caught.err;
	// The message that awaited no reply must not cause a complaint. The output below holds the
	// received messages only, not the replies that were sent.
	EXPECT_EQ(caught.err, "");
	EXPECT_EQ(caught.out,
		"{\"what\":1095977777,\"what_text\":\"ASK1\",\"fields\":[]}\n"
		"{\"what\":1413827660,\"what_text\":\"TELL\",\"fields\":[]}\n"
		"{\"what\":1095977778,\"what_text\":\"ASK2\",\"fields\":["
		"{\"name\":\"n\",\"type\":\"BYTE\",\"values\":[1]}]}\n");

	// Without --reply such a sender gets the system's "no reply".
	catcher = StartCatcher({"--count", "1"});
	ASSERT_NE(catcher, nullptr);
	ToolResult unanswered = RunTool({"send", "--reply", kSignature, "ASK3"});
	// Being left without an answer is not a failure of send: it prints the _NRP message and ends
	// with status 0.
	EXPECT_EQ(unanswered.status, 0) << unanswered.err;
	EXPECT_NE(unanswered.out.find("\"what_text\":\"_NRP\""),
		std::string::npos) << unanswered.out;
	catcher->Finish();
}

TEST_F(SendCatchTest, AppsKeepsAnOddSignatureOnOneLine)
{
	// The layer lets an application register any signature; the tool shows
	// it escaped in its columns and exactly in its JSON.
	std::string signature = "application/x-vnd.odd\tname\nwith \\ and "
		+ std::string(200, 'x');
	// Starts as an error, so the check below passes only if the constructor has stored B_OK
	// itself.
	status_t status = B_ERROR;
	// The test process registers itself as the application, which is why getpid() is the team
	// expected below.
	BApplication application(signature.c_str(), &status);
	ASSERT_EQ(status, B_OK);

	ToolResult apps = RunTool({"apps", "--no-legend"});
	EXPECT_EQ(apps.status, 0) << apps.err;
	// The expected text has a backslash followed by t or n inside the signature, but real tabs
	// between the columns. The rest of the line, the executable, is left open.
	EXPECT_EQ(apps.out.rfind("application/x-vnd.odd\\tname\\nwith \\\\ and "
		+ std::string(200, 'x') + "\t" + std::to_string(getpid()) + "\t", 0),
		0u) << apps.out;
	EXPECT_EQ(apps.out.find('\n'), apps.out.size() - 1) << apps.out;

	ToolResult json = RunTool({"apps", "--json"});
	EXPECT_EQ(json.status, 0) << json.err;
	nlohmann::json list = nlohmann::json::parse(json.out);
	// Has to stop the test if it fails, because list[0] below needs an entry. A size of one also
	// shows that no other application is registered in this environment.
	ASSERT_EQ(list.size(), 1u) << json.out;
	EXPECT_EQ(list[0]["signature"], signature);
	EXPECT_EQ(list[0]["team"], getpid());
	EXPECT_TRUE(list[0]["executable"].is_string());
}

TEST_F(SendCatchTest, AppsListsTheCatcher)
{
	std::unique_ptr<ToolProcess> catcher = StartCatcher({});
	ASSERT_NE(catcher, nullptr);

	ToolResult apps = RunTool({"apps"});
	EXPECT_EQ(apps.status, 0) << apps.err;
	// The path is made canonical because the tool's own path may contain symbolic links or "..",
	// while the table shows the resolved one. The exact comparison further down also proves that
	// the catcher is the only entry.
	std::string expected = "SIGNATURE\tTEAM\tEXECUTABLE\n" + std::string(kSignature) + "\t"
		+ std::to_string(catcher->Pid()) + "\t"
		+ std::filesystem::canonical(BEKIT_TOOL_PATH).string() + "\n";
	EXPECT_EQ(apps.out, expected);

	// A signal ends the catcher cleanly: it is gone from the roster at once.
	kill(catcher->Pid(), SIGTERM);
	// The roster may be asked only after the process has ended; right after kill the catcher could
	// still be listed. The status is 128 plus the signal number, so 143 for SIGTERM, which is 15.
	ToolResult caught = catcher->Finish();
	EXPECT_EQ(caught.status, 128 + SIGTERM) << caught.err;
	EXPECT_EQ(caught.out, "");
	EXPECT_FALSE(be_roster->IsRunning(kSignature));
	EXPECT_EQ(RunTool({"apps", "--no-legend"}).out, "");
	// With nothing running, the JSON form is still a valid document, an empty list, while the
	// plain form without its heading is empty.
	EXPECT_EQ(RunTool({"apps", "--json"}).out, "[]\n");
}

TEST_F(SendCatchTest, IdleCatcherEndsWithoutMessages)
{
	// Fractions of a second are accepted. The time must not be much shorter, though: StartCatcher
	// has to see the catcher in the roster before it ends by itself.
	std::unique_ptr<ToolProcess> catcher = StartCatcher({"--idle", "0.2"});
	ASSERT_NE(catcher, nullptr);
	ToolResult caught = catcher->Finish();
	EXPECT_EQ(caught.status, 0) << caught.err;
	EXPECT_EQ(caught.out, "");
	EXPECT_FALSE(be_roster->IsRunning(kSignature));
}


// #pragma mark - refusals


TEST_F(SendCatchTest, SendToAnApplicationNotRunningFails)
{
	// The arguments are valid, so the missing target alone makes this fail.
	ToolResult result = RunTool({"send", "application/x-vnd.nobody", "SQRL",
		"flag:bool=true"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.out, "");
	EXPECT_EQ(result.err, "bekit: no running application with signature"
		" \"application/x-vnd.nobody\"\n");
}

// A target that does not take the message in time (stopped, its socket
// full) is told as such with --reply too, not as a reply that did not come.
TEST_F(SendCatchTest, AReplySendTheTargetDidNotTakeIsADeliveryTimeout)
{
	// The long idle time keeps the catcher from ending by itself during the test.
	auto catcher = StartCatcher({"--idle", "60"});
	ASSERT_TRUE(catcher);
	// A stopped process stays in the roster, so send finds its target, but it reads nothing and
	// its socket fills up.
	ASSERT_EQ(0, kill(catcher->Pid(), SIGSTOP));
	// More than the socket holds, in arguments each below the system's
	// limit for one.
	std::vector<std::string> args{"send", kSignature, "BIG!", "--reply",
		"--timeout", "1"};
	// Twelve strings of 100000 bytes make about 1.2 MB in one message. Each field has its own
	// name, p0 to p11.
	for (int i = 0; i < 12; i++)
		args.push_back("p" + std::to_string(i) + ":string="
			+ std::string(100000, 'x'));
	ToolResult result = RunTool(args);
	// Comes before the assertions because ASSERT_FALSE may leave the test, and the catcher would
	// then stay stopped and could not end normally.
	kill(catcher->Pid(), SIGCONT);
	ASSERT_FALSE(result.timedOut);
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, std::string("bekit: \"") + kSignature
		+ "\" did not take the message within 1 seconds\n");
}

struct BadSendCase {
	std::vector<std::string> words;  // after "send SIGNATURE"
	const char* error;               // part of the message on stderr
};

// WHAT is four characters or a number up to 2^32 - 1, so "SQR", "SQRLS" and 4294967296 all fail.
// Hexadecimal is allowed for WHAT but not for values: 0x10 is no int8 and 0x1p3 no double. Blanks,
// a plus sign and trailing letters are refused, not skipped. The last row gives v a string after
// an int32; a field holds one type only.
const BadSendCase kBadSends[] = {
	{{"SQR"}, "WHAT \"SQR\""},
	{{"SQRLS"}, "WHAT \"SQRLS\""},
	{{"4294967296"}, "WHAT \"4294967296\""},
	{{"0x"}, "WHAT \"0x\""},
	{{"0x100000000"}, "WHAT \"0x100000000\""},
	{{"SQRL", "v:bool=yes"}, "\"yes\" is not a bool"},
	{{"SQRL", "v:bool=TRUE"}, "\"TRUE\" is not a bool"},
	{{"SQRL", "v:bool=1"}, "\"1\" is not a bool"},
	{{"SQRL", "v:bool="}, "\"\" is not a bool"},
	{{"SQRL", "v:int8=128"}, "\"128\" is not an int8"},
	{{"SQRL", "v:int8=-129"}, "\"-129\" is not an int8"},
	{{"SQRL", "v:int8= 1"}, "\" 1\" is not an int8"},
	{{"SQRL", "v:int8=1 "}, "\"1 \" is not an int8"},
	{{"SQRL", "v:int8=+1"}, "\"+1\" is not an int8"},
	{{"SQRL", "v:int8=0x10"}, "\"0x10\" is not an int8"},
	{{"SQRL", "v:int16=32768"}, "\"32768\" is not an int16"},
	{{"SQRL", "v:int16=1.0"}, "\"1.0\" is not an int16"},
	{{"SQRL", "v:int32=2147483648"}, "\"2147483648\" is not an int32"},
	{{"SQRL", "v:int32="}, "\"\" is not an int32"},
	{{"SQRL", "v:int64=9223372036854775808"},
		"\"9223372036854775808\" is not an int64"},
	{{"SQRL", "v:int64=12abc"}, "\"12abc\" is not an int64"},
	{{"SQRL", "v:uint8=256"}, "\"256\" is not a uint8: expected an integer"
		" from 0 to 255"},
	{{"SQRL", "v:uint8=-1"}, "\"-1\" is not a uint8"},
	{{"SQRL", "v:uint16=65536"}, "\"65536\" is not a uint16"},
	{{"SQRL", "v:uint32=4294967296"}, "\"4294967296\" is not a uint32"},
	{{"SQRL", "v:uint64=18446744073709551616"},
		"\"18446744073709551616\" is not a uint64"},
	{{"SQRL", "v:uint64=+1"}, "\"+1\" is not a uint64"},
	{{"SQRL", "v:float=1e39"}, "\"1e39\" is not a float"},
	{{"SQRL", "v:float=1.5f"}, "\"1.5f\" is not a float"},
	{{"SQRL", "v:float=abc"}, "\"abc\" is not a float"},
	{{"SQRL", "v:double=1e999"}, "\"1e999\" is not a double"},
	{{"SQRL", "v:double=0x1p3"}, "\"0x1p3\" is not a double"},
	{{"SQRL", "v:double="}, "\"\" is not a double"},
	{{"SQRL", "v:int=1"}, "unknown TYPE \"int\""},
	{{"SQRL", "v:Int32=1"}, "unknown TYPE \"Int32\""},
	{{"SQRL", "v:int32"}, "is not NAME:TYPE=VALUE"},
	{{"SQRL", "v=1"}, "is not NAME:TYPE=VALUE"},
	{{"SQRL", ":int32=1"}, "empty NAME"},
	{{"SQRL", "v:int32=1", "v:string=a"}, "already holds LONG values"},
};

TEST_F(SendCatchTest, BadArgumentsFailAndSendNothing)
{
	// The count of 1 makes this a test of delivery too: had a refused command sent anything, the
	// catcher would have printed that and ended, and the GOOD message at the end would be missing
	// from its output.
	std::unique_ptr<ToolProcess> catcher = StartCatcher({"--count", "1"});
	ASSERT_NE(catcher, nullptr);

	for (const BadSendCase& test : kBadSends) {
		std::vector<std::string> args = {"send", kSignature};
		args.insert(args.end(), test.words.begin(), test.words.end());
		ToolResult result = RunTool(args);
		// The last word serves as the label in failure messages; in this table it is the word that
		// gets refused.
		std::string shown = test.words.back();
		EXPECT_EQ(result.status, 1) << shown;
		EXPECT_EQ(result.out, "") << shown;
		EXPECT_EQ(result.err.rfind("bekit: ", 0), 0u) << shown << ": " << result.err;
		EXPECT_NE(result.err.find(test.error), std::string::npos)
			<< shown << ": " << result.err;
	}

	// Only the one good message reaches the catcher.
	ToolResult good = RunTool({"send", kSignature, "GOOD"});
	EXPECT_EQ(good.status, 0) << good.err;
	ToolResult caught = catcher->Finish();
	EXPECT_EQ(caught.status, 0) << caught.err;
	EXPECT_EQ(caught.out, "{\"what\":1196379972,\"what_text\":\"GOOD\","
		"\"fields\":[]}\n");
}

TEST_F(SendCatchTest, WrongCommandLinesAreUsageErrors)
{
	// Missing or unusable options and a bad reply text for catch give status 2, unlike a malformed
	// WHAT or field for send, which gives 1. The reply {"what_text":"OK"} is valid JSON but has
	// two characters where four are needed.
	std::vector<std::string> cases[] = {
		{"send"},
		{"send", kSignature},
		{"catch"},
		{"catch", kSignature, "--count"},
		{"catch", kSignature, "--count", "0"},
		{"catch", kSignature, "--count", "-3"},
		{"catch", kSignature, "--count", "two"},
		{"catch", kSignature, "--idle", "0"},
		{"catch", kSignature, "--idle", "soon"},
		{"catch", kSignature, "--verbose"},
		{"catch", kSignature, "another"},
		{"catch", kSignature, "--reply"},
		{"catch", kSignature, "--reply", "{\"what\":"},
		{"catch", kSignature, "--reply", "{\"what_text\":\"OK\"}"},
		{"catch", kSignature, "--reply", "[1]"},
		{"apps", "all"},
	};
	for (const auto& args : cases) {
		ToolResult result = RunTool(args);
		EXPECT_EQ(result.status, 2) << args.back();
		EXPECT_EQ(result.out, "") << args.back();
		// The usage text may stand anywhere in the error output, so a line that explains the
		// mistake can come before it.
		EXPECT_NE(result.err.find("usage: bekit " + args[0]),
			std::string::npos) << result.err;
	}
	// None of the refused catch commands may have left a registered application behind.
	EXPECT_FALSE(be_roster->IsRunning(kSignature));
}

TEST_F(SendCatchTest, HelpTellsAboutEachCommand)
{
	ToolResult list = RunTool({"help"});
	EXPECT_EQ(list.status, 0);
	for (const char* name : {"apps", "catch", "send", "dump", "flatten"}) {
		// Looks for a line that starts with two spaces and the name. The space after the name
		// keeps a longer command with the same beginning from matching.
		EXPECT_NE(list.out.find(std::string("\n  ") + name + " "), std::string::npos)
			<< name;
		ToolResult one = RunTool({"help", name});
		EXPECT_EQ(one.status, 0) << name;
		// Help that was asked for goes to standard output with status 0; the wrong command lines
		// below leave standard output empty and write to standard error with status 2.
		EXPECT_EQ(one.out.rfind(std::string("usage: bekit ") + name, 0), 0u)
			<< one.out;
	}
	EXPECT_NE(RunTool({"help", "dump"}).out.find("base64"), std::string::npos);

	// The first element is spelled out because the type of the list is deduced from it; the bare
	// braces after it could not supply one. It stands for bekit run without any arguments.
	for (const std::vector<std::string>& args :
			{std::vector<std::string>{}, {"nosuch"}, {"help", "nosuch"}}) {
		ToolResult result = RunTool(args);
		EXPECT_EQ(result.status, 2);
		EXPECT_EQ(result.out, "");
		EXPECT_NE(result.err, "");
	}
}

}  // namespace
