// The text metrics cache as processes see it: a process that measures what
// an earlier one measured gets exactly the engine's answers without
// loading the engine, and one whose fonts changed since, or whose cache
// file is damaged, measures for real (and keeps its answers again).
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TextCache : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_FALSE(fFolder.Path().empty());
		fRoot = fFolder.Path();
		for (const char* sub : {"cache", "data", "home", "config"})
			fs::create_directories(fRoot / sub);
	}
	struct Answers {
		std::string measures;
		std::string engine;
	};

	// The measurer's answers and its last line (the engine's use).
	Answers Measure()
	{
		int out = -1, err = -1;
		pid_t pid = spawnProgram(TEXT_MEASURER_PATH, {}, &out, &err,
			{"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"},
			{"XDG_CACHE_HOME=" + (fRoot / "cache").string(),
				"XDG_DATA_HOME=" + (fRoot / "data").string(),
				"XDG_CONFIG_HOME=" + (fRoot / "config").string(),
				"HOME=" + (fRoot / "home").string()});
		EXPECT_GT(pid, 0);
		RunResult run = collect(pid, out, err, std::chrono::seconds(60));
		EXPECT_TRUE(run.finished && run.exited && run.status == 0) << run.err;
		EXPECT_EQ(run.err, "");
		Answers answers;
		size_t last = run.out.rfind("engine ");
		if (last == std::string::npos) {
			ADD_FAILURE() << "no last line: " << run.out;
			return answers;
		}
		answers.measures = run.out.substr(0, last);
		answers.engine = run.out.substr(last);
		return answers;
	}

	TempFolder fFolder{"bekit-text-cache"};
	fs::path fRoot;
};

TEST_F(TextCache, ALaterProcessGetsTheEnginesAnswersWithoutLoadingIt)
{
	const std::string loaded = "engine loaded, 0 answers from the cache\n";
	Answers first = Measure();
	ASSERT_EQ(first.engine, loaded);
	ASSERT_NE(first.measures.find("DejaVu Sans Book 0x1.4p+3: height"), std::string::npos)
		<< first.measures;
	ASSERT_TRUE(fs::exists(fRoot / "cache/bekit/text-metrics"));

	Answers second = Measure();
	EXPECT_EQ(second.measures, first.measures);
	EXPECT_EQ(second.engine.rfind("engine not loaded, ", 0), 0u) << second.engine;
	EXPECT_NE(second.engine, "engine not loaded, 0 answers from the cache\n");

	// A font folder of the user's that appeared since: the plain fonts'
	// stamps no longer hold, and neither does anything measured with them.
	fs::create_directories(fRoot / "data/fonts");
	Answers stale = Measure();
	EXPECT_EQ(stale.engine, loaded);
	EXPECT_EQ(stale.measures, first.measures);
	Answers again = Measure();
	EXPECT_EQ(again.engine.rfind("engine not loaded, ", 0), 0u) << again.engine;
	EXPECT_EQ(again.measures, first.measures);

	// A damaged cache file is measured past, and replaced.
	std::ofstream(fRoot / "cache/bekit/text-metrics", std::ios::trunc)
		<< "bekit text metrics 1\n\xff\xff\xff\xff garbage";
	Answers damaged = Measure();
	EXPECT_EQ(damaged.engine, loaded);
	EXPECT_EQ(damaged.measures, first.measures);
	Answers repaired = Measure();
	EXPECT_EQ(repaired.engine.rfind("engine not loaded, ", 0), 0u) << repaired.engine;
	EXPECT_EQ(repaired.measures, first.measures);
}

}  // namespace
