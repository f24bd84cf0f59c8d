// bekit::Port: the looper's queue.
#include "Watchdog.h"

#include <Handler.h>
#include <HandlerAccess.h>
#include <Message.h>
#include <Port.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using bekit::HandlerAccess;

namespace {

std::unique_ptr<BMessage>
numbered(int32 n)
{
	auto message = std::make_unique<BMessage>('numb');
	message->AddInt32("n", n);
	return message;
}

}  // namespace

TEST(Port, KeepsOrderAndHandler)
{
	bekit::Port port(10);
	BHandler target("target");
	for (int32 i = 0; i < 10; i++)
		ASSERT_EQ(port.Push(numbered(i), i % 2 ? &target : nullptr, 0), B_OK);
	EXPECT_EQ(port.Count(), 10);
	for (int32 i = 0; i < 10; i++) {
		bekit::Port::Entry entry;
		ASSERT_EQ(port.Pop(&entry, 0), B_OK);
		EXPECT_EQ(entry.message->GetInt32("n", -1), i);
		EXPECT_EQ(entry.handler, i % 2 ? &target : nullptr);
		EXPECT_EQ(entry.handlerToken, i % 2 ? HandlerAccess::Token(target) : 0);
	}
	EXPECT_EQ(port.Count(), 0);
}

// A reader waiting on an empty port takes what comes at once (while it is
// still awake) and what comes after it has gone to sleep, in order; a close
// ends its wait once it has taken what was queued.
TEST(Port, AWaitingReaderTakesMessagesWhetherAwakeOrAsleep)
{
	bekit::Port port(8);
	std::vector<int32> taken;
	std::thread reader([&] {
		bekit::Port::Entry entry;
		while (port.Pop(&entry) == B_OK)
			taken.push_back(entry.message->GetInt32("n", -1));
	});
	// Pushed straight away, then each after a pause in which the reader
	// (most likely) has gone to sleep; what it takes does not depend on it.
	ASSERT_EQ(B_OK, port.Push(numbered(1)));
	for (int32 n = 2; n <= 4; n++) {
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
		ASSERT_EQ(B_OK, port.Push(numbered(n)));
	}
	port.Close();
	reader.join();
	EXPECT_EQ((std::vector<int32>{1, 2, 3, 4}), taken);
}

TEST(Port, FailuresSayWhy)
{
	bekit::Port full(1);
	ASSERT_EQ(full.Push(numbered(0)), B_OK);
	bekit::Port closed(4);
	closed.Close();
	bekit::Port empty(4);

	struct Case {
		const char* what;
		status_t status;
		status_t expected;
	} cases[] = {
		{"push to a full port, no wait", full.Push(numbered(1), nullptr, 0),
			B_WOULD_BLOCK},
		{"push to a full port, short wait",
			full.Push(numbered(1), nullptr, 10000), B_TIMED_OUT},
		{"push of nothing", empty.Push(nullptr, nullptr, 0), B_BAD_VALUE},
		{"push to a closed port", closed.Push(numbered(1)), B_BAD_PORT_ID},
		{"pop from an empty port, no wait", [&] {
			bekit::Port::Entry entry;
			return empty.Pop(&entry, 0);
		}(), B_WOULD_BLOCK},
		{"pop from an empty port, short wait", [&] {
			bekit::Port::Entry entry;
			return empty.Pop(&entry, 10000);
		}(), B_TIMED_OUT},
		{"pop from a closed, empty port", [&] {
			bekit::Port::Entry entry;
			return closed.Pop(&entry);
		}(), B_BAD_PORT_ID},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.status, c.expected) << c.what;
	EXPECT_EQ(full.Count(), 1);
}

TEST(Port, BlockedPushGoesOnWhenRoomIsMade)
{
	bekit::Port port(1);
	ASSERT_EQ(port.Push(numbered(0)), B_OK);
	std::atomic<status_t> pushed{B_ERROR};
	std::thread pusher([&] { pushed = port.Push(numbered(1)); });

	bekit::Port::Entry entry;
	ASSERT_EQ(port.Pop(&entry), B_OK);
	EXPECT_EQ(entry.message->GetInt32("n", -1), 0);
	ASSERT_EQ(port.Pop(&entry, 20000000), B_OK);
	EXPECT_EQ(entry.message->GetInt32("n", -1), 1);
	pusher.join();
	EXPECT_EQ(pushed, B_OK);
}

