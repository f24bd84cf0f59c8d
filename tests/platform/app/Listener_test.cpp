// The receiver serves only its own user, and no peer, however it behaves,
// harms the receiver or holds up other senders.
#include "IpcTest.h"

#include "Frame.h"
#include "Registration.h"

#include <AppDefs.h>

#include <atomic>
#include <chrono>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>

using ipc::IpcTest;
using ipc::PeerProcess;

namespace {

const char* const kSignature = "application/x-vnd.bekit-listener-test";

// A connection to a receiver's socket that writes whatever it is told.
class RawClient {
public:
	explicit RawClient(const std::string& path)
	{
		fFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		struct sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		if (fFd < 0 || path.size() >= sizeof(address.sun_path))
			return;
		memcpy(address.sun_path, path.c_str(), path.size() + 1);
		if (connect(fFd, reinterpret_cast<struct sockaddr*>(&address),
				sizeof(address)) != 0) {
			close(fFd);
			fFd = -1;
		}
	}
	~RawClient() { Close(); }

	bool IsConnected() const { return fFd >= 0; }

	bool Write(const std::string& bytes)
	{
		size_t done = 0;
		while (done < bytes.size()) {
			ssize_t written = send(fFd, bytes.data() + done, bytes.size() - done,
				MSG_NOSIGNAL);
			if (written < 0 && errno == EINTR)
				continue;
			if (written <= 0)
				return false;
			done += written;
		}
		return true;
	}

	// True once the receiver has closed this connection.
	bool WaitClosed()
	{
		struct pollfd entry = {fFd, POLLIN, 0};
		if (poll(&entry, 1, ipc::kWatchdogMs) != 1)
			return false;
		char byte;
		return recv(fFd, &byte, 1, 0) <= 0;
	}

	void Close()
	{
		if (fFd >= 0)
			close(fFd);
		fFd = -1;
	}

private:
	int fFd = -1;
};

std::string
Header(uint32 length)
{
	std::string bytes(4, '\0');
	for (int i = 0; i < 4; i++)
		bytes[i] = static_cast<char>(length >> (8 * i));
	return bytes;
}

std::string
FrameOf(const BMessage& message)
{
	std::vector<char> frame;
	EXPECT_EQ(bekit::EncodeFrame(message, frame), B_OK);
	return std::string(frame.begin(), frame.end());
}

BMessage
Stalled()
{
	BMessage message('STAL');
	message.AddString("text", std::string(500, 's').c_str());
	return message;
}

}  // namespace

class ReceiverTest : public IpcTest {
protected:
	std::string SocketOf(pid_t pid)
	{
		std::vector<bekit::Instance> found
			= bekit::FindInstances(Folder().string(), kSignature, pid);
		if (found.size() != 1)
			return std::string();
		return (Folder() / found[0].registration.socketName).string();
	}

	// The receiver serves the next sender: its next line is this message.
	void ExpectServes(PeerProcess& receiver, int32 sequence)
	{
		ASSERT_EQ(SendTo(kSignature, Numbered(sequence)), B_OK);
		std::string line;
		ASSERT_TRUE(receiver.ReadLine(&line));
		EXPECT_EQ(line, Received(Numbered(sequence)));
	}
};

TEST_F(ReceiverTest, PeerOfAnotherUserIsClosedAtOnce)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "connecting as another user needs root";
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	std::string socketPath = SocketOf(receiver->Pid());
	ASSERT_FALSE(socketPath.empty());

	auto foreign = PeerProcess::Spawn({IPC_PEER_PATH, "foreign", socketPath});
	ASSERT_TRUE(foreign);
	std::string line;
	ASSERT_TRUE(foreign->ReadLine(&line));
	if (line.rfind("skip", 0) == 0)
		GTEST_SKIP() << line;
	EXPECT_EQ(line, "closed");

	// Its frame was never read, and the receiver goes on serving.
	ExpectServes(*receiver, 1);
}

enum AfterBadBytes {
	kReceiverCloses,	// the receiver must close the connection
	kStaysOpen,			// a good frame on the same connection still arrives
	kPeerCloses,		// the peer closes it
	kPeerStalls			// the peer keeps it open and finishes much later
};

struct BadPeerCase {
	const char* name;
	std::string (*bytes)();
	AfterBadBytes after;
};

void
PrintTo(const BadPeerCase& value, std::ostream* out)
{
	*out << value.name;
}

const BadPeerCase kBadPeers[] = {
	{"LengthOverTheLimit",
		[] { return Header(bekit::kMaxFrameSize + 1) + std::string(64, 'o'); },
		kReceiverCloses},
	{"LengthOfFourGigabytes",
		[] { return Header(0xffffffffu); },
		kReceiverCloses},
	{"GarbageThatDoesNotUnflatten",
		[] { return Header(32) + std::string(32, '\xa5'); },
		kStaysOpen},
	{"EmptyFrame",
		[] { return Header(0); },
		kStaysOpen},
	{"MessageCutShortByItsLength",
		[] {
			std::string frame = FrameOf(Stalled());
			std::string payload = frame.substr(4, (frame.size() - 4) / 2);
			return Header(payload.size()) + payload;
		},
		kStaysOpen},
	{"ClosesMidFrame",
		[] { return Header(100) + std::string(50, 'c'); },
		kPeerCloses},
	{"StallsMidFrame",
		[] {
			std::string frame = FrameOf(Stalled());
			return frame.substr(0, frame.size() / 2);
		},
		kPeerStalls},
};

