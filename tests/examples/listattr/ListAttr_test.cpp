// listattr, the classic attribute lister, shows each attribute by the type
// it was written with: numbers as numbers ("Int-32 ... 42"), text quoted,
// raw bytes in hex; and says which file it cannot read.
#include "TempEnv.h"

#include <Node.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// Checks the lister from outside: the test writes attributes to a fresh file through BNode, runs
// the program through the shell, and searches the captured text. RunListAttr folds output and exit
// code into one ToolRun.
struct ToolRun {
	// Exit code, or -1 if the pipe could not be opened or the command did not exit normally.
	int status;
	std::string out;
};

ToolRun RunListAttr(const std::string& arguments)
{
	// The shell parses the arguments, so callers quote paths. Merging standard error lets the
	// missing-file check find its message in out.
	std::string command = std::string(LISTATTR_PATH) + " " + arguments + " 2>&1";
	ToolRun run{-1, ""};
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == nullptr)
		return run;
	std::array<char, 256> buffer;
	size_t count;
	while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
		run.out.append(buffer.data(), count);
	// pclose waits for the command and returns a wait status, which must be decoded before
	// comparing with 0 or 1.
	int status = pclose(pipe);
	run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return run;
}

TEST(ListAttr, ShowsEachAttributeByItsType)
{
	TempEnv env;
	std::string path = (env.Root() / "notes.txt").string();
	std::ofstream(path) << "hello";
	BNode node(path.c_str());
	int32 rating = 42;
	ASSERT_EQ(4, node.WriteAttr("rating", B_INT32_TYPE, 0, &rating, 4));
	double score = 2.5;
	ASSERT_EQ(8, node.WriteAttr("score", B_DOUBLE_TYPE, 0, &score, 8));
	// Nine letters plus the terminating NUL make 10, the size listed below.
	ASSERT_EQ(10, node.WriteAttr("META:title", B_STRING_TYPE, 0, "Quarterly", 10));
	ASSERT_EQ(3, node.WriteAttr("bytes", B_RAW_TYPE, 0, "\x01\x02\xff", 3));

	ToolRun run = RunListAttr("'" + path + "'");
	EXPECT_EQ(0, run.status) << run.out;
	EXPECT_EQ(0u, run.out.find("File: " + path + "\n"));
	// Each line is searched for separately, so the listing order does not matter.
	for (const char* line : {
			"  Int-32          4  rating: 42\n",
			"  Double          8  score: 2.5\n",
			"  Text           10  META:title: \"Quarterly\"\n",
			"  Raw             3  bytes: 0102ff\n"}) {
		EXPECT_NE(std::string::npos, run.out.find(line)) << line << run.out;
	}

	ToolRun missing = RunListAttr("'" + (env.Root() / "missing").string() + "'");
	EXPECT_EQ(1, missing.status);
	EXPECT_NE(std::string::npos, missing.out.find("No such file or directory"))
		<< missing.out;
}

}  // namespace
