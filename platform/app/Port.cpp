// The queue is a deque under one mutex, with one condition for readers and
// one for writers. Every notification is sent with the mutex held: a woken
// thread may destroy the port as soon as it can take the mutex, and by then
// the notifying thread has let go of it for good. TryPushAll, whose callers
// hold the port alive, notifies after the unlock instead.
//
// A reader with a feed never sleeps on the condition: it polls the feed's
// descriptors and the port's eventfd, which a writer signals (with the
// mutex held) only while fPolling says the reader is in that poll.
#include <Port.h>

#include <Handler.h>
#include <HandlerAccess.h>
#include <Message.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace bekit {

// How long a reader waits awake for a message before it sleeps, and
// whether it does (not on a single core, where it would only keep the
// writer from running).
static const bigtime_t kSpinBeforeSleep = 50;
static const bool kSpins = std::thread::hardware_concurrency() > 1;

void
Port::RelaxCpu()
{
#if defined(__x86_64__) || defined(__i386__)
	__builtin_ia32_pause();
#elif defined(__aarch64__)
	asm volatile("yield");
#endif
}

bigtime_t
Port::SpinTime()
{
	return kSpins ? kSpinBeforeSleep : 0;
}

Port::Port(int32 capacity)
	:
	fCapacity(capacity > 0 ? capacity : 200)
{
}

Port::~Port()
{
	if (fWakeFd >= 0)
		close(fWakeFd);
}

bool
Port::_Fits(size_t bytes) const
{
	return static_cast<int32>(fQueue.size()) < fCapacity
		&& (fBytes == 0 || fBytes + bytes <= fByteCapacity);
}

void
Port::_SignalPoller()
{
	// The mutex is held. One signal ends the poll; the reader reads it
	// back before it polls again.
	if (!fPolling)
		return;
	fPolling = false;
	uint64 one = 1;
	ssize_t ignored = write(fWakeFd, &one, sizeof(one));
	(void)ignored;
}

status_t
Port::SetFeed(std::shared_ptr<Feed> feed)
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (feed && fWakeFd < 0) {
		fWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
		if (fWakeFd < 0)
			return status_from_errno(errno);
	}
	fFeed = std::move(feed);
	_SignalPoller();
	// A reader asleep on the condition without a feed takes it up now.
	fNotEmpty.notify_all();
	return B_OK;
}

void
Port::WakeReader()
{
	std::lock_guard<std::mutex> lock(fMutex);
	_SignalPoller();
}

bool
Port::HasRoom(int32 count, size_t bytes) const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return !fClosed && static_cast<int32>(fQueue.size()) + count <= fCapacity
		&& (fBytes == 0 || fBytes + bytes <= fByteCapacity);
}

status_t
Port::Push(Entry entry, bigtime_t timeout)
{
	return TryPush(entry, timeout);
}

status_t
Port::TryPush(Entry& entry, bigtime_t timeout)
{
	if (!entry.message)
		return B_BAD_VALUE;

	std::unique_lock<std::mutex> lock(fMutex);
	size_t bytes = entry.bytes;
	bool room = WaitFor(fNotFull, lock, timeout,
		[this, bytes] { return fClosed || _Fits(bytes); });
	if (fClosed)
		return B_BAD_PORT_ID;
	if (!room)
		return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;

	fBytes += bytes;
	fQueue.push_back(std::move(entry));
	fReady.store(true, std::memory_order_release);
	fWriterCpu.store(sched_getcpu(), std::memory_order_relaxed);
	// Notified under the mutex: a reader that wakes may end the looper and
	// with it this port, which must not be touched after the unlock.
	_SignalPoller();
	fNotEmpty.notify_one();
	return B_OK;
}

status_t
Port::TryPushAll(Entry* entries, size_t count, size_t* pushed,
	bigtime_t timeout)
{
	*pushed = 0;
	std::unique_lock<std::mutex> lock(fMutex);
	size_t done = 0;
	size_t told = 0;	// entries the reader was woken for
	status_t status = B_OK;
	while (done < count) {
		Entry& entry = entries[done];
		if (!entry.message) {
			status = B_BAD_VALUE;
			break;
		}
		size_t bytes = entry.bytes;
		auto fits = [this, bytes] { return fClosed || _Fits(bytes); };
		if (!fits()) {
			// The reader must know of what is queued, or it sleeps on a
			// full queue while we wait for it to make room.
			if (told < done) {
				_SignalPoller();
				fNotEmpty.notify_all();
				told = done;
			}
			if (!WaitFor(fNotFull, lock, timeout, fits)) {
				status = timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
				break;
			}
		}
		if (fClosed) {
			status = B_BAD_PORT_ID;
			break;
		}
		fBytes += bytes;
		fQueue.push_back(std::move(entry));
		fReady.store(true, std::memory_order_release);
		done++;
	}
	fWriterCpu.store(sched_getcpu(), std::memory_order_relaxed);
	if (told < done)
		_SignalPoller();
	// Notified after the unlock (the caller keeps the port alive), so the
	// woken reader finds the mutex free instead of waking only to wait
	// for it.
	lock.unlock();
	if (told < done)
		fNotEmpty.notify_all();
	*pushed = done;
	return status;
}

status_t
Port::Push(std::unique_ptr<BMessage> message, BHandler* handler,
	bigtime_t timeout)
{
	Entry entry;
	entry.message = std::move(message);
	entry.handler = handler;
	entry.handlerToken
		= handler != nullptr ? HandlerAccess::Token(*handler) : 0;
	return Push(std::move(entry), timeout);
}

