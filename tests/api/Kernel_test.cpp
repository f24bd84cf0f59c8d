// The kernel kit as BeOS programs use it: a worker thread spawned,
// resumed and waited for, its result; names, infos; snooze; semaphores
// handing work between threads, with timeouts and deletion.
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

// The number travels in the pointer's own bits, so nothing has to be allocated or kept alive for
// the thread. Going through intptr_t keeps the sign, so -7 comes back as -7.
status_t
ReturnsItsArgument(void* data)
{
	return static_cast<status_t>(reinterpret_cast<intptr_t>(data));
}

status_t
ExitsEarly(void* data)
{
	*static_cast<int*>(data) = 1;
	// Does not return: 77 becomes the thread's result in place of the 0 below, and the caller's
	// int stays at 1.
	exit_thread(77);
	*static_cast<int*>(data) = 2;  // never reached
	return 0;
}

// Shared by the test and its worker. The count is atomic because the test reads it while the
// worker runs; self and info are plain fields, which the test reads only after wait_for_thread has
// returned.
struct Handoff {
	sem_id ready;
	sem_id done;
	std::atomic<int32> seen{0};
	thread_id self = -1;
	thread_info info{};
};

status_t
WaitsForWork(void* data)
{
	Handoff* handoff = static_cast<Handoff*>(data);
	handoff->self = find_thread(nullptr);
	get_thread_info(handoff->self, &handoff->info);
	// The number of rounds must match the releases made by the test. With fewer releases the
	// worker would block here and the test would never get past wait_for_thread.
	for (int i = 0; i < 3; i++) {
		if (acquire_sem(handoff->ready) != B_OK)
			return B_ERROR;
		// Counted before done is released, so the test sees the new value as soon as it wakes.
		handoff->seen++;
		release_sem(handoff->done);
	}
	return B_OK;
}

status_t
BlocksOnSemaphore(void* data)
{
	// The data points to the caller's own sem_id, which must outlive the thread. The status of the
	// acquire becomes the thread's result, which is how the tests learn how the wait ended.
	return acquire_sem(*static_cast<sem_id*>(data));
}

}  // namespace

TEST(Threads, ResultOfAThreadComesBackThroughWaitForThread)
{
	for (intptr_t value : {0, 42, -7}) {
		thread_id thread = spawn_thread(ReturnsItsArgument, "worker",
			B_NORMAL_PRIORITY, reinterpret_cast<void*>(value));
		ASSERT_GT(thread, 0);
		EXPECT_EQ(resume_thread(thread), B_OK);
		// A value none of the threads returns, so a result that was never stored can't pass, not
		// even for the thread that returns 0.
		status_t result = 12345;
		EXPECT_EQ(wait_for_thread(thread, &result), B_OK);
		EXPECT_EQ(result, value);
		// Once collected, the thread is gone.
		EXPECT_EQ(wait_for_thread(thread, &result), B_BAD_THREAD_ID);
	}
}

TEST(Threads, ExitThreadEndsTheThreadWithItsStatus)
{
	int reached = 0;
	thread_id thread = spawn_thread(ExitsEarly, "exits", B_LOW_PRIORITY,
		&reached);
	ASSERT_GT(thread, 0);
	resume_thread(thread);
	status_t result = 0;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, 77);
	EXPECT_EQ(reached, 1);
}

