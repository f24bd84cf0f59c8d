// BAutolock: locks a BLocker or a BLooper for the scope it lives in, and
// unlocks it when it goes (or at Unlock, once). IsLocked tells whether the
// lock was taken: a looper that is gone or going is not.
#pragma once

#include <Locker.h>
#include <Looper.h>

class BAutolock {
public:
	explicit BAutolock(BLocker* locker)
		:
		fLocker(locker),
		fLocked(locker != nullptr && locker->Lock())
	{
	}
	explicit BAutolock(BLocker& locker) : BAutolock(&locker) {}
	explicit BAutolock(BLooper* looper)
		:
		fLooper(looper),
		fLocked(looper != nullptr && looper->Lock())
	{
	}
	BAutolock(const BAutolock&) = delete;
	BAutolock& operator=(const BAutolock&) = delete;
	~BAutolock() { Unlock(); }

	bool IsLocked() const { return fLocked; }

	void Unlock()
	{
		if (!fLocked)
			return;
		fLocked = false;
		if (fLooper != nullptr)
			fLooper->Unlock();
		else
			fLocker->Unlock();
	}

private:
	BLocker* fLocker = nullptr;
	BLooper* fLooper = nullptr;
	bool fLocked;
};
