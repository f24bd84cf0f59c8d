// A receiver holds a bounded amount of what senders give it: past its
// queue's byte capacity, and past what unfinished frames may hold, it stops
// reading, so senders wait (and time out) instead of the receiver growing;
// nothing accepted is lost.
#include "IpcTest.h"

#include <Port.h>

#include "Frame.h"
#include "Registration.h"

#include <cstdio>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

using ipc::IpcTest;
using ipc::PeerProcess;

namespace {

const char* const kSignature = "application/x-vnd.bekit-memory-test";
constexpr size_t kBigValue = 4 * 1024 * 1024;

BMessage
Big(int32 sequence)
{
	BMessage message('BIG ');
	message.AddInt32("seq", sequence);
	std::string bytes(kBigValue, static_cast<char>('a' + sequence % 26));
	message.AddData("bytes", B_RAW_TYPE, bytes.data(), bytes.size());
	return message;
}

}  // namespace

class MemoryBoundTest : public IpcTest {
};

TEST_F(MemoryBoundTest, QueuedBytesStopTheReceiverReading)
{
	auto receiver = StartReceiver(kSignature, "slow");
	ASSERT_TRUE(receiver);
	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	ASSERT_EQ(status, B_OK);

	// The looper takes nothing: the queue's byte capacity (not its 200
	// messages) must stop the receiver, and then the sender times out.
	const int kMost = 2 * bekit::Port::kDefaultByteCapacity / kBigValue;
	int accepted = 0;
	for (; accepted < kMost; accepted++) {
		BMessage message = Big(accepted);
		status = messenger.SendMessage(&message, nullptr, 1000000);
		if (status != B_OK)
			break;
	}
	EXPECT_EQ(status, B_TIMED_OUT);
	EXPECT_LT(accepted, kMost);

	// Let it go: what was taken arrives whole and in order.
	ASSERT_TRUE(receiver->Write("g"));
	for (int i = 0; i < accepted; i++) {
		std::string line;
		ASSERT_TRUE(receiver->ReadLine(&line));
		ASSERT_TRUE(line == Received(Big(i))) << "message " << i;
	}
	ASSERT_EQ(SendTo(kSignature, Numbered(-1)), B_OK);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(-1)));
}

namespace {

// The receiver's resident memory, in bytes.
size_t
ResidentBytes(pid_t pid)
{
	FILE* file = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
	if (file == nullptr)
		return 0;
	char line[256];
	size_t kilobytes = 0;
	while (fgets(line, sizeof(line), file) != nullptr) {
		if (sscanf(line, "VmRSS: %zu kB", &kilobytes) == 1)
			break;
	}
	fclose(file);
	return kilobytes * 1024;
}

}  // namespace

TEST_F(MemoryBoundTest, UnfinishedFramesStopTheReceiverReading)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	std::vector<bekit::Instance> found
		= bekit::FindInstances(Folder().string(), kSignature, receiver->Pid());
	ASSERT_EQ(found.size(), 1u);
	std::string path = (Folder() / found[0].registration.socketName).string();
	size_t before = ResidentBytes(receiver->Pid());

	// Many peers each declaring a frame just under the limit and sending
	// most of it, none finishing: together far more than the receiver may
	// hold for them.
	constexpr int kPeers = 16;
	constexpr size_t kDeclared = bekit::kMaxFrameSize - 1024;
	std::vector<int> peers;
	std::vector<size_t> sent(kPeers, 0);
	std::string chunk(256 * 1024, 'u');
	for (int i = 0; i < kPeers; i++) {
		int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
		struct sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		ASSERT_LT(path.size(), sizeof(address.sun_path));
		memcpy(address.sun_path, path.c_str(), path.size() + 1);
		ASSERT_EQ(connect(fd, reinterpret_cast<struct sockaddr*>(&address),
			sizeof(address)), 0);
		std::string header(4, '\0');
		for (int b = 0; b < 4; b++)
			header[b] = static_cast<char>((kDeclared >> (8 * b)) & 0xff);
		ASSERT_EQ(send(fd, header.data(), 4, MSG_NOSIGNAL), 4);
		peers.push_back(fd);
	}
	// Write until no peer can write any more for a while: the receiver
	// either read it all or stopped reading.
	for (;;) {
		bool progress = false;
		for (int i = 0; i < kPeers; i++) {
			size_t room = kDeclared - 1024 * 1024 - sent[i];
			if (sent[i] >= kDeclared - 1024 * 1024)
				continue;
			ssize_t written = send(peers[i], chunk.data(),
				std::min(room, chunk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
			if (written > 0) {
				sent[i] += written;
				progress = true;
			}
		}
		if (progress)
			continue;
		std::vector<struct pollfd> entries;
		for (int i = 0; i < kPeers; i++) {
			if (sent[i] < kDeclared - 1024 * 1024)
				entries.push_back({peers[i], POLLOUT, 0});
		}
		if (entries.empty() || poll(entries.data(), entries.size(), 500) <= 0)
			break;
	}
	size_t total = 0;
	for (size_t each : sent)
		total += each;
	// What the receiver took: its 64 MiB for unfinished frames, what each
	// connection holds freely and the socket buffers; not the 240 MiB
	// offered. (Its resident size follows, less exactly: an allocator may
	// keep what it freed.)
	size_t after = ResidentBytes(receiver->Pid());
	EXPECT_LT(total, 100u * 1024 * 1024) << "resident growth "
		<< (after - std::min(before, after));

	// Honest senders are still served meanwhile.
	ASSERT_EQ(SendTo(kSignature, Numbered(1)), B_OK);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(1)));
	for (int fd : peers)
		close(fd);
	ASSERT_EQ(SendTo(kSignature, Numbered(2)), B_OK);
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(2)));
}

