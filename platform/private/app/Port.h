// bekit::Port: a looper's message queue.
//
// A thread-safe first-in, first-out queue of messages, each with the handler
// it is for (nullptr: the looper's preferred handler). It holds at most
// `capacity` messages (and a number of bytes of messages from other
// processes): Push waits for room up to its timeout (0: not at all),
// Pop waits for a message up to its timeout. Close refuses every later Push
// and wakes every waiter; what was queued before can still be popped, after
// which Pop fails at once.
//
// A queue may have a Feed: sockets whose frames its reader reads into the
// queue itself whenever the queue is empty. A reader with a feed waits in
// poll on the feed's descriptors and on an eventfd that every Push (and
// Close) signals while it waits there, so a message from another process
// reaches it without a thread that reads the socket and wakes it.
#pragma once

#include <SupportDefs.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct pollfd;
class BHandler;
class BMessage;

namespace bekit {

// Waits on `condition` until `ready()` holds or the relative timeout (in
// microseconds; 0 means no wait, B_INFINITE_TIMEOUT for good) has passed,
// and returns whether ready() held. The deadline is fixed once, so spurious
// wake-ups do not extend it.
template<typename Predicate>
bool
WaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
	bigtime_t timeout, Predicate ready)
{
	if (ready())
		return true;
	if (timeout <= 0)
		return false;
	// Deadlines past what the clock holds mean waiting for good.
	constexpr bigtime_t kLongest = bigtime_t(1) << 50;
	if (timeout >= kLongest) {
		condition.wait(lock, ready);
		return true;
	}
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::microseconds(timeout);
	return condition.wait_until(lock, deadline, ready);
}

class Port {
public:
	struct Entry {
		std::unique_ptr<BMessage> message;
		// The target handler and the token it had when the message was
		// queued; the looper delivers only to a handler that still
		// belongs to it with that token. nullptr: the preferred handler.
		BHandler* handler = nullptr;
		int32 handlerToken = 0;
		// What the message weighs against the queue's byte capacity (its
		// flattened size for a message from another process; 0 for one of
		// this process, whose memory is its own).
		size_t bytes = 0;
	};

	// Besides `capacity` messages, the queue holds at most
	// kDefaultByteCapacity bytes of weighed messages: past that a Push
	// waits too (but a message always fits an empty queue).
	static constexpr size_t kDefaultByteCapacity = 64 * 1024 * 1024;

	// What a reader serves itself while its queue is empty. Called only
	// from the thread that pops, never with the queue's mutex held.
	class Feed {
	public:
		virtual ~Feed() = default;
		// Adds the descriptors to wait on while the queue is empty.
		virtual void AddPollEntries(std::vector<struct pollfd>* entries) = 0;
		// Whether a descriptor may hold more than its last read took, so
		// that Serve(nullptr) is worth a try before a wait.
		virtual bool MayHaveMore() const = 0;
		// Reads what has come on the descriptors `ready` (poll's results
		// for the entries AddPollEntries gave) says are ready, and on
		// those that may hold more, and queues it in `port` without
		// waiting for room (what does not fit stays unread).
		virtual void Serve(Port& port, const struct pollfd* ready,
			size_t count) = 0;
		// A short wait in a read of the descriptor that is likely to bring
		// the next message, before the poll of all of them; false when
		// there is none such now.
		virtual bool WaitHot(Port& port) = 0;
	};

	explicit Port(int32 capacity = 200);
	~Port();
	Port(const Port&) = delete;
	Port& operator=(const Port&) = delete;

	// Queues the message. B_OK; B_WOULD_BLOCK (timeout 0) or B_TIMED_OUT
	// when the queue stayed full; B_BAD_PORT_ID once closed; B_BAD_VALUE
	// for no message. On failure the message is destroyed. Timeouts are
	// relative, in microseconds; B_INFINITE_TIMEOUT waits for good.
	status_t Push(Entry entry, bigtime_t timeout = B_INFINITE_TIMEOUT);
	// The same, but on failure the entry is left to the caller as it was
	// (a message that can be answered must not be dropped by a retry).
	status_t TryPush(Entry& entry, bigtime_t timeout);
	// Queues `count` entries in order under one lock, waking the reader
	// once for all of them (and before any wait for room, so it can make
	// some). Each wait for room lasts up to `timeout`. *pushed tells how
	// many were queued; those after them are left to the caller as they
	// were. B_OK when all were queued, else what TryPush would return for
	// the first one left. The caller must keep the port alive through the
	// call (hold a shared_ptr to it): the reader is woken after the mutex
	// is let go.
	status_t TryPushAll(Entry* entries, size_t count, size_t* pushed,
		bigtime_t timeout);
	// The same, for `handler` (read for its token now; it must be alive).
	status_t Push(std::unique_ptr<BMessage> message, BHandler* handler = nullptr,
		bigtime_t timeout = B_INFINITE_TIMEOUT);

	// Takes the oldest message. B_OK; B_WOULD_BLOCK or B_TIMED_OUT when
	// none came; B_BAD_PORT_ID when closed and empty.
	status_t Pop(Entry* entry, bigtime_t timeout = B_INFINITE_TIMEOUT);

	void Close();
	bool IsClosed() const;

	// Gives the queue a feed (nullptr: none any more). B_OK, or the error
	// of making the eventfd the reader's wait needs.
	status_t SetFeed(std::shared_ptr<Feed> feed);
	// Ends a wait of the reader in its feed's poll, so that it looks at
	// the feed's descriptors afresh.
	void WakeReader();
	// Whether `count` more messages of `bytes` in all would fit now.
	bool HasRoom(int32 count, size_t bytes) const;
	// Whether a thread is in Pop now (waiting for a message, or about to
	// take one).
	bool HasReader() const
		{ return fReaders.load(std::memory_order_relaxed) > 0; }
	// Whether a message is queued (or the queue closed), without the
	// mutex: for a reader that waits awake.
	bool HasQueued() const { return fReady.load(std::memory_order_acquire); }

	// How long a reader waits awake for the next message before it
	// sleeps: 0 on a single processor, where it would only keep the writer
	// from running.
	static bigtime_t SpinTime();
	// Tells the processor that the caller waits awake.
	static void RelaxCpu();
	int32 Count() const;
	int32 Capacity() const { return fCapacity; }
	size_t Bytes() const;

private:
	status_t _Pop(Entry* entry, bigtime_t timeout);
	bool _Fits(size_t bytes) const;
	void _SignalPoller();
	status_t _PopFed(Entry* entry, bigtime_t timeout,
		std::unique_lock<std::mutex>& lock);

	mutable std::mutex fMutex;
	std::condition_variable fNotEmpty;
	std::condition_variable fNotFull;
	std::deque<Entry> fQueue;
	// Whether anything is queued (or the port closed), read without the
	// mutex by a reader that waits awake for a moment before it sleeps.
	std::atomic<bool> fReady{false};
	// The processor the last writer ran on (-1: none yet): a reader on the
	// same one does not wait awake, which would only keep that writer off
	// it.
	std::atomic<int> fWriterCpu{-1};
	std::atomic<int> fReaders{0};
	int32 fCapacity;
	size_t fBytes = 0;
	size_t fByteCapacity = kDefaultByteCapacity;
	bool fClosed = false;
	std::shared_ptr<Feed> fFeed;
	int fWakeFd = -1;			// signalled while the reader polls
	bool fPolling = false;
};

}  // namespace bekit
