// Shared state for tests with several threads: changes are made under one
// mutex and announced; waits end when a condition holds or, so that a fault
// fails the test instead of hanging it, after a generous limit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class Watchdog {
public:
	template<typename Change>
	void Update(Change change)
	{
		// Notified under the mutex: the waiter may destroy this watchdog
		// as soon as it can take the mutex.
		std::lock_guard<std::mutex> lock(fMutex);
		change();
		fChanged.notify_all();
	}

	template<typename Predicate>
	bool WaitUntil(Predicate ready,
		std::chrono::milliseconds limit = std::chrono::seconds(20))
	{
		std::unique_lock<std::mutex> lock(fMutex);
		return fChanged.wait_for(lock, limit, ready);
	}

	template<typename Read>
	auto Get(Read read)
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return read();
	}

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
};
