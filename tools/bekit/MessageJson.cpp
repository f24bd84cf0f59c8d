// The JSON form of a message. Writing is done by hand, so that every number
// comes out exactly as described (integers in full, floats and doubles in
// the shortest form that reads back to the same bits); nlohmann-json
// escapes the strings. Reading
// parses with nlohmann-json and then walks the tree, checking the shape and
// the kind and range of every value against the field's type.
//
// A name, string or path that is not valid UTF-8 cannot be a JSON string as
// it stands; it is written as {"base64":"..."} with its exact bytes, so a
// message read back from its JSON form flattens to the same bytes.
//
// In this file, in order (search for the name):
//   the help text of the form (kJsonFormHelp);
//   text and bytes: IsValidUtf8, base64 (EncodeBase64, DecodeBase64),
//     JSON strings (Quote, BytesObject, TextJson), numbers (IntegerText,
//     FloatingText) and the types (FixedSizeOf ... IsKnownType);
//   writing a message (WriteValue, WriteMessage);
//   reading one (Reader: ReadMessage, then each field and value);
//   what the commands call (Base64Encode ... MessageFromJson).
#include "MessageJson.h"

#include "ToolSupport.h"

#include <TypeConstants.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tool {

// Converts between BMessage and its one-line JSON form. On the way out, WriteMessage walks the
// fields by index and hands each value to WriteValue, which calls WriteMessage again for a nested
// message. On the way in, MessageFromJson parses the whole text first, then a Reader descends from
// ReadMessage through _ReadField to _ReadValue, and back to ReadMessage for nesting. The two
// directions mirror each other type by type, so a change to one needs the matching change in the
// other and in this help text. Failures return false with a text in the error string, and the
// output may then be partly filled.
const char* const kJsonFormHelp =
	"The JSON form of a message (printed by catch and dump, read by flatten),\n"
	"one object on one line:\n"
	"\n"
	"  {\"what\":1397838412,\"what_text\":\"SQRL\",\"fields\":[{\"name\":\"enabled\",\n"
	"   \"type\":\"BOOL\",\"values\":[true]}]}\n"
	"\n"
	"  what        the command code, a number from 0 to 4294967295\n"
	"  what_text   the code as four characters; written only when all four\n"
	"              bytes are printable ASCII. flatten needs what or what_text;\n"
	"              when both are given they must agree\n"
	"  fields      in message order (may be left out on input: no fields);\n"
	"              each has \"name\", \"type\" and \"values\" (one or more, in\n"
	"              order), and a RAWT field whose values all have one size\n"
	"              fixed by the first also \"fixed_size\":true\n"
	"  type        the four-character type code, one of those below\n"
	"\n"
	"Values by type:\n"
	"  BOOL                 true or false\n"
	"  BYTE SHRT LONG LLNG  integers (int8 .. int64), exact, range-checked\n"
	"  UBYT USHT ULNG ULLG  unsigned integers (uint8 .. uint64), the same\n"
	"  CHAR                 the byte's value, 0 .. 255\n"
	"  FLOT DBLE            a number in the shortest form that reads back to\n"
	"                       the same bits (0.1, 1e+300, -0.0); non-finite\n"
	"                       values are \"NaN\", \"Infinity\", \"-Infinity\"; a\n"
	"                       NaN reads back as the default quiet NaN, sign and\n"
	"                       payload lost\n"
	"  CSTR MIMS MIME       the string\n"
	"  RREF                 the entry's absolute path\n"
	"  MSGG                 a nested message in this same form\n"
	"  RAWT                 the value's bytes as a base64 string (RFC 4648,\n"
	"                       standard alphabet, with padding)\n"
	"\n"
	"A name, string or path that is not valid UTF-8 is written as\n"
	"{\"base64\":\"...\"} holding its exact bytes (without the terminating NUL)\n"
	"instead of being altered, so flatten turns the output of dump back into\n"
	"the very same bytes.\n";