TEST(Threads, ASpawnedThreadWaitsSuspendedUntilResumedOrWaitedFor)
{
	// The count of 0 would make the thread block if it ran too early, so it can't finish before
	// the suspended state has been looked at.
	sem_id block = create_sem(0, "block");
	thread_id thread = spawn_thread(BlocksOnSemaphore, "suspended one",
		B_DISPLAY_PRIORITY, &block);
	ASSERT_GT(thread, 0);
	thread_info info;
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_EQ(info.thread, thread);
	EXPECT_EQ(info.state, B_THREAD_SUSPENDED);
	EXPECT_STREQ(info.name, "suspended one");
	EXPECT_EQ(info.priority, B_DISPLAY_PRIORITY);
	EXPECT_EQ(find_thread("suspended one"), thread);
	EXPECT_EQ(rename_thread(thread, "renamed one"), B_OK);
	EXPECT_EQ(find_thread("renamed one"), thread);
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_STREQ(info.name, "renamed one");

	// Released before the thread has even started. The semaphore keeps the count, so the acquire
	// goes through at once when wait_for_thread sets the thread going.
	EXPECT_EQ(release_sem(block), B_OK);
	// wait_for_thread resumes a thread that still waits to start.
	status_t result = B_ERROR;
	EXPECT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, B_OK);
	// Waiting collected the thread, so its id no longer names anything to resume.
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
	delete_sem(block);
}

TEST(Threads, TheCallingThreadAndItsTeam)
{
	thread_id self = find_thread(nullptr);
	ASSERT_GT(self, 0);
	thread_info info;
	ASSERT_EQ(get_thread_info(self, &info), B_OK);
	EXPECT_EQ(info.thread, self);
	EXPECT_GT(info.team, 0);
	EXPECT_EQ(info.state, B_THREAD_RUNNING);
	EXPECT_NE(info.stack_base, nullptr);
	EXPECT_LT(info.stack_base, info.stack_end);
	// The calling thread is among the team's threads.
	int32 cookie = 0;
	bool found = false;
	thread_info next;
	// Team 0 stands for the caller's own team. The cookie starts at 0 and carries the place in the
	// list from call to call, until a status other than B_OK ends the walk.
	while (get_next_thread_info(0, &cookie, &next) == B_OK)
		found = found || next.thread == self;
	EXPECT_TRUE(found);
}

TEST(Threads, BadIdsAndArguments)
{
	thread_info info;
	status_t result;
	EXPECT_EQ(get_thread_info(-1, &info), B_BAD_THREAD_ID);
	EXPECT_EQ(get_thread_info(0x7ffffff0, &info), B_BAD_THREAD_ID);
	EXPECT_EQ(get_thread_info(find_thread(nullptr), nullptr), B_BAD_VALUE);
	EXPECT_EQ(wait_for_thread(-1, &result), B_BAD_THREAD_ID);
	// A thread waiting for itself would never wake, so the call is refused instead of blocking.
	EXPECT_EQ(wait_for_thread(find_thread(nullptr), &result),
		B_BAD_THREAD_ID);
	EXPECT_EQ(resume_thread(-1), B_BAD_THREAD_ID);
	EXPECT_EQ(spawn_thread(nullptr, "none", B_NORMAL_PRIORITY, nullptr),
		B_BAD_VALUE);
	EXPECT_EQ(find_thread("no thread is called this"), B_NAME_NOT_FOUND);
}

TEST(Time, SnoozeSleepsAtLeastThatLongOnTheSystemClock)
{
	bigtime_t start = system_time();
	EXPECT_EQ(snooze(20000), B_OK);
	EXPECT_GE(system_time() - start, 20000);
	start = system_time();
	// Takes a point in time, not a duration, so the check below compares with start + 10000
	// directly.
	EXPECT_EQ(snooze_until(start + 10000, B_SYSTEM_TIMEBASE), B_OK);
	EXPECT_GE(system_time(), start + 10000);
	EXPECT_EQ(snooze(0), B_OK);
	EXPECT_EQ(snooze_until(start + 10, 5), B_BAD_VALUE);
}

