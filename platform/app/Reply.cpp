// Waiting: each waiter has a slot with an eventfd that the reply's arrival
// signals, so the waiting thread can also watch the process it waits on
// (through a pidfd) and learn at once when that process ends without a
// reply. Before it reports that, it lets the reply listener go through
// everything already received: a reply written just before the end is
// then found.
#include "Reply.h"

#include "Inbox.h"
#include "Registration.h"
#include "RemoteTarget.h"
#include "RuntimeFolder.h"

#include <AppDefs.h>
#include <Looper.h>
#include <LooperAccess.h>
#include <Message.h>
#include <MessageAccess.h>
#include <Port.h>

#include <cerrno>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

namespace bekit {

namespace {

// How long a dropped message's B_NO_REPLY may wait for room.
constexpr bigtime_t kNoReplyTimeout = 1000000;
// How long a reply to another process may wait to be taken when its
// sender gave no time limit (SendToAddress).
constexpr bigtime_t kReplyDeliveryBound = 5000000;

// Slots by key. A wait's id is its slot's key in the high 32 bits and the
// slot's count of waits in the low ones: the slot tells whether a reply is
// for the wait it serves now.
struct WaiterTable {
	std::mutex lock;
	std::unordered_map<uint64, std::shared_ptr<ReplyWaiter::Slot>> slots;
	uint64 nextKey = 1;
};

constexpr int kWaitBits = 32;

WaiterTable&
Waiters()
{
	// Never destroyed: replies may still arrive while the process exits.
	static WaiterTable* table = new WaiterTable;
	return *table;
}

// The eventfd a thread's waits are signalled on: made on its first wait
// and kept for the next ones. Every slot holds it, so it stays open while
// a reply may still be handed to a slot of a thread that has ended. A
// signal meant for an earlier wait only wakes a later one early; the wait
// then finds no reply and goes on. A forked child makes its own: the one
// it inherits is shared with the parent, whose signals its reads would
// take.
struct WakeFd {
	int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	pid_t owner = OwnPid();

	~WakeFd()
	{
		if (fd >= 0)
			close(fd);
	}
};

std::shared_ptr<WakeFd>
ThreadWakeFd()
{
	thread_local std::shared_ptr<WakeFd> wake;
	if (!wake || wake->fd < 0 || wake->owner != OwnPid())
		wake = std::make_shared<WakeFd>();
	return wake;
}

}  // namespace

struct ReplyWaiter::Slot {
	std::mutex lock;
	// Its key in the waiters' table, and how many waits it has served.
	uint64 key = 0;
	uint32 waits = 0;
	// The wait it serves now (0: none); a reply for another is stale.
	uint64 id = 0;
	std::unique_ptr<BMessage> reply;
	std::shared_ptr<WakeFd> wake;
	int eventFd = -1;
	// The waiting thread: a reply it reads itself needs no signal.
	pthread_t waiter = pthread_self();
};

namespace {

// Puts `slot` in the table under a new key; false when the keys ran out.
bool
Register(const std::shared_ptr<ReplyWaiter::Slot>& slot)
{
	WaiterTable& table = Waiters();
	std::lock_guard<std::mutex> guard(table.lock);
	if (table.nextKey >> (64 - kWaitBits) != 0)
		return false;
	slot->key = table.nextKey++;
	table.slots[slot->key] = slot;
	return true;
}

void
Unregister(const ReplyWaiter::Slot& slot)
{
	WaiterTable& table = Waiters();
	std::lock_guard<std::mutex> guard(table.lock);
	table.slots.erase(slot.key);
}

// A thread waits for one reply at a time: its slot stays in the table
// from its first wait to the thread's end, so a wait needs no table entry
// of its own. A wait that cannot have it (another wait of the thread
// still does) registers a slot of its own for as long as it lasts.
struct ThreadWait {
	std::shared_ptr<ReplyWaiter::Slot> slot;

