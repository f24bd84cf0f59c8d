#include "TextEngine.h"

#include "ModuleLoader.h"
#include "PlainFontFiles.h"
#include "TextMetricsCache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bekit {

namespace {

std::recursive_mutex gTextLock;
TextBackend* gBackend = nullptr;
bool gLoadTried = false;
std::string gLoadError;
bool gLoadReported = false;
bool gCacheRead = false;
bool gSaveAtExit = false;
uint64 gCacheAnswers = 0;

// Never destroyed: the process's end writes it.
TextMetricsCache&
Cache()
{
	static TextMetricsCache* cache = new TextMetricsCache;
	return *cache;
}

// The engine, or null after saying once why there is none.
TextBackend*
Engine()
{
	std::string error;
	TextBackend* backend = TextEngine::Backend(&error);
	if (backend == nullptr && !gLoadReported) {
		gLoadReported = true;
		fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
	}
	return backend;
}

void
ReadCache()
{
	if (gCacheRead)
		return;
	gCacheRead = true;
	std::vector<PlainFontFiles::Face> faces;
	std::string fontFiles;
	if (PlainFontFiles::Read(&faces, &fontFiles))
		Cache().Load(TextMetricsCache::Path(), kTextEngineOptions, fontFiles);
}

const std::string*
Cached(const std::string& key, size_t size)
{
	if (gBackend != nullptr)
		return nullptr;
	ReadCache();
	const std::string* value = Cache().Find(key);
	if (value == nullptr || (size != 0 && value->size() != size))
		return nullptr;
	gCacheAnswers++;
	return value;
}

void
SaveCache()
{
	std::unique_lock<std::recursive_mutex> lock(gTextLock, std::try_to_lock);
	if (!lock.owns_lock() || gBackend == nullptr || !Cache().Dirty())
		return;
	Cache().Save(TextMetricsCache::Path(), gBackend->Libraries(), gBackend->Options(),
		gBackend->FontFilesKept());
}

void
Record(const std::string& key, const std::string& value)
{
	if (!TextEngine::Keeping())
		return;
	ReadCache();
	Cache().Add(key, value);
	if (!gSaveAtExit) {
		gSaveAtExit = true;
		atexit(SaveCache);
	}
}

template<typename Value>
std::string
Bytes(const Value& value)
{
	return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The answer to `key`: the cache's while the engine is not loaded, else
// the engine's (`measure`), kept; 0 without the engine.
template<typename Value, typename Measure>
Value
Answer(const std::string& key, Measure measure)
{
	auto lock = TextEngine::Lock();
	Value value{};
	if (const std::string* kept = Cached(key, sizeof(value))) {
		memcpy(&value, kept->data(), sizeof(value));
		return value;
	}
	TextBackend* engine = Engine();
	if (engine == nullptr)
		return value;
	value = measure(engine);
	Record(key, Bytes(value));
	return value;
}

// Length of the valid UTF-8 sequence at `p` (of `n` bytes left), 0 when
// it is not one: no overlong forms, no surrogates, nothing past U+10FFFF.
size_t
ValidSequence(const unsigned char* p, size_t n)
{
	unsigned char c = p[0];
	if (c < 0x80)
		return 1;
	size_t length = c >= 0xc2 && c < 0xe0 ? 2 : c >= 0xe0 && c < 0xf0 ? 3
		: c >= 0xf0 && c < 0xf5 ? 4 : 0;
	if (length == 0 || n < length)
		return 0;
	uint32 code = c & (0x7f >> length);
	for (size_t i = 1; i < length; i++) {
		if ((p[i] & 0xc0) != 0x80)
			return 0;
		code = code << 6 | (p[i] & 0x3f);
	}
	if ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff)))
		|| (length == 4 && (code < 0x10000 || code > 0x10ffff)))
		return 0;
	return length;
}

// Whether the bytes at `p` (of `n` left) are the start of a sequence that
// only the end cuts short: a lead byte that asks for more bytes than there
// are, followed by continuation bytes only.
bool
CutShort(const unsigned char* p, size_t n)
{
	unsigned char c = p[0];
	size_t length = c < 0xc0 ? 0 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : c < 0xf8 ? 4
		: c < 0xfc ? 5 : c < 0xfe ? 6 : 0;
	if (length == 0 || length <= n)
		return false;
	for (size_t i = 1; i < n; i++) {
		if ((p[i] & 0xc0) != 0x80)
			return false;
	}
	return true;
}

}  // namespace

std::unique_lock<std::recursive_mutex>
TextEngine::Lock()
{
	return std::unique_lock<std::recursive_mutex>(gTextLock);
}

