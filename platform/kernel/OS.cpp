// Threads made by spawn_thread are POSIX threads with a record in a
// process-wide table, keyed by their Linux thread id. The new thread writes
// its id into the record and then waits for resume_thread; its result stays
// in the record until wait_for_thread takes it. exit_thread leaves through
// pthread_exit, whose unwinding runs the guard that reports the result.
//
// Semaphores are a count, a mutex and a condition variable, in a table of
// their own keyed by ids that are never reused.
#include <OS.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The table, the thread itself and any waiter each hold this through a shared_ptr, so it outlives
// its removal from the table. The one condition variable announces three events (id written,
// resumed, ended), so waiters test a predicate and wakers use notify_all.
struct ThreadRecord {
	std::mutex mutex;
	std::condition_variable changed;
	thread_func function = nullptr;
	void* data = nullptr;
	std::string name;
	int32 priority = B_NORMAL_PRIORITY;
	thread_id id = -1;
	pthread_t handle{};
	bool resumed = false;
	bool ended = false;
	status_t result = B_OK;
};

// Where both locks are needed, this mutex is taken before a record's (see find_thread). Taking
// them the other way round could deadlock.
struct ThreadTable {
	std::mutex mutex;
	std::map<thread_id, std::shared_ptr<ThreadRecord>> threads;
	// Priorities given to threads not made here (set_thread_priority).
	std::map<thread_id, int32> priorities;
};

ThreadTable&
Threads()
{
	// Never deleted, so threads still running while the process exits don't meet a destroyed
	// table.
	static ThreadTable* table = new ThreadTable;
	return *table;
}

// Null on threads that spawn_thread did not make. The raw pointer stays valid because ThreadMain
// holds a reference for as long as the thread's function runs.
thread_local ThreadRecord* tCurrent = nullptr;

// Hands out a shared reference, so the caller can go on using the record after the table lock is
// released, even if wait_for_thread erases the entry meanwhile.
std::shared_ptr<ThreadRecord>
FindRecord(thread_id id)
{
	ThreadTable& table = Threads();
	std::lock_guard<std::mutex> lock(table.mutex);
	auto found = table.threads.find(id);
	return found != table.threads.end() ? found->second : nullptr;
}

thread_id
CurrentThreadId()
{
	return static_cast<thread_id>(gettid());
}

std::string
TaskPath(thread_id id, const char* file)
{
	return "/proc/self/task/" + std::to_string(id) + "/" + file;
}

// Looks under this process's own task folder, so the id of another process's thread counts as
// absent.
bool
ThreadExists(thread_id id)
{
	if (id <= 0)
		return false;
	return access(TaskPath(id, "stat").c_str(), F_OK) == 0;
}

// The comm name of a thread of this process, "" when it has none.
std::string
KernelThreadName(thread_id id)
{
	std::string name;
	if (FILE* file = std::fopen(TaskPath(id, "comm").c_str(), "re")) {
		char buffer[64] = {};
		if (std::fgets(buffer, sizeof(buffer), file) != nullptr)
			name = buffer;
		std::fclose(file);
	}
	if (!name.empty() && name.back() == '\n')
		name.pop_back();
	return name;
}

void
SetKernelThreadName(thread_id id, pthread_t* handle, const std::string& name)
{
	// The kernel keeps 15 bytes of a thread's name.
	std::string shortName = name.substr(0, 15);
	// With a handle the name goes through pthread, which refuses names over 15 bytes, hence the
	// cut above. Without one it is written to the thread's comm file. A failure is ignored either
	// way.
	if (handle != nullptr) {
		pthread_setname_np(*handle, shortName.c_str());
		return;
	}
	if (FILE* file = std::fopen(TaskPath(id, "comm").c_str(), "we")) {
		std::fputs(shortName.c_str(), file);
		std::fclose(file);
	}
}

// Reports the thread's end to its record, however the function left.
struct EndGuard {
	std::shared_ptr<ThreadRecord> record;
	~EndGuard()
	{
		std::lock_guard<std::mutex> lock(record->mutex);
		record->ended = true;
		record->changed.notify_all();
	}
};

