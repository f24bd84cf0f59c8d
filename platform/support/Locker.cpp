/*
 * Builds a lock its owner can take repeatedly from a mutex and a condition variable. The mutex
 * guards the owner, count and waiter fields and is not kept while the lock is owned. A waiting
 * thread sleeps until Unlock clears the owner, then takes ownership itself.
 */
#include <Locker.h>

#include <chrono>

BLocker::BLocker() : BLocker("some BLocker", true)
{
}

BLocker::BLocker(const char* name) : BLocker(name, true)
{
}

BLocker::BLocker(bool benaphoreStyle) : BLocker("some BLocker", benaphoreStyle)
{
}

BLocker::BLocker(const char* name, bool)
	:
	fName(name != nullptr ? name : "")
{
}

BLocker::~BLocker() = default;

bool
BLocker::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BLocker::LockWithTimeout(bigtime_t timeout)
{
	thread_id self = find_thread(nullptr);
	std::unique_lock<std::mutex> lock(fMutex);
	if (fOwner == self) {
		fCount++;
		return B_OK;
	}
	if (fOwner != -1) {
		// A negative timeout counts as 0: the call does not wait.
		if (timeout <= 0)
			return B_WOULD_BLOCK;
		fWaiting++;
		// Checked again after each wakeup, since another thread may have taken the lock first.
		auto free = [this] { return fOwner == -1; };
		bool got = true;
		if (timeout == B_INFINITE_TIMEOUT)
			fReleased.wait(lock, free);
		else
			got = fReleased.wait_for(lock, std::chrono::microseconds(timeout), free);
		// Comes before the timeout return, so that a thread that gave up is no longer counted as
		// waiting.
		fWaiting--;
		if (!got)
			return B_TIMED_OUT;
	}
	fOwner = self;
	fCount = 1;
	return B_OK;
}

void
BLocker::Unlock()
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (fOwner != find_thread(nullptr))
		return;
	// After three Locks the count goes 3, 2, 1, 0, and only the third Unlock frees the lock.
	if (--fCount == 0) {
		fOwner = -1;
		fReleased.notify_one();
	}
}

thread_id
BLocker::LockingThread() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fOwner;
}

bool
BLocker::IsLocked() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fOwner != -1 && fOwner == find_thread(nullptr);
}

int32
BLocker::CountLocks() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fCount;
}

int32
BLocker::CountLockRequests() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fWaiting + (fOwner != -1 ? 1 : 0);
}
