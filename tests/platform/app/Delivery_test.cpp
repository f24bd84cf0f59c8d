// Messages sent with BMessenger(signature) reach a receiver in another
// process whole, in order, and only while it runs.
#include "IpcTest.h"

#include <AppDefs.h>
#include <AppListener.h>
#include <Looper.h>
#include <Roster.h>

#include "Frame.h"
#include "Registration.h"

#include <LooperAccess.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

using ipc::IpcTest;
using ipc::PeerProcess;

namespace {

// Most tests start receivers as separate processes, send to them by signature, and compare the
// line a receiver prints with what Received() gives for the expected message, so lines have to be
// read in the order of sending. Later tests leave registrations of dead or false instances in the
// folder and check that lookup passes them by. The last two run a listener inside this process,
// with Collector loopers as targets; one of them writes encoded frames straight to the socket.
const char* const kSignature = "application/x-vnd.bekit-ipc-test";

// The fields cover cases that are easily lost on the way: two values under one name, negative
// numbers, an empty string, text with multi-byte characters, raw data with a zero byte and a
// newline in it, and a message within the message.
BMessage
Sample()
{
	BMessage nested('NEST');
	nested.AddString("inner", "deep");
	BMessage message('SMPL');
	message.AddBool("enabled", true);
	message.AddInt8("int8", -8);
	message.AddInt16("int16", -1600);
	message.AddInt32("int32", 320000);
	message.AddInt32("int32", -7);
	message.AddInt64("int64", -6400000000LL);
	message.AddFloat("float", 1.5f);
	message.AddDouble("double", -2.25e100);
	message.AddString("text", "h\xc3\xa9llo w\xc3\xb6rld");
	message.AddString("text", "");
	const char raw[] = {0, 1, 2, '\n', static_cast<char>(0xff)};
	message.AddData("raw", B_RAW_TYPE, raw, sizeof(raw));
	message.AddMessage("nested", &nested);
	return message;
}

}  // namespace

TEST_F(IpcTest, DeliversEveryFieldToAnotherProcess)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);

	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	ASSERT_EQ(status, B_OK);
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_FALSE(messenger.IsTargetLocal());
	EXPECT_EQ(messenger.Team(), receiver->Pid());
	// A second lookup makes an independent messenger, and the two must still compare equal.
	BMessenger again(kSignature);
	EXPECT_TRUE(again == messenger);
	EXPECT_TRUE(again != BMessenger());

	BMessage sample = Sample();
	ASSERT_EQ(messenger.SendMessage(&sample), B_OK);
	ASSERT_EQ(messenger.SendMessage('CMND'), B_OK);

	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(sample));
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(BMessage('CMND')));
}

TEST_F(IpcTest, ApplicationReceivesAndQuitsOnRequest)
{
	auto receiver = StartReceiver(kSignature, "app");
	ASSERT_TRUE(receiver);
	EXPECT_EQ(CountFiles(".reg"), 1);

	BMessage sample = Sample();
	ASSERT_EQ(SendTo(kSignature, sample), B_OK);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(sample));

	// What `bekit send SIGNATURE _QRQ` does.
	ASSERT_EQ(SendTo(kSignature, BMessage(B_QUIT_REQUESTED)), B_OK);
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, "quit");
	// Waiting for the exit comes before the counts, since the files are expected to be gone only
	// once the application has ended.
	EXPECT_EQ(receiver->Wait(ipc::kWatchdogMs), 0);
	EXPECT_EQ(CountFiles(".reg"), 0);
	EXPECT_EQ(CountFiles(".sock"), 0);
}

