// Replies: a SendMessage that waits for the reply gets it, or hears why
// not (a timeout, a message dropped unanswered, a receiver that ended), and
// never waits for good; replies go to a reply handler, can be answered in
// turn, and count once. Across processes and within one.
#include "IpcTest.h"

#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/wait.h>
#include <thread>

using ipc::IpcTest;
using ipc::PeerProcess;

namespace {

const char* const kSignature = "application/x-vnd.bekit-reply-test";

// Keeps what it receives (and whether each was a reply).
class Collector : public BLooper {
public:
	Collector() : BLooper("collector") {}

	void MessageReceived(BMessage* message) override
	{
		// Messages arrive on the looper's thread while a test reads from its own, so one lock
		// covers both vectors. They are appended to together, which keeps an index pointing at the
		// same message in both.
		std::lock_guard<std::mutex> guard(fLock);
		fReceived.push_back(*message);
		fReplies.push_back(message->IsReply());
		// Only 'ASKD' gets an answer. Any other code, such as 'KEEP', is stored and left
		// unanswered, which the timeout check relies on.
		if (message->what == 'ASKD') {
			BMessage answer('ANSW');
			message->SendReply(&answer);
		}
		fChanged.notify_all();
	}

	// The predicate is tested before sleeping, so messages that came in before the call count too.
	// Returns false if fewer than `count` have arrived when kWatchdogMs runs out.
	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> guard(fLock);
		return fChanged.wait_for(guard, std::chrono::milliseconds(ipc::kWatchdogMs),
			[&] { return fReceived.size() >= count; });
	}

	// `index` must already have arrived, so call WaitFor(index + 1) or more first. The message is
	// returned as a copy made under the lock, since a later push_back may move the vector's
	// elements.
	BMessage At(size_t index, bool* isReply)
	{
		std::lock_guard<std::mutex> guard(fLock);
		*isReply = fReplies[index];
		return fReceived[index];
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BMessage> fReceived;
	std::vector<bool> fReplies;
};

// Gives each test a running Collector as a local target or reply handler. Tests that need another
// process start the answering receiver themselves; how it responds depends on the code of the
// message it gets.
class ReplyTest : public IpcTest {
protected:
	void SetUp() override
	{
		fCollector = new Collector;
		fCollector->Run();
	}

	void TearDown() override
	{
		// Quit needs the looper locked and deletes it, so there is no delete here and fCollector
		// must not be used afterwards.
		fCollector->Lock();
		fCollector->Quit();
	}

	std::unique_ptr<PeerProcess> StartAnswerer()
	{
		return StartReceiver(kSignature, "answer");
	}

	// The receiver's line for `message`, sent from here.
	static std::string Seen(const BMessage& message, bool waiting)
	{
		// `waiting` is true when the sender blocks in SendMessage for the reply, and false when a
		// handler is to take it.
		return Received(message) + " waiting=" + (waiting ? "1" : "0");
	}

	Collector* fCollector = nullptr;
};

// One row: the code to send, how long to wait for the reply, and the status and reply code that
// must come out.
struct WaitCase {
	const char* name;
	uint32 what;
	// In microseconds, the unit of system_time(), so 200000 is a fifth of a second.
	bigtime_t replyTimeout;
	status_t status;
	uint32 replyWhat;	// 0: the reply is left as it was
};

// googletest finds this by argument-dependent lookup and prints the name on a failure instead of
// the struct's bytes.
void
PrintTo(const WaitCase& value, std::ostream* out)
{
	*out << value.name;
}

class WaitedReplyTest : public ReplyTest,
	public ::testing::WithParamInterface<WaitCase> {
};

// A dropped message still returns B_OK, and only B_NO_REPLY in the reply tells it from an answer.
// A receiver that ends gives an error as well as B_NO_REPLY. That row waits without limit, so only
// the receiver's end can finish the wait.
const WaitCase kWaitCases[] = {
	{"AnsweredWithinTheTimeout", 'ECHO', 5000000, B_OK, 'RPLY'},
	{"DroppedUnanswered", 'NONE', 5000000, B_OK, B_NO_REPLY},
	{"KeptUnansweredTimesOut", 'HOLD', 200000, B_TIMED_OUT, 0},
	{"ReceiverEndsBeforeReplying", 'DIE_', B_INFINITE_TIMEOUT, B_BAD_PORT_ID,
		B_NO_REPLY},
};

}  // namespace

