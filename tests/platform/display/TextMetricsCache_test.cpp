// The text metrics cache's file: answers come back exactly as they were
// kept, only while everything they depend on is unchanged, and a damaged
// or hostile file is never trusted (TextMetricsCache.h).
#include <TextMetricsCache.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bekit::TextFont;
using bekit::TextMetricsCache;

std::string
ReadAll(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

void
WriteAll(const fs::path& path, const std::string& data)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

std::string
FloatBytes(float value)
{
	return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A cache folder of the test's own; a stand-in for a text library whose
// stamp the identity holds.
class TextMetricsCacheTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_FALSE(fFolder.Path().empty());
		fRoot = fFolder.Path();
		fFile = fRoot / "cache/bekit/text-metrics";
		fLibrary = fRoot / "libtext.so.1";
		WriteAll(fLibrary, "code");
		unsetenv("LD_LIBRARY_PATH");
	}

	// A cache written with a few answers.
	bool Write(TextMetricsCache* cache)
	{
		cache->Add(TextMetricsCache::WidthKey(TextFont(), "Add Message"),
			FloatBytes(63.25f));
		cache->Add(TextMetricsCache::WidthKey(TextFont{"DejaVu Sans", "Bold", 12.5f},
			"\xc3\x84 \xe2\x82\xac"), FloatBytes(17.0f));
		cache->Add(TextMetricsCache::StyleKey("DejaVu Sans", nullptr), "Book");
		cache->Add(TextMetricsCache::StyleKey("No Such Family", "Book"), "");
		return cache->Save(fFile, {fLibrary}, kOptions, kFonts);
	}

	bool Load(TextMetricsCache* cache)
	{
		return cache->Load(fFile, kOptions, kFonts);
	}

	static constexpr const char* kOptions = "engine options";
	static constexpr const char* kFonts = "plain font files\nstamp\t1\t2\n";
	TempFolder fFolder{"bekit-metrics"};
	fs::path fRoot;
	fs::path fFile;
	fs::path fLibrary;
};