// The argument is a heap-allocated shared_ptr made by spawn_thread. The thread copies it and frees
// it, so from here on it has a reference of its own.
void*
ThreadMain(void* argument)
{
	std::shared_ptr<ThreadRecord> record(
		*static_cast<std::shared_ptr<ThreadRecord>*>(argument));
	delete static_cast<std::shared_ptr<ThreadRecord>*>(argument);
	{
		std::unique_lock<std::mutex> lock(record->mutex);
		record->id = CurrentThreadId();
		record->changed.notify_all();
		// The wait releases the mutex, which lets spawn_thread read the id and resume_thread set
		// the flag.
		record->changed.wait(lock, [&] { return record->resumed; });
	}
	tCurrent = record.get();
	// Must be declared before the lock below: locals are destroyed in reverse order, so the mutex
	// is released before the guard locks it again, and the result is stored before "ended" is set.
	EndGuard guard{record};
	status_t result = record->function(record->data);
	std::lock_guard<std::mutex> lock(record->mutex);
	record->result = result;
	return nullptr;
}

bool
FillThreadInfo(thread_id id, thread_info* info)
{
	FILE* file = std::fopen(TaskPath(id, "stat").c_str(), "re");
	if (file == nullptr)
		return false;
	char buffer[1024] = {};
	size_t length = std::fread(buffer, 1, sizeof(buffer) - 1, file);
	std::fclose(file);
	buffer[length] = '\0';
	// "tid (comm) state ppid ... utime stime ...": the name may hold
	// spaces and parentheses, so the fields start after the last ')'.
	char* close = std::strrchr(buffer, ')');
	if (close == nullptr)
		return false;
	char state = 'R';
	unsigned long long userTicks = 0;
	unsigned long long systemTicks = 0;
	// The ten skipped fields are ppid to cmajflt (fields 4 to 13), which leaves utime (14) and
	// stime (15). Whatever can't be parsed keeps the defaults set above.
	std::sscanf(close + 1,
		" %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
		&state, &userTicks, &systemTicks);
	long ticksPerSecond = sysconf(_SC_CLK_TCK);
	if (ticksPerSecond <= 0)
		ticksPerSecond = 100;

	std::memset(info, 0, sizeof(*info));
	info->thread = id;
	info->team = static_cast<team_id>(getpid());
	info->sem = -1;
	// Multiplies before dividing so that parts of a second survive: 7 ticks at 100 per second give
	// 70000 microseconds, where dividing first would give 0.
	info->user_time = static_cast<bigtime_t>(userTicks) * 1000000
		/ ticksPerSecond;
	info->kernel_time = static_cast<bigtime_t>(systemTicks) * 1000000
		/ ticksPerSecond;
	switch (state) {
		case 'R': info->state = B_THREAD_RUNNING; break;
		case 'T': case 't': info->state = B_THREAD_SUSPENDED; break;
		default: info->state = B_THREAD_WAITING; break;
	}

	std::string name = KernelThreadName(id);
	info->priority = B_NORMAL_PRIORITY;
	std::shared_ptr<ThreadRecord> record = FindRecord(id);
	// The record has the full name, while the kernel's is cut short. A thread not yet resumed is
	// asleep on its condition variable and would read as waiting, so it is reported as suspended
	// here.
	if (record != nullptr) {
		std::lock_guard<std::mutex> lock(record->mutex);
		name = record->name;
		info->priority = record->priority;
		if (!record->resumed)
			info->state = B_THREAD_SUSPENDED;
	} else {
		ThreadTable& table = Threads();
		std::lock_guard<std::mutex> lock(table.mutex);
		auto found = table.priorities.find(id);
		if (found != table.priorities.end())
			info->priority = found->second;
	}
	std::snprintf(info->name, sizeof(info->name), "%s", name.c_str());

	// The stack bounds are looked up only for the calling thread; for others both fields keep the
	// zero from memset.
	if (id == CurrentThreadId()) {
		pthread_attr_t attributes;
		if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
			void* low = nullptr;
			size_t size = 0;
			if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
				info->stack_base = low;
				info->stack_end = static_cast<char*>(low) + size;
			}
			pthread_attr_destroy(&attributes);
		}
	}
	return true;
}

