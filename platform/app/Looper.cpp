// The looper's model.
//
// State shared with other threads lives in two objects held by shared
// pointers: the port (message queue) and the lock state. A thread that waits
// for the lock holds its own reference to the lock state, so a looper can be
// deleted while others wait: it marks the lock "dead" first, which wakes
// every waiter with a failure, and the state itself goes with the last
// reference. The owner of a dead lock may still lock it again (nesting), so
// a destructor running under the lock can call Lock/Unlock.
//
// A looper ends in one of three ways, and each deletes it under its lock:
// - Quit on its own thread (while dispatching): the loop finishes the
//   message, sees the request, and the thread deletes the looper, then
//   hands its own std::thread to the reaper, which joins it later.
// - Quit from another thread: that thread takes the lock, marks it dead and
//   closes the port (so the looper thread, waiting for a message or for the
//   lock, fails and leaves its loop), joins the thread and deletes.
// - Quit on a looper whose thread never ran: deleted at once.
// The registry (token -> looper, thread -> looper) forgets a looper as the
// first step of its end, under the registry mutex; the *IfAlive functions
// look the looper up and take their reference under that same mutex, so
// they never touch a looper that has started to go.
#include <Looper.h>

#include <AppDefs.h>
#include <Message.h>
#include <MessageAccess.h>
#include <MessageFilter.h>
#include <MessageFilterAccess.h>

#include "Port.h"
#include "Reply.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <unordered_map>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

struct BLooper::LockState {
	std::mutex mutex;
	std::condition_variable released;
	thread_id owner = -1;
	int32 count = 0;
	bool dead = false;

	status_t Acquire(bigtime_t timeout)
	{
		thread_id me = BLooper::_CurrentThread();
		std::unique_lock<std::mutex> lock(mutex);
		if (owner == me) {
			count++;
			return B_OK;
		}
		bool free = bekit::WaitFor(released, lock, timeout,
			[this] { return owner < 0 || dead; });
		if (dead)
			return B_BAD_VALUE;
		if (!free)
			return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
		owner = me;
		count = 1;
		return B_OK;
	}

	void Release()
	{
		thread_id me = BLooper::_CurrentThread();
		{
			std::lock_guard<std::mutex> lock(mutex);
			if (owner != me || count <= 0)
				return;
			if (--count > 0)
				return;
			owner = -1;
			// Under the mutex: the thread that takes the lock next may end
			// the looper and drop the last reference to this state.
			released.notify_one();
		}
	}

	void Kill()
	{
		std::lock_guard<std::mutex> lock(mutex);
		dead = true;
		released.notify_all();
	}
};

namespace {

struct Registry {
	std::mutex mutex;
	std::unordered_map<int32, BLooper*> byToken;
	std::unordered_map<thread_id, BLooper*> byThread;
	int32 nextToken = 1;
};

// Never destroyed: loopers may still come and go while the process exits.
Registry&
registry()
{
	static Registry* sRegistry = new Registry;
	return *sRegistry;
}

// Threads of loopers that deleted themselves, waiting to be joined.
struct Reaper {
	std::mutex mutex;
	std::condition_variable changed;
	std::vector<std::thread> ended;
	int32 pending = 0;  // threads deleting their looper right now
};

Reaper&
reaper()
{
	static Reaper* sReaper = new Reaper;
	return *sReaper;
}

// Joins the threads that have handed themselves in, but the calling one.
// They have deleted their loopers and only return, so this never waits
// long. Done whenever a looper thread starts or ends, so finished threads
// (a pop-up menu is a window with a thread) do not pile up.
void
join_ended_threads()
{
	std::thread::id me = std::this_thread::get_id();
	std::vector<std::thread> ended;
	{
		Reaper& reap = reaper();
		std::lock_guard<std::mutex> lock(reap.mutex);
		for (auto it = reap.ended.begin(); it != reap.ended.end();) {
			if (it->get_id() == me) {
				++it;
				continue;
			}
			ended.push_back(std::move(*it));
			it = reap.ended.erase(it);
		}
	}
	for (std::thread& thread : ended) {
		if (thread.joinable())
			thread.join();
	}
}

}  // namespace