TEST_F(TextMetricsCacheTest, GivesBackEveryAnswerExactlyInAPrivateFile)
{
	TextMetricsCache written;
	ASSERT_TRUE(Write(&written));
	EXPECT_FALSE(written.Dirty());
	TextMetricsCache read;
	ASSERT_TRUE(Load(&read));
	EXPECT_EQ(read.Count(), 4u);
	const std::string* width = read.Find(TextMetricsCache::WidthKey(TextFont(), "Add Message"));
	ASSERT_NE(width, nullptr);
	EXPECT_EQ(*width, FloatBytes(63.25f));
	ASSERT_NE(read.Find(TextMetricsCache::WidthKey(TextFont{"DejaVu Sans", "Bold", 12.5f},
		"\xc3\x84 \xe2\x82\xac")), nullptr);
	EXPECT_EQ(*read.Find(TextMetricsCache::StyleKey("DejaVu Sans", nullptr)), "Book");
	EXPECT_EQ(*read.Find(TextMetricsCache::StyleKey("No Such Family", "Book")), "");
	// Another size, text, style or question is another entry.
	EXPECT_EQ(read.Find(TextMetricsCache::WidthKey(TextFont{"DejaVu Sans", "Book", 10.5f},
		"Add Message")), nullptr);
	EXPECT_EQ(read.Find(TextMetricsCache::WidthKey(TextFont(), "Add Messag")), nullptr);
	EXPECT_EQ(read.Find(TextMetricsCache::StyleKey("DejaVu Sans", "Book")), nullptr);
	EXPECT_EQ(read.Find(TextMetricsCache::MetricsKey(TextFont())), nullptr);

	struct stat st;
	ASSERT_EQ(stat(fFile.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0600u);
	ASSERT_EQ(stat(fFile.parent_path().c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0700u);
	// Written whole by a rename: nothing is left beside it.
	EXPECT_EQ(std::distance(fs::directory_iterator(fFile.parent_path()),
		fs::directory_iterator()), 1);
}

// Answers found in a file of another engine are not written again with
// this one's; an answer that changed is written as it is now.
TEST_F(TextMetricsCacheTest, KeepsOnlyTheAnswersOfTheEngineThatSavesThem)
{
	TextMetricsCache old;
	ASSERT_TRUE(Write(&old));
	TextMetricsCache cache;
	ASSERT_TRUE(Load(&cache));
	const std::string changed = TextMetricsCache::WidthKey(TextFont(), "Add Message");
	const std::string added = TextMetricsCache::WidthKey(TextFont(), "Send All Now");
	cache.Add(changed, FloatBytes(64.0f));
	cache.Add(added, FloatBytes(70.5f));
	EXPECT_TRUE(cache.Dirty());
	ASSERT_TRUE(cache.Save(fFile, {fLibrary}, kOptions, kFonts));
	TextMetricsCache same;
	ASSERT_TRUE(Load(&same));
	EXPECT_EQ(same.Count(), 5u);
	EXPECT_EQ(*same.Find(changed), FloatBytes(64.0f));

	TextMetricsCache other;
	ASSERT_TRUE(Load(&other));
	other.Add(added, FloatBytes(71.0f));
	const std::string otherFonts = "plain font files\nstamp\t9\n";
	ASSERT_TRUE(other.Save(fFile, {fLibrary}, kOptions, otherFonts));
	TextMetricsCache read;
	ASSERT_TRUE(read.Load(fFile, kOptions, otherFonts));
	EXPECT_EQ(read.Count(), 1u);
	EXPECT_EQ(*read.Find(added), FloatBytes(71.0f));
}

struct StaleCase {
	const char* label;
	std::function<void(const fs::path& library)> change;
	std::string options = "engine options";
	std::string fonts = "plain font files\nstamp\t1\t2\n";
};

void PrintTo(const StaleCase& value, std::ostream* out)
{
	*out << value.label;
}

class TextMetricsCacheStale : public TextMetricsCacheTest,
	public testing::WithParamInterface<StaleCase> {};

// Whatever a measure depends on has changed: nothing of the file is used.
TEST_P(TextMetricsCacheStale, IsNotUsed)
{
	TextMetricsCache written;
	ASSERT_TRUE(Write(&written));
	GetParam().change(fLibrary);
	TextMetricsCache read;
	EXPECT_FALSE(read.Load(fFile, GetParam().options, GetParam().fonts));
	EXPECT_EQ(read.Count(), 0u);
	unsetenv("LD_LIBRARY_PATH");
}

INSTANTIATE_TEST_SUITE_P(TextMetricsCache, TextMetricsCacheStale, testing::Values(
	StaleCase{"LibraryTouched", [](const fs::path& library) {
		fs::last_write_time(library, fs::last_write_time(library) - std::chrono::seconds(5));
	}},
	StaleCase{"LibraryRewritten", [](const fs::path& library) {
		WriteAll(library, "other code");
	}},
	StaleCase{"LibraryGone", [](const fs::path& library) { fs::remove(library); }},
	StaleCase{"LibrariesFromElsewhere", [](const fs::path&) {
		setenv("LD_LIBRARY_PATH", "/opt/other", 1);
	}},
	StaleCase{"OtherOptions", [](const fs::path&) {}, "other options"},
	StaleCase{"OtherFonts", [](const fs::path&) {}, "engine options",
		"plain font files\nstamp\t1\t3\n"},
	StaleCase{"NoPlainFontFiles", [](const fs::path&) {}, "engine options", ""}),
	[](const testing::TestParamInfo<StaleCase>& info) {
		return std::string(info.param.label);
	});

uint32_t
LengthAt(const std::string& data, size_t at)
{
	uint32_t value = 0;
	memcpy(&value, data.data() + at, sizeof(value));
	return value;
}

// Where the lengths and counts of a well-formed file are: the libraries'
// count and each path's length, the identity's length, the entries'
// count and each key's and value's length.
std::vector<size_t>
LengthFields(const std::string& data, size_t at)
{
	std::vector<size_t> fields;
	auto string = [&] {
		fields.push_back(at);
		at += 4 + LengthAt(data, at);
	};
	fields.push_back(at);
	uint32_t libraries = LengthAt(data, at);
	at += 4;
	for (uint32_t i = 0; i < libraries; i++)
		string();
	string();
	fields.push_back(at);
	uint32_t entries = LengthAt(data, at);
	at += 4;
	for (uint32_t i = 0; i < 2 * entries; i++)
		string();
	EXPECT_EQ(at, data.size()) << "the file's layout";
	return fields;
}

// A file cut anywhere, with bytes added, with a length that runs past its
// end or past the bounds, or of garbage: ignored as a whole.
TEST_F(TextMetricsCacheTest, IgnoresDamagedOrHostileFiles)
{
	TextMetricsCache written;
	ASSERT_TRUE(Write(&written));
	const std::string good = ReadAll(fFile);
	ASSERT_GT(good.size(), 100u);
	TextMetricsCache read;
	for (size_t length = 0; length < good.size(); length++) {
		WriteAll(fFile, good.substr(0, length));
		EXPECT_FALSE(Load(&read)) << "cut at " << length;
		EXPECT_EQ(read.Count(), 0u);
	}
	WriteAll(fFile, good + "x");
	EXPECT_FALSE(Load(&read)) << "a byte more";

	// Every 32-bit length or count turned huge, or one more than it is.
	size_t header = good.find('\n') + 1;
	for (size_t at : LengthFields(good, header)) {
		for (uint32_t delta : {0u, 1u}) {
			std::string changed = good;
			uint32_t value = 0xffffffffu;
			if (delta != 0) {
				memcpy(&value, good.data() + at, sizeof(value));
				value += delta;
			}
			memcpy(changed.data() + at, &value, sizeof(value));
			WriteAll(fFile, changed);
			EXPECT_FALSE(Load(&read)) << "length at " << at << " changed to " << value;
		}
	}

	std::mt19937 random(7);
	for (int round = 0; round < 200; round++) {
		std::string garbage(random() % 4096, '\0');
		for (char& c : garbage)
			c = static_cast<char>(random());
		if (round % 2 == 0)
			garbage = good.substr(0, header) + garbage;
		WriteAll(fFile, garbage);
		EXPECT_FALSE(Load(&read)) << "garbage, round " << round;
	}

	// Larger than any cache may be, though well formed at its start.
	WriteAll(fFile, good + std::string(TextMetricsCache::kMaxBytes, '\0'));
	EXPECT_FALSE(Load(&read)) << "oversized";
	fs::remove(fFile);
	fs::create_directory(fFile);
	EXPECT_FALSE(Load(&read)) << "a folder";
	fs::remove(fFile);
	fs::create_symlink(fRoot / "elsewhere", fFile);
	WriteAll(fRoot / "elsewhere", good);
	EXPECT_FALSE(Load(&read)) << "a link";

	// And the next save puts a good file in place again.
	fs::remove(fFile);
	TextMetricsCache again;
	ASSERT_TRUE(Write(&again));
	EXPECT_TRUE(Load(&read));
}

// The file stays within its bounds: this process's answers first, then
// those it found; a question or answer too long is not kept.
TEST_F(TextMetricsCacheTest, StaysWithinItsBoundsKeepingTheNewestAnswers)
{
	TextMetricsCache old;
	for (size_t i = 0; i < TextMetricsCache::kMaxEntries; i++)
		old.Add(TextMetricsCache::WidthKey(TextFont(), "old " + std::to_string(i)),
			FloatBytes(1));
	ASSERT_TRUE(old.Save(fFile, {fLibrary}, kOptions, kFonts));

	TextMetricsCache cache;
	ASSERT_TRUE(Load(&cache));
	EXPECT_EQ(cache.Count(), TextMetricsCache::kMaxEntries);
	cache.Add(TextMetricsCache::WidthKey(TextFont(), "new"), FloatBytes(2));
	cache.Add(TextMetricsCache::WidthKey(TextFont(),
		std::string(TextMetricsCache::kMaxKey, 'x')), FloatBytes(3));
	cache.Add(TextMetricsCache::StyleKey("Family", "Style"),
		std::string(TextMetricsCache::kMaxValue + 1, 's'));
	ASSERT_TRUE(cache.Save(fFile, {fLibrary}, kOptions, kFonts));
	EXPECT_LE(fs::file_size(fFile), TextMetricsCache::kMaxBytes);

	TextMetricsCache read;
	ASSERT_TRUE(Load(&read));
	EXPECT_EQ(read.Count(), TextMetricsCache::kMaxEntries);
	ASSERT_NE(read.Find(TextMetricsCache::WidthKey(TextFont(), "new")), nullptr);
	EXPECT_EQ(read.Find(TextMetricsCache::StyleKey("Family", "Style")), nullptr);
	EXPECT_EQ(read.Find(TextMetricsCache::WidthKey(TextFont(),
		std::string(TextMetricsCache::kMaxKey, 'x'))), nullptr);
	EXPECT_NE(read.Find(TextMetricsCache::WidthKey(TextFont(), "old 0")), nullptr);
	EXPECT_EQ(read.Find(TextMetricsCache::WidthKey(TextFont(), "old "
		+ std::to_string(TextMetricsCache::kMaxEntries - 1))), nullptr);
}

}  // namespace
