// <Debug.h> without DEBUG: the macros compile to nothing and do not even
// evaluate their arguments; DEBUGGER still stops.
#include <Debug.h>

#include <gtest/gtest.h>

TEST(DebugOff, MacrosDoNothingAndEvaluateNothing)
{
	int evaluated = 0;
	testing::internal::CaptureStdout();
	ASSERT(++evaluated == 100);
	PRINT(("%d\n", ++evaluated));
	TRACE();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(evaluated, 0);
	EXPECT_FALSE(IS_DEBUG_ENABLED());
}

TEST(DebugOffDeathTest, DebuggerStillStops)
{
	EXPECT_DEATH(DEBUGGER("always stops"), "always stops");
}