namespace {

using Json = nlohmann::json;

// The outermost message is at depth 1; messages nested deeper than this
// are refused, as BMessage refuses them.
const int kMaxDepth = 64;


// #pragma mark - helpers


bool IsValidUtf8(const char* text, size_t length)
{
	// Unsigned, because the range checks below compare lead bytes above 0x7F, which a signed char
	// would turn negative.
	const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
	size_t i = 0;
	while (i < length) {
		unsigned char c = bytes[i];
		if (c < 0x80) {
			i++;
			continue;
		}
		size_t extra;
		uint32 code;
		uint32 minimum;
		// The range starts at C2 because C0 and C1 could only begin an overlong spelling of an
		// ASCII character. A stray continuation byte (80 to BF) matches no branch and is refused
		// too.
		if (c >= 0xC2 && c <= 0xDF) {
			extra = 1;
			code = c & 0x1F;
			minimum = 0x80;
		} else if (c >= 0xE0 && c <= 0xEF) {
			extra = 2;
			code = c & 0x0F;
			minimum = 0x800;
		} else if (c >= 0xF0 && c <= 0xF4) {
			extra = 3;
			code = c & 0x07;
			minimum = 0x10000;
		} else
			return false;
		// The sequence takes extra + 1 bytes, so "equal" is already too short: with 2 bytes left
		// and extra 2, the third would lie past the end. i is below length here, so the
		// subtraction cannot wrap.
		if (length - i <= extra)
			return false;
		for (size_t k = 1; k <= extra; k++) {
			unsigned char next = bytes[i + k];
			if ((next & 0xC0) != 0x80)
				return false;
			code = (code << 6) | (next & 0x3F);
		}
		// The lead byte alone does not rule these out: E0 80 80 decodes to 0, below the minimum
		// 0x800 (overlong), ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000, past
		// the last code point.
		if (code < minimum || code > 0x10FFFF
			|| (code >= 0xD800 && code <= 0xDFFF))
			return false;
		i += extra + 1;
	}
	return true;
}


// Position is the digit's value; Base64Digit is the inverse and has to change together with it.
const char kBase64Alphabet[]
	= "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";


// Three bytes become four digits of six bits. A remainder is padded with zero bits and "=": the
// single byte 0x4D gives the group 0x4D0000, digits 19 and 16, and so "TQ==". DecodeBase64 relies
// on those spare bits being zero.
std::string EncodeBase64(const void* data, size_t size)
{
	const unsigned char* bytes = static_cast<const unsigned char*>(data);
	std::string out;
	// Rounds up to whole groups: 1 to 3 bytes need 4 characters, 4 bytes need 8.
	out.reserve((size + 2) / 3 * 4);
	size_t i = 0;
	for (; i + 3 <= size; i += 3) {
		uint32 group = (uint32(bytes[i]) << 16) | (uint32(bytes[i + 1]) << 8)
			| bytes[i + 2];
		out += kBase64Alphabet[(group >> 18) & 63];
		out += kBase64Alphabet[(group >> 12) & 63];
		out += kBase64Alphabet[(group >> 6) & 63];
		out += kBase64Alphabet[group & 63];
	}
	if (size - i == 1) {
		uint32 group = uint32(bytes[i]) << 16;
		out += kBase64Alphabet[(group >> 18) & 63];
		out += kBase64Alphabet[(group >> 12) & 63];
		out += "==";
	} else if (size - i == 2) {
		uint32 group = (uint32(bytes[i]) << 16) | (uint32(bytes[i + 1]) << 8);
		out += kBase64Alphabet[(group >> 18) & 63];
		out += kBase64Alphabet[(group >> 12) & 63];
		out += kBase64Alphabet[(group >> 6) & 63];
		out += '=';
	}
	return out;
}


// Returns -1 for any other character, "=" included, which is how DecodeBase64 refuses padding in
// the wrong place.
int Base64Digit(char c)
{
	if (c >= 'A' && c <= 'Z')
		return c - 'A';
	if (c >= 'a' && c <= 'z')
		return c - 'a' + 26;
	if (c >= '0' && c <= '9')
		return c - '0' + 52;
	if (c == '+')
		return 62;
	if (c == '/')
		return 63;
	return -1;
}


// Strict: length a multiple of four, padding only at the end, and no stray
// bits in the last group, so every byte string has exactly one spelling.
bool DecodeBase64(const std::string& text, std::string* out)
{
	// On failure out may keep the bytes of the groups decoded so far, so callers must look at the
	// result first. Empty text is valid and yields no bytes.
	out->clear();
	if (text.size() % 4 != 0)
		return false;
	for (size_t i = 0; i < text.size(); i += 4) {
		bool last = i + 4 == text.size();
		int padding = 0;
		// Padding is recognised in the last group only. In "A===" it counts as 2, and the "=" left
		// in second place then fails as a digit.
		if (last && text[i + 3] == '=')
			padding = text[i + 2] == '=' ? 2 : 1;
		uint32 group = 0;
		for (int k = 0; k < 4; k++) {
			int digit = 0;
			if (k < 4 - padding) {
				digit = Base64Digit(text[i + k]);
				if (digit < 0)
					return false;
			}
			// Padding positions shift in zeros, so the group is 24 bits wide whatever the padding
			// and the byte positions below stay the same.
			group = (group << 6) | uint32(digit);
		}
		out->push_back(char((group >> 16) & 0xFF));
		// With two padding characters only the top byte is data. "TQ==" gives 0x4D0000 and passes;
		// "TR==" gives 0x4D1000, whose spare bits are not zero, and is refused.
		if (padding < 2)
			out->push_back(char((group >> 8) & 0xFF));
		else if ((group & 0xFFFF) != 0)
			return false;
		if (padding < 1)
			out->push_back(char(group & 0xFF));
		else if ((group & 0xFF) != 0)
			return false;
	}
	return true;
}


std::string Quote(const std::string& text)
{
	// The text is valid UTF-8 here, so dumping cannot throw.
	return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}


// The base64 alphabet holds no character that JSON has to escape, so the text can go between the
// quotes directly.
std::string BytesObject(const void* data, size_t size)
{
	return "{\"base64\":\"" + EncodeBase64(data, size) + "\"}";
}


// A JSON string when the bytes are UTF-8 without NULs, else the bytes object.
std::string TextJson(const char* text, size_t length)
{
	// length must not count the terminating NUL: the search would find it and send every string
	// down the base64 path.
	if (memchr(text, '\0', length) == nullptr && IsValidUtf8(text, length))
		return Quote(std::string(text, length));
	return BytesObject(text, length);
}


// Int8 and uint8 come out as numbers too, not as characters. The longest 64-bit value takes 20
// characters, so the buffer cannot run short.
template<typename T>
std::string IntegerText(T value)
{
	char buffer[32];
	auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	return std::string(buffer, result.ptr);
}


// The shortest text that reads back to the same value, so 0.1f is "0.1"
// and not "0.100000001".
template<typename T>
std::string FloatingText(T value)
{
	// JSON has no literal for NaN or infinity, so these go out as quoted strings, which
	// _ReadFloating accepts by exact spelling.
	if (std::isnan(value))
		return "\"NaN\"";
	if (std::isinf(value))
		return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
	// "-0" would read back as the integer 0 and lose its sign.
	if (value == 0 && std::signbit(value))
		return "-0.0";
	char buffer[64];
	auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	return std::string(buffer, result.ptr);
}


// Returns 0 for types whose values vary in length and for types it does not know. WriteValue then
// skips its size check, and IsKnownType goes on to its other tests.
size_t FixedSizeOf(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_CHAR_TYPE:
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
			return 8;
		default:
			return 0;
	}
}


