// Messengers to loopers of another application, as programs pass them
// around: one found in a reply reaches that very looper (or handler), not
// the application; so does the return address of a message that looper
// sent, and either carried on in a message of our own. Once that process
// has ended they are no longer valid, even when another instance of the
// application runs.
#include <Application.h>

#include <TempEnv.h>
#include <Watchdog.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

enum {
	kWho = 'WHO?',
	kPing = 'ping',
	kCall = 'CALL',
	kHello = 'helo'
};

constexpr bigtime_t kWait = 10000000;

// The peer program, its input (closing it quits the program) and output.
class Peer {
public:
	Peer()
	{
		int input[2];
		int output[2];
		if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
			return;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, input[0], 0);
		posix_spawn_file_actions_adddup2(&actions, output[1], 1);
		char* argv[] = {const_cast<char*>(API_LooperPeer_PATH), nullptr};
		if (posix_spawn(&fPid, argv[0], &actions, nullptr, argv, environ) != 0)
			fPid = -1;
		posix_spawn_file_actions_destroy(&actions);
		close(input[0]);
		close(output[1]);
		fInput = input[1];
		fOutput = output[0];
	}

	~Peer() { End(); }

	pid_t Pid() const { return fPid; }

	// Whether it printed "ready" within the limit.
	bool WaitReady()
	{
		std::string seen;
		while (seen.find("ready\n") == std::string::npos) {
			struct pollfd entry = {fOutput, POLLIN, 0};
			if (poll(&entry, 1, 15000) <= 0)
				return false;
			char buffer[64];
			ssize_t got = read(fOutput, buffer, sizeof(buffer));
			if (got <= 0)
				return false;
			seen.append(buffer, got);
		}
		return true;
	}

	void End()
	{
		if (fInput >= 0)
			close(fInput);
		fInput = -1;
		if (fPid > 0) {
			int status;
			waitpid(fPid, &status, 0);
		}
		fPid = -1;
		if (fOutput >= 0)
			close(fOutput);
		fOutput = -1;
	}

private:
	pid_t fPid = -1;
	int fInput = -1;
	int fOutput = -1;
};

// Who answers a ping sent through the messenger.
std::string
who(const BMessenger& messenger)
{
	BMessage ping(kPing);
	BMessage reply;
	if (messenger.SendMessage(&ping, &reply, kWait, kWait) != B_OK)
		return "(not sent)";
	const char* by;
	return reply.FindString("by", &by) == B_OK ? by : "(no answer)";
}

// The messenger after a trip through a flattened message of our own.
BMessenger
carried(const BMessenger& messenger)
{
	BMessage carrier('carr');
	carrier.AddMessenger("m", messenger);
	ssize_t size = carrier.FlattenedSize();
	std::string bytes(size, '\0');
	BMessage copy;
	BMessenger found;
	if (carrier.Flatten(bytes.data(), size) != B_OK
		|| copy.Unflatten(bytes.data(), size) != B_OK
		|| copy.FindMessenger("m", &found) != B_OK)
		return BMessenger();
	return found;
}

class Inbox : public BLooper {
public:
	explicit Inbox(Watchdog& watch) : BLooper("inbox"), fWatch(watch) {}

	void MessageReceived(BMessage* message)
	{
		if (message->what != kHello) {
			BLooper::MessageReceived(message);
			return;
		}
		fWatch.Update([&] { hello = *message; got++; });
	}

	BMessage hello;
	int got = 0;

private:
	Watchdog& fWatch;
};

}  // namespace

TEST(RemoteLooperProgram, MessengersToAnotherProcesssLoopersReachThem)
{
	TempEnv env;
	BApplication app("application/x-vnd.test-looper-caller");
	ASSERT_EQ(app.InitCheck(), B_OK);
	Peer peer;
	ASSERT_GT(peer.Pid(), 0);
	ASSERT_TRUE(peer.WaitReady());

	status_t status;
	BMessenger application(nullptr, peer.Pid(), &status);
	EXPECT_EQ(status, B_OK);
	EXPECT_TRUE(application.IsValid());
	EXPECT_EQ(application.Team(), peer.Pid());
	EXPECT_EQ(who(application), "application");

	BMessage addresses;
	BMessage ask(kWho);
	ASSERT_EQ(application.SendMessage(&ask, &addresses, kWait, kWait), B_OK);

	const struct {
		const char* field;
		const char* who;
	} cases[] = {
		{"worker", "worker"},
		{"helper", "helper"},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.field);
		BMessenger found;
		ASSERT_EQ(addresses.FindMessenger(test.field, &found), B_OK);
		EXPECT_TRUE(found.IsValid());
		EXPECT_FALSE(found.IsTargetLocal());
		EXPECT_EQ(found.Team(), peer.Pid());
		EXPECT_NE(found, application);
		EXPECT_EQ(who(found), test.who);

		BMessenger again = carried(found);
		EXPECT_EQ(again, found);
		EXPECT_EQ(who(again), test.who);
	}

	// The worker sends to a looper of ours, with itself to reply to.
	BMessenger worker;
	ASSERT_EQ(addresses.FindMessenger("worker", &worker), B_OK);
	Watchdog watch;
	Inbox* inbox = new Inbox(watch);
	ASSERT_GT(inbox->Run(), 0);
	BMessage call(kCall);
	call.AddMessenger("to", BMessenger(inbox));
	BMessage done;
	ASSERT_EQ(worker.SendMessage(&call, &done, kWait, kWait), B_OK);
	EXPECT_EQ(done.GetInt32("status", -1), B_OK);
	ASSERT_TRUE(watch.WaitUntil([&] { return inbox->got == 1; }));
	BMessage hello;
	watch.Update([&] { hello = inbox->hello; });
	EXPECT_STREQ(hello.GetString("from", ""), "worker");
	BMessenger back = hello.ReturnAddress();
	EXPECT_TRUE(back.IsValid());
	EXPECT_EQ(back.Team(), peer.Pid());
	EXPECT_EQ(who(back), "worker");
	EXPECT_EQ(who(carried(back)), "worker");
	BMessage pong;
	ASSERT_EQ(hello.SendReply(kPing, &pong), B_OK);
	EXPECT_STREQ(pong.GetString("by", ""), "worker");

	// Once the process has ended, its loopers are gone with it, also for
	// a messenger carried afterwards, and another instance of the
	// application is not they.
	peer.End();
	Peer next;
	ASSERT_TRUE(next.WaitReady());
	EXPECT_EQ(who(BMessenger("application/x-vnd.test-looper-peer")),
		"application");
	for (const BMessenger& gone : {worker, carried(worker), back}) {
		EXPECT_FALSE(gone.IsValid());
		EXPECT_EQ(who(gone), "(not sent)");
	}

	ASSERT_TRUE(inbox->Lock());
	inbox->Quit();
}
