// A reply to a requester that never reads what it is sent (stopped, its
// socket full) does not hold the replier's looper for good: SendReply
// without a time limit of its own gives up within a bound, and the looper
// goes on serving.
#include "IpcTest.h"
#include "ToolProcess.h"

#include <csignal>

using ipc::IpcTest;

namespace {

const char* const kSignature = "application/x-vnd.bekit-reply-bound-test";

}  // namespace

class ReplyBoundTest : public IpcTest {
};

TEST_F(ReplyBoundTest, AReplyToARequesterThatNeverReadsGivesUp)
{
	auto answerer = StartReceiver(kSignature, "answer");
	ASSERT_TRUE(answerer);
	// The requester: `bekit send --reply`, stopped once its message is in.
	ToolProcess requester;
	ASSERT_TRUE(requester.Start({"send", kSignature, "BIGR", "--reply",
		"--timeout", "600"}));
	std::string line;
	ASSERT_TRUE(answerer->ReadLine(&line));
	ASSERT_NE(line.find("waiting=1"), std::string::npos) << line;
	ASSERT_EQ(kill(requester.Pid(), SIGSTOP), 0);

	ASSERT_EQ(SendTo(kSignature, BMessage('GIVE')), B_OK);
	ASSERT_TRUE(answerer->ReadLine(&line));  // the GIVE itself
	ASSERT_TRUE(answerer->ReadLine(&line)) << "the reply never gave up";
	EXPECT_EQ(line, "gave " + std::to_string(B_TIMED_OUT));

	// The looper serves again.
	ASSERT_EQ(SendTo(kSignature, Numbered(1)), B_OK);
	ASSERT_TRUE(answerer->ReadLine(&line));
	EXPECT_NE(line.find(ipc::Describe(Numbered(1))), std::string::npos) << line;
	kill(requester.Pid(), SIGKILL);
}