bool IsStringType(type_code type)
{
	return type == B_STRING_TYPE || type == B_MIME_STRING_TYPE
		|| type == B_MIME_TYPE;
}


// Decides which types the reader accepts. A type added here also needs a case in _ReadValue, whose
// default branch takes whatever is left as text with a NUL, and in WriteValue, which writes
// whatever is left as base64.
bool IsKnownType(type_code type)
{
	return FixedSizeOf(type) != 0 || IsStringType(type) || type == B_REF_TYPE
		|| type == B_MESSAGE_TYPE || type == B_RAW_TYPE;
}


// #pragma mark - writing


bool WriteMessage(const BMessage& message, std::string* out,
	std::string* error);


// Appends one value to out and adds no separator; the commas are WriteMessage's work. An error can
// leave out cut off in the middle of the object, so it must not be printed then.
bool WriteValue(const BMessage& message, const char* name, type_code type,
	int32 index, std::string* out, std::string* error)
{
	// Handled before FindData because the nested message is needed as a BMessage to recurse into,
	// not as bytes.
	if (type == B_MESSAGE_TYPE) {
		BMessage nested;
		status_t status = message.FindMessage(name, index, &nested);
		if (status != B_OK) {
			*error = std::string("field \"") + name
				+ "\": cannot read a nested message: " + strerror_status(status);
			return false;
		}
		return WriteMessage(nested, out, error);
	}
	const void* data = nullptr;
	ssize_t size = 0;
	status_t status = message.FindData(name, type, index, &data, &size);
	if (status != B_OK || size < 0) {
		*error = std::string("field \"") + name + "\": cannot read value "
			+ IntegerText(index) + ": " + strerror_status(status);
		return false;
	}

	// Has to come before the switch: its cases copy sizeof(T) bytes from data without looking at
	// size again. A LONG value of 3 bytes ends here with an error.
	size_t expected = FixedSizeOf(type);
	if (expected != 0 && size_t(size) != expected) {
		*error = std::string("field \"") + name + "\": a value of type "
			+ CodeText(type) + " has " + Count(uint64_t(size), "byte") + ", not "
			+ IntegerText(expected);
		return false;
	}

	switch (type) {
		case B_BOOL_TYPE:
			*out += *static_cast<const uint8*>(data) != 0 ? "true" : "false";
			return true;
// Copies with memcpy because data is a plain byte pointer with no promise of alignment for T.
#define WRITE_INTEGER(code, T) \
		case code: \
		{ \
			T value; \
			memcpy(&value, data, sizeof(value)); \
			*out += IntegerText(value); \
			return true; \
		}
		// CHAR is read as uint8 so that the byte 0xE9 is written as 233, not -23, in keeping with
		// the 0 to 255 range of the form.
		WRITE_INTEGER(B_CHAR_TYPE, uint8)
		WRITE_INTEGER(B_INT8_TYPE, int8)
		WRITE_INTEGER(B_INT16_TYPE, int16)
		WRITE_INTEGER(B_INT32_TYPE, int32)
		WRITE_INTEGER(B_INT64_TYPE, int64)
		WRITE_INTEGER(B_UINT8_TYPE, uint8)
		WRITE_INTEGER(B_UINT16_TYPE, uint16)
		WRITE_INTEGER(B_UINT32_TYPE, uint32)
		WRITE_INTEGER(B_UINT64_TYPE, uint64)
#undef WRITE_INTEGER
		case B_FLOAT_TYPE:
		{
			// Has to stay a float: widened to double, 0.1f would be written as
			// 0.10000000149011612.
			float value;
			memcpy(&value, data, sizeof(value));
			*out += FloatingText(value);
			return true;
		}
		case B_DOUBLE_TYPE:
		{
			double value;
			memcpy(&value, data, sizeof(value));
			*out += FloatingText(value);
			return true;
		}
		// Strings, refs and raw data vary in length and are written after the switch.
		default:
			break;
	}

	const char* bytes = static_cast<const char*>(data);
	// The terminating NUL is checked, then left out of the text; _ReadValue puts it back. An empty
	// string is therefore one byte here and is written as "".
	if (IsStringType(type) || type == B_REF_TYPE) {
		// BMessage keeps exactly one NUL, at the end.
		if (size == 0 || bytes[size - 1] != '\0') {
			*error = std::string("field \"") + name + "\": a value of type "
				+ CodeText(type) + " does not end in a NUL";
			return false;
		}
		*out += TextJson(bytes, size_t(size) - 1);
		return true;
	}

	*out += '"';
	*out += EncodeBase64(bytes, size_t(size));
	*out += '"';
	return true;
}


