// bekit attr: reads and writes files' attributes through the storage kit,
// so the volume's attribute index follows every change.
//
// Every action takes one or more paths; the attribute's NAME (and for set
// its VALUE) come last. A link is followed, as getfattr and setfattr do,
// unless --no-dereference is given: then the link itself is examined, and
// Linux gives links no user attributes.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"

#include <IndexMaintenance.h>
#include <Node.h>
#include <TypeConstants.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

namespace {

// The types `set --type` writes and `get --type` reads. Numbers are stored
// little-endian, as the platform keeps them on x86.
struct AttrType {
	// The spelling the command line takes and the list action prints; FindType compares it
	// exactly, so "Int32" is not a type.
	const char* name;
	type_code code;
	// Decode refuses a value of another length before it copies, so a number's size here must
	// equal the size of the C++ type in its ENCODE and DECODE lines.
	size_t size;  // 0: any size
};

// A row alone does not add a number type: without its own ENCODE and DECODE line the type falls
// into their default branches and is stored as text with a NUL. Names and codes are each unique,
// so lookups in both directions find one row.
const AttrType kTypes[] = {
	{"bool", B_BOOL_TYPE, 1},
	{"int8", B_INT8_TYPE, 1},
	{"int16", B_INT16_TYPE, 2},
	{"int32", B_INT32_TYPE, 4},
	{"int64", B_INT64_TYPE, 8},
	{"uint8", B_UINT8_TYPE, 1},
	{"uint16", B_UINT16_TYPE, 2},
	{"uint32", B_UINT32_TYPE, 4},
	{"uint64", B_UINT64_TYPE, 8},
	{"float", B_FLOAT_TYPE, 4},
	{"double", B_DOUBLE_TYPE, 8},
	{"string", B_STRING_TYPE, 0},
	{"mime", B_MIME_STRING_TYPE, 0},
	{"raw", B_RAW_TYPE, 0},
};

// Shown when --type is unknown. It is written by hand, so a change in kTypes must be repeated here
// and in the help text at the end.
const char* const kTypeList = "bool, int8, int16, int32, int64, uint8, uint16,"
	" uint32, uint64, float, double, string, mime or raw";


// The pointer leads into the constant table, so a Request can keep it without owning it. An
// unknown name gives nullptr, which ReadRequest turns into a usage failure.
const AttrType* FindType(const std::string& name)
{
	for (const AttrType& type : kTypes) {
		if (name == type.name)
			return &type;
	}
	return nullptr;
}


// Tries three forms in turn: the table's name, the code's own characters when they are printable,
// then eight hexadecimal digits, so a code of 1 that got this far would show as 0x00000001. An
// attribute with a type unknown to the table is therefore still listed.
std::string TypeName(type_code code)
{
	for (const AttrType& type : kTypes) {
		if (type.code == code)
			return type.name;
	}
	if (IsPrintableCode(code))
		return CodeText(code);
	char buffer[16];
	std::snprintf(buffer, sizeof(buffer), "0x%08x", unsigned(code));
	return buffer;
}


// Text that may go to a terminal as it is: valid UTF-8 without control
// characters other than tab and newline.
bool IsPlainText(const std::string& bytes)
{
	// JsonText doubles as the UTF-8 check: it answers with a base64 object for bytes that are not
	// UTF-8. Valid text comes back as a quoted string, so even a value that itself spells
	// {"base64" does not match this prefix.
	std::string check = JsonText(bytes);
	if (check.rfind("{\"base64\"", 0) == 0)
		return false;
	// Valid UTF-8 can still hold control characters such as ESC, which a terminal would act on, so
	// they are looked for separately. The unsigned type keeps bytes from 0x80 up from comparing as
	// negative and failing the test.
	for (unsigned char c : bytes) {
		if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
			return false;
	}
	return true;
}


// The value as text: the bytes that are printable UTF-8 as they are, every
// other byte and the backslash escaped (\n, \t, \\, \xHH).
std::string EscapedText(const std::string& bytes)
{
	std::string out;
	size_t i = 0;
	while (i < bytes.size()) {
		unsigned char c = bytes[i];
		// The lead byte gives only a candidate length; IsPlainText decides whether the bytes
		// really form a character. C3 A9 is copied as a pair, while C3 28 fails the test, so C3 is
		// written as \xc3 and 28 is looked at again by itself as "(". Bytes 0x80 to 0xC1 cannot
		// start a sequence and get length 0.
		if (c >= 0x80) {
			// Take the longest valid UTF-8 sequence that starts here.
			size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
			if (length > 0 && i + length <= bytes.size()
				&& IsPlainText(bytes.substr(i, length))) {
				out += bytes.substr(i, length);
				i += length;
				continue;
			}
			// Just one byte is consumed here, so a valid character right after a broken one is
			// still recognised.
			char buffer[8];
			std::snprintf(buffer, sizeof(buffer), "\\x%02x", c);
			out += buffer;
			i++;
			continue;
		}
		// ASCII goes through Escaped one byte at a time. A newline or backslash in the value is
		// escaped there, which keeps the answer on one line and its escapes unambiguous.
		out += Escaped(std::string(1, char(c)));
		i++;
	}
	return out;
}


std::string HexText(const std::string& bytes)
{
	static const char kDigits[] = "0123456789abcdef";
	std::string out;
	for (unsigned char c : bytes) {
		out += kDigits[c >> 4];
		out += kDigits[c & 15];
	}
	return out;
}


// Strict: an odd number of digits, a space or a "0x" prefix is refused. An empty text is valid and
// gives no bytes. On failure *bytes may hold the pairs decoded so far, so use it only after true.
bool HexDecode(const std::string& text, std::string* bytes)
{
	bytes->clear();
	if (text.size() % 2 != 0)
		return false;
	for (size_t i = 0; i < text.size(); i += 2) {
		unsigned value = 0;
		auto result = std::from_chars(text.data() + i, text.data() + i + 2,
			value, 16);
		// Both digits must be consumed. For "1g" from_chars succeeds with 1 but stops at the g,
		// and only the pointer comparison catches that.
		if (result.ec != std::errc() || result.ptr != text.data() + i + 2)
			return false;
		bytes->push_back(char(value));
	}
	return true;
}


// The whole text must be one number that fits T: "12x" leaves characters over, "300" is out of
// range for uint8, and " 5" and "+5" fail because from_chars skips neither spaces nor a plus sign.
// The C++ type does the range check, so Encode needs none of its own.
template<typename T>
bool ParseNumber(const std::string& text, T* value)
{
	const char* end = text.data() + text.size();
	std::from_chars_result result;
	if constexpr (std::is_floating_point_v<T>)
		result = std::from_chars(text.data(), end, *value,
			std::chars_format::general);
	else
		result = std::from_chars(text.data(), end, *value, 10);
	return !text.empty() && result.ec == std::errc() && result.ptr == end;
}


// Copies the number's memory as it lies, without swapping: an int16 of 258 (0x0102) becomes the
// bytes 02 01. Decode's memcpy is the exact reverse.
template<typename T>
std::string Bytes(T value)
{
	// Little-endian on the hosts bekit runs on, as on the platform.
	std::string bytes(sizeof(value), '\0');
	std::memcpy(bytes.data(), &value, sizeof(value));
	return bytes;
}


// The stored bytes for VALUE of the type; false when VALUE is not one.
bool Encode(const AttrType& type, const std::string& text, std::string* bytes)
{
	switch (type.code) {
		case B_BOOL_TYPE:
			if (text != "true" && text != "false")
				return false;
			*bytes = std::string(1, text == "true" ? '\1' : '\0');
			return true;
// One case per number type, each in its own block so that `value` can have a different type every
// time. *bytes is written only after the text has parsed.
#define ENCODE(code, T) \
		case code: \
		{ \
			T value; \
			if (!ParseNumber(text, &value)) \
				return false; \
			*bytes = Bytes(value); \
			return true; \
		}
		ENCODE(B_INT8_TYPE, int8)
		ENCODE(B_INT16_TYPE, int16)
		ENCODE(B_INT32_TYPE, int32)
		ENCODE(B_INT64_TYPE, int64)
		ENCODE(B_UINT8_TYPE, uint8)
		ENCODE(B_UINT16_TYPE, uint16)
		ENCODE(B_UINT32_TYPE, uint32)
		ENCODE(B_UINT64_TYPE, uint64)
		ENCODE(B_FLOAT_TYPE, float)
		ENCODE(B_DOUBLE_TYPE, double)
#undef ENCODE
		case B_RAW_TYPE:
			*bytes = text;
			return true;
		// Reached by string and mime. It cannot fail, which ReadRequest relies on for values
		// without a type.
		default:
			// Strings keep their terminating NUL, as the platform stores them.
			*bytes = text + '\0';
			return true;
	}
}


// The value read as the type; false (with *error) when its size is wrong.
bool Decode(const AttrType& type, const std::string& bytes, std::string* text,
	std::string* error)
{
	// This check comes first because the cases below read a fixed number of bytes: without it a
	// 2-byte value read as int32 would make memcpy run past the end. Types of size 0 take any
	// length, an empty value included.
	if (type.size != 0 && bytes.size() != type.size) {
		*error = "holds " + Count(bytes.size(), "byte") + "; "
			+ WithArticle(type.name) + " has " + std::to_string(type.size);
		return false;
	}
	switch (type.code) {
		case B_BOOL_TYPE:
			*text = bytes[0] != 0 ? "true" : "false";
			return true;
// `show` is an expression over the local `value`, so each line below chooses its own formatting.
// memcpy is used because the string's bytes need not be aligned for T.
#define DECODE(code, T, show) \
		case code: \
		{ \
			T value; \
			std::memcpy(&value, bytes.data(), sizeof(value)); \
			*text = show; \
			return true; \
		}
		// to_string promotes the 8-bit types to int, so a stored FF reads as -1 here and as 255
		// for uint8, not as a character.
		DECODE(B_INT8_TYPE, int8, std::to_string(value))
		DECODE(B_INT16_TYPE, int16, std::to_string(value))
		DECODE(B_INT32_TYPE, int32, std::to_string(value))
		DECODE(B_INT64_TYPE, int64, std::to_string(value))
		DECODE(B_UINT8_TYPE, uint8, std::to_string(value))
		DECODE(B_UINT16_TYPE, uint16, std::to_string(value))
		DECODE(B_UINT32_TYPE, uint32, std::to_string(value))
		DECODE(B_UINT64_TYPE, uint64, std::to_string(value))
		DECODE(B_FLOAT_TYPE, float, ShortestText(value))
		DECODE(B_DOUBLE_TYPE, double, ShortestText(value))
#undef DECODE
		default:
		{
			std::string value = bytes;
			// Takes off the one NUL that Encode adds; a second one would belong to the value and
			// is shown escaped. Raw gets no NUL when stored, so it loses none here.
			if (type.code != B_RAW_TYPE && !value.empty() && value.back() == '\0')
				value.pop_back();
			*text = EscapedText(value);
			return true;
		}
	}
}


// What ReadRequest hands to the actions. After it returns 0 there is at least one path, `type` and
// `encoding` are not both set, and for set `value` holds the final bytes to store, no longer the
// text from the command line.
struct Request {
	std::string action;
	std::vector<std::string> paths;
	std::string name;
	std::string value;
	bool follow = true;
	bool legend = true;
	// Empty means the option was not given: ReadRequest refuses an explicit empty --encoding as
	// unknown.
	std::string encoding;         // get, set: "", text, hex, base64
	const AttrType* type = nullptr;  // get, set
};


int PathFailure(const std::string& path, status_t status)
{
	return Fail(Escaped(path) + ": " + strerror_status(status));
}


int AttrFailure(const std::string& path, const std::string& name,
	status_t status)
{
	// The node is already open when this is called, so "not found" can only be about the attribute
	// and gets a message that says so.
	if (status == B_ENTRY_NOT_FOUND)
		return Fail(Escaped(path) + ": no attribute \"" + Escaped(name) + "\"");
	return Fail(Escaped(path) + ": attribute \"" + Escaped(name) + "\": "
		+ strerror_status(status));
}


// A write that reached the file but not the attribute index is no
// success: queries would miss it until the index is brought up to date.
int IndexUpdateFailure(const std::string& path, const std::string& name)
{
	status_t status = bekit::IndexMaintenance::LastUpdateStatus();
	if (status == B_OK)
		return 0;
	std::string reason = bekit::IndexMaintenance::LastError();
	if (reason.empty())
		reason = strerror_status(status);
	return Fail(Escaped(path) + ": attribute \"" + Escaped(name)
		+ "\" was written but the index could not be updated (" + reason
		+ "); the index is marked stale and queries will walk the volume"
		" until it is brought up to date");
}


// Opens the node for `path`, following a link in its last component
// unless told not to. Returns 0 or the failure already reported.
int OpenNode(const std::string& path, bool follow, BNode* node)
{
	// c_str() ends at the first NUL, so without this check a path with one inside would quietly
	// name a different file.
	if (memchr(path.data(), '\0', path.size()) != nullptr)
		return Fail("a path cannot hold a NUL byte");
	std::string target = path;
	struct stat st;
	// A failing lstat is not reported here; the path goes on unchanged and SetTo's status tells
	// what is wrong.
	if (follow && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
		// realpath follows a whole chain of links and fails for one whose target is missing. It
		// allocates the result, which has to go back through free().
		char* resolved = realpath(path.c_str(), nullptr);
		if (resolved == nullptr)
			return PathFailure(path, status_from_errno(errno));
		target = resolved;
		std::free(resolved);
	}
	node->SetTo(target.c_str());
	if (node->InitCheck() != B_OK)
		return PathFailure(path, node->InitCheck());
	return 0;
}


bool ReadValue(BNode& node, const std::string& name, std::string* value,
	status_t* status, type_code* type = nullptr)
{
	attr_info info;
	*status = node.GetAttrInfo(name.c_str(), &info);
	if (type != nullptr)
		*type = info.type;
	if (*status != B_OK)
		return false;
	value->assign(static_cast<size_t>(info.size), '\0');
	ssize_t length = node.ReadAttr(name.c_str(), 0, 0, value->data(),
		value->size());
	if (length < 0) {
		*status = static_cast<status_t>(length);
		return false;
	}
	value->resize(size_t(length));
	return true;
}


int List(BNode& node, const Request& request, const std::string& path,
	std::string* out)
{
	std::vector<std::string> names;
	char name[B_ATTR_NAME_LENGTH];
	status_t status;
	while ((status = node.GetNextAttrName(name)) == B_OK)
		names.push_back(name);
	if (status != B_ENTRY_NOT_FOUND)
		return PathFailure(path, status);
	if (request.legend)
		*out += "TYPE\tSIZE\tNAME\n";
	for (const std::string& attribute : names) {
		attr_info info;
		status = node.GetAttrInfo(attribute.c_str(), &info);
		if (status != B_OK)
			return AttrFailure(path, attribute, status);
		*out += TypeName(info.type) + "\t" + std::to_string(info.size) + "\t"
			+ Escaped(attribute) + "\n";
	}
	return 0;
}


int Get(BNode& node, const Request& request, const std::string& path,
	std::string* out)
{
	std::string value;
	status_t status;
	type_code stored = 0;
	if (!ReadValue(node, request.name, &value, &status, &stored))
		return AttrFailure(path, request.name, status);
	// A value written as a number or a bool is shown as one.
	const AttrType* type = request.type;
	if (type == nullptr && request.encoding.empty()) {
		for (const AttrType& known : kTypes) {
			if (known.code == stored && known.size == value.size())
				type = &known;
		}
	}
	if (type != nullptr) {
		std::string text;
		std::string error;
		if (!Decode(*type, value, &text, &error))
			return Fail(Escaped(path) + ": attribute \"" + Escaped(request.name)
				+ "\" " + error);
		*out += text + "\n";
		return 0;
	}
	if (request.encoding == "hex") {
		*out += HexText(value) + "\n";
		return 0;
	}
	if (request.encoding == "base64") {
		*out += Base64Encode(value) + "\n";
		return 0;
	}
	if (!value.empty() && value.back() == '\0')
		value.pop_back();
	if (request.encoding == "text") {
		*out += EscapedText(value) + "\n";
		return 0;
	}
	// As it is, for scripts and pipes; but raw bytes never go to a terminal.
	// Text gets its line's newline; other bytes go exactly as stored, so
	// that `attr get F NAME > copy` holds the value itself.
	if (IsPlainText(value)) {
		*out += value + "\n";
		return 0;
	}
	if (isatty(STDOUT_FILENO) == 1)
		return Fail(Escaped(path) + ": attribute \"" + Escaped(request.name)
			+ "\" holds binary data (" + Count(value.size(), "byte")
			+ "); see it with --encoding text, hex or base64");
	*out += value;
	return 0;
}


int Set(BNode& node, const Request& request, const std::string& path,
	std::string*)
{
	// Text is a string, or a MIME string for the platform's type and
	// signature attributes, as the storage kit reads them anyway.
	bool mime = request.name == "BEOS:TYPE" || request.name == "BEOS:APP_SIG";
	type_code code = request.type != nullptr ? request.type->code
		: !request.encoding.empty() && request.encoding != "text"
		? type_code(B_RAW_TYPE)
		: mime ? type_code(B_MIME_STRING_TYPE) : type_code(B_STRING_TYPE);
	ssize_t written = node.WriteAttr(request.name.c_str(), code, 0,
		request.value.data(), request.value.size());
	if (written < 0)
		return AttrFailure(path, request.name, static_cast<status_t>(written));
	return IndexUpdateFailure(path, request.name);
}


int Remove(BNode& node, const Request& request, const std::string& path,
	std::string*)
{
	status_t status = node.RemoveAttr(request.name.c_str());
	if (status != B_OK)
		return AttrFailure(path, request.name, status);
	return IndexUpdateFailure(path, request.name);
}


// Reads the command line into *request; returns 0, or the usage failure
// already reported.
int ReadRequest(const std::vector<std::string>& args, Request* request)
{
	ParsedOptions options;
	std::string error;
	if (!ParseOptions(args, {{"--encoding", true}, {"--type", true},
			{"--no-dereference", false}, {"--no-legend", false}}, &options,
			&error)) {
		Fail(error);
		return Usage("attr");
	}
	std::vector<std::string> words = options.operands;
	if (words.empty())
		return Usage("attr");
	request->action = words[0];
	words.erase(words.begin());
	const std::string& action = request->action;
	// How many words after the paths belong to the action. With "set a b NAME VALUE" it is 2, so a
	// and b are the paths. SIZE_MAX marks an unknown action and must be tested before the sum in
	// the next condition, where adding 1 would wrap it to 0 and let it pass.
	size_t trailing = action == "list" ? 0 : action == "get" || action == "rm"
		? 1 : action == "set" ? 2 : SIZE_MAX;
	if (trailing == SIZE_MAX || words.size() < trailing + 1)
		return Usage("attr");
	request->paths.assign(words.begin(), words.end() - trailing);
	if (trailing >= 1)
		request->name = words[words.size() - trailing];
	if (trailing == 2)
		request->value = words.back();

	request->follow = !options.Has("--no-dereference");
	request->legend = !options.Has("--no-legend");
	request->encoding = options.Value("--encoding", "");
	if (options.Has("--type")) {
		std::string name = options.Value("--type", "");
		request->type = FindType(name);
		if (request->type == nullptr) {
			Fail("unknown type \"" + Escaped(name) + "\" (" + kTypeList + ")");
			return Usage("attr");
		}
	}
	bool typed = request->type != nullptr;
	bool encoded = options.Has("--encoding");
	if (encoded && request->encoding != "text" && request->encoding != "hex"
		&& request->encoding != "base64") {
		Fail("unknown encoding \"" + Escaped(request->encoding)
			+ "\" (text, hex or base64)");
		return Usage("attr");
	}
	if ((typed || encoded) && action != "get" && action != "set") {
		Fail("--type and --encoding belong to get and set");
		return Usage("attr");
	}
	if (typed && encoded) {
		Fail("--type and --encoding cannot be given together");
		return Usage("attr");
	}
	if (options.Has("--no-legend") && action != "list") {
		Fail("--no-legend belongs to list");
		return Usage("attr");
	}
	// Checked on the words as given, before encoding, because the encoded bytes may rightly hold
	// NULs: strings end with one, and hex "00" is one.
	if (request->name.find('\0') != std::string::npos
		|| (action == "set" && request->value.find('\0') != std::string::npos))
		return Fail("a name or value cannot hold a NUL byte");

	// Encoding happens once, before any path is opened, so a VALUE that does not parse leaves
	// every file unchanged.
	if (action == "set") {
		// The bytes to store, the same for every path.
		std::string bytes;
		bool ok;
		std::string wanted;
		if (typed) {
			ok = Encode(*request->type, request->value, &bytes);
			wanted = WithArticle(request->type->name);
		} else if (request->encoding == "hex") {
			ok = HexDecode(request->value, &bytes);
			wanted = "hexadecimal bytes (two digits a byte)";
		} else if (request->encoding == "base64") {
			ok = Base64Decode(request->value, &bytes);
			wanted = "base64 (RFC 4648, with padding)";
		} else
			ok = Encode(*FindType("string"), request->value, &bytes);
		if (!ok)
			return Fail("\"" + Escaped(request->value) + "\" is not " + wanted);
		// From here on `value` is the bytes to store, and Set writes them without knowing how they
		// were given.
		request->value = bytes;
	}
	return 0;
}


int Attr(const std::vector<std::string>& args)
{
	Request request;
	if (int status = ReadRequest(args, &request); status != 0)
		return status;

	typedef int (*Action)(BNode&, const Request&, const std::string&,
		std::string*);
	Action run = request.action == "list" ? List : request.action == "get" ? Get
		: request.action == "set" ? Set : Remove;
	bool several = request.paths.size() > 1;
	int result = 0;
	std::string out;
	for (size_t i = 0; i < request.paths.size(); i++) {
		const std::string& path = request.paths[i];
		std::string part;
		BNode node;
		int status = OpenNode(path, request.follow, &node);
		if (status == 0)
			status = run(node, request, path, &part);
		if (status != 0) {
			result = kFailure;
			continue;
		}
		// Several paths: each one's answer under its name, as getfattr does,
		// a list's header line in each block; a value that is not text ends
		// its block's line too.
		if (several && (request.action == "list" || request.action == "get")) {
			if (!part.empty() && part.back() != '\n')
				part += '\n';
			out += "# file: " + Escaped(path) + "\n" + part + "\n";
		} else
			out += part;
		// Errors and output stay in order on a terminal.
		if (!WriteStandardOutput(out))
			return Fail("cannot write to standard output");
		out.clear();
	}
	if (!WriteStandardOutput(out))
		return Fail("cannot write to standard output");
	return result;
}

}  // namespace