status_t
Port::Pop(Entry* entry, bigtime_t timeout)
{
	fReaders.fetch_add(1, std::memory_order_relaxed);
	status_t status = _Pop(entry, timeout);
	fReaders.fetch_sub(1, std::memory_order_relaxed);
	return status;
}

status_t
Port::_Pop(Entry* entry, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fMutex);
	if (fFeed)
		return _PopFed(entry, timeout, lock);
	if (fQueue.empty() && !fClosed && timeout > 0 && kSpins
		&& sched_getcpu() != fWriterCpu.load(std::memory_order_relaxed)) {
		// Messages that come in a stream come a few microseconds apart:
		// a reader that waits awake that long before it sleeps takes the
		// next one without a sleep and a wake-up (system calls and thread
		// switches on both sides) for each. Only where another core can
		// run the writer meanwhile: not where the last writer ran, which
		// a wait here would keep off its processor.
		lock.unlock();
		bigtime_t start = system_time();
		bigtime_t until = start + std::min(kSpinBeforeSleep, timeout);
		while (!fReady.load(std::memory_order_acquire) && system_time() < until)
			RelaxCpu();
		if (timeout != B_INFINITE_TIMEOUT)
			timeout -= std::min(timeout, system_time() - start);
		lock.lock();
	}
	WaitFor(fNotEmpty, lock, timeout,
		[this] { return fClosed || !fQueue.empty() || fFeed; });
	if (fQueue.empty() && !fClosed && fFeed)
		return _PopFed(entry, timeout, lock);
	if (fQueue.empty()) {
		if (fClosed)
			return B_BAD_PORT_ID;
		return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	}

	*entry = std::move(fQueue.front());
	fQueue.pop_front();
	fBytes -= entry->bytes;
	fReady.store(!fQueue.empty() || fClosed, std::memory_order_release);
	// Writers wait for different amounts of room: wake them all.
	fNotFull.notify_all();
	return B_OK;
}

status_t
Port::_PopFed(Entry* entry, bigtime_t timeout,
	std::unique_lock<std::mutex>& lock)
{
	bigtime_t deadline = B_INFINITE_TIMEOUT;
	if (timeout != B_INFINITE_TIMEOUT)
		deadline = system_time() + std::max<bigtime_t>(0, timeout);
	thread_local std::vector<struct pollfd> entries;
	for (;;) {
		if (!fQueue.empty())
			break;
		if (fClosed)
			return B_BAD_PORT_ID;
		std::shared_ptr<Feed> feed = fFeed;
		if (!feed) {
			// The feed went: wait as a reader without one.
			bigtime_t left = deadline == B_INFINITE_TIMEOUT ? deadline
				: std::max<bigtime_t>(0, deadline - system_time());
			WaitFor(fNotEmpty, lock, left,
				[this] { return fClosed || !fQueue.empty() || fFeed; });
			if (fQueue.empty() && !fClosed && !fFeed)
				return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
			continue;
		}
		if (deadline == B_INFINITE_TIMEOUT) {
			lock.unlock();
			bool waited = feed->WaitHot(*this);
			lock.lock();
			// A push while the lock was free did not signal us (we were
			// not in the poll): the queue is looked at again before it.
			if (waited || !fQueue.empty())
				continue;
		}
		// A descriptor that may hold more is served at once, with the
		// others that are ready too (a poll that does not wait), so that
		// one busy connection does not keep the others unread.
		bool more = feed->MayHaveMore();
		bigtime_t left = -1;
		if (more)
			left = 0;
		else if (deadline != B_INFINITE_TIMEOUT) {
			left = std::max<bigtime_t>(0, deadline - system_time());
			if (left == 0)
				return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
		}
		fPolling = true;
		lock.unlock();
		entries.clear();
		entries.push_back({fWakeFd, POLLIN, 0});
		feed->AddPollEntries(&entries);
		struct timespec wait;
		if (left >= 0) {
			wait.tv_sec = left / 1000000;
			wait.tv_nsec = (left % 1000000) * 1000;
		}
		int ready = ppoll(entries.data(), entries.size(),
			left >= 0 ? &wait : nullptr, nullptr);
		lock.lock();
		// What the feed queues now needs no signal.
		fPolling = false;
		lock.unlock();
		if (ready > 0 && entries[0].revents != 0) {
			uint64 count;
			ssize_t ignored = read(fWakeFd, &count, sizeof(count));
			(void)ignored;
		}
		bool serve = more;
		for (size_t i = 1; ready > 0 && i < entries.size() && !serve; i++)
			serve = entries[i].revents != 0;
		if (serve)
			feed->Serve(*this, entries.data() + 1, entries.size() - 1);
		lock.lock();
	}
	*entry = std::move(fQueue.front());
	fQueue.pop_front();
	fBytes -= entry->bytes;
	fReady.store(!fQueue.empty() || fClosed, std::memory_order_release);
	fNotFull.notify_all();
	return B_OK;
}

void
Port::Close()
{
	std::lock_guard<std::mutex> lock(fMutex);
	_SignalPoller();
	fClosed = true;
	fReady.store(true, std::memory_order_release);
	fNotEmpty.notify_all();
	fNotFull.notify_all();
}

bool
Port::IsClosed() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fClosed;
}

int32
Port::Count() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return static_cast<int32>(fQueue.size());
}

}  // namespace bekit

namespace bekit {

size_t
Port::Bytes() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fBytes;
}

}  // namespace bekit