// #pragma mark - life

BLooper::BLooper(const char* name, int32 /*priority*/, int32 portCapacity)
	:
	BHandler(name),
	fPort(std::make_shared<bekit::Port>(portCapacity)),
	fLock(std::make_shared<LockState>())
{
	AddHandler(this);

	Registry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	do {
		fToken = reg.nextToken++;
		if (reg.nextToken <= 0)
			reg.nextToken = 1;
	} while (reg.byToken.count(fToken) != 0);
	reg.byToken[fToken] = this;
}

BLooper::~BLooper()
{
	_Die();
	SetCommonFilterList(nullptr);

	// Normally Quit has dealt with the thread already. Deleting a running
	// looper directly is a misuse; end its thread as well as can be done.
	if (fNativeThread) {
		if (fNativeThread->get_id() == std::this_thread::get_id()) {
			std::lock_guard<std::mutex> lock(reaper().mutex);
			reaper().ended.push_back(std::move(*fNativeThread));
		} else if (fNativeThread->joinable()) {
			fNativeThread->join();
		}
		fNativeThread.reset();
	}

	for (BHandler* handler : fHandlers)
		handler->_SetLooper(nullptr);
	fHandlers.clear();
	fPreferred = nullptr;
}

void
BLooper::_Die()
{
	{
		Registry& reg = registry();
		std::lock_guard<std::mutex> lock(reg.mutex);
		auto token = reg.byToken.find(fToken);
		if (token != reg.byToken.end() && token->second == this)
			reg.byToken.erase(token);
		auto thread = reg.byThread.find(fThread);
		if (thread != reg.byThread.end() && thread->second == this)
			reg.byThread.erase(thread);
	}
	fLock->Kill();
	fPort->Close();
}

// #pragma mark - running

thread_id
BLooper::Run()
{
	if (fThread >= 0 || fNativeThread)
		return B_ALREADY_RUNNING;
	if (fTerminating)
		return B_BAD_VALUE;
	join_ended_threads();

	std::promise<thread_id> started;
	std::future<thread_id> startedFuture = started.get_future();
	std::promise<void> go;
	std::future<void> goFuture = go.get_future();

	fNativeThread = std::make_unique<std::thread>(
		[this, &started, goFuture = std::move(goFuture)]() mutable {
			thread_id me = _CurrentThread();
			fThread = me;
			{
				Registry& reg = registry();
				std::lock_guard<std::mutex> lock(reg.mutex);
				reg.byThread[me] = this;
			}
			char name[16];
			std::snprintf(name, sizeof(name), "%s", Name());
			pthread_setname_np(pthread_self(), name[0] != '\0' ? name : "looper");
			started.set_value(me);
			// Run stores fNativeThread before this goes on: the loop may
			// end the looper, which moves fNativeThread away.
			goFuture.wait();
			_RunLoop();
			// Nothing of the looper may be touched here: it may be gone.
		});
	thread_id thread = startedFuture.get();
	// From here on the looper may be gone at any moment.
	go.set_value();
	return thread;
}

// Takes queued entries to their handlers; a nested type of BLooper so that
// its header need not know the queue's entry.
struct BLooper::Dispatch {
	static void Entry(BLooper& looper, bekit::Port::Entry& entry);
	static BHandler* ResolveHandler(const BLooper& looper,
		const bekit::Port::Entry& entry);
};

void
BLooper::_RunLoop()
{
	while (!fTerminating) {
		bekit::Port::Entry entry;
		if (fPort->Pop(&entry) != B_OK)
			return;  // closed: another thread ends this looper
		if (fLock->Acquire(B_INFINITE_TIMEOUT) != B_OK)
			return;  // dead: another thread ends this looper
		if (fTerminating) {
			fLock->Release();
			return;
		}

		Dispatch::Entry(*this, entry);
		// (Nothing queued needs no lock to tell.)
		if (!fTerminating && (!fPort->HasQueued() || fPort->Count() == 0))
			_QueueDrained();
		if (fTerminating) {
			_LoopEnded();
			return;
		}
		fLock->Release();
	}
}