TEST_F(IpcTest, ConcurrentSendersNeverInterleaveFrames)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);

	// Several threads, each making a new messenger per message: they share
	// one cached connection, and every frame must still arrive whole.
	constexpr int kThreads = 4;
	// The padding of a thread's last message is 1000 + 7001 * 59 = 414059 bytes; its first has
	// 1000.
	constexpr int kPerThread = 60;
	// Sizes from small to several times what one socket write takes, so
	// frames go out in parts and would interleave without the lock.
	auto padding = [](int i) { return std::string(1000 + 7001 * i, 'x'); };
	std::atomic<int> failures{0};
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([&, t] {
			for (int i = 0; i < kPerThread; i++) {
				BMessage message = Numbered(i);
				message.AddInt32("thread", t);
				message.AddString("padding", padding(i).c_str());
				if (SendTo(kSignature, message) != B_OK)
					failures++;
			}
		});
	}
	// Read while they send: the receiver writes to a pipe, and a full pipe
	// would hold it (and so the senders) up.
	// A failing check below ends the receiver first, so blocked senders
	// fail and the threads can be joined.
	struct Joiner {
		std::vector<std::thread>& threads;
		PeerProcess& receiver;
		// Stays false when a failed ASSERT returns early, and then the destructor kills the
		// receiver before it joins.
		bool done = false;
		// The joiner is declared after the threads and the receiver, so it is destroyed before
		// them. Destroying the vector with a thread still joinable would end the whole test
		// program.
		~Joiner()
		{
			if (!done)
				receiver.Kill(SIGKILL);
			for (std::thread& thread : threads)
				thread.join();
		}
	} joiner{threads, *receiver};

	// next[t] is the number of the message expected next from thread t. Order holds only within
	// one thread, so a line may match the next message of whichever thread; with next at {3, 0, 5,
	// 1}, message 4 of thread 0 would be out of order.
	std::vector<int> next(kThreads, 0);
	for (int received = 0; received < kThreads * kPerThread; received++) {
		std::string line;
		ASSERT_TRUE(receiver->ReadLine(&line)) << "after " << received
			<< ", send failures " << failures;
		bool matched = false;
		for (int t = 0; t < kThreads && !matched; t++) {
			// This thread's messages have all arrived, so it has no next one to compare.
			if (next[t] >= kPerThread)
				continue;
			BMessage expected = Numbered(next[t]);
			expected.AddInt32("thread", t);
			expected.AddString("padding", padding(next[t]).c_str());
			if (line == Received(expected)) {
				next[t]++;
				matched = true;
			}
		}
		ASSERT_TRUE(matched) << "unexpected or out of order: "
			<< line.substr(0, 120);
	}
	joiner.done = true;
	EXPECT_EQ(failures, 0);
}

TEST_F(IpcTest, LargeMessagesCrossTheSocketWhole)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);

	// Several times the socket buffer, so the sender writes it in parts.
	std::string big(3 * 1024 * 1024, '\0');
	// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
	// 256 is 1792 + 1 = 1793, which is 1 in the low eight bits. A part that is moved or sent twice
	// would therefore show.
	for (size_t i = 0; i < big.size(); i++)
		big[i] = static_cast<char>(i * 7 + i / 251);
	BMessage message('BIG ');
	message.AddData("bytes", B_RAW_TYPE, big.data(), big.size());
	ASSERT_EQ(SendTo(kSignature, message), B_OK);
	// The small message after the big one shows that the receiver finds the start of the next
	// frame.
	ASSERT_EQ(SendTo(kSignature, Numbered(1)), B_OK);

	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	// Comparing with == keeps a failure from printing both lines.
	EXPECT_TRUE(line == Received(message)) << "big message differs";
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(1)));
}

TEST_F(IpcTest, SenderRefusesMessagesOverTheFrameLimit)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);

	std::string huge(17 * 1024 * 1024, 'h');
	BMessage message('HUGE');
	message.AddData("bytes", B_RAW_TYPE, huge.data(), huge.size());
	// The refusal has to come from the sender, before the receiver sees anything: the next line it
	// prints is for the small message below, sent over the same route.
	EXPECT_EQ(SendTo(kSignature, message), B_BAD_VALUE);

	ASSERT_EQ(SendTo(kSignature, Numbered(2)), B_OK);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(2)));
}

TEST_F(IpcTest, NoReceiverMeansNoMessenger)
{
	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	EXPECT_EQ(status, B_NAME_NOT_FOUND);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.Team(), -1);
	BMessage message = Numbered(1);
	// Only failure is required here; which error a messenger without a target gives is left open.
	EXPECT_NE(messenger.SendMessage(&message), B_OK);
}