TEST(Port, CloseWakesWaitersAndKeepsWhatWasQueued)
{
	bekit::Port port(1);
	std::atomic<status_t> popped{B_OK};
	Watchdog watch;
	bool started = false;
	std::thread reader([&] {
		bekit::Port::Entry entry;
		watch.Update([&] { started = true; });
		popped = port.Pop(&entry);
	});
	ASSERT_TRUE(watch.WaitUntil([&] { return started; }));
	port.Close();
	reader.join();
	// Either it was waiting and woke, or it came after the close.
	EXPECT_EQ(popped, B_BAD_PORT_ID);

	bekit::Port queued(4);
	queued.Push(numbered(1));
	queued.Push(numbered(2));
	queued.Close();
	EXPECT_TRUE(queued.IsClosed());
	bekit::Port::Entry entry;
	ASSERT_EQ(queued.Pop(&entry), B_OK);
	EXPECT_EQ(entry.message->GetInt32("n", -1), 1);
	ASSERT_EQ(queued.Pop(&entry), B_OK);
	EXPECT_EQ(queued.Pop(&entry), B_BAD_PORT_ID);

	// A writer waiting for room is released by the close as well.
	bekit::Port full(1);
	full.Push(numbered(0));
	std::atomic<status_t> pushed{B_OK};
	std::thread writer([&] { pushed = full.Push(numbered(1)); });
	full.Close();
	writer.join();
	EXPECT_EQ(pushed, B_BAD_PORT_ID);
}

namespace {

struct PushAllCase {
	const char* name;
	int32 capacity;
	int32 queuedBefore;
	bool closed;
	size_t count;
	size_t pushed;
	status_t status;
};

void
PrintTo(const PushAllCase& value, std::ostream* out)
{
	*out << value.name;
}

class PortPushAll : public ::testing::TestWithParam<PushAllCase> {
};

const PushAllCase kPushAllCases[] = {
	{"AllFit", 10, 0, false, 6, 6, B_OK},
	{"FillsUpAndLeavesTheRest", 4, 1, false, 6, 3, B_WOULD_BLOCK},
	{"FullFromTheStart", 2, 2, false, 3, 0, B_WOULD_BLOCK},
	{"Closed", 10, 0, true, 3, 0, B_BAD_PORT_ID},
	{"Nothing", 10, 0, false, 0, 0, B_OK},
};

}  // namespace

TEST_P(PortPushAll, QueuesInOrderAndLeavesWhatDidNotFit)
{
	const PushAllCase& c = GetParam();
	bekit::Port port(c.capacity);
	for (int32 i = 0; i < c.queuedBefore; i++)
		ASSERT_EQ(port.Push(numbered(-1 - i), nullptr, 0), B_OK);
	if (c.closed)
		port.Close();
	std::vector<bekit::Port::Entry> entries(c.count);
	for (size_t i = 0; i < c.count; i++)
		entries[i].message = numbered(int32(i));

	size_t pushed = 99;
	EXPECT_EQ(port.TryPushAll(entries.data(), entries.size(), &pushed, 0),
		c.status);
	EXPECT_EQ(pushed, c.pushed);
	for (size_t i = 0; i < c.count; i++) {
		// What was not queued is still the caller's, untouched.
		ASSERT_EQ(entries[i].message == nullptr, i < c.pushed) << i;
		if (i >= c.pushed) {
			EXPECT_EQ(entries[i].message->GetInt32("n", -1), int32(i));
		}
	}
	for (int32 i = 0; i < c.queuedBefore; i++) {
		bekit::Port::Entry entry;
		ASSERT_EQ(port.Pop(&entry, 0), B_OK);
	}
	for (size_t i = 0; i < c.pushed; i++) {
		bekit::Port::Entry entry;
		ASSERT_EQ(port.Pop(&entry, 0), B_OK);
		EXPECT_EQ(entry.message->GetInt32("n", -1), int32(i));
	}
	bekit::Port::Entry entry;
	EXPECT_NE(port.Pop(&entry, 0), B_OK);
}

INSTANTIATE_TEST_SUITE_P(Port, PortPushAll, ::testing::ValuesIn(kPushAllCases),
	[](const auto& info) { return std::string(info.param.name); });

TEST(Port, PushAllOfMoreThanFitsWakesTheReaderToMakeRoom)
{
	// The reader sleeps on the empty queue; the batch fills it and must
	// wake the reader before it waits for room, or both wait for good.
	bekit::Port port(2);
	Watchdog watch;
	bool waiting = false;
	std::vector<int32> seen;
	std::thread reader([&] {
		watch.Update([&] { waiting = true; });
		for (int32 i = 0; i < 7; i++) {
			bekit::Port::Entry entry;
			if (port.Pop(&entry, 5000000) != B_OK)
				return;
			seen.push_back(entry.message->GetInt32("n", -1));
		}
	});
	ASSERT_TRUE(watch.WaitUntil([&] { return waiting; }));
	std::vector<bekit::Port::Entry> entries(7);
	for (size_t i = 0; i < entries.size(); i++)
		entries[i].message = numbered(int32(i));
	size_t pushed = 0;
	EXPECT_EQ(port.TryPushAll(entries.data(), entries.size(), &pushed,
		5000000), B_OK);
	EXPECT_EQ(pushed, entries.size());
	reader.join();
	EXPECT_EQ(seen, (std::vector<int32>{0, 1, 2, 3, 4, 5, 6}));
}