// The ids of this process's threads, in the order /proc lists them.
std::vector<thread_id>
ProcessThreads()
{
	std::vector<thread_id> ids;
	if (DIR* folder = opendir("/proc/self/task")) {
		while (dirent* entry = readdir(folder)) {
			char* end = nullptr;
			long id = std::strtol(entry->d_name, &end, 10);
			// Skips "." and "..", for which strtol consumes nothing.
			if (end != entry->d_name && *end == '\0' && id > 0)
				ids.push_back(static_cast<thread_id>(id));
		}
		closedir(folder);
	}
	// Ascending order is what lets get_next_thread_info use the last id as its position.
	std::sort(ids.begin(), ids.end());
	return ids;
}

// The count never drops below zero; what blocked threads still want is summed apart, and
// get_sem_count combines the two. Shared ownership keeps the mutex alive for waiters after
// delete_sem has dropped the table's entry.
struct Semaphore {
	std::mutex mutex;
	std::condition_variable changed;
	int32 count = 0;
	int64 waiting = 0;  // the sum of what waiting threads wait for
	bool deleted = false;
	std::string name;
};

struct SemaphoreTable {
	std::mutex mutex;
	std::map<sem_id, std::shared_ptr<Semaphore>> semaphores;
	sem_id nextId = 1;
};

SemaphoreTable&
Semaphores()
{
	static SemaphoreTable* table = new SemaphoreTable;
	return *table;
}

std::shared_ptr<Semaphore>
FindSemaphore(sem_id id)
{
	SemaphoreTable& table = Semaphores();
	std::lock_guard<std::mutex> lock(table.mutex);
	auto found = table.semaphores.find(id);
	return found != table.semaphores.end() ? found->second : nullptr;
}

// Splits microseconds into seconds and nanoseconds: 2500000 becomes 2 s and 500000000 ns. The time
// must not be negative, as the nanoseconds would be too; snooze_until clamps it to 0.
timespec
MonotonicTimespec(bigtime_t time)
{
	timespec when;
	when.tv_sec = static_cast<time_t>(time / 1000000);
	when.tv_nsec = static_cast<long>(time % 1000000) * 1000;
	return when;
}

}  // namespace

status_t
snooze(bigtime_t microseconds)
{
	if (microseconds <= 0)
		return B_OK;
	bigtime_t now = system_time();
	// Compares by subtraction, since now + microseconds could overflow; a sleep that long is
	// capped at INT64_MAX.
	bigtime_t until = microseconds > INT64_MAX - now ? INT64_MAX
		: now + microseconds;
	return snooze_until(until, B_SYSTEM_TIMEBASE);
}

status_t
snooze_until(bigtime_t time, int timeBase)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	timespec when = MonotonicTimespec(std::max<bigtime_t>(time, 0));
	// The deadline is absolute, so a sleep interrupted by a signal restarts without getting
	// longer. clock_nanosleep returns its error instead of setting errno.
	while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr)
			== EINTR) {
	}
	return B_OK;
}

// Returns once the thread has an id and a table entry, but before the function runs: that waits
// for resume_thread or wait_for_thread.
thread_id
spawn_thread(thread_func function, const char* name, int32 priority,
	void* data)
{
	if (function == nullptr)
		return B_BAD_VALUE;
	auto record = std::make_shared<ThreadRecord>();
	record->function = function;
	record->data = data;
	record->name = name != nullptr ? name : "";
	record->priority = priority;

	auto* argument = new std::shared_ptr<ThreadRecord>(record);
	pthread_t handle;
	if (pthread_create(&handle, nullptr, ThreadMain, argument) != 0) {
		// ThreadMain never ran, so the argument is still owned here.
		delete argument;
		return B_NO_MORE_THREADS;
	}
	thread_id id;
	{
		std::unique_lock<std::mutex> lock(record->mutex);
		record->handle = handle;
		record->changed.wait(lock, [&] { return record->id >= 0; });
		id = record->id;
	}
	if (!record->name.empty())
		SetKernelThreadName(id, &handle, record->name);
	ThreadTable& table = Threads();
	std::lock_guard<std::mutex> lock(table.mutex);
	// A record left under this id belongs to a thread that has ended
	// without anyone waiting for it (the kernel reuses ids).
	auto old = table.threads.find(id);
	// Nobody can join the old thread once its record is replaced; detaching lets the system free
	// what it still holds.
	if (old != table.threads.end())
		pthread_detach(old->second->handle);
	table.threads[id] = record;
	return id;
}