TEST_F(IpcTest, MessengerFailsOnceTheReceiverQuit)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	ASSERT_EQ(status, B_OK);

	// With its input closed the receiver ends normally, with exit code 0, and takes its
	// registration and socket away. The stale registration tests use SIGKILL to get the opposite.
	receiver->CloseInput();
	ASSERT_EQ(receiver->Wait(ipc::kWatchdogMs), 0);
	// The messenger was valid when made, so validity has to follow the receiver's state and not
	// the result of the first lookup.
	EXPECT_FALSE(messenger.IsValid());
	BMessage message = Numbered(1);
	EXPECT_EQ(messenger.SendMessage(&message), B_BAD_PORT_ID);
	EXPECT_EQ(CountFiles(".reg"), 0);
	EXPECT_EQ(CountFiles(".sock"), 0);
}

TEST_F(IpcTest, TeamPicksOneOfSeveralInstances)
{
	auto first = StartReceiver(kSignature);
	auto second = StartReceiver(kSignature);
	ASSERT_TRUE(first && second);

	for (PeerProcess* peer : {first.get(), second.get()}) {
		status_t status;
		BMessenger messenger(kSignature, peer->Pid(), &status);
		ASSERT_EQ(status, B_OK);
		EXPECT_EQ(messenger.Team(), peer->Pid());
		// The pid serves as the number, so the two messages differ and one that reached the wrong
		// instance would not match.
		BMessage message = Numbered(peer->Pid());
		ASSERT_EQ(messenger.SendMessage(&message), B_OK);
		std::string line;
		ASSERT_TRUE(peer->ReadLine(&line));
		EXPECT_EQ(line, Received(message));
	}
	status_t status;
	BMessenger nobody(kSignature, getpid(), &status);
	// This process runs no application: a team the API calls bad.
	EXPECT_EQ(status, B_BAD_TEAM_ID);
}

TEST_F(IpcTest, SignaturesOfAnyBytesUpTo255Work)
{
	// Spaces, slashes, a dot-dot, a newline and UTF-8, 255 bytes in all.
	std::string odd = "application/x-vnd.odd name/../with spaces\n"
		"\xe2\x9c\x93 \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac/";
	// The limit counts bytes, not characters: the check mark alone takes three. The filler brings
	// the total to exactly 255.
	odd += std::string(255 - odd.size(), 'z');
	ASSERT_EQ(odd.size(), 255u);

	auto receiver = StartReceiver(odd);
	ASSERT_TRUE(receiver);
	ASSERT_EQ(SendTo(odd, Numbered(255)), B_OK);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(255)));

	// One byte shorter is another signature.
	status_t status;
	BMessenger shorter(odd.substr(0, 254).c_str(), -1, &status);
	EXPECT_EQ(status, B_NAME_NOT_FOUND);

	std::string tooLong = odd + "z";
	// At 256 bytes both sides refuse: the messenger here, and below a receiver that tries to serve
	// under the name and prints an error line.
	BMessenger refused(tooLong.c_str(), -1, &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	auto peer = PeerProcess::Spawn({IPC_PEER_PATH, "serve", tooLong});
	ASSERT_TRUE(peer);
	ASSERT_TRUE(peer->ReadLine(&line));
	EXPECT_EQ(line, "error " + std::to_string(B_BAD_VALUE));
}

TEST_F(IpcTest, SendTimesOutWhileTheReceiverIsStoppedAndLosesNothing)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	ASSERT_EQ(status, B_OK);

	// A stopped receiver reads nothing: the socket fills and a send with a
	// timeout gives up. A frame cut short by the timeout must not garble
	// the ones before it or after it.
	receiver->Kill(SIGSTOP);
	std::string padding(60000, 'p');
	int accepted = 0;
	// accepted counts the sends that returned B_OK, and is also the number of the one that failed.
	// If message 5 times out, messages 0 to 4 must arrive, followed directly by the one numbered
	// -1. The cap of 1000 stops the loop if sends never begin to fail.
	for (;; accepted++) {
		ASSERT_LT(accepted, 1000) << "the socket never filled";
		BMessage message = Numbered(accepted);
		message.AddString("padding", padding.c_str());
		// The timeout is in microseconds, so each send gives up after 20 milliseconds.
		status = messenger.SendMessage(&message, nullptr, 20000);
		if (status != B_OK)
			break;
	}
	EXPECT_EQ(status, B_TIMED_OUT);
	receiver->Kill(SIGCONT);

	BMessage after = Numbered(-1);
	ASSERT_EQ(messenger.SendMessage(&after), B_OK);
	for (int i = 0; i < accepted; i++) {
		BMessage expected = Numbered(i);
		expected.AddString("padding", padding.c_str());
		std::string line;
		ASSERT_TRUE(receiver->ReadLine(&line));
		ASSERT_TRUE(line == Received(expected)) << "message " << i;
	}
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(after));
}

