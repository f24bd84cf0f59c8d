// BLooper: a thread with a message queue (its port) and a set of handlers.
//
// Messages posted to a looper are queued and dispatched one at a time, in
// the order they were posted, on the looper's own thread, with the looper
// locked. The lock is re-entrant: the thread that holds it may lock again,
// and must unlock as many times.
//
// Run() starts the thread. Quit() ends it: called on the looper's own thread
// it stops the loop and deletes the looper once the current message is done;
// called from another thread (which must hold the lock) it asks the thread to
// finish, waits for it, and deletes the looper. A looper whose thread never
// ran is deleted by Quit() at once.
#pragma once

#include <Handler.h>
#include <SupportDefs.h>

#include <memory>
#include <vector>

class BMessage;

namespace bekit {
class Port;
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
	BMessage* DetachCurrentMessage();

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;
	BHandler* PreferredHandler() const { return fPreferred; }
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

	// bekit: the looper's queue, for the layer's own producers (the
	// rendezvous listener posts remote messages through it).
	bekit::Port* _Port() const { return fPort.get(); }
	// bekit: identifies the looper while it exists; 0 for none.
	int32 _Token() const { return fToken; }
	static bool _IsAlive(int32 token, BLooper* looper);

protected:
	// Runs the loop on the calling thread until Quit; used by Run() and by
	// BApplication::Run.
	void _RunLoop();
	// Ends the loop after the current message; the looper is not deleted.
	void _StopLoop() { fTerminating = true; }
	bool _IsTerminating() const { return fTerminating; }
	void _SetThread(thread_id thread) { fThread = thread; }
	// Called on the looper's thread after its loop ended because of Quit.
	virtual void _LoopEnded();

private:
	struct LockState;

	std::unique_ptr<bekit::Port> fPort;
	std::unique_ptr<LockState> fLock;
	std::vector<BHandler*> fHandlers;
	BHandler* fPreferred = nullptr;
	BMessage* fCurrentMessage = nullptr;
	thread_id fThread = -1;
	int32 fToken = 0;
	bool fTerminating = false;
	bool fDeleteOnExit = false;
	void* fNativeThread = nullptr;
};