// #pragma mark - a queue with a feed

namespace {

// A feed whose socket brings one byte per message: the byte is the
// message's number.
class ByteFeed : public bekit::Port::Feed {
public:
	explicit ByteFeed(int fd) : fFd(fd) {}

	void AddPollEntries(std::vector<struct pollfd>* entries) override
	{
		entries->push_back({fFd, POLLIN, 0});
	}

	bool MayHaveMore() const override { return false; }

	void Serve(bekit::Port& port, const struct pollfd*, size_t) override
	{
		unsigned char byte;
		while (recv(fFd, &byte, 1, MSG_DONTWAIT) == 1)
			port.Push(numbered(byte), nullptr, 0);
		served++;
	}

	bool WaitHot(bekit::Port&) override { return false; }

	std::atomic<int> served{0};

private:
	int fFd;
};

}  // namespace

// A reader whose queue has a feed takes what the feed's socket brings and
// what is pushed in the process, whichever comes while it sleeps; once the
// feed is gone it waits on the queue alone, and a close still ends it.
TEST(Port, AReaderWithAFeedTakesBothTheFeedAndPushes)
{
	int sockets[2];
	ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
	bekit::Port port(8);
	auto feed = std::make_shared<ByteFeed>(sockets[0]);
	ASSERT_EQ(port.SetFeed(feed), B_OK);

	Watchdog watch;
	std::vector<int32> taken;
	std::thread reader([&] {
		bekit::Port::Entry entry;
		while (port.Pop(&entry) == B_OK) {
			int32 n = entry.message->GetInt32("n", -1);
			watch.Update([&] { taken.push_back(n); });
		}
	});
	auto took = [&](size_t count) {
		return watch.WaitUntil([&] { return taken.size() >= count; });
	};

	// Each only once the one before was taken, so the reader sleeps in its
	// poll every time: a byte on the socket, a push, a byte; then, without
	// its feed, a push still wakes it.
	unsigned char one = 1, three = 3;
	bool all = send(sockets[1], &one, 1, 0) == 1 && took(1)
		&& port.Push(numbered(2)) == B_OK && took(2)
		&& send(sockets[1], &three, 1, 0) == 1 && took(3)
		&& port.SetFeed(nullptr) == B_OK
		&& port.Push(numbered(4)) == B_OK && took(4);
	port.Close();
	reader.join();
	EXPECT_TRUE(all);
	EXPECT_EQ((std::vector<int32>{1, 2, 3, 4}), taken);
	EXPECT_GE(feed->served.load(), 2);
	close(sockets[0]);
	close(sockets[1]);
}

namespace {

// A feed with nothing to read, whose short read is where a message pushed
// by another thread lands: the reader is between its look at the queue and
// its poll then.
class PushWhileHotFeed : public bekit::Port::Feed {
public:
	void AddPollEntries(std::vector<struct pollfd>*) override {}
	bool MayHaveMore() const override { return false; }
	void Serve(bekit::Port&, const struct pollfd*, size_t) override {}

	bool WaitHot(bekit::Port& port) override
	{
		if (pushed.exchange(true))
			return false;
		// Another thread's push, over before the short read ends; the
		// read itself took nothing.
		std::thread([&port] { port.Push(numbered(7)); }).join();
		return false;
	}

	std::atomic<bool> pushed{false};
};

}  // namespace

// A message pushed while the reader is in its short read of the feed, which
// then brought nothing, is taken at once: the reader looks at its queue
// again before it sleeps, where no push would signal it again.
TEST(Port, APushDuringTheShortReadIsNotLeftAsleep)
{
	bekit::Port port(8);
	auto feed = std::make_shared<PushWhileHotFeed>();
	ASSERT_EQ(port.SetFeed(feed), B_OK);

	std::promise<int32> taken;
	std::future<int32> got = taken.get_future();
	std::thread reader([&] {
		bekit::Port::Entry entry;
		int32 n = -1;
		if (port.Pop(&entry) == B_OK)
			n = entry.message->GetInt32("n", -1);
		taken.set_value(n);
	});
	bool inTime = got.wait_for(std::chrono::milliseconds(2000))
		== std::future_status::ready;
	// A reader left asleep is let go by the close.
	port.Close();
	reader.join();
	EXPECT_TRUE(inTime) << "the pushed message waited in the queue";
	EXPECT_TRUE(feed->pushed.load());
	EXPECT_EQ(got.get(), 7);
}