// Appends one object without a newline, so that it can serve for nested messages as well as the
// outermost one.
bool WriteMessage(const BMessage& message, std::string* out,
	std::string* error)
{
	*out += "{\"what\":";
	*out += IntegerText(message.what);
	// For example 0x5351524C gives "what":1397838412 and "what_text":"SQRL". A code such as 1 has
	// unprintable bytes and gets the number alone.
	if (IsPrintableCode(message.what)) {
		*out += ",\"what_text\":";
		*out += Quote(CodeText(message.what));
	}
	*out += ",\"fields\":[";
	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	// The index runs over fields, not values, and the loop ends when GetInfo no longer finds one.
	// Keeping this order is what lets the reader rebuild the fields in the same sequence.
	for (int32 i = 0;
			message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		if (i > 0)
			*out += ',';
		*out += "{\"name\":";
		*out += TextJson(name, strlen(name));
		*out += ",\"type\":";
		*out += Quote(CodeText(type));
		// Asked for raw fields only, since the reader refuses "fixed_size" on any other type.
		bool fixedSize = false;
		if (type == B_RAW_TYPE && message.GetInfo(name, &type, &fixedSize) == B_OK
			&& fixedSize)
			*out += ",\"fixed_size\":true";
		*out += ",\"values\":[";
		for (int32 k = 0; k < count; k++) {
			if (k > 0)
				*out += ',';
			if (!WriteValue(message, name, type, k, out, error))
				return false;
		}
		*out += "]}";
	}
	*out += "]}";
	return true;
}


// #pragma mark - reading


class Reader {
public:
	// The caller owns the error string, which must outlive the Reader. It is written on failure
	// only.
	explicit Reader(std::string* error) : fError(error) {}

