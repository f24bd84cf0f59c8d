// BLooper: a thread with a message queue (its port) and a set of handlers.
//
// Messages posted to a looper are queued and dispatched one at a time, in
// the order they were posted, on the looper's own thread, with the looper
// locked. The lock is re-entrant: the thread that holds it may lock again,
// and must unlock as many times.
//
// Run() starts the thread. Quit() ends it: called on the looper's own thread
// it stops the loop and deletes the looper once the current message is done;
// called from another thread (which should hold the lock; Quit takes it
// otherwise) it asks the thread to finish, waits for it, and deletes the
// looper; messages still queued are dropped. A looper whose thread never
// ran is deleted by Quit() at once. PostMessage never waits: it fails with
// B_WOULD_BLOCK when the queue is full. Loopers are not locked when
// constructed. Whoever deletes a looper holds its lock,
// so holding the lock also keeps the looper alive; once a looper is on its
// way out, Lock() from any other thread fails instead of waiting.
//
// Every looper has a token in a process-wide registry while it lives, so
// code of the layer holding a pointer that may be stale (a BMessenger, the
// display) asks the registry (bekit::LooperAccess) instead of touching the
// object.
#pragma once

#include <Handler.h>
#include <List.h>
#include <Message.h>
#include <OS.h>
#include <SupportDefs.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class BMessage;

namespace bekit {
class Port;
struct LooperAccess;
}

class BLooper : public BHandler {
public:
	explicit BLooper(const char* name = nullptr, int32 priority = 10,
		int32 portCapacity = 200);
	~BLooper() override;

	// Posting: the message is copied; handler nullptr means the preferred
	// handler (the looper itself by default).
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler,
		BHandler* replyTo = nullptr);
	status_t PostMessage(BMessage* message, BHandler* handler,
		BHandler* replyTo = nullptr);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	void MessageReceived(BMessage* message) override;
	BMessage* CurrentMessage() const { return fCurrentMessage; }
	// Whether messages wait in the queue, not yet dispatched.
	bool IsMessageWaiting() const;
	BMessage* DetachCurrentMessage();

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;
	BHandler* PreferredHandler() const { return fPreferred; }

	// Filters that look at every message the looper dispatches, before the
	// handler's own (see MessageFilter.h); the looper owns them as a
	// handler owns its filters.
	virtual void AddCommonFilter(BMessageFilter* filter);
	virtual bool RemoveCommonFilter(BMessageFilter* filter);
	virtual void SetCommonFilterList(BList* filters);
	BList* CommonFilterList() const { return fCommonFilters; }
	void SetPreferredHandler(BHandler* handler) { fPreferred = handler; }

	virtual thread_id Run();
	virtual void Quit();
	virtual bool QuitRequested();

	bool Lock();
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();
	bool IsLocked() const;  // true when the calling thread holds the lock
	thread_id LockingThread() const;
	int32 CountLocks() const;

	thread_id Thread() const { return fThread; }
	team_id Team() const;
	bool IsRunning() const { return fThread >= 0; }

	// The looper whose thread is the calling thread, or nullptr.
	static BLooper* LooperForThread(thread_id thread);

protected:
	// bekit: the looper's queue (BApplication closes it as it quits).
	bekit::Port* _Port() const { return fPort.get(); }
	// Dispatches a message that was never queued as the loop dispatches
	// one (it is CurrentMessage meanwhile, and DetachCurrentMessage takes
	// it); the caller holds the lock. BApplication hands its command line
	// to ArgvReceived this way.
	void _DispatchUnqueued(std::unique_ptr<BMessage> message,
		BHandler* handler);
	// Runs the loop on the calling thread until Quit; used by Run() and by
	// BApplication::Run.
	void _RunLoop();
	// Ends the loop after the current message; the looper is not deleted.
	void _StopLoop() { fTerminating = true; }
	bool _IsTerminating() const { return fTerminating; }
	void _SetThread(thread_id thread) { fThread = thread; }
	// Called on the looper's thread, with the lock held, when the loop
	// ended because of a Quit on that thread. The default deletes the
	// looper when BLooper::Quit asked for that, else it unlocks.
	virtual void _LoopEnded();
	// Called on the looper's thread, with the lock held, after it has
	// dispatched one or more messages and found its queue empty: the place
	// for work done once per batch (a window redraws its dirty areas).
	virtual void _QueueDrained();
	// Makes the calling thread the looper's thread (BApplication::Run),
	// and undoes that when the loop is over.
	void _AdoptCallingThread();
	void _ReleaseCallingThread();
	// Waits until the threads of loopers that deleted themselves have
	// ended (BApplication's teardown, so none outlives the application).
	static void _JoinEndedThreads();

private:
	friend struct bekit::LooperAccess;

	struct LockState;
	struct Dispatch;

	// Identifies the looper while it exists; 0 for none.
	int32 _Token() const { return fToken; }
	static bool _IsAlive(int32 token, BLooper* looper);
	// Locks `looper` if it is still the live looper with `token`: B_OK
	// (then it stays alive until unlocked), B_BAD_VALUE when it is gone or
	// going, B_TIMED_OUT / B_WOULD_BLOCK when the lock stayed busy.
	static status_t _LockIfAlive(int32 token, BLooper* looper,
		bigtime_t timeout);
	// The queue of the live looper with `token`, or nullptr. The queue
	// outlives the looper while held; it is closed when the looper goes, so
	// a Push then fails with B_BAD_PORT_ID.
	static std::shared_ptr<bekit::Port> _PortIfAlive(int32 token,
		const BLooper* looper);
	// The queue of the live looper with `token`, whatever its address (a
	// reply from another process names only the token).
	static std::shared_ptr<bekit::Port> _PortForToken(int32 token);
	// The kernel thread id of the calling thread.
	static thread_id _CurrentThread();

	// The handler a message goes to once the common filters and the
	// handlers' filters have looked at it; nullptr when one dropped it.
	BHandler* _FilterMessage(BMessage* message, BHandler* target);

	// Leaves the registry, refuses new lockers and closes the port. The
	// caller holds the lock.
	void _Die();

	std::shared_ptr<bekit::Port> fPort;
	std::shared_ptr<LockState> fLock;
	std::vector<BHandler*> fHandlers;
	BHandler* fPreferred = nullptr;
	BList* fCommonFilters = nullptr;
	BMessage* fCurrentMessage = nullptr;
	std::atomic<thread_id> fThread{-1};
	int32 fToken = 0;
	std::atomic<bool> fTerminating{false};
	bool fDeleteOnExit = false;
	std::unique_ptr<std::thread> fNativeThread;
};