TextBackend*
TextEngine::Backend(std::string* error)
{
	auto lock = Lock();
	if (!gLoadTried) {
		gLoadTried = true;
		gBackend = ModuleLoader::Make<TextBackend>("bekit_text.so", "bekit_text_backend",
			"text", &gLoadError);
	}
	if (gBackend == nullptr && error != nullptr)
		*error = gLoadError;
	return gBackend;
}

bool
TextEngine::Kept(const std::string& key, size_t size, std::string* value)
{
	const std::string* kept = Cached(key, size);
	if (kept != nullptr)
		*value = *kept;
	return kept != nullptr;
}

// The answers a later process would get from an engine of its own before
// anything is painted.
bool
TextEngine::Keeping()
{
	auto lock = Lock();
	return gBackend != nullptr && gBackend->Fonts() != FontSet::kPainting
		&& !gBackend->FontFilesKept().empty();
}

void
TextEngine::Keep(const std::string& key, const std::string& value)
{
	Record(key, value);
}

bool
TextEngine::Loaded()
{
	auto lock = Lock();
	return gBackend != nullptr;
}

TextMetrics
TextEngine::Metrics(const TextFont& font)
{
	return Answer<TextMetrics>(TextMetricsCache::MetricsKey(font),
		[&](TextBackend* engine) { return engine->Metrics(font); });
}

float
TextEngine::StringWidth(const TextFont& font, const std::string& text)
{
	return Answer<float>(TextMetricsCache::WidthKey(font, text),
		[&](TextBackend* engine) { return engine->StringWidth(font, text); });
}

std::string
TextEngine::FindStyle(const char* family, const char* style)
{
	if (family == nullptr)
		return "";
	auto lock = Lock();
	std::string key = TextMetricsCache::StyleKey(family, style);
	if (const std::string* kept = Cached(key, 0))
		return *kept;
	TextBackend* engine = Engine();
	if (engine == nullptr)
		return "";
	std::string found = engine->FindStyle(family, style);
	Record(key, found);
	return found;
}

std::string
TextEngine::BestStyle(const char* family, bool bold, bool italic)
{
	auto lock = Lock();
	TextBackend* engine = Engine();
	return engine != nullptr && family != nullptr ? engine->BestStyle(family, bold, italic)
		: "";
}

void
TextEngine::FaceOf(const TextFont& font, bool* bold, bool* italic)
{
	auto lock = Lock();
	*bold = *italic = false;
	if (TextBackend* engine = Engine())
		engine->FaceOf(font, bold, italic);
}

std::unique_ptr<TextShaping>
TextEngine::NewShaping()
{
	auto lock = Lock();
	TextBackend* engine = Engine();
	return engine != nullptr ? engine->NewShaping() : nullptr;
}

TextEngine::FontSet
TextEngine::Fonts()
{
	auto lock = Lock();
	TextBackend* engine = Engine();
	return engine != nullptr ? engine->Fonts() : FontSet::kAll;
}

bool
TextEngine::_Restart()
{
	auto lock = Lock();
	TextBackend* engine = Engine();
	return engine != nullptr && engine->Restart();
}

uint64
TextEngine::_CacheAnswers()
{
	auto lock = Lock();
	return gCacheAnswers;
}

std::string
TextEngine::Sanitize(const char* text, int32 length)
{
	std::string out;
	if (text == nullptr)
		return out;
	size_t size = length < 0 ? strlen(text) : strnlen(text, (size_t)length);
	const auto* at = reinterpret_cast<const unsigned char*>(text);
	const auto* end = at + size;
	out.reserve(size);
	while (at < end) {
		const unsigned char* valid = at;
		while (valid < end) {
			size_t sequence = ValidSequence(valid, (size_t)(end - valid));
			if (sequence == 0)
				break;
			valid += sequence;
		}
		out.append(reinterpret_cast<const char*>(at), (size_t)(valid - at));
		at = valid;
		if (at == end)
			break;
		// A sequence that is only cut short by the end is dropped; any
		// other bad byte stands as U+FFFD.
		if (CutShort(at, (size_t)(end - at)))
			break;
		out.append("\xef\xbf\xbd");
		at++;
	}
	return out;
}

}  // namespace bekit

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, under pango, and the D-Bus library, under SDL, keep caches
// that the leak checker cannot follow and never free them; they are not
// ours to free. Every program that draws text links this file, so the
// suppression holds for all of bekit's sanitizer builds.
extern "C" const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n"
		"leak:libdbus-1.so\n";
}
#endif