status_t
resume_thread(thread_id thread)
{
	std::shared_ptr<ThreadRecord> record = FindRecord(thread);
	// Only threads made by spawn_thread wait to be resumed.
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	std::lock_guard<std::mutex> lock(record->mutex);
	// A thread can be resumed once; a second call, or one after wait_for_thread has started it,
	// gets B_BAD_THREAD_STATE.
	if (record->resumed)
		return B_BAD_THREAD_STATE;
	record->resumed = true;
	record->changed.notify_all();
	return B_OK;
}

status_t
wait_for_thread(thread_id thread, status_t* returnValue)
{
	std::shared_ptr<ThreadRecord> record = FindRecord(thread);
	// A thread waiting for itself would never wake.
	if (record == nullptr || thread == CurrentThreadId())
		return B_BAD_THREAD_ID;
	status_t result;
	{
		std::unique_lock<std::mutex> lock(record->mutex);
		// Waiting also starts a thread that was never resumed; otherwise both sides would wait
		// forever.
		record->resumed = true;
		record->changed.notify_all();
		record->changed.wait(lock, [&] { return record->ended; });
		result = record->result;
	}
	bool ours = false;
	{
		ThreadTable& table = Threads();
		std::lock_guard<std::mutex> lock(table.mutex);
		auto found = table.threads.find(thread);
		// Several waiters may wake for the same thread and all return its result, but a thread may
		// be joined only once, so the one that erases the entry does it. Comparing the record
		// keeps a newer thread with a reused id in the table.
		if (found != table.threads.end() && found->second == record) {
			table.threads.erase(found);
			ours = true;
		}
	}
	// Only the waiter that took the record joins its thread.
	if (ours)
		pthread_join(record->handle, nullptr);
	if (returnValue != nullptr)
		*returnValue = result;
	return B_OK;
}

void
exit_thread(status_t status)
{
	// The lock must be gone before pthread_exit, because the unwinding runs EndGuard, which takes
	// the same mutex. On a thread without a record the status is dropped.
	if (tCurrent != nullptr) {
		std::lock_guard<std::mutex> lock(tCurrent->mutex);
		tCurrent->result = status;
	}
	pthread_exit(nullptr);
}

thread_id
find_thread(const char* name)
{
	if (name == nullptr)
		return CurrentThreadId();
	{
		ThreadTable& table = Threads();
		std::lock_guard<std::mutex> lock(table.mutex);
		// Ended threads keep their entry until someone waits for them, so they are skipped. Among
		// equal names the lowest id wins.
		for (auto& [id, record] : table.threads) {
			std::lock_guard<std::mutex> recordLock(record->mutex);
			if (record->name == name && !record->ended)
				return id;
		}
	}
	// Threads without a record are matched by their kernel name, which holds at most 15 bytes. The
	// block above has to release the table mutex first, as FindRecord locks it again.
	for (thread_id id : ProcessThreads()) {
		if (FindRecord(id) == nullptr && KernelThreadName(id) == name)
			return id;
	}
	return B_NAME_NOT_FOUND;
}

