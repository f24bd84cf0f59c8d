/*
 * Keeps the text engine's answers in a file, so that a later process can use them without loading
 * the engine. After a header the file holds the engine's library paths, an identity string and
 * pairs of key and value, each string preceded by its length. Load takes the libraries from the
 * file, works out the identity afresh and accepts the entries only if it equals the stored one.
 * Add collects new answers, and Save writes them ahead of the loaded ones within fixed bounds.
 * Numbers are stored in the machine's own byte order.
 */
#include "TextMetricsCache.h"

#include "UserCache.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unordered_set>

namespace bekit {

namespace {

// Load refuses a file that does not begin with exactly these bytes, so a change of the file's
// layout needs a different header.
const char kHeader[] = "bekit text metrics 1\n";
constexpr size_t kMaxLibraries = 64;
constexpr size_t kMaxPath = 4096;

// Variables that change which libraries are loaded or how text is
// itemised.
const char* const kVariables[] = {"LD_LIBRARY_PATH", "LD_PRELOAD", "LC_ALL",
	"LC_CTYPE", "LANG", "FREETYPE_PROPERTIES"};

void
PutLength(std::string* out, size_t length)
{
	uint32_t value = (uint32_t)length;
	out->append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The length goes first, so the text may hold any byte, NUL included: "abc" takes 4 + 3 = 7 bytes.
void
PutString(std::string* out, const std::string& text)
{
	PutLength(out, text.size());
	out->append(text);
}

// Reads from a buffer, every length checked against what is left.
class Reader {
public:
	explicit Reader(const std::string& data) : fData(data) {}

	bool Length(size_t limit, size_t* length)
	{
		uint32_t value = 0;
		// fAt never passes the end of the data, so the subtraction cannot wrap.
		if (fData.size() - fAt < sizeof(value))
			return false;
		memcpy(&value, fData.data() + fAt, sizeof(value));
		fAt += sizeof(value);
		*length = value;
		// Checked here so that a caller can size a container by the result without trusting the
		// file.
		return value <= limit;
	}

	bool String(size_t limit, std::string* text)
	{
		size_t length = 0;
		if (!Length(limit, &length) || fData.size() - fAt < length)
			return false;
		text->assign(fData, fAt, length);
		fAt += length;
		return true;
	}

	bool Literal(const char* literal)
	{
		size_t length = strlen(literal);
		// compare() takes no more than what is left, so data shorter than the literal is simply
		// unequal.
		if (fData.compare(fAt, length, literal) != 0)
			return false;
		fAt += length;
		return true;
	}

	bool AtEnd() const { return fAt == fData.size(); }

private:
	// A reference, not a copy: the string must outlive the reader.
	const std::string& fData;
	size_t fAt = 0;
};

// A replaced or changed file gives another stamp: size 100, modified at 5 s and 7 ns, inode 42
// gives "<path> 100 5.7 42". A file that cannot be examined counts as absent, which is a state of
// its own.
void
PutStamp(std::string* out, const std::string& path)
{
	struct stat st;
	std::string stamp = path;
	if (stat(path.c_str(), &st) == 0) {
		stamp += " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec)
			+ "." + std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino);
	} else {
		stamp += " absent";
	}
	PutString(out, stamp);
}

// The NULs keep family "ab" with style "c" apart from "a" with "bc"; the kind letter keeps the
// sorts of answers apart. The size goes in as its raw bytes, so two sizes match only when their
// bits do.
std::string
FontKey(char kind, const TextFont& font)
{
	std::string key(1, kind);
	key += font.family;
	key += '\0';
	key += font.style;
	key += '\0';
	key.append(reinterpret_cast<const char*>(&font.size), sizeof(font.size));
	return key;
}

}  // namespace

std::string
TextMetricsCache::Path()
{
	return UserCache::Path("text-metrics");
}

// Everything that could make the engine answer differently goes in, in a fixed order; Load and
// Save must build it alike, or no file would ever match.
std::string
TextMetricsCache::Identity(const std::vector<std::string>& libraries,
	const std::string& options, const std::string& fontFiles)
{
	std::string identity;
	PutString(&identity, options);
	for (const char* name : kVariables) {
		const char* value = getenv(name);
		// An unset variable gives "LANG" and an empty one "LANG=", so the two differ.
		PutString(&identity, std::string(name) + (value != nullptr ? "=" + std::string(value) : ""));
	}
	PutStamp(&identity, "/etc/ld.so.cache");
	for (const std::string& library : libraries)
		PutStamp(&identity, library);
	PutString(&identity, fontFiles);
	return identity;
}

bool
TextMetricsCache::Load(const std::string& path, const std::string& options,
	const std::string& fontFiles)
{
	// Cleared first, and filled only once the whole file has been read, so a failure at any point
	// leaves an empty cache rather than half of one.
	fEntries.clear();
	fFresh.clear();
	fLoaded.clear();
	fLoadedIdentity.clear();
	std::string data;
	if (path.empty() || fontFiles.empty() || !UserCache::Read(path, kMaxBytes, &data))
		return false;
	Reader in(data);
	size_t count = 0;
	if (!in.Literal(kHeader) || !in.Length(kMaxLibraries, &count))
		return false;
	std::vector<std::string> libraries(count);
	for (std::string& library : libraries) {
		if (!in.String(kMaxPath, &library) || library.empty() || library[0] != '/')
			return false;
	}
	std::string identity;
	if (!in.String(kMaxBytes, &identity)
		|| identity != Identity(libraries, options, fontFiles)
		|| !in.Length(kMaxEntries, &count))
		return false;
	std::unordered_map<std::string, std::string> entries;
	std::vector<std::string> order;
	for (size_t i = 0; i < count; i++) {
		std::string key, value;
		if (!in.String(kMaxKey, &key) || key.empty() || !in.String(kMaxValue, &value))
			return false;
		// A repeated key keeps its first value and stands in the order once.
		if (entries.emplace(key, value).second)
			order.push_back(key);
	}
	if (!in.AtEnd())
		return false;
	fEntries = std::move(entries);
	fLoaded = std::move(order);
	fLoadedIdentity = std::move(identity);
	return true;
}

const std::string*
TextMetricsCache::Find(const std::string& key) const
{
	auto found = fEntries.find(key);
	return found != fEntries.end() ? &found->second : nullptr;
}

void
TextMetricsCache::Add(const std::string& key, const std::string& value)
{
	if (key.empty() || key.size() > kMaxKey || value.size() > kMaxValue)
		return;
	auto [at, added] = fEntries.try_emplace(key, value);
	// An answer equal to the known one is not fresh. A key whose value changes again enters fFresh
	// twice; Save writes it once.
	if (added || at->second != value) {
		at->second = value;
		fFresh.push_back(key);
	}
}

bool
TextMetricsCache::Save(const std::string& path, const std::vector<std::string>& libraries,
	const std::string& options, const std::string& fontFiles)
{
	if (path.empty() || fontFiles.empty() || libraries.size() > kMaxLibraries)
		return false;
	std::string data = kHeader;
	PutLength(&data, libraries.size());
	for (const std::string& library : libraries) {
		// The same conditions as in Load, so that no file is written which it would refuse.
		if (library.empty() || library[0] != '/' || library.size() > kMaxPath)
			return false;
		PutString(&data, library);
	}
	std::string identity = Identity(libraries, options, fontFiles);
	PutString(&data, identity);
	// This process's answers first, then those it found (when they were
	// given by an engine of the same identity), as long as the bounds
	// allow.
	if (identity != fLoadedIdentity)
		fLoaded.clear();
	std::string entries;
	size_t count = 0;
	std::unordered_set<std::string> written;
	std::vector<std::string> order;
	for (const std::vector<std::string>* keys : {&fFresh, &fLoaded}) {
		for (const std::string& key : *keys) {
			if (written.count(key) != 0)
				continue;
			const std::string& value = fEntries[key];
			// Two lengths and both strings: a key of 10 bytes with a value of 4 takes 8 + 14 = 22.
			size_t size = 2 * sizeof(uint32_t) + key.size() + value.size();
			// The further four bytes are for the entry count, which goes before the entries but is
			// known only after the loop. The break ends this list alone; the other is still tried.
			if (count == kMaxEntries || data.size() + sizeof(uint32_t) + entries.size() + size
					> kMaxBytes)
				break;
			PutString(&entries, key);
			PutString(&entries, value);
			written.insert(key);
			order.push_back(key);
			count++;
		}
	}
	PutLength(&data, count);
	data += entries;
	if (data.size() > kMaxBytes || !UserCache::Write(path, data))
		return false;
	// What was written now counts as loaded. Entries that did not fit still answer Find, but are
	// no longer in either list.
	fLoaded = std::move(order);
	fLoadedIdentity = identity;
	fFresh.clear();
	return true;
}

std::string
TextMetricsCache::MetricsKey(const TextFont& font)
{
	return FontKey('h', font);
}

std::string
TextMetricsCache::WidthKey(const TextFont& font, const std::string& text)
{
	// The text can go last without a terminator, because the font size before it has a fixed
	// width.
	return FontKey('w', font) + text;
}

std::string
TextMetricsCache::LayoutKey(const TextFont& font, const std::string& text, float wrapWidth)
{
	return FontKey('l', font) + std::string(reinterpret_cast<const char*>(&wrapWidth),
		sizeof(wrapWidth)) + text;
}

// The family must not be null, but the style may: '0' stands for no style and '1' precedes a given
// one, so null and "" get different keys.
std::string
TextMetricsCache::StyleKey(const char* family, const char* style)
{
	std::string key = "s";
	key += family;
	key += '\0';
	if (style != nullptr) {
		key += '1';
		key += style;
	} else {
		key += '0';
	}
	return key;
}

}  // namespace bekit