void
BLooper::_DispatchUnqueued(std::unique_ptr<BMessage> message,
	BHandler* handler)
{
	BMessage* previous = fCurrentMessage;
	fCurrentMessage = message.get();
	DispatchMessage(message.get(), handler);
	if (fCurrentMessage != message.get())
		message.release();  // DetachCurrentMessage handed it on
	fCurrentMessage = previous;
}

void
BLooper::Dispatch::Entry(BLooper& looper, bekit::Port::Entry& entry)
{
	BHandler* handler = ResolveHandler(looper, entry);
	if (handler == nullptr)
		return;  // its handler left this looper after it was posted

	BMessage* message = entry.message.get();
	handler = looper._FilterMessage(message, handler);
	if (handler == nullptr)
		return;
	BMessage* previous = looper.fCurrentMessage;
	looper.fCurrentMessage = message;
	looper.DispatchMessage(message, handler);
	if (looper.fCurrentMessage != message) {
		// DetachCurrentMessage handed it to the caller.
		entry.message.release();
	}
	looper.fCurrentMessage = previous;
}

BHandler*
BLooper::Dispatch::ResolveHandler(const BLooper& looper,
	const bekit::Port::Entry& entry)
{
	BLooper* self = const_cast<BLooper*>(&looper);
	const std::vector<BHandler*>& handlers = looper.fHandlers;
	BHandler* preferred = looper.fPreferred;
	if (entry.handler == nullptr && entry.handlerToken != 0) {
		// Named by its token alone (a reply from another process): only a
		// handler of ours that has it.
		for (BHandler* handler : handlers) {
			if (handler->_HandlerToken() == entry.handlerToken)
				return handler;
		}
		return nullptr;
	}
	if (entry.handler == nullptr) {
		// A quit request for "the looper" goes to the looper itself, not
		// to whatever handler is preferred at the moment.
		if (entry.message->what == B_QUIT_REQUESTED || preferred == nullptr)
			return self;
		auto it = std::find(handlers.begin(), handlers.end(), preferred);
		return it != handlers.end() ? preferred : self;
	}
	if (entry.handler == static_cast<const BHandler*>(&looper))
		return self;
	// Compare pointers before touching the handler: it may be deleted.
	auto it = std::find(handlers.begin(), handlers.end(), entry.handler);
	if (it == handlers.end())
		return nullptr;
	if (entry.handlerToken != 0
		&& entry.handler->_HandlerToken() != entry.handlerToken)
		return nullptr;
	return entry.handler;
}

void
BLooper::_LoopEnded()
{
	if (!fDeleteOnExit) {
		fLock->Release();
		return;
	}

	_Die();
	std::unique_ptr<std::thread> self = std::move(fNativeThread);
	Reaper& reap = reaper();
	{
		std::lock_guard<std::mutex> lock(reap.mutex);
		reap.pending++;
	}
	delete this;
	join_ended_threads();
	std::lock_guard<std::mutex> lock(reap.mutex);
	if (self)
		reap.ended.push_back(std::move(*self));
	reap.pending--;
	reap.changed.notify_all();
}

void
BLooper::_QueueDrained()
{
}

void
BLooper::_AdoptCallingThread()
{
	thread_id me = _CurrentThread();
	fThread = me;
	Registry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	reg.byThread[me] = this;
}

void
BLooper::_ReleaseCallingThread()
{
	{
		Registry& reg = registry();
		std::lock_guard<std::mutex> lock(reg.mutex);
		auto thread = reg.byThread.find(fThread);
		if (thread != reg.byThread.end() && thread->second == this)
			reg.byThread.erase(thread);
	}
	fThread = -1;
}