namespace {

// Under AddressSanitizer the receiver's allocator pads and quarantines
// what it frees, so its resident size says nothing of the listener's own
// holding; the behaviour is still checked there, the figures only here.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeTells = false;
#else
constexpr bool kResidentSizeTells = true;
#endif

size_t
OpenDescriptors(pid_t pid)
{
	std::error_code error;
	size_t count = 0;
	for (const auto& item : std::filesystem::directory_iterator(
			"/proc/" + std::to_string(pid) + "/fd", error)) {
		(void)item;
		count++;
	}
	return count;
}

// A connection to the receiver's socket that has declared a frame of
// `declared` bytes (the caller sends part of it, never all).
int
HalfFrame(const std::string& path, size_t declared)
{
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	memcpy(address.sun_path, path.c_str(), path.size() + 1);
	if (fd < 0 || connect(fd, reinterpret_cast<struct sockaddr*>(&address),
			sizeof(address)) != 0) {
		if (fd >= 0)
			close(fd);
		return -1;
	}
	char header[4];
	for (int b = 0; b < 4; b++)
		header[b] = static_cast<char>((declared >> (8 * b)) & 0xff);
	if (send(fd, header, 4, MSG_NOSIGNAL) != 4) {
		close(fd);
		return -1;
	}
	return fd;
}

}  // namespace

// Each connection may hold a part of a frame, but all of them together
// only so much: a thousand connections each sending 200 KiB of a frame
// they never finish leave the receiver within its total (not 200 MiB
// more), honest senders are still served, and once they are gone the
// memory goes back.
TEST_F(MemoryBoundTest, ManyConnectionsHoldingPartsOfFramesStayWithinTheTotal)
{
	constexpr int kPeers = 1000;
	struct rlimit files;
	ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
	if (files.rlim_max < kPeers + 200)
		GTEST_SKIP() << "needs " << kPeers + 200 << " descriptors";
	struct rlimit raised = files;
	raised.rlim_cur = std::max<rlim_t>(files.rlim_cur, kPeers + 200);
	ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
	auto receiver = StartReceiver(kSignature);
	setrlimit(RLIMIT_NOFILE, &files);
	ASSERT_TRUE(receiver);
	std::vector<bekit::Instance> found
		= bekit::FindInstances(Folder().string(), kSignature, receiver->Pid());
	ASSERT_EQ(found.size(), 1u);
	std::string path = (Folder() / found[0].registration.socketName).string();
	size_t before = ResidentBytes(receiver->Pid());
	size_t descriptors = OpenDescriptors(receiver->Pid());

	setrlimit(RLIMIT_NOFILE, &raised);
	constexpr size_t kEach = 200 * 1024;
	std::vector<int> peers;
	std::vector<size_t> sent;
	for (int i = 0; i < kPeers; i++) {
		int fd = HalfFrame(path, 1024 * 1024);
		if (fd < 0)
			break;
		peers.push_back(fd);
		sent.push_back(0);
	}
	setrlimit(RLIMIT_NOFILE, &files);
	ASSERT_EQ(peers.size(), size_t(kPeers));
	std::string chunk(kEach, 'u');
	// Rounds of writing until no socket takes more for a while: the
	// receiver has either read it all or stopped reading.
	for (int idle = 0; idle < 3;) {
		bool progress = false;
		for (size_t i = 0; i < peers.size(); i++) {
			if (sent[i] >= kEach)
				continue;
			ssize_t written = send(peers[i], chunk.data(), kEach - sent[i],
				MSG_NOSIGNAL | MSG_DONTWAIT);
			if (written > 0) {
				sent[i] += written;
				progress = true;
			}
		}
		if (progress) {
			idle = 0;
			continue;
		}
		// Nothing went in: let the receiver read what it will, then try
		// again (three quiet rounds end it).
		ASSERT_EQ(SendTo(kSignature, Numbered(0)), B_OK);
		std::string line;
		ASSERT_TRUE(receiver->ReadLine(&line));
		idle++;
	}
	size_t during = ResidentBytes(receiver->Pid());
	size_t growth = during - std::min(before, during);
	// The total (64 MiB and a quarter) and the allocator's slack; before,
	// each connection held its part: 200 MiB and more.
	if (kResidentSizeTells) {
		EXPECT_LT(growth, 100u * 1024 * 1024) << "resident growth";
	}

	// Honest senders are still served meanwhile.
	ASSERT_EQ(SendTo(kSignature, Numbered(1)), B_OK);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(1)));

	for (int fd : peers)
		close(fd);
	// Round trips until the receiver has seen every connection end (its
	// descriptors back to what it had before), with a watchdog of rounds;
	// its memory is then given back.
	bool ended = false;
	for (int round = 0; round < 2000 && !ended; round++) {
		ASSERT_EQ(SendTo(kSignature, Numbered(2)), B_OK);
		ASSERT_TRUE(receiver->ReadLine(&line));
		EXPECT_EQ(line, Received(Numbered(2)));
		ended = OpenDescriptors(receiver->Pid()) <= descriptors + 2;
	}
	EXPECT_TRUE(ended) << OpenDescriptors(receiver->Pid()) << " descriptors";
	size_t after = ResidentBytes(receiver->Pid());
	if (kResidentSizeTells) {
		EXPECT_LT(after, before + 24u * 1024 * 1024) << "kept "
			<< (after - std::min(before, after)) << " bytes after they left";
	}
}
