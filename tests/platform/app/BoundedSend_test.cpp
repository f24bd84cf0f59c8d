// A send never waits longer than its caller allows, even for a receiver
// that has stopped accepting connections; a lookup never waits at all.
#include "IpcTest.h"

#include "Registration.h"
#include "RuntimeFolder.h"

#include <chrono>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>

using ipc::IpcTest;
using ipc::PeerProcess;

namespace {

// Each case spawns a stalled receiver process, fills its socket's backlog with connections of the
// test's own, and then times a lookup and a send on a second thread. The backlog has to be full
// before the send starts, or the connect could succeed at once. The pending descriptors stay in
// the fixture until its destructor closes them, which keeps the backlog full for the whole
// measurement.
const char* const kSignature = "application/x-vnd.bekit-bounded-test";

struct BoundedCase {
	const char* name;
	bigtime_t timeout;
	status_t expected;
};

void
PrintTo(const BoundedCase& value, std::ostream* out)
{
	*out << value.name;
}

class BoundedSendTest : public IpcTest,
	public ::testing::WithParamInterface<BoundedCase> {
protected:
	~BoundedSendTest() override
	{
		for (int fd : fPending)
			close(fd);
	}

	// Connects to the receiver's socket without being accepted until its
	// backlog is full: the next connect would wait.
	void FillBacklog(const std::string& socketName)
	{
		// The sockets are non-blocking, so a connect that finds no room fails with EAGAIN instead
		// of waiting. If all 64 connects succeed, the test fails rather than measure a receiver
		// with room left.
		for (int i = 0; i < 64; i++) {
			int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
			ASSERT_GE(fd, 0);
			struct sockaddr_un address;
			unsigned length;
			int held;
			ASSERT_EQ(bekit::SocketAddress(Folder().string(), socketName,
				&address, &length, &held), B_OK);
			int result = connect(fd, reinterpret_cast<struct sockaddr*>(&address),
				length);
			// Saved at once, because the close calls below may overwrite errno.
			int error = errno;
			if (held >= 0)
				close(held);
			if (result != 0) {
				close(fd);
				ASSERT_EQ(error, EAGAIN);
				return;
			}
			fPending.push_back(fd);
		}
		FAIL() << "the backlog never filled";
	}

	std::vector<int> fPending;
};

}  // namespace

TEST_P(BoundedSendTest, StalledReceiverGivesTheCallersTimeout)
{
	auto receiver = PeerProcess::Spawn({IPC_PEER_PATH, "stalled", kSignature});
	ASSERT_TRUE(receiver);
	std::string line;
	ASSERT_TRUE(receiver->ReadLine(&line));
	ASSERT_EQ(line, "ready " + std::to_string(receiver->Pid()));
	FillBacklog("app-" + std::to_string(receiver->Pid()) + "-"
		+ std::to_string([&] {
			uint64 start = 0;
			bekit::ProcessStartTime(receiver->Pid(), &start);
			return start;
		}()) + ".sock");

	const BoundedCase& bounded = GetParam();
	struct Outcome {
		status_t lookup;
		status_t send;
		bigtime_t elapsed;
	};
	// std::launch::async forces a real thread; a deferred call would never become ready in
	// wait_for, and the watchdog would be useless.
	auto sending = std::async(std::launch::async, [&bounded] {
		Outcome outcome;
		bigtime_t start = system_time();
		BMessenger messenger(kSignature, -1, &outcome.lookup);
		BMessage message = Numbered(1);
		outcome.send = messenger.SendMessage(&message, nullptr,
			bounded.timeout);
		outcome.elapsed = system_time() - start;
		return outcome;
	});
	if (sending.wait_for(std::chrono::milliseconds(ipc::kWatchdogMs))
			!= std::future_status::ready) {
		// Ending the receiver ends the wait, so the thread can be joined.
		receiver->Kill(SIGKILL);
		sending.wait();
		FAIL() << "the send waited past its timeout";
	}
	Outcome outcome = sending.get();
	EXPECT_EQ(outcome.lookup, B_OK);
	EXPECT_EQ(outcome.send, bounded.expected);
	// This is the lower bound: a 200000 microsecond timeout may not give up sooner. The watchdog
	// above is the upper one.
	EXPECT_GE(outcome.elapsed, bounded.timeout);
}

INSTANTIATE_TEST_SUITE_P(Delivery, BoundedSendTest,
	::testing::Values(BoundedCase{"ZeroTimeout", 0, B_WOULD_BLOCK},
		BoundedCase{"ShortTimeout", 200000, B_TIMED_OUT},
		BoundedCase{"SecondTimeout", 1000000, B_TIMED_OUT}),
	[](const auto& info) { return std::string(info.param.name); });