class BadPeerTest : public ReceiverTest,
	public ::testing::WithParamInterface<BadPeerCase> {
};

TEST_P(BadPeerTest, LeavesTheReceiverServing)
{
	const BadPeerCase& badCase = GetParam();
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	RawClient bad(SocketOf(receiver->Pid()));
	ASSERT_TRUE(bad.IsConnected());
	ASSERT_TRUE(bad.Write(badCase.bytes()));

	if (badCase.after == kReceiverCloses) {
		EXPECT_TRUE(bad.WaitClosed());
	}
	if (badCase.after == kPeerCloses)
		bad.Close();

	ExpectServes(*receiver, 1);

	std::string line;
	if (badCase.after == kStaysOpen) {
		ASSERT_TRUE(bad.Write(FrameOf(Numbered(2))));
		ASSERT_TRUE(receiver->ReadLine(&line));
		EXPECT_EQ(line, Received(Numbered(2)));
	}
	if (badCase.after == kPeerStalls) {
		std::string frame = FrameOf(Stalled());
		ASSERT_TRUE(bad.Write(frame.substr(frame.size() / 2)));
		ASSERT_TRUE(receiver->ReadLine(&line));
		EXPECT_EQ(line, Received(Stalled()));
	}
	ExpectServes(*receiver, 3);
}

INSTANTIATE_TEST_SUITE_P(Listener, BadPeerTest, ::testing::ValuesIn(kBadPeers),
	[](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverTest, FramesSplitAtEveryByteArriveWhole)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	RawClient client(SocketOf(receiver->Pid()));
	ASSERT_TRUE(client.IsConnected());

	// Three frames written one byte at a time: the receiver must put them
	// back together across reads of any size.
	BMessage messages[] = {Numbered(1), Stalled(), Numbered(3)};
	std::string bytes;
	for (const BMessage& message : messages)
		bytes += FrameOf(message);
	for (char byte : bytes)
		ASSERT_TRUE(client.Write(std::string(1, byte)));
	for (const BMessage& message : messages) {
		std::string line;
		ASSERT_TRUE(receiver->ReadLine(&line));
		EXPECT_EQ(line, Received(message));
	}
}

// While one connection is the only one, the receiver waits on it alone.
// A stream with no gap on it must not shut out anything else.
class StreamTest : public ReceiverTest {
protected:
	void SetUp() override
	{
		fReceiver = StartReceiver(kSignature, "app");
		ASSERT_TRUE(fReceiver);
		fStreamer = std::make_unique<RawClient>(SocketOf(fReceiver->Pid()));
		ASSERT_TRUE(fStreamer->IsConnected());
	}

	// Writes `first` once, then frames of 'STRM' back to back until the
	// test ends or the receiver goes.
	void Stream(const std::string& first = std::string())
	{
		std::string burst;
		for (int i = 0; i < 16; i++)
			burst += FrameOf(Numbered(1000, 'STRM'));
		fWriter = std::thread([this, first, burst] {
			if (!fStreamer->Write(first + burst))
				return;
			while (fStreaming.load() && fStreamer->Write(burst)) {
			}
		});
	}

	// The receiver's next line that is not about a streamed message,
	// within the watchdog's time.
	bool NextOther(std::string* line)
	{
		const std::string streamed = Received(Numbered(1000, 'STRM'));
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::milliseconds(ipc::kWatchdogMs);
		while (std::chrono::steady_clock::now() < deadline
				&& fReceiver->ReadLine(line)) {
			if (*line != streamed)
				return true;
		}
		return false;
	}

	void ExpectQuits()
	{
		std::string line;
		ASSERT_TRUE(NextOther(&line));
		EXPECT_EQ(line, "quit");
		fStreaming = false;
		fQuit = fReceiver->Wait(ipc::kWatchdogMs) == 0;
		EXPECT_TRUE(fQuit);
	}

	void TearDown() override
	{
		// A receiver that did not quit is killed, which fails the write
		// the streamer may be blocked in.
		fStreaming = false;
		if (!fQuit && fReceiver)
			fReceiver->Kill(SIGKILL);
		if (fWriter.joinable())
			fWriter.join();
	}

	std::unique_ptr<PeerProcess> fReceiver;
	std::unique_ptr<RawClient> fStreamer;
	std::thread fWriter;
	std::atomic<bool> fStreaming{true};
	bool fQuit = false;
};

TEST_F(StreamTest, OtherSendersGetThrough)
{
	Stream();
	std::string line;
	ASSERT_TRUE(fReceiver->ReadLine(&line));
	for (int32 sequence = 1; sequence <= 3; sequence++) {
		ASSERT_EQ(SendTo(kSignature, Numbered(sequence)), B_OK);
		ASSERT_TRUE(NextOther(&line));
		EXPECT_EQ(line, Received(Numbered(sequence)));
	}
	ASSERT_EQ(SendTo(kSignature, BMessage(B_QUIT_REQUESTED)), B_OK);
	ExpectQuits();
}

TEST_F(StreamTest, TheReceiverStopsWhileItStreams)
{
	// The request comes on the streaming connection itself, which stays
	// the only one: the receiver must still stop while bytes keep coming.
	Stream(FrameOf(BMessage(B_QUIT_REQUESTED)));
	ExpectQuits();
}