TEST_P(WaitedReplyTest, SendMessageReportsTheOutcome)
{
	const WaitCase& waitCase = GetParam();
	auto receiver = StartAnswerer();
	ASSERT_TRUE(receiver);
	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	ASSERT_EQ(status, B_OK);

	BMessage message = Numbered(9, waitCase.what);
	// 'UNTC' marks a reply nobody has written to. The timeout row expects to find it still there;
	// the other rows expect it replaced.
	BMessage reply('UNTC');
	bigtime_t start = system_time();
	status = messenger.SendMessage(&message, &reply, 5000000,
		waitCase.replyTimeout);
	bigtime_t elapsed = system_time() - start;
	EXPECT_EQ(status, waitCase.status);
	EXPECT_EQ(reply.what, waitCase.replyWhat != 0 ? waitCase.replyWhat : 'UNTC');
	// Only the lower bound is checked: giving up before 200000 microseconds is wrong, but a busy
	// machine may well return later.
	if (waitCase.status == B_TIMED_OUT) {
		EXPECT_GE(elapsed, waitCase.replyTimeout);
	}
	// This is the only row where the receiver composes an answer, so only here are there fields
	// and a sender to check.
	if (waitCase.what == 'ECHO') {
		EXPECT_TRUE(reply.IsReply());
		EXPECT_TRUE(reply.WasDelivered());
		EXPECT_TRUE(reply.IsSourceRemote());
		EXPECT_EQ(reply.ReturnTeam(), receiver->Pid());
		EXPECT_EQ(reply.GetInt32("seq", -1), 9);
		EXPECT_STREQ(reply.GetString("answer", ""), "echo");
		// Nobody waits for an answer to it.
		EXPECT_FALSE(reply.IsSourceWaiting());
		EXPECT_EQ(reply.SendReply('MORE'), B_BAD_REPLY);
	}
	// The receiver prints its line for the message in each case, even when it then keeps it, drops
	// it or ends.
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Seen(message, true));
}

INSTANTIATE_TEST_SUITE_P(Reply, WaitedReplyTest, ::testing::ValuesIn(kWaitCases),
	[](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplyTest, ReplyToAReplyReachesTheReplier)
{
	auto receiver = StartAnswerer();
	ASSERT_TRUE(receiver);
	BMessenger messenger(kSignature);
	BMessage message = Numbered(3, 'ASK_');
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(&message, &reply, 5000000, 5000000), B_OK);
	EXPECT_EQ(reply.what, 'RPLY');
	// The replier waits for our answer to its reply.
	EXPECT_TRUE(reply.IsSourceWaiting());
	BMessage answer('BACK');
	answer.AddString("said", "thanks");
	ASSERT_EQ(reply.SendReply(&answer), B_OK);
	EXPECT_FALSE(reply.IsSourceWaiting());
	// The first SendReply used up the one answer this reply allows, so the same call now fails.
	EXPECT_EQ(reply.SendReply(&answer), B_DUPLICATE_REPLY);

	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Seen(message, true));
	// The second line comes from the replier's own wait: 0 is B_OK, followed by the answer it
	// received.
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, "back 0 " + ipc::Describe(answer));
}

TEST_F(ReplyTest, ThreadsWaitingAtOnceEachGetTheirOwnReplies)
{
	auto receiver = StartAnswerer();
	ASSERT_TRUE(receiver);
	// Every line the answerer prints is read, so it never blocks on them.
	std::thread lines([&] {
		std::string line;
		while (receiver->ReadLine(&line)) {
		}
	});
	constexpr int kThreads = 4;
	constexpr int kRounds = 25;
	// One slot per thread, and the vector is not resized while they run, so the threads need no
	// lock. The slots are read only after the joins.
	std::vector<std::string> wrong(kThreads);
	std::vector<std::thread> senders;
	for (int t = 0; t < kThreads; t++) {
		senders.emplace_back([t, &wrong] {
			BMessenger messenger(kSignature);
			for (int i = 0; i < kRounds; i++) {
				// Thread 2 in round 7 sends 2007. With 25 rounds the ranges never overlap, so a
				// reply handed to the wrong thread shows by its number.
				int32 seq = t * 1000 + i;
				BMessage message = Numbered(seq, 'ECHO');
				BMessage reply;
				status_t status = messenger.SendMessage(&message, &reply,
					5000000, 5000000);
				if (status != B_OK || reply.what != 'RPLY'
					|| reply.GetInt32("seq", -1) != seq) {
					wrong[t] = "round " + std::to_string(i) + ": status "
						+ std::to_string(status) + ", seq "
						+ std::to_string(reply.GetInt32("seq", -1));
					return;
				}
			}
		});
	}
	for (std::thread& sender : senders)
		sender.join();
	// Closing the input lets the receiver end, which makes ReadLine return false in the `lines`
	// thread. Joining that thread before this would block.
	receiver->CloseInput();
	receiver->Wait(ipc::kWatchdogMs);
	lines.join();
	for (int t = 0; t < kThreads; t++)
		EXPECT_EQ(wrong[t], "") << "thread " << t;
}

