// The kernel kit's basics on Linux: time, sleeping, threads, semaphores and
// the team (process) and thread ids.
//
// A thread id is the Linux thread id, a team id the process id. Threads made
// by spawn_thread start suspended and run once resumed (wait_for_thread
// resumes one that is still waiting); their result is kept until
// wait_for_thread collects it. get_thread_info, find_thread and
// rename_thread work for every thread of this process; wait_for_thread only
// for threads made by spawn_thread (B_BAD_THREAD_ID for others).
// Priorities are recorded and reported, not applied: Linux gives ordinary
// threads no priorities of this kind.
//
// Semaphores live within the process. A semaphore's count drops by what is
// acquired; get_sem_count reports the count less what waiting threads are
// waiting for (negative while threads wait, as the API has it). Deleting a
// semaphore wakes its waiters with B_BAD_SEM_ID.
#pragma once

#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32
#define B_SYSTEM_TIMEBASE 0

// Flags of acquire_sem_etc and release_sem_etc. B_TIMEOUT and
// B_RELATIVE_TIMEOUT come from SupportDefs.h.
#define B_CAN_INTERRUPT 0x01
#define B_DO_NOT_RESCHEDULE 0x02
#define B_CHECK_PERMISSION 0x04
#define B_ABSOLUTE_TIMEOUT 0x10

enum {
	B_IDLE_PRIORITY = 0,
	B_LOWEST_ACTIVE_PRIORITY = 1,
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
	B_URGENT_PRIORITY = 110,
	B_REAL_TIME_PRIORITY = 120,
};

typedef int32 sem_id;

typedef enum {
	B_THREAD_RUNNING = 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING,
} thread_state;

typedef struct {
	thread_id thread;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	thread_state state;
	int32 priority;
	sem_id sem;
	bigtime_t user_time;
	bigtime_t kernel_time;
	void* stack_base;
	void* stack_end;
} thread_info;

typedef status_t (*thread_func)(void* data);
typedef thread_func thread_entry;

// Time. system_time() is in microseconds on the monotonic clock.
bigtime_t system_time();
status_t snooze(bigtime_t microseconds);
// Sleeps until system_time() reaches `time`; timeBase is B_SYSTEM_TIMEBASE.
status_t snooze_until(bigtime_t time, int timeBase);

// Threads.
thread_id spawn_thread(thread_func function, const char* name,
	int32 priority, void* data);
status_t resume_thread(thread_id thread);
status_t wait_for_thread(thread_id thread, status_t* returnValue);
// Ends the calling thread; a thread made by spawn_thread reports `status`
// to wait_for_thread.
void exit_thread(status_t status);
// The calling thread for nullptr, else the first thread of this process
// with that name; B_NAME_NOT_FOUND when none has it.
thread_id find_thread(const char* name);
status_t rename_thread(thread_id thread, const char* newName);
status_t set_thread_priority(thread_id thread, int32 newPriority);
status_t get_thread_info(thread_id thread, thread_info* info);
// Walks the threads of `team` (0 or this process): *cookie starts at 0.
status_t get_next_thread_info(team_id team, int32* cookie, thread_info* info);

// Semaphores.
sem_id create_sem(int32 count, const char* name);
status_t delete_sem(sem_id sem);
status_t acquire_sem(sem_id sem);
status_t acquire_sem_etc(sem_id sem, int32 count, uint32 flags,
	bigtime_t timeout);
status_t release_sem(sem_id sem);
status_t release_sem_etc(sem_id sem, int32 count, uint32 flags);
status_t get_sem_count(sem_id sem, int32* count);

// Writes the message on standard error and stops the program with SIGTRAP,
// so that a debugger attached to it takes over there.
void debugger(const char* message);
