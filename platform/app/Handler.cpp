/*
 * Implements a handler's identity, its place in a looper's chain, its filters and its observers. A
 * message that reaches the base MessageReceived goes on to the next handler, except requests to
 * start or stop observing, which end here and change the observer list. Those requests come from
 * the BMessenger forms of the watching calls; the BHandler forms change the list directly.
 * SendNotices then sends a copy of a notice to each matching entry. The list has no lock of its
 * own, so callers must keep its uses from overlapping.
 */
#include <Handler.h>

#include <Looper.h>
#include <Message.h>
#include <List.h>
#include <MessageFilter.h>
#include <MessageFilterAccess.h>
#include <Messenger.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// Atomic because handlers may be constructed on several threads at once. Relaxed order is enough:
// only the distinct values matter, not the order of other memory.
std::atomic<int32> sNextHandlerToken{1};

// The requests the BMessenger forms of StartWatching and StopWatching send
// to the handler to watch; the observer rides in kObserverField.
enum {
	// The asking handler sends these codes and the watched one compares them in MessageReceived,
	// so both sides must agree on them and on the field name.
	kStartObserving = '_OBS',
	kStopObserving = '_OBP',
};
const char kObserverField[] = "be:observe_target";

}  // namespace

// Holds each pair of observer and `what` at most once; one observer may have several entries with
// different codes.
struct BHandler::ObserverList {
	struct Entry {
		BMessenger observer;
		uint32 what;
	};
	std::vector<Entry> entries;
};

BHandler::BHandler(const char* name)
	:
	fName(name != nullptr ? name : ""),
	fHandlerToken(sNextHandlerToken.fetch_add(1, std::memory_order_relaxed))
{
}

// The token is always a new one, never taken from the archive. A null archive or one without a
// name gives an empty name.
BHandler::BHandler(BMessage* archive)
	:
	BArchivable(archive),
	fHandlerToken(sNextHandlerToken.fetch_add(1, std::memory_order_relaxed))
{
	const char* name = nullptr;
	if (archive != nullptr && archive->FindString("_name", &name) == B_OK)
		fName = name;
}

status_t
BHandler::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	// An empty name is left out; the archive constructor reads a missing one as empty.
	if (status == B_OK && !fName.empty())
		status = into->AddString("_name", fName.c_str());
	return status;
}

// Returns null when the archive is not accepted as a BHandler or memory runs out; otherwise the
// caller owns the new object.
BArchivable*
BHandler::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BHandler"))
		return nullptr;
	return new (std::nothrow) BHandler(archive);
}

BHandler::~BHandler()
{
	fObservers.reset();
	SetFilterList(nullptr);
	// A looper clears fLooper of its handlers (itself included) before its
	// own BHandler part goes, so this only runs for a handler deleted while
	// it still belongs to a live looper.
	if (fLooper != nullptr)
		fLooper->RemoveHandler(this);
}

void
BHandler::MessageReceived(BMessage* message)
{
	if (message->what == kStartObserving || message->what == kStopObserving) {
		BMessenger observer;
		int32 what = 0;
		if (message->FindMessenger(kObserverField, &observer) == B_OK
			&& message->FindInt32(B_OBSERVE_WHAT_CHANGE, &what) == B_OK) {
			if (message->what == kStartObserving)
				_AddObserver(observer, static_cast<uint32>(what));
			else
				_RemoveObserver(observer, static_cast<uint32>(what));
		}
		// A request that lacks a field is dropped here as well, not passed along the chain.
		return;
	}
	// A handler that is its own next handler would recurse without end. With no next handler the
	// message ends here.
	if (fNextHandler != nullptr && fNextHandler != this)
		fNextHandler->MessageReceived(message);
}

void
BHandler::SetName(const char* name)
{
	fName = name != nullptr ? name : "";
}

// True means the lock is held and the caller must release it with UnlockLooper.
bool
BHandler::LockLooper()
{
	// Kept in a local so that the looper unlocked below is the one that was locked, even if
	// fLooper has changed meanwhile.
	BLooper* looper = fLooper;
	if (looper == nullptr || !looper->Lock())
		return false;
	// The handler may have moved while this thread waited for the lock.
	if (fLooper != looper) {
		looper->Unlock();
		return false;
	}
	return true;
}

// Like LockLooper, but tells the failures apart: B_BAD_VALUE for no looper, the lock's own status,
// such as a timeout, and B_MISMATCHED_VALUES when the handler moved during the wait. The lock is
// held only on B_OK.
status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	BLooper* looper = fLooper;
	if (looper == nullptr)
		return B_BAD_VALUE;
	status_t status = looper->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	if (fLooper != looper) {
		looper->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}

// Null is accepted and ends the chain. A refused call only prints the reason and keeps the old
// next handler.
void
BHandler::SetNextHandler(BHandler* handler)
{
	const char* refused = nullptr;
	if (fLooper == nullptr)
		refused = "the handler belongs to no looper";
	else if (!fLooper->IsLocked())
		refused = "the handler's looper is not locked by the caller";
	else if (handler != nullptr && handler->Looper() != fLooper)
		refused = "the next handler belongs to another looper";
	if (refused != nullptr) {
		std::fprintf(stderr, "BHandler::SetNextHandler(\"%s\"): %s\n",
			Name(), refused);
		return;
	}
	fNextHandler = handler;
}

// Unlocks the looper the handler has now, so call it before the handler is moved away from the one
// that was locked.
void
BHandler::UnlockLooper()
{
	if (fLooper != nullptr)
		fLooper->Unlock();
}

void
BHandler::_SetLooper(BLooper* looper)
{
	fLooper = looper;
}

