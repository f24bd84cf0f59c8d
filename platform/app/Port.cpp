// The queue is a deque under one mutex, with one condition for readers and
// one for writers. Every notification is sent with the mutex held: a woken
// thread may destroy the port as soon as it can take the mutex, and by then
// the notifying thread has let go of it for good. TryPushAll, whose callers
// hold the port alive, notifies after the unlock instead.
#include <Port.h>

#include <Handler.h>
#include <HandlerAccess.h>
#include <Message.h>

#include <algorithm>
#include <sched.h>
#include <thread>

namespace bekit {

// How long a reader waits awake for a message before it sleeps, and
// whether it does (not on a single core, where it would only keep the
// writer from running).
static const bigtime_t kSpinBeforeSleep = 50;
static const bool kSpins = std::thread::hardware_concurrency() > 1;

// Tells the processor that this is a wait loop.
inline void
RelaxCpu()
{
#if defined(__x86_64__) || defined(__i386__)
	__builtin_ia32_pause();
#elif defined(__aarch64__)
	asm volatile("yield");
#endif
}

Port::Port(int32 capacity)
	:
	fCapacity(capacity > 0 ? capacity : 200)
{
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
	bool room = WaitFor(fNotFull, lock, timeout, [this, bytes] {
		return fClosed || (static_cast<int32>(fQueue.size()) < fCapacity
			&& (fBytes == 0 || fBytes + bytes <= fByteCapacity));
	});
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
		auto fits = [this, bytes] {
			return fClosed || (static_cast<int32>(fQueue.size()) < fCapacity
				&& (fBytes == 0 || fBytes + bytes <= fByteCapacity));
		};
		if (!fits()) {
			// The reader must know of what is queued, or it sleeps on a
			// full queue while we wait for it to make room.
			if (told < done) {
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
	std::unique_lock<std::mutex> lock(fMutex);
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
		[this] { return fClosed || !fQueue.empty(); });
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

void
Port::Close()
{
	std::lock_guard<std::mutex> lock(fMutex);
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