void
BLooper::_JoinEndedThreads()
{
	{
		Reaper& reap = reaper();
		std::unique_lock<std::mutex> lock(reap.mutex);
		reap.changed.wait(lock, [&reap] { return reap.pending == 0; });
	}
	join_ended_threads();
}

void
BLooper::Quit()
{
	if (fThread >= 0 && _CurrentThread() == fThread) {
		// On the looper's own thread: the loop ends after this message.
		fDeleteOnExit = true;
		fTerminating = true;
		return;
	}

	// Another thread, or no thread ever ran: take the lock (it nests when
	// the caller holds it already). Failing means someone else is ending
	// the looper.
	if (fLock->Acquire(B_INFINITE_TIMEOUT) != B_OK)
		return;
	fTerminating = true;
	_Die();
	if (fNativeThread) {
		if (fNativeThread->joinable())
			fNativeThread->join();
		fNativeThread.reset();
	}
	delete this;
}

bool
BLooper::QuitRequested()
{
	return true;
}

// #pragma mark - messages

status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message, nullptr, nullptr);
}

status_t
BLooper::PostMessage(BMessage* message)
{
	return PostMessage(message, nullptr, nullptr);
}

status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostMessage(&message, handler, replyTo);
}

status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	if (handler != nullptr && handler->Looper() != this)
		return B_MISMATCHED_VALUES;

	auto copy = std::make_unique<BMessage>(*message);
	bekit::MessageAccess::SetDelivery(*copy, false, getpid());
	std::shared_ptr<bekit::ReplyState> reply;
	if (replyTo != nullptr && replyTo->Looper() != nullptr) {
		// Replies go to replyTo, in this process.
		bekit::Address address;
		bekit::OwnAddress(false, &address);
		address.looperToken = replyTo->Looper()->_Token();
		address.handlerToken = replyTo->_HandlerToken();
		reply = std::make_shared<bekit::ReplyState>(address, false);
	}
	bekit::MessageAccess::SetReply(*copy, std::move(reply), false);
	// The looper may take the message and end before Push returns; the
	// port stays alive through this reference.
	std::shared_ptr<bekit::Port> port = fPort;
	// Never wait for room: the poster may hold this looper's lock, and
	// then the queue could not drain.
	return port->Push(std::move(copy), handler, 0);
}

void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler == nullptr)
		handler = this;
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		if (QuitRequested())
			Quit();
		return;
	}
	handler->MessageReceived(message);
}

void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

namespace {

// Runs the filters on the message; nullptr when one dropped it.
BHandler*
RunFilters(BList* filters, BMessage* message, BHandler* target)
{
	if (filters == nullptr)
		return target;
	for (int32 i = 0; i < filters->CountItems() && target != nullptr; i++) {
		auto* filter = static_cast<BMessageFilter*>(filters->ItemAt(i));
		if (bekit::MessageFilterAccess::Run(*filter, message, &target)
				== B_SKIP_MESSAGE)
			return nullptr;
	}
	return target;
}

}  // namespace

BHandler*
BLooper::_FilterMessage(BMessage* message, BHandler* target)
{
	target = RunFilters(fCommonFilters, message, target);
	// A filter that hands the message to another handler hands it to that
	// handler's filters as well (a few times at most: filters that keep
	// handing it on in a circle do not hold the looper).
	BHandler* filtered = nullptr;
	for (int hops = 0; target != nullptr && target != filtered && hops < 16;
			hops++) {
		filtered = target;
		target = RunFilters(target->fFilters, message, target);
	}
	// Only a handler of this looper is handed the message on its thread.
	if (target != nullptr && target != this && target->Looper() != this)
		return nullptr;
	return target;
}

void
BLooper::AddCommonFilter(BMessageFilter* filter)
{
	bekit::MessageFilterAccess::Add(fCommonFilters, filter, this);
}

bool
BLooper::RemoveCommonFilter(BMessageFilter* filter)
{
	return bekit::MessageFilterAccess::Remove(fCommonFilters, filter);
}

void
BLooper::SetCommonFilterList(BList* filters)
{
	bekit::MessageFilterAccess::Replace(fCommonFilters, filters, this);
}