// #pragma mark - observers

status_t
BHandler::_AddObserver(const BMessenger& observer, uint32 what)
{
	if (!observer.IsValid())
		return B_BAD_HANDLER;
	if (!fObservers)
		fObservers = std::make_unique<ObserverList>();
	// Watching twice for the same code succeeds without a second entry, so the observer gets one
	// notice and a single stop ends it.
	for (const ObserverList::Entry& entry : fObservers->entries) {
		if (entry.observer == observer && entry.what == what)
			return B_OK;
	}
	fObservers->entries.push_back({observer, what});
	return B_OK;
}

// Only the exact pair goes. An observer entered for code 7 and for B_OBSERVER_OBSERVE_ALL still
// gets notices for 7 after it stops watching all.
status_t
BHandler::_RemoveObserver(const BMessenger& observer, uint32 what)
{
	if (!fObservers)
		return B_BAD_HANDLER;
	auto& entries = fObservers->entries;
	size_t before = entries.size();
	entries.erase(std::remove_if(entries.begin(), entries.end(),
		[&](const ObserverList::Entry& entry) {
			return entry.observer == observer && entry.what == what;
		}), entries.end());
	return entries.size() != before ? B_OK : B_BAD_HANDLER;
}

// The status tells only how the sending went; whether the target then changed its list is not
// reported back.
status_t
BHandler::_AskTarget(BMessenger& target, uint32 request, uint32 what)
{
	if (!target.IsValid())
		return B_BAD_HANDLER;
	BMessage message(request);
	message.AddMessenger(kObserverField, BMessenger(this));
	message.AddInt32(B_OBSERVE_WHAT_CHANGE, static_cast<int32>(what));
	return target.SendMessage(&message);
}

// In the BMessenger forms this handler is the observer and `target` is watched. In the BHandler
// forms further down it is the other way round: this handler is watched by the argument.
status_t
BHandler::StartWatching(BMessenger target, uint32 what)
{
	return _AskTarget(target, kStartObserving, what);
}

status_t
BHandler::StartWatchingAll(BMessenger target)
{
	return _AskTarget(target, kStartObserving, B_OBSERVER_OBSERVE_ALL);
}

status_t
BHandler::StopWatching(BMessenger target, uint32 what)
{
	return _AskTarget(target, kStopObserving, what);
}

status_t
BHandler::StopWatchingAll(BMessenger target)
{
	return _AskTarget(target, kStopObserving, B_OBSERVER_OBSERVE_ALL);
}

status_t
BHandler::StartWatching(BHandler* observer, uint32 what)
{
	if (observer == nullptr)
		return B_BAD_HANDLER;
	return _AddObserver(BMessenger(observer), what);
}

status_t
BHandler::StartWatchingAll(BHandler* observer)
{
	return StartWatching(observer, B_OBSERVER_OBSERVE_ALL);
}

status_t
BHandler::StopWatching(BHandler* observer, uint32 what)
{
	if (observer == nullptr)
		return B_BAD_HANDLER;
	return _RemoveObserver(BMessenger(observer), what);
}

status_t
BHandler::StopWatchingAll(BHandler* observer)
{
	return StopWatching(observer, B_OBSERVER_OBSERVE_ALL);
}

// Observers receive B_OBSERVER_NOTICE_CHANGE; the code being announced and the notice's own `what`
// (0 without a notice) travel as fields.
void
BHandler::SendNotices(uint32 what, const BMessage* notice)
{
	if (!fObservers)
		return;
	BMessage message = notice != nullptr ? *notice : BMessage();
	message.what = B_OBSERVER_NOTICE_CHANGE;
	// A notice that is being passed on may already carry these fields. Adding without removing
	// would leave the old value first, where a plain FindInt32 finds it.
	message.RemoveName(B_OBSERVE_WHAT_CHANGE);
	message.RemoveName(B_OBSERVE_ORIGINAL_WHAT);
	message.AddInt32(B_OBSERVE_WHAT_CHANGE, static_cast<int32>(what));
	message.AddInt32(B_OBSERVE_ORIGINAL_WHAT,
		static_cast<int32>(notice != nullptr ? notice->what : 0));
	auto& entries = fObservers->entries;
	for (auto it = entries.begin(); it != entries.end();) {
		// An entry matches by its code or by observing all. An observer with both kinds of entry
		// gets the notice twice.
		if (it->what != what && it->what != B_OBSERVER_OBSERVE_ALL) {
			++it;
			continue;
		}
		// A copy per observer: each send takes its own message.
		BMessage copy(message);
		status_t status = it->observer.IsValid()
			? it->observer.SendMessage(&copy) : B_BAD_PORT_ID;
		// Entries whose target is gone are removed during the walk, and erase gives the next one.
		// Other failures keep the entry: that observer misses this notice but is tried again at
		// the next.
		if (status == B_BAD_PORT_ID || status == B_BAD_HANDLER
			|| !it->observer.IsValid())
			it = entries.erase(it);
		else
			++it;
	}
}

bool
BHandler::IsWatched() const
{
	// Both checks are needed, since the list stays allocated after its last observer leaves.
	return fObservers && !fObservers->entries.empty();
}

// #pragma mark - filters

void
BHandler::AddFilter(BMessageFilter* filter)
{
	bekit::MessageFilterAccess::Add(fFilters, filter, this);
}

bool
BHandler::RemoveFilter(BMessageFilter* filter)
{
	return bekit::MessageFilterAccess::Remove(fFilters, filter);
}

// The destructor calls this with null to let go of the filters.
void
BHandler::SetFilterList(BList* filters)
{
	bekit::MessageFilterAccess::Replace(fFilters, filters, this);
}
