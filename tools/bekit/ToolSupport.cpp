/*
 * Gives the commands their common ground: reporting errors, reading and writing whole streams,
 * checking signatures and the runtime folder, wording numbers, and parsing options. Fail and Usage
 * print to standard error and return the exit status, so a command can report and return in one
 * statement. Functions with an `error` or `why` parameter print nothing and leave the text to
 * their caller; CheckSignature and CheckRuntimeFolder pass it on to Fail. ParseOptions fills a
 * ParsedOptions, which Has and Value then search.
 */
#include "ToolSupport.h"

#include "CommandTable.h"

#include <Roster.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

int Fail(const std::string& text)
{
	std::fprintf(stderr, "bekit: %s\n", text.c_str());
	return kFailure;
}


int Usage(const char* name)
{
	// A name missing from the table still gives a usage line, just without a synopsis.
	const Command* command = CommandTable::Get().Find(name);
	const char* synopsis = command != nullptr ? command->synopsis : "";
	std::fprintf(stderr, "usage: bekit %s%s%s\n", name,
		synopsis[0] != '\0' ? " " : "", synopsis);
	return kUsage;
}


bool IsHelpWord(const std::string& word)
{
	return word == "-h" || word == "--help";
}


bool ReadWholeFile(const std::string& path, std::string* contents,
	std::string* error)
{
	// Emptied first, so old contents never mix with new. After a read error it holds whatever had
	// arrived by then.
	contents->clear();
	bool isStdin = path == "-";
	int fd = isStdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		*error = "cannot open " + path + ": " + strerror(errno);
		return false;
	}
	struct stat info;
	// Opening a folder for reading succeeds and only read would fail, so the case is caught here
	// with a clearer message.
	if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
		if (!isStdin)
			close(fd);
		*error = "cannot read " + path + ": it is a folder";
		return false;
	}
	char buffer[65536];
	bool ok = true;
	for (;;) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		// A signal interrupted the read before any data came; it is simply tried again.
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			*error = "cannot read " + (isStdin ? std::string("standard input")
				: path) + ": " + strerror(errno);
			ok = false;
			break;
		}
		if (got == 0)
			break;
		contents->append(buffer, size_t(got));
	}
	// Standard input was not opened here and stays open. The error text was made before this
	// close, which may change errno.
	if (!isStdin)
		close(fd);
	return ok;
}