bool
BLooper::IsMessageWaiting() const
{
	return fPort != nullptr && fPort->Count() > 0;
}

BMessage*
BLooper::DetachCurrentMessage()
{
	BMessage* message = fCurrentMessage;
	fCurrentMessage = nullptr;
	return message;
}

// #pragma mark - handlers

void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == nullptr || handler->Looper() == this)
		return;
	if (handler->Looper() != nullptr) {
		std::fprintf(stderr, "BLooper::AddHandler: handler \"%s\" already "
			"belongs to another looper\n", handler->Name());
		return;
	}
	fHandlers.push_back(handler);
	handler->_SetLooper(this);
	// What the handler does not handle goes on to its looper.
	if (handler != this)
		handler->fNextHandler = this;
}

bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == nullptr || handler == this)
		return false;
	auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
	if (it == fHandlers.end())
		return false;
	fHandlers.erase(it);
	handler->_SetLooper(nullptr);
	handler->fNextHandler = nullptr;
	if (fPreferred == handler)
		fPreferred = nullptr;
	return true;
}

int32
BLooper::CountHandlers() const
{
	return static_cast<int32>(fHandlers.size());
}

BHandler*
BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= CountHandlers())
		return nullptr;
	return fHandlers[index];
}

int32
BLooper::IndexOf(BHandler* handler) const
{
	auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
	return it != fHandlers.end() ? static_cast<int32>(it - fHandlers.begin()) : -1;
}

// #pragma mark - locking

bool
BLooper::Lock()
{
	std::shared_ptr<LockState> state = fLock;
	return state->Acquire(B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	std::shared_ptr<LockState> state = fLock;
	return state->Acquire(timeout);
}

void
BLooper::Unlock()
{
	fLock->Release();
}

bool
BLooper::IsLocked() const
{
	std::lock_guard<std::mutex> lock(fLock->mutex);
	return fLock->owner == _CurrentThread();
}

thread_id
BLooper::LockingThread() const
{
	std::lock_guard<std::mutex> lock(fLock->mutex);
	return fLock->owner;
}

int32
BLooper::CountLocks() const
{
	std::lock_guard<std::mutex> lock(fLock->mutex);
	return fLock->count;
}

// #pragma mark - the registry

team_id
BLooper::Team() const
{
	return getpid();
}

thread_id
BLooper::_CurrentThread()
{
	thread_local thread_id sThread = static_cast<thread_id>(::syscall(SYS_gettid));
	return sThread;
}

BLooper*
BLooper::LooperForThread(thread_id thread)
{
	Registry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	auto it = reg.byThread.find(thread);
	return it != reg.byThread.end() ? it->second : nullptr;
}

bool
BLooper::_IsAlive(int32 token, BLooper* looper)
{
	if (token <= 0 || looper == nullptr)
		return false;
	Registry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	auto it = reg.byToken.find(token);
	return it != reg.byToken.end() && it->second == looper;
}

status_t
BLooper::_LockIfAlive(int32 token, BLooper* looper, bigtime_t timeout)
{
	std::shared_ptr<LockState> state;
	{
		Registry& reg = registry();
		std::lock_guard<std::mutex> lock(reg.mutex);
		auto it = reg.byToken.find(token);
		if (token <= 0 || it == reg.byToken.end() || it->second != looper)
			return B_BAD_VALUE;
		state = looper->fLock;
	}
	return state->Acquire(timeout);
}

std::shared_ptr<bekit::Port>
BLooper::_PortForToken(int32 token)
{
	Registry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	auto it = reg.byToken.find(token);
	if (token <= 0 || it == reg.byToken.end())
		return nullptr;
	return it->second->fPort;
}

std::shared_ptr<bekit::Port>
BLooper::_PortIfAlive(int32 token, const BLooper* looper)
{
	Registry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	auto it = reg.byToken.find(token);
	if (token <= 0 || it == reg.byToken.end() || it->second != looper)
		return nullptr;
	return looper->fPort;
}
