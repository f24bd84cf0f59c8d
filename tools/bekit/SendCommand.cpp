// bekit send SIGNATURE WHAT [NAME:TYPE=VALUE ...] [--reply] [--timeout S]:
// builds one message from the command line and sends it to a running
// application; with --reply, waits for the reply and prints it as JSON.
//
// WHAT is a number (decimal, or hexadecimal after 0x) or else a
// four-character code. Each field argument is split at its first '=': the
// VALUE is everything after it, and the part before is split at its last
// ':' into NAME and TYPE, so a NAME may hold ':' (but not '='). Values are
// parsed strictly: the whole text must be a value of the type, in range.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <SendStep.h>

#include <cctype>
#include <cstdio>
#include <charconv>
#include <limits>

namespace tool {

namespace {

// How long send waits for the application's queue to take the message
// (and, with --reply, for the reply), unless --timeout says otherwise.
const bigtime_t kSendTimeout = 10 * 1000000LL;
// The longest --timeout: a day.
const double kMaxTimeoutSeconds = 86400;


// Reads WHAT as a number first and as a four-character code only when it is not all digits: "1234"
// is the number 1234. A number that is too large fails and is not tried as a code. `*what` is set
// only on success.
bool ParseWhat(const std::string& text, uint32* what)
{
	// "0x" alone is too short to count as hexadecimal and is refused in the end. "0xyz" has the
	// prefix but no hexadecimal digits after it, so it goes on to be read as a code.
	bool hex = text.size() > 2 && text[0] == '0'
		&& (text[1] == 'x' || text[1] == 'X');
	const char* begin = text.data() + (hex ? 2 : 0);
	const char* end = text.data() + text.size();
	// False for an empty text, which then fails the length test for codes.
	bool digits = begin < end;
	for (const char* c = begin; c < end; c++) {
		if (!(hex ? std::isxdigit(static_cast<unsigned char>(*c))
				: std::isdigit(static_cast<unsigned char>(*c))))
			digits = false;
	}
	if (digits) {
		uint64 value = 0;
		// from_chars accepts no "0x", which is why `begin` was moved past it. Parsing into 64 bits
		// lets 4294967296 be read and then refused by the comparison; a number too long even for
		// 64 bits sets `ec`.
		auto result = std::from_chars(begin, end, value, hex ? 16 : 10);
		if (result.ec != std::errc() || result.ptr != end || value > 0xFFFFFFFFu)
			return false;
		*what = uint32(value);
		return true;
	}
	if (text.size() != 4)
		return false;
	uint32 code = 0;
	// The first character ends up in the highest byte: "SQRL" is 53 51 52 4c in hexadecimal and
	// gives 0x5351524c, which is 1397838412. The cast to uint8 keeps a negative char from
	// spreading its sign over the other bytes.
	for (char c : text)
		code = (code << 8) | uint8(c);
	if (!IsPrintableCode(code))
		return false;
	*what = code;
	return true;
}


// from_chars skips no spaces and takes no leading '+'. For an int8, "300" is out of range, and
// "12x" stops at the 'x', short of `end`; both are refused.
template<typename T>
bool ParseInteger(const std::string& text, T* value)
{
	const char* end = text.data() + text.size();
	auto result = std::from_chars(text.data(), end, *value, 10);
	return !text.empty() && result.ec == std::errc() && result.ptr == end;
}


// The same strict reading for floating point, independent of the locale. It accepts "inf" and
// "nan", so a caller that needs a finite number must test for that itself, as ParseSeconds does.
template<typename T>
bool ParseFloating(const std::string& text, T* value)
{
	const char* end = text.data() + text.size();
	auto result = std::from_chars(text.data(), end, *value,
		std::chars_format::general);
	return !text.empty() && result.ec == std::errc() && result.ptr == end;
}


// to_string takes an int8 as an int, so the limits come out as "-128 to 127" and not as
// characters.
template<typename T>
std::string RangeOf()
{
	return std::to_string(std::numeric_limits<T>::min()) + " to "
		+ std::to_string(std::numeric_limits<T>::max());
}


// The whole-number types: each parses a VALUE strictly (decimal, in its
// range) and adds it as its type code.
struct IntegerTypeInfo {
	const char* name;
	type_code code;
	std::string range;
	// false when `text` is not a value of the type; else *status is the
	// add's.
	bool (*add)(BMessage* message, const std::string& name,
		const std::string& text, status_t* status);
};


template<typename T, type_code Code>
bool AddInteger(BMessage* message, const std::string& name,
	const std::string& text, status_t* status)
{
	T value = 0;
	if (!ParseInteger(text, &value))
		return false;
	*status = message->AddData(name.c_str(), Code, &value, sizeof(value));
	return true;
}


template<typename T, type_code Code>
IntegerTypeInfo IntegerTypeOf(const char* name)
{
	return {name, Code, RangeOf<T>(), AddInteger<T, Code>};
}


const IntegerTypeInfo* IntegerType(const std::string& name)
{
	static const IntegerTypeInfo kIntegers[] = {
		IntegerTypeOf<int8, B_INT8_TYPE>("int8"),
		IntegerTypeOf<int16, B_INT16_TYPE>("int16"),
		IntegerTypeOf<int32, B_INT32_TYPE>("int32"),
		IntegerTypeOf<int64, B_INT64_TYPE>("int64"),
		IntegerTypeOf<uint8, B_UINT8_TYPE>("uint8"),
		IntegerTypeOf<uint16, B_UINT16_TYPE>("uint16"),
		IntegerTypeOf<uint32, B_UINT32_TYPE>("uint32"),
		IntegerTypeOf<uint64, B_UINT64_TYPE>("uint64"),
	};
	for (const IntegerTypeInfo& type : kIntegers) {
		if (name == type.name)
			return &type;
	}
	return nullptr;
}


// Adds one NAME:TYPE=VALUE argument to the message; false with *error set
// when the argument is malformed or its value is not of its type.
bool AddArgument(const std::string& argument, BMessage* message,
	std::string* error)
{
	size_t equals = argument.find('=');
	size_t colon = equals == std::string::npos
		? std::string::npos : argument.rfind(':', equals);
	if (equals == std::string::npos || colon == std::string::npos) {
		*error = "\"" + argument + "\" is not NAME:TYPE=VALUE";
		return false;
	}
	std::string name = argument.substr(0, colon);
	std::string typeName = argument.substr(colon + 1, equals - colon - 1);
	std::string text = argument.substr(equals + 1);
	if (name.empty()) {
		*error = "\"" + argument + "\" has an empty NAME";
		return false;
	}
	std::string where = "field \"" + name + "\": ";

	status_t status = B_OK;
	std::string expected;
	bool parsed = true;
	type_code type = 0;
	if (typeName == "bool") {
		type = B_BOOL_TYPE;
		parsed = text == "true" || text == "false";
		expected = "true or false";
		if (parsed)
			status = message->AddBool(name.c_str(), text == "true");
	} else if (IntegerType(typeName) != nullptr) {
		const IntegerTypeInfo& integer = *IntegerType(typeName);
		type = integer.code;
		expected = "an integer from " + integer.range;
		parsed = integer.add(message, name, text, &status);
	} else if (typeName == "float") {
		type = B_FLOAT_TYPE;
		float value = 0;
		parsed = ParseFloating(text, &value);
		expected = "a number in the range of a float (or inf, -inf, nan)";
		if (parsed)
			status = message->AddFloat(name.c_str(), value);
	} else if (typeName == "double") {
		type = B_DOUBLE_TYPE;
		double value = 0;
		parsed = ParseFloating(text, &value);
		expected = "a number in the range of a double (or inf, -inf, nan)";
		if (parsed)
			status = message->AddDouble(name.c_str(), value);
	} else if (typeName == "string") {
		type = B_STRING_TYPE;
		if (text.find('\0') != std::string::npos)
			parsed = false;
		else
			status = message->AddString(name.c_str(), text.c_str());
	} else {
		*error = where + "unknown TYPE \"" + typeName + "\" (bool, int8, int16,"
			" int32, int64, uint8, uint16, uint32, uint64, float, double or"
			" string)";
		return false;
	}

	if (!parsed) {
		*error = where + "\"" + text + "\" is not " + WithArticle(typeName)
			+ ": expected "
			+ expected;
		return false;
	}
	if (status == B_BAD_TYPE) {
		type_code existing = 0;
		message->GetInfo(name.c_str(), &existing);
		*error = where + "already holds " + CodeText(existing)
			+ " values; cannot add a " + typeName + " (" + CodeText(type) + ")";
		return false;
	}
	if (status != B_OK) {
		*error = where + "cannot add the value: " + strerror_status(status);
		return false;
	}
	return true;
}


// "10", "0.5": seconds, more than 0 and at most a day.
bool ParseSeconds(const std::string& text, bigtime_t* timeout)
{
	double seconds = 0;
	// Written as !(seconds > 0) so that a NaN is refused too, as it would slip through a test for
	// seconds <= 0. Infinity fails the upper limit.
	if (!ParseFloating(text, &seconds) || !(seconds > 0)
		|| seconds > kMaxTimeoutSeconds)
		return false;
	*timeout = static_cast<bigtime_t>(seconds * 1000000);
	// A tiny value can round down to nothing: 0.0000001 seconds is a tenth of a microsecond,
	// becomes 0 and is refused.
	return *timeout > 0;
}


// %g drops needless zeros: 10000000 microseconds read "10" and 500000 read "0.5".
std::string SecondsText(bigtime_t timeout)
{
	char text[32];
	snprintf(text, sizeof(text), "%g", timeout / 1000000.0);
	return text;
}


int Send(const std::vector<std::string>& allArgs)
{
	for (const std::string& arg : allArgs) {
		if (arg == "--")
			break;
		if (arg == "--help")
			return Usage("send");
	}
	// The options are the words "--reply" and "--timeout" (with its value)
	// anywhere before "--": a field argument always holds '=', so none is
	// taken for one. After "--" every word is an argument.
	std::vector<std::string> args;
	bool wantReply = false;
	bigtime_t timeout = kSendTimeout;
	for (size_t i = 0; i < allArgs.size(); i++) {
		if (allArgs[i] == "--") {
			args.insert(args.end(), allArgs.begin() + i + 1, allArgs.end());
			break;
		}
		if (allArgs[i] == "--reply")
			wantReply = true;
		else if (allArgs[i] == "--timeout") {
			if (i + 1 >= allArgs.size() || !ParseSeconds(allArgs[i + 1], &timeout))
				return Fail("--timeout needs a number of seconds, more than 0"
					" and at most 86400");
			i++;
		} else
			args.push_back(allArgs[i]);
	}
	if (args.size() < 2)
		return Usage("send");

	const std::string& signature = args[0];
	if (CheckSignature(signature) != 0 || CheckRuntimeFolder() != 0)
		return kFailure;

	BMessage message;
	if (!ParseWhat(args[1], &message.what))
		return Fail("WHAT \"" + args[1] + "\" is neither a number from 0 to"
			" 4294967295 (decimal or 0x hexadecimal) nor a four-character code");
	std::string error;
	for (size_t i = 2; i < args.size(); i++) {
		if (!AddArgument(args[i], &message, &error))
			return Fail(error);
	}

	status_t status;
	BMessenger messenger(signature.c_str(), -1, &status);
	if (status != B_OK || !messenger.IsValid())
		return Fail("no running application with signature \"" + signature
			+ "\"");
	if (!wantReply) {
		status = messenger.SendMessage(&message, nullptr, timeout);
		if (status == B_TIMED_OUT || status == B_WOULD_BLOCK)
			return Fail("\"" + signature + "\" did not take the message within "
				+ SecondsText(timeout) + " seconds");
		if (status != B_OK)
			return Fail("cannot send to \"" + signature + "\": "
				+ strerror_status(status));
		return 0;
	}

	BMessage reply;
	status = messenger.SendMessage(&message, &reply, timeout, timeout);
	if ((status == B_TIMED_OUT || status == B_WOULD_BLOCK)
		&& bekit::LastReplySendStep() == bekit::ReplySendStep::kDelivery)
		return Fail("\"" + signature + "\" did not take the message within "
			+ SecondsText(timeout) + " seconds");
	if (status == B_TIMED_OUT || status == B_WOULD_BLOCK)
		return Fail("no reply from \"" + signature + "\" within "
			+ SecondsText(timeout) + " seconds");
	if (status == B_BAD_PORT_ID && reply.what == B_NO_REPLY)
		return Fail("\"" + signature + "\" ended without replying");
	if (status != B_OK)
		return Fail("cannot send to \"" + signature + "\": "
			+ strerror_status(status));
	std::string json;
	if (!MessageToJson(reply, &json, &error))
		return Fail("the reply cannot be shown: " + error);
	json += '\n';
	fwrite(json.data(), 1, json.size(), stdout);
	fflush(stdout);
	return 0;
}

}  // namespace

BEKIT_COMMAND("send",
	"SIGNATURE WHAT [NAME:TYPE=VALUE ...] [--reply] [--timeout S]",
	"sends one message to a running application", Send, 30,
	"Builds one message and sends it to the running application with the\n"
	"signature; prints nothing when it was delivered.\n"
	"\n"
	"  WHAT   a number from 0 to 4294967295, decimal or hexadecimal after 0x\n"
	"         (1397838412, 0x5351524c), or else a four-character code of\n"
	"         printable ASCII (SQRL). A WHAT that reads as a number is one.\n"
	"  NAME:TYPE=VALUE\n"
	"         adds VALUE to the field NAME. The argument is split at its first\n"
	"         '='; what comes before is split at its last ':', so NAME may\n"
	"         hold ':' but not '='. A NAME given again with the same TYPE\n"
	"         appends a value to the field, in order.\n"
	"  TYPE   bool (true or false), int8, int16, int32, int64 (decimal,\n"
	"         optional '-', in range), uint8, uint16, uint32, uint64\n"
	"         (decimal, from 0, in range), float, double (decimal or exponent\n"
	"         notation; inf, -inf, infinity and nan in any case), string\n"
	"         (any text, taken as it is).\n"
	"\n"
	"Values are parsed strictly: the whole text must be a value of its type,\n"
	"in range, with no spaces around it. A bad argument, or an application\n"
	"that is not running, is reported on standard error with status 1;\n"
	"nothing is sent then. Waits at most 10 seconds for the application to\n"
	"take the message.\n"
	"\n"
	"  --reply      waits for the application's reply and prints it as one\n"
	"               line of JSON (the form `bekit dump` prints); a message\n"
	"               the application dropped unanswered gets the system's\n"
	"               B_NO_REPLY ('_NRP') as its reply. No reply in time, or\n"
	"               an application that ended first, is an error (status 1).\n"
	"  --timeout S  waits at most S seconds (a decimal number, more than 0,\n"
	"               at most 86400) for the application to take the message\n"
	"               and, with --reply, as long again for the reply; 10 by\n"
	"               default.\n");

}  // namespace tool