TEST(Semaphores, HandWorkBetweenThreads)
{
	Handoff handoff;
	handoff.ready = create_sem(0, "ready");
	handoff.done = create_sem(0, "done");
	ASSERT_GT(handoff.ready, 0);
	ASSERT_GT(handoff.done, 0);
	thread_id worker = spawn_thread(WaitsForWork, "sem worker",
		B_NORMAL_PRIORITY, &handoff);
	resume_thread(worker);
	// Both semaphores start at 0, so the two threads take turns: each release allows one round,
	// and the acquire returns only when that round has been counted. That is why seen is exactly i
	// each time.
	for (int i = 1; i <= 3; i++) {
		EXPECT_EQ(release_sem(handoff.ready), B_OK);
		EXPECT_EQ(acquire_sem(handoff.done), B_OK);
		EXPECT_EQ(handoff.seen.load(), i);
	}
	status_t result = B_ERROR;
	EXPECT_EQ(wait_for_thread(worker, &result), B_OK);
	EXPECT_EQ(result, B_OK);
	EXPECT_EQ(handoff.self, worker);
	EXPECT_EQ(handoff.info.thread, worker);
	EXPECT_STREQ(handoff.info.name, "sem worker");
	EXPECT_EQ(handoff.info.state, B_THREAD_RUNNING);
	// Deleted only after the worker has ended, since deleting a semaphore makes a wait on it fail.
	delete_sem(handoff.ready);
	delete_sem(handoff.done);
}

TEST(Semaphores, CountsAndTimeouts)
{
	sem_id sem = create_sem(2, "counted");
	int32 count = -100;
	EXPECT_EQ(get_sem_count(sem, &count), B_OK);
	EXPECT_EQ(count, 2);
	// Takes both units in one call, leaving 0 for the timeout checks that follow.
	EXPECT_EQ(acquire_sem_etc(sem, 2, 0, 0), B_OK);
	// A timeout of 0 only tries and reports B_WOULD_BLOCK; one that really waits and runs out
	// reports B_TIMED_OUT.
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 0), B_WOULD_BLOCK);
	bigtime_t start = system_time();
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 20000), B_TIMED_OUT);
	EXPECT_GE(system_time() - start, 20000);
	// An absolute timeout is a time on the system clock, hence the sum.
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_ABSOLUTE_TIMEOUT, system_time() + 5000),
		B_TIMED_OUT);
	EXPECT_EQ(release_sem_etc(sem, 3, 0), B_OK);
	EXPECT_EQ(acquire_sem_etc(sem, 3, B_RELATIVE_TIMEOUT, 0), B_OK);
	EXPECT_EQ(acquire_sem_etc(sem, 0, 0, 0), B_BAD_VALUE);
	EXPECT_EQ(release_sem_etc(sem, 0, 0), B_BAD_VALUE);
	EXPECT_EQ(create_sem(-1, "negative"), B_BAD_VALUE);
	EXPECT_EQ(delete_sem(sem), B_OK);
	EXPECT_EQ(delete_sem(sem), B_BAD_SEM_ID);
	EXPECT_EQ(acquire_sem(sem), B_BAD_SEM_ID);
	EXPECT_EQ(release_sem(sem), B_BAD_SEM_ID);
	EXPECT_EQ(get_sem_count(sem, &count), B_BAD_SEM_ID);
}

TEST(Semaphores, DeletingOneWakesItsWaitersWithAnError)
{
	sem_id sem = create_sem(0, "deleted under a waiter");
	thread_id waiter = spawn_thread(BlocksOnSemaphore, "waiter",
		B_NORMAL_PRIORITY, &sem);
	resume_thread(waiter);
	// The waiter shows in the count (negative while a thread waits).
	int32 count = 0;
	// Limits the polling to 20 seconds, so a waiter that never shows up fails the test instead of
	// hanging it.
	bigtime_t limit = system_time() + 20000000;
	while (get_sem_count(sem, &count) == B_OK && count != -1
			&& system_time() < limit) {
		snooze(1000);
	}
	// Without this the semaphore could be deleted before the thread waits on it; the acquire would
	// then fail on a bad id and prove nothing about waking.
	ASSERT_EQ(count, -1);
	EXPECT_EQ(delete_sem(sem), B_OK);
	status_t result = B_OK;
	EXPECT_EQ(wait_for_thread(waiter, &result), B_OK);
	EXPECT_EQ(result, B_BAD_SEM_ID);
}
