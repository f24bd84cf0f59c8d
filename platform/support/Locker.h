// BLocker: a lock that the thread holding it may take again (it then
// unlocks as many times). Lock waits as long as it takes; LockWithTimeout
// gives up after the timeout (B_TIMED_OUT, or B_WOULD_BLOCK for a timeout
// of 0 when the lock is held). Unlock from a thread that does not hold the
// lock does nothing. The "benaphore" choice of the API changes nothing here.
#pragma once

#include <OS.h>
#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>
#include <string>

class BLocker {
public:
	BLocker();
	explicit BLocker(const char* name);
	explicit BLocker(bool benaphoreStyle);
	BLocker(const char* name, bool benaphoreStyle);
	BLocker(const BLocker&) = delete;
	BLocker& operator=(const BLocker&) = delete;
	virtual ~BLocker();

	status_t InitCheck() const { return B_OK; }

	bool Lock();
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();

	// The holding thread, or -1.
	thread_id LockingThread() const;
	// Whether the calling thread holds the lock.
	bool IsLocked() const;
	// How many times the holder has locked it (0 when free).
	int32 CountLocks() const;
	// Threads holding or waiting for the lock.
	int32 CountLockRequests() const;
	const char* Name() const { return fName.c_str(); }

private:
	mutable std::mutex fMutex;
	std::condition_variable fReleased;
	std::string fName;
	thread_id fOwner = -1;
	int32 fCount = 0;
	int32 fWaiting = 0;
};