	~ThreadWait()
	{
		if (slot)
			Unregister(*slot);
	}
};

thread_local ThreadWait tWait;

}  // namespace

// #pragma mark - ReplyState

ReplyState::~ReplyState()
{
	if (!fWaiting || fReplied.load())
		return;
	try {
		BMessage noReply(B_NO_REPLY);
		Envelope envelope;
		envelope.isReply = true;
		SendToAddress(fAddress, noReply, envelope, kNoReplyTimeout);
	} catch (...) {
		// Out of memory while telling: the sender's timeout remains.
	}
}

bool
ReplyState::ClaimReply()
{
	if (!fWaiting)
		return true;
	return !fReplied.exchange(true);
}

// #pragma mark - addresses

bool
IsOwnProcess(const Address& address)
{
	return address.pid == OwnPid() && address.startTime == OwnStartTime();
}

status_t
OwnAddress(bool reachable, Address* address)
{
	*address = Address();
	address->pid = OwnPid();
	address->startTime = OwnStartTime();
	if (reachable)
		return ReplySocketName(&address->socketName);
	return B_OK;
}

status_t
SendToAddress(const Address& to, const BMessage& message, Envelope envelope,
	bigtime_t timeout)
{
	envelope.looperToken = to.looperToken;
	envelope.handlerToken = to.handlerToken;
	envelope.replyId = to.replyId;
	if (to.replyId != 0)
		envelope.isReply = true;

	if (IsOwnProcess(to)) {
		auto copy = std::make_unique<BMessage>(message);
		MessageAccess::SetDelivery(*copy, false, OwnPid());
		MessageAccess::SetReply(*copy, envelope.hasReturn
			? std::make_shared<ReplyState>(envelope.returnAddress,
				envelope.waiting)
			: nullptr, envelope.isReply);
		if (to.replyId != 0)
			return HandReply(to.replyId, std::move(copy)) ? B_OK : B_BAD_PORT_ID;
		std::shared_ptr<Port> port = LooperAccess::PortForToken(to.looperToken);
		if (!port)
			return B_BAD_PORT_ID;
		// Never wait on a queue that only this thread's looper drains.
		BLooper* own = BLooper::LooperForThread(LooperAccess::CurrentThread());
		if (own != nullptr && LooperAccess::Token(*own) == to.looperToken)
			timeout = 0;
		Port::Entry entry;
		entry.message = std::move(copy);
		entry.handlerToken = to.handlerToken;
		return port->Push(std::move(entry), timeout);
	}

	// A reply to another process goes to a socket its requester reads; one
	// that never reads (stopped, wedged) would hold the replier's looper
	// for good. A reply with no time limit of its own waits this long.
	if (envelope.isReply && timeout == B_INFINITE_TIMEOUT)
		timeout = kReplyDeliveryBound;

	// A thread answers the same requester over and over: it remembers the
	// last connection it answered on, for that socket of that process in
	// the same runtime folder (the variable it comes from is read each
	// time), and then needs neither the checks of the name nor the lookup.
	struct Route {
		bool runtimeSet = false;
		std::string runtime;
		std::string socketName;
		pid_t pid = -1;
		uint64 startTime = 0;
		std::weak_ptr<Connection> connection;
	};
	thread_local Route route;
	const char* runtime = RuntimeVariable();
	std::shared_ptr<Connection> connection;
	if (route.pid == to.pid && route.startTime == to.startTime
		&& route.socketName == to.socketName
		&& route.runtimeSet == (runtime != nullptr)
		&& (runtime == nullptr || route.runtime == runtime))
		connection = route.connection.lock();
	std::string folder;
	if (!connection) {
		if (to.socketName.find('/') != std::string::npos
			|| !OwnsSocketName(to.pid, to.startTime, to.socketName))
			return B_BAD_PORT_ID;
		folder = RuntimeFolderPath();
		connection = SharedConnection(folder, to.socketName, to.pid,
			to.startTime);
		route.runtimeSet = runtime != nullptr;
		route.runtime = runtime != nullptr ? runtime : "";
		route.socketName = to.socketName;
		route.pid = to.pid;
		route.startTime = to.startTime;
		route.connection = connection;
	}
	thread_local std::vector<char> frame;
	status_t status = EncodeFrame(message, frame, &envelope);
	if (status != B_OK)
		return status;
	// A connection open already was checked when it was made (its peer is
	// that process of our user); the folder is checked before a new one.
	bool wroteAny;
	status = connection->SendIfOpen(frame.data(), frame.size(), timeout,
		&wroteAny);
	if (status == B_NO_INIT || (status == B_BUSTED_PIPE && !wroteAny)) {
		// None open, or a cached one its peer had closed: a new one.
		std::string checked;
		status = OpenRuntimeFolder(false, &checked);
		if (status != B_OK)
			return status == B_ENTRY_NOT_FOUND ? B_BAD_PORT_ID : status;
		if (folder.empty())
			folder = RuntimeFolderPath();
		if (checked != folder)
			connection = SharedConnection(checked, to.socketName, to.pid,
				to.startTime);
		status = connection->Send(frame.data(), frame.size(), timeout,
			&wroteAny);
	}
	if (status == B_BUSTED_PIPE || status == B_ENTRY_NOT_FOUND)
		return B_BAD_PORT_ID;
	return status;
}

// #pragma mark - waiting

ReplyWaiter::ReplyWaiter()
{
	std::shared_ptr<WakeFd> wake = ThreadWakeFd();
	if (wake->fd < 0)
		return;
	// A slot made by a thread before a fork is the parent's: the child
	// makes its own (its eventfd is the child's). (Only this thread sets a
	// slot's id: it reads it without the lock.)
	if (tWait.slot && tWait.slot->wake != wake && tWait.slot->id == 0) {
		Unregister(*tWait.slot);
		tWait.slot.reset();
	}
	if (!tWait.slot) {
		auto made = std::make_shared<Slot>();
		made->wake = wake;
		made->eventFd = wake->fd;
		if (Register(made))
			tWait.slot = std::move(made);
	}
	// The thread's slot, unless a wait of its own still has it. (A late
	// reply another thread hands it meanwhile is for an earlier id: the
	// slot turns it away.)
	if (tWait.slot && tWait.slot->id == 0 && tWait.slot->wake == wake)
		fSlot = tWait.slot;
	else {
		fSlot = std::make_shared<Slot>();
		fSlot->wake = std::move(wake);
		fSlot->eventFd = fSlot->wake->fd;
		if (!Register(fSlot)) {
			fSlot.reset();
			return;
		}
		fOwnSlot = true;
	}
	std::lock_guard<std::mutex> slotGuard(fSlot->lock);
	// Never 0 in the low bits either: every id of the slot differs.
	if (++fSlot->waits == 0)
		fSlot->waits = 1;
	fId = fSlot->key << kWaitBits | fSlot->waits;
	fSlot->id = fId;
	fSlot->reply.reset();
}

ReplyWaiter::~ReplyWaiter()
{
	if (fId == 0)
		return;
	if (fOwnSlot)
		Unregister(*fSlot);
	// A reply that came too late goes with the wait; taken out under the
	// slot's lock, and destroyed without it, as it may send B_NO_REPLY
	// itself.
	std::unique_ptr<BMessage> late;
	{
		std::lock_guard<std::mutex> guard(fSlot->lock);
		late = std::move(fSlot->reply);
		fSlot->id = 0;
	}
}

status_t
ReplyWaiter::InitCheck() const
{
	return fId != 0 ? B_OK : B_NO_MORE_FDS;
}

bool
HandReply(uint64 id, std::unique_ptr<BMessage> reply)
{
	std::unique_ptr<BMessage> previous;
	// Only for the wait it was meant for (the slot may serve the thread's
	// next one by now, or none); there the first reply counts (a
	// B_NO_REPLY after a reply is stale).
	auto hand = [&](ReplyWaiter::Slot& slot) {
		if (slot.id != id)
			return false;
		if (slot.reply)
			previous = std::move(reply);
		else
			slot.reply = std::move(reply);
		return true;
	};
	// A reply the waiting thread reads itself is for its own slot, which
	// it needs not look up in the table.
	std::shared_ptr<ReplyWaiter::Slot> slot;
	if (tWait.slot) {
		std::lock_guard<std::mutex> guard(tWait.slot->lock);
		if (hand(*tWait.slot))
			slot = tWait.slot;
	}
	if (!slot) {
		{
			WaiterTable& table = Waiters();
			std::lock_guard<std::mutex> guard(table.lock);
			auto found = table.slots.find(id >> kWaitBits);
			if (found == table.slots.end())
				return false;
			slot = found->second;
		}
		std::lock_guard<std::mutex> guard(slot->lock);
		if (!hand(*slot))
			return false;
	}
	// The waiting thread itself, reading its own reply socket, looks at
	// its slot next; any other thread wakes it.
	if (!pthread_equal(slot->waiter, pthread_self())) {
		uint64 one = 1;
		ssize_t ignored = write(slot->eventFd, &one, sizeof(one));
		(void)ignored;
	}
	return true;
}

status_t
ReplyWaiter::Wait(bigtime_t timeout, const Address& from, BMessage* reply,
	bool ownSocket)
{
	if (fId == 0)
		return B_NO_MORE_FDS;
	auto take = [this, reply]() {
		std::unique_ptr<BMessage> got;
		{
			std::lock_guard<std::mutex> guard(fSlot->lock);
			got = std::move(fSlot->reply);
		}
		if (!got)
			return false;
		MessageAccess::Take(*reply, *got);
		return true;
	};

	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT || timeout < 0
		? B_INFINITE_TIMEOUT : system_time() + timeout;

	// One wait for the slot's signal, the end of the answering process
	// (pidFd >= 0) and, with `ownSocket`, anything on the thread's reply
	// socket (read at once, which hands the reply to the slot). Until
	// `until` at the latest; 0 when that came first, -1 on an error, else
	// 1 (and *ended when the process ended).
	std::vector<struct pollfd> entries;
	auto waitOnce = [&](int pidFd, bigtime_t until, bool* ended) {
		entries.clear();
		entries.push_back({fSlot->eventFd, POLLIN, 0});
		if (pidFd >= 0)
			entries.push_back({pidFd, POLLIN, 0});
		size_t socketsFrom = entries.size();
		if (ownSocket)
			AddThreadReplyPollEntries(&entries);
		struct timespec wait;
		struct timespec* waitPointer = nullptr;
		if (until != B_INFINITE_TIMEOUT) {
			bigtime_t remaining = std::max<bigtime_t>(0, until - system_time());
			wait.tv_sec = remaining / 1000000;
			wait.tv_nsec = (remaining % 1000000) * 1000;
			waitPointer = &wait;
		}
		int ready = ppoll(entries.data(), entries.size(), waitPointer, nullptr);
		if (ready < 0)
			return errno == EINTR ? 1 : -1;
		if (ready == 0)
			return 0;
		if (entries[0].revents & POLLIN) {
			uint64 count;
			ssize_t ignored = read(fSlot->eventFd, &count, sizeof(count));
			(void)ignored;
		}
		if (pidFd >= 0 && entries[1].revents != 0)
			*ended = true;
		for (size_t i = socketsFrom; i < entries.size(); i++) {
			if (entries[i].revents != 0) {
				ServeThreadReplies(entries.data() + socketsFrom,
					entries.size() - socketsFrom);
				break;
			}
		}
		return 1;
	};

	// Most replies come at once: wait a moment for one before watching the
	// answering process, whose pidfd (checked to be still that process, as
	// pids are reused) costs a few system calls.
	bool remote = from.pid > 0 && !IsOwnProcess(from);
	if (take())
		return B_OK;
	if (remote) {
		bigtime_t moment = system_time() + 2000;
		if (deadline != B_INFINITE_TIMEOUT)
			moment = std::min(moment, deadline);
		bool ignored = false;
		for (bigtime_t now = system_time(); now < moment; now = system_time()) {
			// The reply most likely comes on the connection its process
			// made for an earlier one: a read of it is the quickest wait.
			// Whatever else may bring it is looked at after each.
			if (ownSocket && moment - now >= kInboxHotWait) {
				int served = ServeThreadRepliesFrom(from.pid);
				if (take())
					return B_OK;
				if (served >= 0) {
					if (served == 0 && waitOnce(-1, system_time(), &ignored) > 0
						&& take())
						return B_OK;
					continue;
				}
			}
			if (waitOnce(-1, moment, &ignored) <= 0)
				break;
			if (take())
				return B_OK;
		}
		if (take())
			return B_OK;
	}
	int pidFd = -1;
	if (remote) {
		pidFd = static_cast<int>(syscall(SYS_pidfd_open, from.pid, 0));
		if (!IsProcessLive(from.pid, from.startTime)) {
			if (pidFd >= 0)
				close(pidFd);
			pidFd = -2;		// already gone
		}
	}

	status_t status = B_TIMED_OUT;
	bool ended = pidFd == -2;
	while (!ended) {
		if (take()) {
			status = B_OK;
			break;
		}
		int ready = waitOnce(pidFd, deadline, &ended);
		if (ready < 0)
			break;
		if (ready == 0) {
			if (take())
				status = B_OK;
			else
				status = timeout == 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
			break;
		}
	}
	if (ended) {
		// Whatever it sent before it ended is in our sockets by now.
		if (ownSocket)
			ServeThreadReplies();
		bigtime_t remaining = deadline == B_INFINITE_TIMEOUT ? 5000000
			: std::max<bigtime_t>(0, deadline - system_time());
		SyncReplyListener(remaining);
		if (take())
			status = B_OK;
		else {
			*reply = BMessage(B_NO_REPLY);
			status = B_BAD_PORT_ID;
		}
	}
	if (pidFd >= 0)
		close(pidFd);
	return status;
}

}  // namespace bekit