	bool ReadMessage(const Json& json, BMessage* message, int depth);

private:
	// Returns false so that a check can fail with "return _Fail(...)". The texts leave out their
	// subject because the context supplies it, as in: field "size": value 2: is out of range.
	bool _Fail(const std::string& text)
	{
		*fError = fContext.empty() ? text : fContext + ": " + text;
		return false;
	}
	bool _ReadText(const Json& json, const char* what, std::string* text,
		bool* isBytes);
	bool _ReadType(const Json& json, type_code* type);
	bool _ReadField(const Json& field, BMessage* message, int depth);
	bool _ReadValue(const Json& value, const char* name, type_code type,
		bool fixedSize, BMessage* message, int depth);
	template<typename T>
	bool _ReadInteger(const Json& value, T* result);
	bool _ReadFloating(const Json& value, double* result, bool* special);

	std::string* fError;
	// The path to the item being read, empty at the outermost message. Nesting lengthens it, and
	// each loop sets it back before the next item, so an error names the right place.
	std::string fContext;
};


// Checks the keys and the code before it empties the message, so a failure up to there leaves the
// message as it was. A failure in a later field leaves the fields already added.
bool Reader::ReadMessage(const Json& json, BMessage* message, int depth)
{
	// Bounds the recursion through _ReadField and _ReadValue: level 64 is read, level 65 is
	// refused.
	if (depth > kMaxDepth)
		return _Fail("messages nested deeper than " + IntegerText(kMaxDepth)
			+ " levels");
	if (!json.is_object())
		return _Fail("a message must be a JSON object, not "
			+ std::string(json.type_name()));
	// A misspelt key is an error because ignoring it would lose data: with "feilds" the message
	// would come out without its fields.
	for (auto item = json.begin(); item != json.end(); ++item) {
		const std::string& key = item.key();
		if (key != "what" && key != "what_text" && key != "fields")
			return _Fail("unknown key \"" + key + "\" in a message");
	}

	auto what = json.find("what");
	auto whatText = json.find("what_text");
	if (what == json.end() && whatText == json.end())
		return _Fail("a message needs \"what\" or \"what_text\"");
	uint32 code = 0;
	if (what != json.end()) {
		// True for both signed and unsigned JSON integers, but not for 12.0, which is parsed as a
		// floating-point number.
		if (!what->is_number_integer())
			return _Fail("\"what\" must be an integer");
		// The parser stores a non-negative integer as unsigned and a negative one as signed.
		// Testing the range in the stored type keeps -1 from wrapping to 4294967295.
		if (what->is_number_unsigned()) {
			uint64 value = what->get<uint64>();
			if (value > 0xFFFFFFFFu)
				return _Fail("\"what\" is out of range (0 to 4294967295)");
			code = uint32(value);
		} else {
			int64 value = what->get<int64>();
			if (value < 0 || value > 0xFFFFFFFFLL)
				return _Fail("\"what\" is out of range (0 to 4294967295)");
			code = uint32(value);
		}
	}
	if (whatText != json.end()) {
		if (!whatText->is_string())
			return _Fail("\"what_text\" must be a string");
		const std::string& text = whatText->get_ref<const std::string&>();
		uint32 textCode = 0;
		// The size is in bytes, so two characters of two bytes each get this far and then fail
		// IsPrintableCode. The first character lands in the highest byte, and the uint8 cast stops
		// a negative char from overwriting the bits above it.
		if (text.size() == 4) {
			for (char c : text)
				textCode = (textCode << 8) | uint8(c);
		}
		if (text.size() != 4 || !IsPrintableCode(textCode))
			return _Fail("\"what_text\" must be four printable ASCII characters");
		if (what != json.end() && textCode != code)
			return _Fail("\"what_text\" \"" + text + "\" does not match \"what\" "
				+ IntegerText(code));
		code = textCode;
	}
	// Drops whatever the caller's message held before, which the duplicate check in _ReadField
	// would otherwise take for fields of this text.
	message->MakeEmpty();
	message->what = code;

	auto fields = json.find("fields");
	if (fields == json.end())
		return true;
	if (!fields->is_array())
		return _Fail("\"fields\" must be an array");
	// _ReadField leaves its own name in the context. Without the reset, an error in the second
	// field would be reported as being inside the first.
	std::string outer = fContext;
	for (const Json& field : *fields) {
		if (!_ReadField(field, message, depth))
			return false;
		fContext = outer;
	}
	return true;
}