// #pragma mark - stale registrations

struct StaleCase {
	const char* name;
	bool messengerBeforeKill;	// else a new messenger after the kill
};

void
PrintTo(const StaleCase& value, std::ostream* out)
{
	*out << value.name;
}

class StaleRegistrationTest : public IpcTest,
	public ::testing::WithParamInterface<StaleCase> {
};

TEST_P(StaleRegistrationTest, KilledInstanceDoesNotSwallowDelivery)
{
	auto killed = StartReceiver(kSignature);
	ASSERT_TRUE(killed);
	status_t status;
	// Made while only one instance runs, so it is certain to point to the one killed later.
	// Starting the second receiver earlier would leave that to chance.
	BMessenger early(kSignature, -1, &status);
	ASSERT_EQ(status, B_OK);
	ASSERT_EQ(early.Team(), killed->Pid());

	auto live = StartReceiver(kSignature);
	ASSERT_TRUE(live);
	killed->Kill(SIGKILL);
	// The process must be gone before the files are counted and the message is sent.
	ASSERT_NE(killed->Wait(ipc::kWatchdogMs), -1);
	// SIGKILL left its registration and socket behind.
	ASSERT_EQ(CountFiles(".reg"), 2);
	ASSERT_EQ(CountFiles(".sock"), 2);

	BMessage message = Numbered(7);
	if (GetParam().messengerBeforeKill) {
		// The messenger still names the dead instance, yet the send must succeed and reach the
		// live one.
		ASSERT_EQ(early.SendMessage(&message), B_OK);
	} else {
		BMessenger late(kSignature, -1, &status);
		ASSERT_EQ(status, B_OK);
		EXPECT_EQ(late.Team(), live->Pid());
		ASSERT_EQ(late.SendMessage(&message), B_OK);
	}
	std::string line;
	ASSERT_TRUE(live->ReadLine(&line));
	EXPECT_EQ(line, Received(message));
	// The dead instance's registration and socket were cleared away in passing; the pair left
	// belongs to the live receiver.
	EXPECT_EQ(CountFiles(".reg"), 1);
	EXPECT_EQ(CountFiles(".sock"), 1);
}

INSTANTIATE_TEST_SUITE_P(Delivery, StaleRegistrationTest,
	::testing::Values(StaleCase{"MessengerMadeBeforeTheKill", true},
		StaleCase{"MessengerMadeAfterTheKill", false}),
	[](const auto& info) { return std::string(info.param.name); });

struct LeftoverCase {
	const char* name;
	// Writes a leftover registration of kSignature into the folder.
	void (*make)(const std::string& folder);
	// Whether a lookup deletes the file, or only ignores it.
	bool removed;
	// Only a connect tells this leftover from a running application.
	bool needsConnect;
};

void
PrintTo(const LeftoverCase& value, std::ostream* out)
{
	*out << value.name;
}

// Writes the registration file alone. No socket is made under socketName, so nothing can be
// reached there even when the pid and start time fit a running process.
void
WriteLeftover(const std::string& folder, pid_t pid, uint64 startTime,
	const std::string& socketName)
{
	bekit::Registration registration;
	registration.signature = kSignature;
	registration.pid = pid;
	registration.startTime = startTime;
	registration.socketName = socketName;
	registration.executable = "/bin/true";
	std::string path;
	ASSERT_EQ(bekit::WriteRegistration(folder, registration, &path), B_OK);
}