TEST_F(ReplyTest, AReplyAfterItsWaitEndedIsNotTakenForTheNext)
{
	auto receiver = StartAnswerer();
	ASSERT_TRUE(receiver);
	BMessenger messenger(kSignature);
	BMessage held = Numbered(1, 'HOLD');
	BMessage reply;
	EXPECT_EQ(messenger.SendMessage(&held, &reply, 5000000, 100000),
		B_TIMED_OUT);
	// The held message is answered now, ahead of the next one.
	BMessage late('LATE');
	ASSERT_EQ(messenger.SendMessage(&late), B_OK);
	// The overdue reply leaves ahead of this one's, so it is the first that the new wait could
	// mistake for its own. The checks below hold only for the echo of seq 2.
	BMessage echo = Numbered(2, 'ECHO');
	ASSERT_EQ(messenger.SendMessage(&echo, &reply, 5000000, 5000000), B_OK);
	EXPECT_EQ(reply.what, 'RPLY');
	EXPECT_EQ(reply.GetInt32("seq", -1), 2);
	EXPECT_STREQ(reply.GetString("answer", ""), "echo");

	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Seen(held, true));
}

TEST_F(ReplyTest, OneReplyToAWaitingSender)
{
	auto receiver = StartAnswerer();
	ASSERT_TRUE(receiver);
	BMessenger messenger(kSignature);
	BMessage message('TWCE');
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(&message, &reply, 5000000, 5000000), B_OK);
	EXPECT_EQ(reply.what, 'RPLY');
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	// The first line read was the message itself; this one holds the status the receiver got from
	// replying a second time.
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, "second " + std::to_string(B_DUPLICATE_REPLY));
}

TEST_F(ReplyTest, RepliesGoToTheReplyHandler)
{
	auto receiver = StartAnswerer();
	ASSERT_TRUE(receiver);
	BMessenger messenger(kSignature);
	for (int32 i = 0; i < 3; i++) {
		BMessage message = Numbered(i, 'ECHO');
		// With a handler given, SendMessage does not wait for the answer, so the loop can send all
		// three before any reply is looked at.
		ASSERT_EQ(messenger.SendMessage(&message, fCollector), B_OK);
	}
	ASSERT_TRUE(fCollector->WaitFor(3));
	for (int32 i = 0; i < 3; i++) {
		bool isReply;
		BMessage got = fCollector->At(i, &isReply);
		EXPECT_TRUE(isReply);
		EXPECT_EQ(got.what, 'RPLY');
		EXPECT_EQ(got.GetInt32("seq", -1), i);
		EXPECT_EQ(got.ReturnTeam(), receiver->Pid());
	}
	// Without a handler nobody waits and nothing comes back.
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	// The receiver sees waiting=0 although a reply is wanted, because it goes to a handler and no
	// thread is blocked for it.
	EXPECT_EQ(line, Seen(Numbered(0, 'ECHO'), false));
}