bool Reader::_ReadText(const Json& json, const char* what, std::string* text,
	bool* isBytes)
{
	*isBytes = false;
	if (json.is_string()) {
		*text = json.get<std::string>();
		return true;
	}
	// contains() has to come before json["base64"]: the operator on a const object must not be
	// given a missing key.
	if (json.is_object() && json.size() == 1 && json.contains("base64")
		&& json["base64"].is_string()) {
		*isBytes = true;
		if (!DecodeBase64(json["base64"].get_ref<const std::string&>(), text))
			return _Fail(std::string(what) + " is not valid base64");
		return true;
	}
	return _Fail(std::string(what) + " must be a string or {\"base64\":\"...\"}");
}


bool Reader::_ReadType(const Json& json, type_code* type)
{
	if (!json.is_string())
		return _Fail("\"type\" must be a four-character type code, not "
			+ std::string(json.type_name()));
	const std::string& text = json.get_ref<const std::string&>();
	uint32 code = 0;
	if (text.size() == 4) {
		for (char c : text)
			code = (code << 8) | uint8(c);
	}
	// Also refuses printable codes that the value switches do not handle, so _ReadValue can rely
	// on a known type.
	if (text.size() != 4 || !IsKnownType(code))
		return _Fail("\"type\" \"" + text + "\" is not a type code a message"
			" can hold");
	*type = code;
	return true;
}


// The name is read first because every later error in the field is reported under it.
bool Reader::_ReadField(const Json& field, BMessage* message, int depth)
{
	if (!field.is_object())
		return _Fail("a field must be a JSON object, not "
			+ std::string(field.type_name()));
	for (auto item = field.begin(); item != field.end(); ++item) {
		const std::string& key = item.key();
		if (key != "name" && key != "type" && key != "values"
			&& key != "fixed_size")
			return _Fail("unknown key \"" + key + "\" in a field");
	}
	// Required before the lookups below, which need the keys to be there.
	if (!field.contains("name") || !field.contains("type")
		|| !field.contains("values"))
		return _Fail("a field needs \"name\", \"type\" and \"values\"");

	std::string name;
	bool isBytes = false;
	if (!_ReadText(field["name"], "a field's \"name\"", &name, &isBytes))
		return false;
	// The name is passed on as a C string and would be cut at the NUL, so two different names
	// could end up as one.
	if (name.find('\0') != std::string::npos)
		return _Fail("a field's name cannot hold a NUL byte");
	// Decoded bytes need not be valid text, so error messages show a placeholder for them.
	std::string shown = isBytes ? "(base64 name)" : name;
	fContext = (fContext.empty() ? "" : fContext + ": ") + "field \""
		+ shown + "\"";

	type_code existing = 0;
	// A field can be listed once per message; otherwise the values of the second entry would join
	// those of the first. A nested message is a BMessage of its own and may use the same name
	// again.
	if (message->GetInfo(name.c_str(), &existing) == B_OK)
		return _Fail("appears twice in one message");

	type_code type = 0;
	if (!_ReadType(field["type"], &type))
		return false;
	bool fixedSize = false;
	if (field.contains("fixed_size")) {
		if (!field["fixed_size"].is_boolean())
			return _Fail("\"fixed_size\" must be true or false");
		// Refused on other types even when the value is false.
		if (type != B_RAW_TYPE)
			return _Fail("\"fixed_size\" belongs to RAWT fields only");
		fixedSize = field["fixed_size"].get<bool>();
	}

	const Json& values = field["values"];
	if (!values.is_array())
		return _Fail("\"values\" must be an array");
	// A field comes into being when its first value is added, so an empty list would leave no
	// trace in the message.
	if (values.empty())
		return _Fail("\"values\" is empty; a field holds at least one value");
	std::string outer = fContext;
	int32 index = 0;
	for (const Json& value : values) {
		// Built from outer each time, not appended to the previous value's context.
		fContext = outer + ": value " + IntegerText(index);
		if (!_ReadValue(value, name.c_str(), type, fixedSize, message, depth))
			return false;
		index++;
	}
	return true;
}