const LeftoverCase kLeftovers[] = {
	{"ReusedPid",
		[](const std::string& folder) {
			// pid 1 runs, but not since this start time.
			WriteLeftover(folder, 1, 1, "app-1-1.sock");
		},
		true, false},
	{"LiveProcessThatDoesNotListen",
		[](const std::string& folder) {
			// The real start time makes pid and start time both match a live process, which leaves
			// the missing socket as the only sign that this is a leftover.
			uint64 start;
			ASSERT_EQ(bekit::ProcessStartTime(1, &start), B_OK);
			WriteLeftover(folder, 1, start, "app-1-" + std::to_string(start) + ".sock");
		},
		true, true},
	{"GarbageFile",
		[](const std::string& folder) {
			// The name carries the prefix of the signature, so the file looks like a candidate by
			// name and only its content rules it out.
			std::string name = folder + "/"
				+ bekit::RegistrationPrefix(kSignature) + "1-1.reg";
			FILE* file = fopen(name.c_str(), "w");
			ASSERT_TRUE(file);
			// The start value is larger than 64 bits can hold, and no signature follows. Such a
			// file is passed over but stays in the folder.
			fputs("bekit-registration 1\npid 1\nstart 99999999999999999999999\n", file);
			fclose(file);
		},
		false, false},
	{"HalfWrittenByADeadProcess",
		[](const std::string& folder) {
			// Died between writing and renaming (pid 1 did not start then).
			FILE* file = fopen((folder + "/.tmp-1-1-0.reg").c_str(), "w");
			ASSERT_TRUE(file);
			fputs("bekit-registration 1\npid 1\n", file);
			fclose(file);
		},
		true, false},
};

class LeftoverRegistrationTest : public IpcTest,
	public ::testing::WithParamInterface<LeftoverCase> {
};

TEST_P(LeftoverRegistrationTest, IsNotTakenForARunningApplication)
{
	// No receiver has run yet in this test, so the folder is made here, with access for its owner
	// alone, before the leftover is written into it.
	std::filesystem::create_directory(Folder());
	std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all);
	GetParam().make(Folder().string());
	ASSERT_EQ(CountFiles(".reg"), 1);
	// For a leftover that only a connect can expose, the roster's answer is not checked; the
	// messenger below has to find out.
	if (!GetParam().needsConnect) {
		EXPECT_FALSE(be_roster->IsRunning(kSignature));
	}

	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	EXPECT_EQ(status, B_NAME_NOT_FOUND);
	EXPECT_EQ(CountFiles(".reg"), GetParam().removed ? 0 : 1);

	// A real instance is found beside it.
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	ASSERT_EQ(SendTo(kSignature, Numbered(3)), B_OK);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(3)));
}

INSTANTIATE_TEST_SUITE_P(Delivery, LeftoverRegistrationTest,
	::testing::ValuesIn(kLeftovers),
	[](const auto& info) { return std::string(info.param.name); });

// #pragma mark - in this process

namespace {

// Keeps a copy of each message its loop handles, so that the test's thread can wait for them and
// compare. fLock guards fReceived, which both threads use. Instances are made with new and ended
// with Lock and Quit, because Quit deletes the looper; a delete after it would be a second one.
class Collector : public BLooper {
public:
	explicit Collector(int32 capacity = 200)
		: BLooper("collector", 10, capacity) {}

	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Copied because the looper deletes the message once it has been handled.
		fReceived.push_back(*message);
		fChanged.notify_all();
	}

	// Returns true once at least count messages have come, including those that came before the
	// call, and false if the watchdog time passes first.
	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> guard(fLock);
		return fChanged.wait_for(guard, std::chrono::milliseconds(ipc::kWatchdogMs),
			[&] { return fReceived.size() >= count; });
	}

	// Returns a copy, so the caller can read it without the lock while the loop goes on adding
	// messages.
	std::vector<BMessage> Received()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fReceived;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BMessage> fReceived;
};

}  // namespace