BEKIT_COMMAND("attr", "list|get|set|rm [OPTIONS] PATH... [NAME [VALUE]]",
	"reads and writes files' attributes", Attr, 60,
	"  list PATH...             a header line, then one line per attribute:\n"
	"                           its type, its size in bytes and its name,\n"
	"                           separated by tabs (a tab, newline, other\n"
	"                           control character or backslash in a name\n"
	"                           written as \\t, \\n, \\xHH, \\\\)\n"
	"  get PATH... NAME         the value, a trailing NUL left out, then a\n"
	"                           newline; a value that is not text goes to a\n"
	"                           file or pipe as its exact bytes, without one\n"
	"  set PATH... NAME VALUE   writes VALUE, by default as a string with its\n"
	"                           terminating NUL\n"
	"  rm PATH... NAME          removes the attribute\n"
	"\n"
	"  --no-legend              list: leaves the header line out\n"
	"  --encoding text|hex|base64\n"
	"                           get: shows the value escaped as text (\\n, \\t,\n"
	"                           \\\\, \\xHH for bytes that are not printable\n"
	"                           UTF-8), or all its bytes in hexadecimal or\n"
	"                           base64; set: VALUE is given so (hex and base64\n"
	"                           store exactly those bytes)\n"
	"  --type TYPE              set: stores VALUE as TYPE, numbers\n"
	"                           little-endian: bool (true, false), int8,\n"
	"                           int16, int32, int64, uint8, uint16, uint32,\n"
	"                           uint64, float, double, string, mime (both\n"
	"                           with a NUL), raw (the text's bytes); get:\n"
	"                           reads the value as TYPE\n"
	"  --no-dereference         examines a link itself instead of the file it\n"
	"                           points to\n"
	"\n"
	"An attribute NAME is the file's extended attribute \"user.NAME\". A link\n"
	"is followed, as getfattr and setfattr do, unless --no-dereference is\n"
	"given (Linux gives links no user attributes). Without --encoding, get\n"
	"refuses to write a value that is not text to a terminal. With several\n"
	"paths, list and get print \"# file: PATH\" before each one's answer (a\n"
	"list's header line included) and a blank line after it. Changes go through the storage kit, so the\n"
	"volume's attribute index follows them. The type list shows is the one\n"
	"the storage kit reports: the type the value was written with (kept in\n"
	"the companion attribute \"user.bekit:type:NAME\"), else mime for\n"
	"BEOS:TYPE and BEOS:APP_SIG, string for text, raw for other bytes; get\n"
	"shows a value written as a number or a bool as that number (without\n"
	"--encoding). Status 1 when a file or attribute is missing\n"
	"or cannot be written (the other paths are still done), 2 for a wrong\n"
	"command line.\n");

}  // namespace tool