// Checks the range in 64 bits before narrowing to T, and leaves result alone on failure. For int8,
// 127 is accepted, while 128 and -129 are refused.
template<typename T>
bool Reader::_ReadInteger(const Json& value, T* result)
{
	if (!value.is_number_integer())
		return _Fail(std::string("must be an integer, not ")
			+ (value.is_number_float() ? "a fraction" : value.type_name()));
	bool inRange;
	if (value.is_number_unsigned()) {
		uint64 number = value.get<uint64>();
		inRange = number <= uint64(std::numeric_limits<T>::max());
		if (inRange)
			*result = T(number);
	} else {
		int64 number = value.get<int64>();
		// For an unsigned T is_signed is false, so a negative number fails without being compared.
		if (number < 0) {
			inRange = std::numeric_limits<T>::is_signed
				&& number >= int64(std::numeric_limits<T>::min());
		} else
			inRange = uint64(number) <= uint64(std::numeric_limits<T>::max());
		if (inRange)
			*result = T(number);
	}
	if (!inRange)
		return _Fail("is out of range ("
			+ IntegerText(int64(std::numeric_limits<T>::min())) + " to "
			+ IntegerText(uint64(std::numeric_limits<T>::max())) + ")");
	return true;
}


// Sets special for the three named strings, so that the FLOT case can let NaN and the infinities
// past its range test.
bool Reader::_ReadFloating(const Json& value, double* result, bool* special)
{
	*special = false;
	if (value.is_string()) {
		const std::string& text = value.get_ref<const std::string&>();
		*special = true;
		if (text == "NaN")
			*result = std::numeric_limits<double>::quiet_NaN();
		else if (text == "Infinity")
			*result = std::numeric_limits<double>::infinity();
		else if (text == "-Infinity")
			*result = -std::numeric_limits<double>::infinity();
		else
			return _Fail("\"" + text + "\" is not a number (the only strings"
				" allowed are \"NaN\", \"Infinity\" and \"-Infinity\")");
		return true;
	}
	// Integers pass too, and have to: the writer's shortest form of 1.0 is "1".
	if (!value.is_number())
		return _Fail(std::string("must be a number, not ") + value.type_name());
	*result = value.get<double>();
	if (!std::isfinite(*result))
		return _Fail("is out of range");
	return true;
}


// Reads one value and appends it to the field, so values keep the order of the text. The type must
// have passed _ReadType.
bool Reader::_ReadValue(const Json& value, const char* name, type_code type,
	bool fixedSize, BMessage* message, int depth)
{
	status_t status = B_OK;
	switch (type) {
		case B_BOOL_TYPE:
			if (!value.is_boolean())
				return _Fail(std::string("must be true or false, not ")
					+ value.type_name());
			status = message->AddBool(name, value.get<bool>());
			break;
// The argument add is pasted in as text and evaluated after _ReadInteger has filled number, which
// is why the calls below can name that variable.
#define READ_INTEGER(code, T, add) \
		case code: \
		{ \
			T number = 0; \
			if (!_ReadInteger(value, &number)) \
				return false; \
			status = add; \
			break; \
		}
		READ_INTEGER(B_INT8_TYPE, int8, message->AddInt8(name, number))
		READ_INTEGER(B_INT16_TYPE, int16, message->AddInt16(name, number))
		READ_INTEGER(B_INT32_TYPE, int32, message->AddInt32(name, number))
		READ_INTEGER(B_INT64_TYPE, int64, message->AddInt64(name, number))
		READ_INTEGER(B_CHAR_TYPE, uint8,
			message->AddData(name, type, &number, sizeof(number)))
		READ_INTEGER(B_UINT8_TYPE, uint8,
			message->AddData(name, type, &number, sizeof(number)))
		READ_INTEGER(B_UINT16_TYPE, uint16,
			message->AddData(name, type, &number, sizeof(number)))
		READ_INTEGER(B_UINT32_TYPE, uint32,
			message->AddData(name, type, &number, sizeof(number)))
		READ_INTEGER(B_UINT64_TYPE, uint64,
			message->AddData(name, type, &number, sizeof(number)))
#undef READ_INTEGER
		case B_FLOAT_TYPE:
		{
			double number = 0;
			bool special = false;
			if (!_ReadFloating(value, &number, &special))
				return false;
			// The largest float is 2^128 - 2^104, and 2^128 - 2^103 lies halfway between it and
			// 2^128. Values below that midpoint belong to the largest float. This matters for
			// round trips: its shortest text, 3.4028235e+38, reads as a double slightly above it.
			float result;
			if (special || std::fabs(number) <= std::numeric_limits<float>::max())
				result = float(number);
			else if (std::fabs(number) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103)) {
				// Rounds to the largest float rather than to infinity.
				result = std::copysign(std::numeric_limits<float>::max(), number);
			} else
				return _Fail("is out of range for a float");
			status = message->AddFloat(name, result);
			break;
		}
		case B_DOUBLE_TYPE:
		{
			double number = 0;
			bool special = false;
			if (!_ReadFloating(value, &number, &special))
				return false;
			status = message->AddDouble(name, number);
			break;
		}
		case B_MESSAGE_TYPE:
		{
			BMessage nested;
			std::string outer = fContext;
			// Filled completely before AddMessage is called, so a nested message that fails is not
			// added to its parent in part.
			if (!ReadMessage(value, &nested, depth + 1))
				return false;
			fContext = outer;
			status = message->AddMessage(name, &nested);
			break;
		}
		case B_RAW_TYPE:
		{
			std::string bytes;
			if (!value.is_string())
				return _Fail(std::string("must be a base64 string, not ")
					+ value.type_name());
			if (!DecodeBase64(value.get_ref<const std::string&>(), &bytes))
				return _Fail("is not valid base64");
			const void* first;
			ssize_t firstSize;
			// The first value sets the size. While it is being read FindData finds nothing and the
			// test is skipped; after a first value of 4 bytes, one of 3 is refused.
			if (fixedSize
				&& message->FindData(name, type, 0, &first, &firstSize) == B_OK
				&& size_t(firstSize) != bytes.size())
				return _Fail("has " + Count(bytes.size(), "byte")
					+ ", but the field is fixed_size with values of "
					+ IntegerText(firstSize));
			// An empty base64 string decodes without error, so a value of zero bytes can reach
			// this call.
			status = message->AddDataAllowingEmpty(name, type, bytes.data(),
				ssize_t(bytes.size()), fixedSize);
			break;
		}
		default:
		{
			// Strings and refs: the text, then its NUL.
			std::string bytes;
			bool isBytes = false;
			if (!_ReadText(value, "the value", &bytes, &isBytes))
				return false;
			// Has to run before the terminator is appended, or it would find that one.
			if (bytes.find('\0') != std::string::npos)
				return _Fail("cannot hold a NUL byte");
			if (type == B_REF_TYPE && (bytes.empty() || bytes[0] != '/'))
				return _Fail("an entry_ref must be an absolute path");
			// Restores the NUL that WriteValue left out: "abc" is stored as 4 bytes. WriteValue
			// refuses text values without it.
			bytes.push_back('\0');
			status = message->AddData(name, type, bytes.data(),
				ssize_t(bytes.size()), false);
			break;
		}
	}
	// Collects the status of whichever add call ran above, so a new case must set status instead
	// of returning early.
	if (status != B_OK)
		return _Fail(std::string("cannot be added: ") + strerror_status(status));
	return true;
}

}  // namespace