TEST_F(IpcTest, OwnSignatureIsDeliveredLocally)
{
	Collector* looper = new Collector;
	looper->Run();
	status_t status;
	auto listener = bekit::AppListener::Start(kSignature, looper, &status);
	ASSERT_TRUE(listener) << status;

	BMessenger messenger(kSignature, -1, &status);
	ASSERT_EQ(status, B_OK);
	EXPECT_TRUE(messenger.IsTargetLocal());
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_EQ(messenger.Team(), getpid());
	BLooper* target = nullptr;
	messenger.Target(&target);
	EXPECT_EQ(target, looper);

	BMessage message = Numbered(11);
	ASSERT_EQ(messenger.SendMessage(&message), B_OK);
	ASSERT_TRUE(looper->WaitFor(1));
	EXPECT_EQ(ipc::Describe(looper->Received()[0]), ipc::Describe(message));
	EXPECT_FALSE(looper->Received()[0].IsSourceRemote());

	// Ending the listener withdraws the signature although the looper still runs, so the lookup
	// that follows finds nothing.
	listener.reset();
	BMessenger gone(kSignature, -1, &status);
	EXPECT_EQ(status, B_NAME_NOT_FOUND);
	looper->Lock();
	looper->Quit();
}

// Frames on one connection for another looper of the process whose queue
// is full wait for its room, and come in their order, however the
// connection is read; a message for the listener's own looper sent after
// them comes too.
TEST_F(IpcTest, FramesForAFullLooperWaitForItsRoomInOrder)
{
	Collector* target = new Collector;
	target->Run();
	// It has room for two messages and its loop is not started until all frames are sent, so up to
	// eight of the ten find the queue full.
	Collector* other = new Collector(2);
	status_t status;
	auto listener = bekit::AppListener::Start(kSignature, target, &status);
	ASSERT_TRUE(listener) << status;
	// The lookup gives the name of the listener's socket. A messenger in this process would
	// deliver locally, so the test connects to the socket itself to send real frames.
	std::vector<bekit::Instance> found
		= bekit::FindInstances(Folder().string(), kSignature, getpid());
	ASSERT_EQ(found.size(), 1u);
	std::string path = (Folder() / found[0].registration.socketName).string();
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	// Strictly less, because the copy below also takes the terminating zero byte.
	ASSERT_LT(path.size(), sizeof(address.sun_path));
	memcpy(address.sun_path, path.c_str(), path.size() + 1);
	ASSERT_EQ(connect(fd, reinterpret_cast<struct sockaddr*>(&address),
		sizeof(address)), 0);

	constexpr int kCount = 10;
	bekit::Envelope toOther;
	// The token directs these frames to the second looper. The frame encoded last carries no
	// envelope and goes to the listener's own looper.
	toOther.looperToken = bekit::LooperAccess::Token(*other);
	std::string bytes;
	std::vector<char> frame;
	for (int i = 0; i < kCount; i++) {
		ASSERT_EQ(bekit::EncodeFrame(Numbered(i), frame, &toOther), B_OK);
		bytes.append(frame.begin(), frame.end());
	}
	ASSERT_EQ(bekit::EncodeFrame(Numbered(100), frame), B_OK);
	bytes.append(frame.begin(), frame.end());
	// All eleven frames go out in one call, so the listener may find several in a single read.
	// MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE.
	ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
		ssize_t(bytes.size()));

	other->Run();
	EXPECT_TRUE(other->WaitFor(kCount));
	EXPECT_TRUE(target->WaitFor(1));
	std::vector<BMessage> taken = other->Received();
	ASSERT_EQ(taken.size(), size_t(kCount));
	for (int i = 0; i < kCount; i++)
		EXPECT_EQ(ipc::Describe(taken[i]), ipc::Describe(Numbered(i))) << i;
	// Exactly one message here shows that none of the ten strayed to the listener's looper.
	ASSERT_EQ(target->Received().size(), 1u);
	EXPECT_EQ(ipc::Describe(target->Received()[0]),
		ipc::Describe(Numbered(100)));

	close(fd);
	// The listener ends before the loopers it delivers to.
	listener.reset();
	for (Collector* looper : {target, other}) {
		looper->Lock();
		looper->Quit();
	}
}
