// The bekit command's storage subcommands: attr, query, reindex, volumes.
#include "StorageFixture.h"

#include "OnTerminal.h"
#include "ToolProcess.h"

#include <AttributeIndex.h>
#include <VolumeTable.h>

#include <sstream>

namespace {

// Drives the bekit command from outside and checks its exit status, its output and its error text
// against what is really on disk. Before a test body runs, the fixture puts two fresh folders and
// /proc on the volume roster, and the commands then work on that shared roster. Attributes are
// written either through the tool, which keeps the index current, or directly on the file, which
// leaves the index behind until a reindex. Status 1 stands for a command that failed, 2 for a
// malformed command line.
class ToolTest : public StorageTest {
protected:
	void SetUp() override
	{
		fFirst = MakeFolder("volumes/first");
		fSecond = MakeFolder("volumes/second");
		// The order matters: query and volumes answer in roster order, and tests compare their
		// whole output. /proc is the entry without attribute support.
		SetVolumes({fFirst.string(), fSecond.string(), "/proc"});
	}

	fs::path fFirst;
	fs::path fSecond;
};

TEST_F(ToolTest, AttrSetGetListRemove)
{
	fs::path file = MakeFile(fFirst / "App", "x");
	ToolResult result = RunTool({"attr", "set", file, "BEOS:APP_SIG",
		"application/x-vnd.T"});
	ASSERT_EQ(0, result.status) << result.err;
	char raw[64];
	// lgetxattr returns the stored length, here 19 characters plus the NUL, or -1 on failure.
	EXPECT_EQ(20, lgetxattr(file.c_str(), "user.BEOS:APP_SIG", raw, sizeof(raw)))
		<< "stored as a string with its NUL";

	result = RunTool({"attr", "get", file, "BEOS:APP_SIG"});
	EXPECT_EQ(0, result.status);
	EXPECT_EQ("application/x-vnd.T\n", result.out);
	SetXattr(file, "other", "1");
	result = RunTool({"attr", "list", "--no-legend", file});
	EXPECT_EQ(0, result.status);
	std::istringstream lines(result.out);
	std::vector<std::string> names;
	// The name is the last tab-separated column. A line without a tab is kept whole, since npos +
	// 1 wraps to 0.
	for (std::string line; std::getline(lines, line);)
		names.push_back(line.substr(line.rfind('\t') + 1));
	// Sorted so that the check does not depend on the order in which attributes are listed.
	std::sort(names.begin(), names.end());
	EXPECT_EQ((std::vector<std::string>{"BEOS:APP_SIG", "other"}), names);

	EXPECT_EQ(0, RunTool({"attr", "rm", file, "BEOS:APP_SIG"}).status);
	EXPECT_FALSE(HasXattr(file, "BEOS:APP_SIG"));
	result = RunTool({"attr", "get", file, "BEOS:APP_SIG"});
	EXPECT_EQ(1, result.status);
	EXPECT_NE(std::string::npos, result.err.find("no attribute")) << result.err;

	struct {
		std::vector<std::string> args;
		int status;
	} misuses[] = {
		{{"attr"}, 2},
		{{"attr", "get", file}, 2},
		{{"attr", "frob", file, "x"}, 2},
		{{"attr", "set", file, "x"}, 2},
		{{"attr", "list", (fFirst / "missing").string()}, 1},
	};
	for (const auto& m : misuses)
		EXPECT_EQ(m.status, RunTool(m.args).status) << m.args.size();
}

TEST_F(ToolTest, QuerySeesToolWritesAtOnceAndOthersAfterReindex)
{
	fs::path viaTool = MakeFile(fSecond / "ToolApp", "x");
	fs::path behind = MakeFile(fFirst / "HostApp", "x");
	const std::string sig = "application/x-vnd.Tool-Query";
	// The indexes made and filled first (the first query fills a new one).
	ASSERT_EQ("", RunTool({"query", "BEOS:APP_SIG==" + sig}).out);
	// One write through the tool and one past it: only the first may show up in the next query.
	ASSERT_EQ(0, RunTool({"attr", "set", viaTool, "BEOS:APP_SIG", sig}).status);
	SetXattr(behind, "BEOS:APP_SIG", sig);

	ToolResult result = RunTool({"query", "BEOS:APP_SIG==" + sig});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_EQ(viaTool.string() + "\n", result.out);

	result = RunTool({"reindex"});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_EQ("", result.err) << "no progress line off a terminal";
	EXPECT_NE(std::string::npos, result.out.find(fFirst.string() + ": "));
	EXPECT_NE(std::string::npos, result.out.find(fSecond.string() + ": "));

	// Volume by volume in roster order.
	result = RunTool({"query", "BEOS:APP_SIG==" + sig});
	EXPECT_EQ(behind.string() + "\n" + viaTool.string() + "\n", result.out);

	EXPECT_EQ(2, RunTool({"query", "BEOS:APP_SIG"}).status);
	EXPECT_EQ(2, RunTool({"query"}).status);
	EXPECT_EQ(1, RunTool({"reindex", "/etc"}).status);
	EXPECT_EQ(1, RunTool({"reindex", (fFirst / "missing").string()}).status);
}

TEST_F(ToolTest, DamagedIndexIsReportedAndRebuilt)
{
	fs::path first = MakeFile(fFirst / "A", "x");
	fs::path second = MakeFile(fSecond / "B", "x");
	ASSERT_EQ(0, RunTool({"attr", "set", first, "k", "v"}).status);
	ASSERT_EQ(0, RunTool({"attr", "set", second, "k", "v"}).status);
	// The temporary stream closes at the end of this statement, so the garbage is on disk before
	// the tool runs.
	std::ofstream(bekit::IndexPathFor(fFirst.string()), std::ios::trunc)
		<< "this is not a database, not at all, not even the start of one.";
	// SQLite's side files go too, or left-over log pages could be replayed over the damage.
	for (const char* suffix : {"-wal", "-shm"})
		fs::remove(bekit::IndexPathFor(fFirst.string()) + suffix);

	ToolResult result = RunTool({"query", "k==v"});
	EXPECT_EQ(1, result.status);
	EXPECT_NE(std::string::npos, result.err.find("reindex")) << result.err;
	EXPECT_EQ(second.string() + "\n", result.out) << "the other volume still answers";

	// The rebuild can find "k" again because the attribute is stored on the file itself, not just
	// in the index.
	result = RunTool({"reindex", fFirst});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_NE(std::string::npos, result.out.find("rebuilt")) << result.out;
	result = RunTool({"query", "k==v"});
	EXPECT_EQ(0, result.status) << result.err;
	EXPECT_EQ(first.string() + "\n" + second.string() + "\n", result.out);
}

TEST_F(ToolTest, VolumesListsTheRosterWithWhatEachKnows)
{
	ToolResult result = RunTool({"volumes"});
	ASSERT_EQ(0, result.status) << result.err;
	std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
	ASSERT_EQ(3u, volumes.size());
	// The file system name is asked for at run time, as the test folders may be on any; only /proc
	// has a fixed one.
	EXPECT_EQ("ROOT\tFILE SYSTEM\tATTR\tMIME\tQUERY\n"
		+ fFirst.string() + "\t" + bekit::FileSystemOf(volumes[0]) + "\tyes\tyes\tyes\n"
		+ fSecond.string() + "\t" + bekit::FileSystemOf(volumes[1]) + "\tyes\tyes\tyes\n"
		"/proc\tproc\tno\tno\tno\n", result.out);
}

TEST_F(ToolTest, ReindexShowsProgressOnATerminal)
{
	// Spread over d0 to d9, 300 files each: the 3011 expected below is 3000 files, ten folders and
	// the volume's root.
	for (int i = 0; i < 3000; i++)
		MakeFile(fFirst / ("d" + std::to_string(i % 10)) / std::to_string(i));
	std::string seen = RunOnTerminal({"reindex", fFirst},
		OnTerminalStreams::kErrorOnly).first;
	EXPECT_NE(std::string::npos, seen.find("reindexing " + fFirst.string() + ": "))
		<< seen;
	EXPECT_NE(std::string::npos, seen.find("3011 files")) << seen;
	// The line names the path reached, too.
	EXPECT_NE(std::string::npos, seen.find(" attributes, at " + fFirst.string() + "/"))
		<< seen;
}

}  // namespace