status_t
rename_thread(thread_id thread, const char* newName)
{
	if (newName == nullptr)
		return B_BAD_VALUE;
	if (std::shared_ptr<ThreadRecord> record = FindRecord(thread)) {
		pthread_t handle;
		{
			std::lock_guard<std::mutex> lock(record->mutex);
			if (record->ended)
				return B_BAD_THREAD_ID;
			record->name = newName;
			handle = record->handle;
		}
		SetKernelThreadName(thread, &handle, newName);
		return B_OK;
	}
	if (!ThreadExists(thread))
		return B_BAD_THREAD_ID;
	// The caller has its own pthread handle; for another thread without a record only the id is
	// known, so its comm file is written.
	if (thread == CurrentThreadId()) {
		pthread_t self = pthread_self();
		SetKernelThreadName(thread, &self, newName);
	} else {
		SetKernelThreadName(thread, nullptr, newName);
	}
	return B_OK;
}

// Returns the previous priority on success. The new one is only remembered for later queries; the
// kernel's scheduling is not touched.
status_t
set_thread_priority(thread_id thread, int32 newPriority)
{
	if (std::shared_ptr<ThreadRecord> record = FindRecord(thread)) {
		std::lock_guard<std::mutex> lock(record->mutex);
		int32 old = record->priority;
		record->priority = newPriority;
		return old;
	}
	if (!ThreadExists(thread))
		return B_BAD_THREAD_ID;
	ThreadTable& table = Threads();
	std::lock_guard<std::mutex> lock(table.mutex);
	auto found = table.priorities.find(thread);
	int32 old = found != table.priorities.end() ? found->second
		: B_NORMAL_PRIORITY;
	table.priorities[thread] = newPriority;
	return old;
}

status_t
get_thread_info(thread_id thread, thread_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	if (thread <= 0 || !FillThreadInfo(thread, info))
		return B_BAD_THREAD_ID;
	return B_OK;
}

