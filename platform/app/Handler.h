// BHandler: an object that receives messages from the looper it belongs to.
// A handler belongs to at most one looper at a time. A message it does not
// understand goes on to its next handler, if it has one; otherwise it is
// dropped. A handler deleted while in a looper leaves that looper first.
#pragma once

#include <Archivable.h>
#include <Message.h>
#include <SupportDefs.h>

#include <memory>
#include <string>

class BLooper;
class BList;
class BMessageFilter;
class BMessenger;
class BMessage;

namespace bekit {
struct HandlerAccess;
}

class BHandler : public BArchivable {
public:
	explicit BHandler(const char* name = nullptr);
	// From an archive made by Archive: the name in "_name".
	explicit BHandler(BMessage* archive);
	virtual ~BHandler();

	status_t Archive(BMessage* into, bool deep = true) const override;
	static BArchivable* Instantiate(BMessage* archive);

	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const { return fLooper; }
	const char* Name() const { return fName.c_str(); }
	void SetName(const char* name);

	// Where a message this handler does not handle goes on to. A looper
	// makes itself the next handler of each handler it adds (and clears it
	// when the handler leaves). SetNextHandler needs this handler in a
	// looper the calling thread has locked, and a next handler of that same
	// looper or nullptr; otherwise nothing changes, and a line on standard
	// error says why.
	BHandler* NextHandler() const { return fNextHandler; }
	void SetNextHandler(BHandler* handler);

	// Locks the handler's looper; fails when the handler has none.
	bool LockLooper();
	// B_OK; B_BAD_VALUE when the handler has no looper (or it is gone),
	// B_TIMED_OUT / B_WOULD_BLOCK when its lock stayed busy, and
	// B_MISMATCHED_VALUES when the handler moved to another looper while
	// the caller waited.
	status_t LockLooperWithTimeout(bigtime_t timeout);
	void UnlockLooper();

	// Observers. A handler keeps a list of observers, each for one notice
	// code or for every one (B_OBSERVER_OBSERVE_ALL); SendNotices(what)
	// sends each observer of `what` a B_OBSERVER_NOTICE_CHANGE message: a
	// copy of `notice` (or an empty message) with its code in
	// B_OBSERVE_WHAT_CHANGE and the notice's own what in
	// B_OBSERVE_ORIGINAL_WHAT. Observers that are gone leave the list.
	// The BHandler* forms add or remove `observer` as an observer of this
	// handler. The BMessenger forms ask the handler `target` reaches (here
	// or in another process) to add or remove this handler as its observer:
	// they send it a request that BHandler::MessageReceived handles, so a
	// target's MessageReceived passes what it does not know to its base.
	status_t StartWatching(BMessenger target, uint32 what);
	status_t StartWatchingAll(BMessenger target);
	status_t StopWatching(BMessenger target, uint32 what);
	status_t StopWatchingAll(BMessenger target);
	status_t StartWatching(BHandler* observer, uint32 what);
	status_t StartWatchingAll(BHandler* observer);
	status_t StopWatching(BHandler* observer, uint32 what);
	status_t StopWatchingAll(BHandler* observer);
	virtual void SendNotices(uint32 what, const BMessage* notice = nullptr);
	bool IsWatched() const;

	// The filters that look at messages for this handler before it gets
	// them (see MessageFilter.h), in the order added. The handler owns
	// them: it deletes them when it goes, and SetFilterList deletes the
	// filters and list it had; RemoveFilter hands one back undeleted.
	virtual void AddFilter(BMessageFilter* filter);
	virtual bool RemoveFilter(BMessageFilter* filter);
	virtual void SetFilterList(BList* filters);
	BList* FilterList() { return fFilters; }

private:
	struct ObserverList;
	status_t _AddObserver(const BMessenger& observer, uint32 what);
	status_t _RemoveObserver(const BMessenger& observer, uint32 what);
	status_t _AskTarget(BMessenger& target, uint32 request, uint32 what);

	friend class BLooper;
	friend struct bekit::HandlerAccess;

	// Tells this handler apart from one created later at the same address;
	// never 0.
	int32 _HandlerToken() const { return fHandlerToken; }

	void _SetLooper(BLooper* looper);

	std::string fName;
	BLooper* fLooper = nullptr;
	BHandler* fNextHandler = nullptr;
	int32 fHandlerToken;
	std::unique_ptr<ObserverList> fObservers;
	BList* fFilters = nullptr;
};
