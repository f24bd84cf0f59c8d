// <Debug.h> in a program built with DEBUG on: PRINT and TRACE write on
// standard output, ASSERT stops the program in the debugger when its
// expression is false, DEBUGGER always does.
#define DEBUG 1
#include <Debug.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Printable {
	void PrintToStream() const { printf("printable object\n"); }
};

}  // namespace

TEST(DebugOn, PrintAndTraceWriteOnStandardOutput)
{
	testing::internal::CaptureStdout();
	PRINT(("value %d, text %s\n", 42, "here"));
	TRACE();
	Printable object;
	PRINT_OBJECT(object);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("value 42, text here\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Debug_test.cpp:"), std::string::npos) << out;
	EXPECT_NE(out.find("printable object"), std::string::npos) << out;

	SET_DEBUG_ENABLED(false);
	EXPECT_FALSE(IS_DEBUG_ENABLED());
	testing::internal::CaptureStdout();
	PRINT(("hidden\n"));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	SET_DEBUG_ENABLED(true);
}

TEST(DebugOn, AssertEvaluatesItsExpressionOnce)
{
	int evaluated = 0;
	ASSERT(++evaluated == 1);
	EXPECT_EQ(evaluated, 1);
}

TEST(DebugOnDeathTest, AFailedAssertStopsInTheDebugger)
{
	int two = 2;
	EXPECT_DEATH(ASSERT(two == 3), "Assert failed: .*Debug_test.cpp:[0-9]+: two == 3");
	EXPECT_DEATH(ASSERT_WITH_MESSAGE(two == 3, "two is not three"),
		"two is not three");
	EXPECT_DEATH(DEBUGGER("stop here"), "stop here");
}