status_t
get_next_thread_info(team_id team, int32* cookie, thread_info* info)
{
	if (cookie == nullptr || info == nullptr)
		return B_BAD_VALUE;
	if (team != 0 && team != static_cast<team_id>(getpid()))
		return B_BAD_TEAM_ID;
	std::vector<thread_id> ids = ProcessThreads();
	// The cookie is the last id handed out, so threads that end meanwhile
	// neither repeat nor skip the others.
	for (thread_id id : ids) {
		// With ids 100, 104 and 109 and a cookie of 104, this yields 109. A thread that ended
		// since the listing fails to fill in and the next is tried. Start with a cookie of 0;
		// B_BAD_VALUE marks the end of the list.
		if (id > *cookie && FillThreadInfo(id, info)) {
			*cookie = id;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

sem_id
create_sem(int32 count, const char* name)
{
	if (count < 0)
		return B_BAD_VALUE;
	auto semaphore = std::make_shared<Semaphore>();
	semaphore->count = count;
	semaphore->name = name != nullptr ? name : "";
	SemaphoreTable& table = Semaphores();
	std::lock_guard<std::mutex> lock(table.mutex);
	// Refuses before the increment could overflow.
	if (table.nextId == INT32_MAX)
		return B_NO_MORE_SEMS;
	sem_id id = table.nextId++;
	table.semaphores[id] = semaphore;
	return id;
}

status_t
delete_sem(sem_id sem)
{
	std::shared_ptr<Semaphore> semaphore;
	{
		SemaphoreTable& table = Semaphores();
		std::lock_guard<std::mutex> lock(table.mutex);
		auto found = table.semaphores.find(sem);
		if (found == table.semaphores.end())
			return B_BAD_SEM_ID;
		semaphore = found->second;
		// Erasing first stops new callers from finding the semaphore; the flag set below then
		// wakes those already blocked, who return B_BAD_SEM_ID.
		table.semaphores.erase(found);
	}
	std::lock_guard<std::mutex> lock(semaphore->mutex);
	semaphore->deleted = true;
	semaphore->changed.notify_all();
	return B_OK;
}

status_t
acquire_sem(sem_id sem)
{
	return acquire_sem_etc(sem, 1, 0, 0);
}

status_t
acquire_sem_etc(sem_id sem, int32 count, uint32 flags, bigtime_t timeout)
{
	if (count < 1)
		return B_BAD_VALUE;
	std::shared_ptr<Semaphore> semaphore = FindSemaphore(sem);
	if (semaphore == nullptr)
		return B_BAD_SEM_ID;

	// Without a timeout flag the timeout is ignored and the wait has no limit. If both flags are
	// given, the absolute one decides.
	bool timed = (flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT)) != 0
		&& timeout != B_INFINITE_TIMEOUT;
	bigtime_t deadline = 0;
	if (timed) {
		if ((flags & B_ABSOLUTE_TIMEOUT) != 0) {
			deadline = timeout;
		} else {
			bigtime_t now = system_time();
			deadline = timeout > INT64_MAX - now ? INT64_MAX : now + timeout;
		}
	}

	std::unique_lock<std::mutex> lock(semaphore->mutex);
	// Tried before the deadline is looked at, so a timeout of 0 works as a poll: it takes what is
	// there or returns B_WOULD_BLOCK at once.
	if (semaphore->count >= count && !semaphore->deleted) {
		semaphore->count -= count;
		return B_OK;
	}
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	if (timed && deadline <= system_time())
		return (flags & B_RELATIVE_TIMEOUT) != 0 && timeout <= 0
			? B_WOULD_BLOCK : B_TIMED_OUT;

	semaphore->waiting += count;
	auto ready = [&] { return semaphore->deleted || semaphore->count >= count; };
	bool got = true;
	if (timed) {
		// The time left is worked out anew after each wakeup, so wakeups that bring too few units
		// don't extend the deadline. Units that have arrived by then still count, since ready() is
		// tested first.
		while (!ready()) {
			bigtime_t left = deadline - system_time();
			if (left <= 0) {
				got = false;
				break;
			}
			semaphore->changed.wait_for(lock, std::chrono::microseconds(left));
		}
	} else {
		semaphore->changed.wait(lock, ready);
	}
	// Comes before every return below, so the sum stays right for deleted and timed-out waits too.
	semaphore->waiting -= count;
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	if (!got)
		return B_TIMED_OUT;
	// The mutex has been held since ready() was true, so no other thread can have taken these
	// units.
	semaphore->count -= count;
	return B_OK;
}

status_t
release_sem(sem_id sem)
{
	return release_sem_etc(sem, 1, 0);
}

status_t
release_sem_etc(sem_id sem, int32 count, uint32)
{
	if (count < 1)
		return B_BAD_VALUE;
	std::shared_ptr<Semaphore> semaphore = FindSemaphore(sem);
	if (semaphore == nullptr)
		return B_BAD_SEM_ID;
	std::lock_guard<std::mutex> lock(semaphore->mutex);
	if (semaphore->count > INT32_MAX - count)
		return B_BAD_VALUE;
	semaphore->count += count;
	// Wakes everyone because waiters may want different amounts: after releasing 1, waking only a
	// thread that wants 3 would leave one that wants 1 asleep.
	semaphore->changed.notify_all();
	return B_OK;
}

status_t
get_sem_count(sem_id sem, int32* count)
{
	if (count == nullptr)
		return B_BAD_VALUE;
	std::shared_ptr<Semaphore> semaphore = FindSemaphore(sem);
	if (semaphore == nullptr)
		return B_BAD_SEM_ID;
	std::lock_guard<std::mutex> lock(semaphore->mutex);
	// Negative when threads are blocked: with a count of 1 and one thread waiting for 3, the
	// result is -2. The 64-bit sum is clamped to fit an int32.
	int64 value = int64(semaphore->count) - semaphore->waiting;
	*count = static_cast<int32>(std::max<int64>(value, INT32_MIN));
	return B_OK;
}

void
debugger(const char* message)
{
	std::fflush(stdout);
	std::fprintf(stderr, "debugger: %s\n", message != nullptr ? message : "");
	std::fflush(stderr);
	// By default SIGTRAP ends the process, or stops it in an attached debugger. The streams are
	// flushed first so that no output is lost.
	std::raise(SIGTRAP);
}