std::string Base64Encode(const std::string& bytes)
{
	return EncodeBase64(bytes.data(), bytes.size());
}


bool Base64Decode(const std::string& text, std::string* bytes)
{
	return DecodeBase64(text, bytes);
}


// The result is complete JSON, quotes or braces included, ready to be put after a key.
std::string JsonText(const std::string& text)
{
	return TextJson(text.data(), text.size());
}


// All four bytes must lie between the space (0x20) and "~" (0x7E), so the code 0 is not printable.
bool IsPrintableCode(uint32 code)
{
	for (int shift = 24; shift >= 0; shift -= 8) {
		uint32 byte = (code >> shift) & 0xFF;
		if (byte < 0x20 || byte > 0x7E)
			return false;
	}
	return true;
}


// Highest byte first, the reverse of the shifting in ReadMessage and _ReadType. Unprintable bytes
// are copied as they are; test with IsPrintableCode where that matters.
std::string CodeText(uint32 code)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8)
		text += char((code >> shift) & 0xFF);
	return text;
}


// Adds no newline; catch and dump append their own. After a failure out can hold the beginning of
// an object.
bool MessageToJson(const BMessage& message, std::string* out,
	std::string* error)
{
	out->clear();
	return WriteMessage(message, out, error);
}


bool MessageFromJson(const std::string& text, BMessage* message,
	std::string* error)
{
	Json json;
	// Covers the parsing alone. The Reader runs outside it, so its methods must check a value's
	// kind before every get, which throws on the wrong one.
	try {
		json = Json::parse(text);
	} catch (const Json::exception& exception) {
		// "[json.exception.parse_error.101] parse error at ...": keep the
		// part after the bracketed id. (A number too big for a double is an
		// out_of_range error.)
		std::string what = exception.what();
		size_t end = what.find("] ");
		*error = "not JSON: "
			+ (end == std::string::npos ? what : what.substr(end + 2));
		return false;
	}
	Reader reader(error);
	return reader.ReadMessage(json, message, 1);
}

}  // namespace tool