// The flush is part of the result, because buffered bytes may fail to be written only then.
bool WriteStandardOutput(const std::string& bytes)
{
	if (!bytes.empty()
		&& std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
		return false;
	return std::fflush(stdout) == 0;
}


// #pragma mark - signatures and the runtime folder


static bool IsTokenCharacter(unsigned char c)
{
	// Shuts out control characters, the space, DEL and all bytes from 0x80 up; the list below adds
	// the MIME separators, '/' among them.
	if (c <= 0x20 || c >= 0x7F)
		return false;
	return std::strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}


bool IsValidSignature(const std::string& signature, std::string* why)
{
	if (signature.empty()) {
		*why = "it is empty";
		return false;
	}
	if (signature.size() > kMaxSignatureLength) {
		*why = "it is " + Count(signature.size(), "byte") + " long, at most "
			+ std::to_string(kMaxSignatureLength) + " are allowed";
		return false;
	}
	size_t slash = signature.find('/');
	if (slash == std::string::npos) {
		*why = "a signature is a MIME type, TYPE/SUBTYPE";
		return false;
	}
	if (slash == 0 || slash + 1 == signature.size()) {
		*why = slash == 0 ? "its type (before the '/') is empty"
			: "its subtype (after the '/') is empty";
		return false;
	}
	for (size_t i = 0; i < signature.size(); i++) {
		unsigned char c = signature[i];
		// Only the first '/' is let through. In "a/b/c" the second one, at index 3, is no token
		// character and gets the message of its own below.
		if (i == slash || IsTokenCharacter(c))
			continue;
		char shown[16];
		// Visible characters are shown in quotes; others, the space included, by their value, as
		// in "byte 0x20".
		if (c > 0x20 && c < 0x7F)
			std::snprintf(shown, sizeof(shown), "'%c'", c);
		else
			std::snprintf(shown, sizeof(shown), "byte 0x%02x", c);
		*why = std::string("a MIME type cannot hold ") + shown;
		if (c == '/')
			*why = "a MIME type holds exactly one '/'";
		return false;
	}
	return true;
}


int CheckSignature(const std::string& signature)
{
	std::string why;
	if (IsValidSignature(signature, &why))
		return 0;
	return Fail("\"" + Escaped(signature) + "\" is not a signature: " + why);
}


// A folder that does not exist is no failure: the result is 0 and `*exists`, when asked for, is
// false. Other problems are reported through Fail.
int CheckRuntimeFolder(bool* exists)
{
	std::string why;
	status_t status = BRoster().RuntimeFolderStatus(&why);
	if (exists != nullptr)
		*exists = status == B_OK;
	if (status == B_OK || status == B_ENTRY_NOT_FOUND)
		return 0;
	return Fail(why);
}


// #pragma mark - numbers and words


template<typename T>
static std::string Shortest(T value)
{
	if (std::isnan(value))
		return "nan";
	if (std::isinf(value))
		return value > 0 ? "inf" : "-inf";
	char buffer[64];
	// Without a precision to_chars writes the fewest digits that read back as the same value. The
	// type matters: 0.1f gives "0.1", but widened to double it would give "0.10000000149011612",
	// hence the two overloads. No NUL is written, so the length comes from `ptr`.
	auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	return std::string(buffer, result.ptr);
}


std::string ShortestText(float value)
{
	return Shortest(value);
}


std::string ShortestText(double value)
{
	return Shortest(value);
}


// Count(1, "byte") is "1 byte" and Count(0, "byte") is "0 bytes"; `plural` is for nouns that do
// not just add an "s".
std::string Count(uint64_t count, const std::string& noun,
	const std::string& plural)
{
	return std::to_string(count) + " "
		+ (count == 1 ? noun : plural.empty() ? noun + "s" : plural);
}


std::string WithArticle(const std::string& word)
{
	// By the first letter as it is said: "an int8", "a uint8", "a bool".
	bool vowel = !word.empty() && std::strchr("aeioAEIO", word[0]) != nullptr;
	return (vowel ? "an " : "a ") + word;
}


// Follows the same rules as EscapeForOutput.
std::string Escaped(const std::string& text)
{
	std::string out;
	for (unsigned char c : text) {
		switch (c) {
			case '\\': out += "\\\\"; break;
			case '\t': out += "\\t"; break;
			case '\n': out += "\\n"; break;
			default:
				if (c < 0x20 || c == 0x7F) {
					char buffer[8];
					std::snprintf(buffer, sizeof(buffer), "\\x%02x", c);
					out += buffer;
				} else
					out += char(c);
		}
	}
	return out;
}


// #pragma mark - options


bool ParsedOptions::Has(const char* name) const
{
	for (const auto& option : given) {
		if (option.first == name)
			return true;
	}
	return false;
}


// The last occurrence wins: after "--x=1 --x=2" the value of "--x" is "2". Names are compared with
// their dashes.
std::string ParsedOptions::Value(const char* name,
	const std::string& fallback) const
{
	std::string value = fallback;
	for (const auto& option : given) {
		if (option.first == name)
			value = option.second;
	}
	return value;
}


// Lets "-5" and "-.5" pass as operands. An option named like "-0" could therefore never be matched
// by ParseOptions.
static bool IsNegativeNumber(const std::string& word)
{
	return word.size() > 1 && word[0] == '-'
		&& (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}


bool ParseOptions(const std::vector<std::string>& args,
	const std::vector<OptionSpec>& specs, ParsedOptions* parsed,
	std::string* error)
{
	parsed->given.clear();
	parsed->operands.clear();
	bool optionsEnded = false;
	for (size_t i = 0; i < args.size(); i++) {
		const std::string& word = args[i];
		// A lone "-" is too short to be an option and stays an operand, which ReadWholeFile takes
		// as standard input.
		if (optionsEnded || word.size() < 2 || word[0] != '-'
			|| IsNegativeNumber(word)) {
			parsed->operands.push_back(word);
			continue;
		}
		if (word == "--") {
			optionsEnded = true;
			continue;
		}
		size_t equals = word.find('=');
		// Without a '=' the position is npos and substr returns the whole word.
		std::string name = word.substr(0, equals);
		const OptionSpec* spec = nullptr;
		for (const OptionSpec& candidate : specs) {
			if (name == candidate.name)
				spec = &candidate;
		}
		if (spec == nullptr) {
			*error = "unknown option \"" + Escaped(name) + "\"";
			return false;
		}
		std::string value;
		// "--x=" gives an empty value. Without '=' the next word is taken whatever it is, even
		// "--" or another option, and the ++i keeps it from being parsed again.
		if (spec->takesValue) {
			if (equals != std::string::npos)
				value = word.substr(equals + 1);
			else if (i + 1 < args.size())
				value = args[++i];
			else {
				*error = name + " needs a value";
				return false;
			}
		} else if (equals != std::string::npos) {
			*error = name + " takes no value";
			return false;
		}
		// Repeated options are all kept, in order; one that takes no value is stored with an empty
		// text.
		parsed->given.emplace_back(name, value);
	}
	return true;
}

}  // namespace tool