TEST_F(ReplyTest, RepliesWithinTheProcess)
{
	// The test's thread is not the collector's, so it can block here while the collector's looper
	// handles the question and replies.
	BMessenger messenger(fCollector);
	BMessage question('ASKD');
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(&question, &reply, 1000000, 5000000), B_OK);
	EXPECT_EQ(reply.what, 'ANSW');
	EXPECT_TRUE(reply.IsReply());
	EXPECT_FALSE(reply.IsSourceRemote());

	// Kept by the looper (a copy in its list), so no reply comes.
	BMessage kept('KEEP');
	EXPECT_EQ(messenger.SendMessage(&kept, &reply, 1000000, 100000), B_TIMED_OUT);

	// The reply handler of a local send, and the return address.
	Collector* other = new Collector;
	other->Run();
	BMessage asked('ASKD');
	ASSERT_EQ(messenger.SendMessage(&asked, other), B_OK);
	ASSERT_TRUE(other->WaitFor(1));
	bool isReply;
	EXPECT_EQ(other->At(0, &isReply).what, 'ANSW');
	EXPECT_TRUE(isReply);
	// TearDown ends only fCollector, so this second looper is ended here.
	other->Lock();
	other->Quit();
}

TEST_F(ReplyTest, ReturnAddressNamesWhoWaits)
{
	auto receiver = StartAnswerer();
	ASSERT_TRUE(receiver);
	BMessenger messenger(kSignature);
	BMessage message = Numbered(1, 'ECHO');
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(&message, &reply, 5000000, 5000000), B_OK);
	// The replier asked for nothing back.
	EXPECT_FALSE(reply.ReturnAddress().IsValid());

	BMessage question = Numbered(2, 'ASK_');
	ASSERT_EQ(messenger.SendMessage(&question, &reply, 5000000, 5000000), B_OK);
	BMessenger back = reply.ReturnAddress();
	EXPECT_TRUE(back.IsValid());
	EXPECT_FALSE(back.IsTargetLocal());
	EXPECT_EQ(back.Team(), receiver->Pid());
	BMessage answer('BACK');
	// A plain SendMessage to the return address, without SendReply, also ends the replier's wait,
	// as its "back 0" line shows.
	ASSERT_EQ(back.SendMessage(&answer), B_OK);
	std::string line;
	// Three lines are due: the 'ECHO' message, the 'ASK_' message, and then the result of the
	// replier's wait, which is the one compared.
	ASSERT_TRUE(receiver->ReadLine(&line));
	ASSERT_TRUE(receiver->ReadLine(&line));
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, "back 0 " + ipc::Describe(answer));

	// A message that was never delivered has no sender, so it has neither a return address nor
	// anyone to reply to.
	BMessage neverSent('NONE');
	EXPECT_FALSE(neverSent.ReturnAddress().IsValid());
	EXPECT_EQ(neverSent.SendReply('NOPE'), B_BAD_REPLY);
}

TEST_F(ReplyTest, SendReplyCommandPrintsTheReply)
{
	auto receiver = StartAnswerer();
	ASSERT_TRUE(receiver);
	std::string command = std::string(BEKIT_TOOL_PATH) + " send '" + kSignature
		+ "' ECHO seq:int32=12 --reply --timeout 5";
	FILE* pipe = popen(command.c_str(), "r");
	ASSERT_TRUE(pipe);
	std::string output;
	char buffer[4096];
	size_t got;
	// Read to the end of the output before pclose, which waits for the tool to exit and returns
	// its status.
	while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, got);
	int status = pclose(pipe);
	EXPECT_EQ(WEXITSTATUS(status), 0);
	// The number is the four characters read as a big-endian integer: 'RPLY' is 0x52504C59, or
	// 1380994137.
	EXPECT_EQ(output, "{\"what\":1380994137,\"what_text\":\"RPLY\",\"fields\":["
		"{\"name\":\"seq\",\"type\":\"LONG\",\"values\":[12]},"
		"{\"name\":\"answer\",\"type\":\"CSTR\",\"values\":[\"echo\"]}]}\n");

	// A message kept unanswered: the tool gives up after its timeout.
	command = std::string(BEKIT_TOOL_PATH) + " send '" + kSignature
		+ "' HOLD --reply --timeout 0.2 2>&1";
	// popen passes on standard output only, so the command's 2>&1 is what brings an error message
	// into `output`.
	pipe = popen(command.c_str(), "r");
	ASSERT_TRUE(pipe);
	output.clear();
	while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, got);
	status = pclose(pipe);
	EXPECT_EQ(WEXITSTATUS(status), 1);
	EXPECT_NE(output.find("no reply"), std::string::npos) << output;
}
