#include "RemoteTarget.h"

#include "Frame.h"
#include "Registration.h"
#include "Reply.h"
#include "RuntimeFolder.h"

#include <Looper.h>
#include <LooperAccess.h>
#include <Message.h>
#include <MessageAccess.h>
#include <Port.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace bekit {

namespace {

// Deadlines are system_time() values; B_INFINITE_TIMEOUT means none.
bigtime_t
DeadlineFor(bigtime_t timeout)
{
	if (timeout == B_INFINITE_TIMEOUT)
		return B_INFINITE_TIMEOUT;
	if (timeout < 0)
		timeout = 0;
	bigtime_t now = system_time();
	if (timeout > B_INFINITE_TIMEOUT - now)
		return B_INFINITE_TIMEOUT;
	return now + timeout;
}

status_t
TimeoutStatus(bigtime_t timeout)
{
	return timeout == 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
}

// Counts the forks this process went through, so a connection can tell
// that its descriptor was inherited (and is shared with the parent) without
// a getpid() call on every send.
std::atomic<uint32> sForkGeneration{1};

void
CountFork()
{
	sForkGeneration++;
}

uint32
ForkGeneration()
{
	// Registered once, at the first call (a guarded static: one load
	// after that).
	static const bool registered
		= pthread_atfork(nullptr, nullptr, CountFork) == 0;
	(void)registered;
	return sForkGeneration.load(std::memory_order_relaxed);
}

// The order in which connections were used, for closing the least recently
// used first: a count, not a clock. Senders on several threads may take
// the same number; the order among them does not matter.
std::atomic<uint64> sUses{0};

uint64
NextUse()
{
	uint64 use = sUses.load(std::memory_order_relaxed) + 1;
	sUses.store(use, std::memory_order_relaxed);
	return use;
}

// What a lookup found: an instance elsewhere (its shared target) or a
// listener of this very process.
struct LookupEntry {
	std::shared_ptr<RemoteTarget> target;
	bool local = false;
	std::string folder;
	std::string socketName;
	team_id team = -1;
};

struct Cache {
	std::mutex lock;
	std::unordered_map<std::string, std::shared_ptr<const LookupEntry>> lookups;
	std::unordered_map<std::string, std::shared_ptr<Connection>> connections;
};

Cache&
TheCache()
{
	// Never destroyed: messengers may still send while the process exits.
	static Cache* cache = new Cache;
	return *cache;
}

std::string
ConnectionKey(const std::string& socketPath, pid_t pid, uint64 startTime)
{
	std::string key = socketPath;
	key += '\0';
	key += std::to_string(pid);
	key += '\0';
	key += std::to_string(startTime);
	return key;
}

}  // namespace

// #pragma mark - Connection

Connection::Connection(std::string folder, std::string socketName, pid_t pid,
	uint64 startTime)
	:
	fFolder(std::move(folder)),
	fSocketName(std::move(socketName)),
	fSocketPath(fFolder + "/" + fSocketName),
	fPid(pid),
	fStartTime(startTime)
{
}

Connection::~Connection()
{
	_Close();
}

void
Connection::_Close()
{
	// A forked child's copy of the descriptor is closed too: only its own
	// copy goes, the parent's connection is unaffected.
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	fFdGeneration = 0;
}

bool
Connection::_PeerClosed()
{
	// The receiver never writes, so anything readable is the end.
	struct pollfd entry = {fFd, POLLIN | POLLRDHUP, 0};
	int ready;
	do {
		ready = poll(&entry, 1, 0);
	} while (ready < 0 && errno == EINTR);
	if (ready == 0)
		return false;
	if (ready < 0 || (entry.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)))
		return true;
	char byte;
	ssize_t got = recv(fFd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
	return !(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

status_t
Connection::_Connect(bigtime_t deadline)
{
	// A listener whose backlog is full (it stopped accepting) makes connect
	// wait: for good only when the caller asked for that, up to the
	// deadline otherwise, and not at all when it has passed.
	bigtime_t remaining = deadline == B_INFINITE_TIMEOUT
		? B_INFINITE_TIMEOUT : deadline - system_time();
	const int type = SOCK_STREAM | SOCK_CLOEXEC
		| (remaining <= 0 ? SOCK_NONBLOCK : 0);
	int fd = socket(AF_UNIX, type, 0);
	while (fd < 0 && (errno == EMFILE || errno == ENFILE)
		&& ReleaseIdleConnection(this))
		fd = socket(AF_UNIX, type, 0);
	if (fd < 0)
		return status_from_errno(errno);
	bool bounded = remaining > 0 && remaining != B_INFINITE_TIMEOUT;
	struct sockaddr_un address;
	unsigned length;
	int held;
	status_t status = SocketAddress(fFolder, fSocketName, &address, &length,
		&held);
	if (status == B_OK) {
		// The kernel counts a connect's timeout in scheduler ticks and can
		// give up as much as a tick early: until the deadline has truly
		// passed, connect again for what is left of it.
		int result;
		for (;;) {
			if (bounded) {
				struct timeval limit = {time_t(remaining / 1000000),
					suseconds_t(remaining % 1000000)};
				setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
			}
			result = connect(fd, reinterpret_cast<struct sockaddr*>(&address),
				length);
			if (result == 0)
				break;
			if (errno == EINTR)
				continue;
			if (!bounded || (errno != EAGAIN && errno != EINPROGRESS))
				break;
			remaining = deadline - system_time();
			if (remaining <= 0)
				break;
		}
		if (result != 0) {
			if (errno == ECONNREFUSED || errno == ENOENT) {
				// Nobody serves the socket: the instance is gone.
				fGone.store(true, std::memory_order_relaxed);
				status = B_ENTRY_NOT_FOUND;
			}
			else if (errno == EAGAIN || errno == EINPROGRESS)
				status = bounded ? B_TIMED_OUT : B_WOULD_BLOCK;
			else
				status = status_from_errno(errno);
		}
		if (held >= 0)
			close(held);
	}
	if (status == B_OK) {
		// The socket must be served by the registered process of our user.
		struct ucred peer;
		socklen_t size = sizeof(peer);
		if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
			status = status_from_errno(errno);
		else if (peer.uid != geteuid() || peer.pid != fPid)
			status = B_PERMISSION_DENIED;
	}
	if (status != B_OK) {
		close(fd);
		return status;
	}
	if (bounded) {
		struct timeval none = {0, 0};
		setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof(none));
	}
	// Every write is MSG_DONTWAIT and waits in ppoll, so the descriptor's
	// own blocking mode does not matter from here on.
	fFd = fd;
	fFdGeneration = ForkGeneration();
	return B_OK;
}

status_t
Connection::Check()
{
	// A sender holding the lock is using the connection: it is open, and
	// a lookup must not wait for that send (which may wait for good).
	std::unique_lock<std::timed_mutex> guard(fLock, std::try_to_lock);
	if (!guard.owns_lock())
		return B_OK;
	if (fFd >= 0 && fFdGeneration != ForkGeneration())
		_Close();
	if (fFd >= 0 && !_PeerClosed())
		return B_OK;
	_Close();
	// Never waits: B_WOULD_BLOCK when the listener's backlog is full, and
	// then the send connects within its own timeout.
	status_t status = _Connect(0);
	if (status == B_OK || status == B_WOULD_BLOCK)
		fGone.store(false, std::memory_order_relaxed);
	return status;
}

bool
Connection::CloseIfIdle()
{
	std::unique_lock<std::timed_mutex> guard(fLock, std::try_to_lock);
	if (!guard.owns_lock() || fFd < 0)
		return false;
	_Close();
	return true;
}

bool
Connection::IsServed()
{
	// A sender holding the lock is using the connection: it is served.
	std::unique_lock<std::timed_mutex> guard(fLock, std::try_to_lock);
	if (!guard.owns_lock())
		return true;
	if (fFd >= 0 && fFdGeneration != ForkGeneration())
		_Close();
	if (fFd < 0)
		return !IsGone();
	if (!_PeerClosed())
		return true;
	_Close();
	fGone.store(true, std::memory_order_relaxed);
	return false;
}

status_t
Connection::Send(const char* data, size_t size, bigtime_t timeout,
	bool* wroteAny)
{
	return _Send(data, size, timeout, wroteAny, true);
}

status_t
Connection::SendIfOpen(const char* data, size_t size, bigtime_t timeout,
	bool* wroteAny)
{
	return _Send(data, size, timeout, wroteAny, false);
}

status_t
Connection::_Send(const char* data, size_t size, bigtime_t timeout,
	bool* wroteAny, bool connect)
{
	*wroteAny = false;
	fLastUse.store(NextUse(), std::memory_order_relaxed);
	bigtime_t deadline = DeadlineFor(timeout);
	std::unique_lock<std::timed_mutex> guard(fLock, std::defer_lock);
	if (deadline == B_INFINITE_TIMEOUT)
		guard.lock();
	else if (!guard.try_lock() && !guard.try_lock_for(
			std::chrono::microseconds(
				std::max<bigtime_t>(0, deadline - system_time()))))
		return TimeoutStatus(timeout);

	if (fFd >= 0 && fFdGeneration != ForkGeneration())
		_Close();
	if (fFd < 0 && !connect)
		return B_NO_INIT;
	if (fFd < 0) {
		status_t status = _Connect(deadline);
		if (status != B_OK)
			return status == B_TIMED_OUT || status == B_WOULD_BLOCK
				? TimeoutStatus(timeout) : status;
	}

	size_t sent = 0;
	while (sent < size) {
		ssize_t written = send(fFd, data + sent, size - sent,
			MSG_NOSIGNAL | MSG_DONTWAIT);
		if (written > 0) {
			sent += written;
			*wroteAny = true;
			continue;
		}
		if (written < 0 && errno == EINTR)
			continue;
		if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
			// The receiver's queue and the socket buffer are full: wait for
			// room until the deadline.
			struct pollfd entry = {fFd, POLLOUT, 0};
			struct timespec wait;
			struct timespec* waitPointer = nullptr;
			if (deadline != B_INFINITE_TIMEOUT) {
				bigtime_t remaining = deadline - system_time();
				if (remaining <= 0)
					break;
				wait.tv_sec = remaining / 1000000;
				wait.tv_nsec = (remaining % 1000000) * 1000;
				waitPointer = &wait;
			}
			int ready = ppoll(&entry, 1, waitPointer, nullptr);
			if (ready == 0)
				break;
			continue;
		}
		int error = written < 0 ? errno : EPIPE;
		_Close();
		if (error == EPIPE || error == ECONNRESET || error == ENOTCONN) {
			// The peer closed its end: its listener stopped, or it died.
			fGone.store(true, std::memory_order_relaxed);
			return B_BUSTED_PIPE;
		}
		return status_from_errno(error);
	}
	if (sent == size)
		return B_OK;
	// Timed out. A frame cut short would make the receiver read the next
	// one from its middle, so a partly written frame ends the connection.
	if (sent > 0)
		_Close();
	return TimeoutStatus(timeout);
}

// #pragma mark - lookup

namespace {

void
ForgetConnection(Cache& cache, const std::shared_ptr<Connection>& connection)
{
	// The caller holds cache.lock.
	auto found = cache.connections.find(ConnectionKey(connection->SocketPath(),
		connection->Pid(), connection->StartTime()));
	if (found != cache.connections.end() && found->second == connection)
		cache.connections.erase(found);
}

bool
UseEntry(const LookupEntry& entry, Resolved* resolved,
	const Connection* stale)
{
	if (entry.local) {
		int32 token;
		BLooper* looper = LocalListenerTarget(entry.folder, entry.socketName,
			&token);
		if (looper == nullptr)
			return false;
		resolved->target.reset();
		resolved->localLooper = looper;
		resolved->localToken = token;
	} else {
		// No poll of the connection here: a send on a connection whose peer
		// went fails before writing, and then looks up afresh.
		std::shared_ptr<Connection> connection = entry.target->Current();
		if (connection.get() == stale || connection->IsGone())
			return false;
		resolved->target = entry.target;
		resolved->localLooper = nullptr;
		resolved->localToken = 0;
	}
	resolved->team = entry.team;
	return true;
}

}  // namespace

status_t
Resolve(const char* signature, team_id team, Resolved* resolved,
	const Connection* stale)
{
	if (signature == nullptr)
		return B_BAD_VALUE;
	if (team < -1)
		team = -1;

	// A program sends to the same application over and over: each thread
	// remembers its last lookup, keyed by what the folder's path comes from
	// (the variable is read on every lookup), the signature and the team.
	struct Memo {
		bool runtimeSet = false;
		std::string runtime;
		std::string signature;
		team_id team = -1;
		std::shared_ptr<const LookupEntry> entry;
	};
	thread_local Memo memo;
	const char* runtime = RuntimeVariable();
	if (memo.entry && memo.team == team && memo.signature == signature
		&& memo.runtimeSet == (runtime != nullptr)
		&& (runtime == nullptr || memo.runtime == runtime)) {
		if (UseEntry(*memo.entry, resolved, stale))
			return B_OK;
	}
	memo.entry.reset();
	// (A remembered signature was valid: the check comes after the memo.)
	if (!IsValidSignature(signature))
		return B_BAD_VALUE;

	std::string folder = RuntimeFolderPath();
	std::string key = folder;
	key += '\0';
	key += signature;
	key += '\0';
	key += std::to_string(team);
	auto remember = [&](std::shared_ptr<const LookupEntry> entry) {
		memo.runtimeSet = runtime != nullptr;
		memo.runtime = runtime != nullptr ? runtime : "";
		memo.signature = signature;
		memo.team = team;
		memo.entry = std::move(entry);
	};

	Cache& cache = TheCache();
	std::shared_ptr<const LookupEntry> cached;
	{
		std::lock_guard<std::mutex> guard(cache.lock);
		auto found = cache.lookups.find(key);
		if (found != cache.lookups.end())
			cached = found->second;
	}
	if (cached) {
		// The instance found before still serves us until a send finds its
		// connection closed: a listener that stops or dies closes it. (Its
		// peer was checked when it was made, so nothing in the folder can
		// have redirected it since.)
		if (UseEntry(*cached, resolved, stale)) {
			remember(cached);
			return B_OK;
		}
		std::lock_guard<std::mutex> guard(cache.lock);
		auto found = cache.lookups.find(key);
		if (found != cache.lookups.end() && found->second == cached)
			cache.lookups.erase(found);
		if (cached->target)
			ForgetConnection(cache, cached->target->Current());
	}

	// Anything read from the folder is trusted only once it is checked.
	status_t status = OpenRuntimeFolder(false, &folder);
	if (status == B_ENTRY_NOT_FOUND)
		return B_NAME_NOT_FOUND;
	if (status != B_OK)
		return status;

	status_t result = B_NAME_NOT_FOUND;
	status_t unread = B_OK;
	std::vector<Instance> instances = FindInstances(folder, signature, team,
		&unread);
	if (instances.empty() && unread != B_OK)
		return unread;
	for (const Instance& instance : instances) {
		const Registration& registration = instance.registration;
		auto made = std::make_shared<LookupEntry>();
		made->folder = folder;
		made->socketName = registration.socketName;
		made->team = registration.pid;
		if (registration.pid == getpid()
			&& registration.startTime == OwnStartTime()) {
			made->local = true;
		} else {
			std::shared_ptr<Connection> connection = SharedConnection(folder,
				registration.socketName, registration.pid,
				registration.startTime);
			status_t checked = connection->Check();
			if (checked == B_WOULD_BLOCK) {
				// It runs but does not accept right now (stopped, or
				// swamped): a target still, which the send connects to
				// within the caller's timeout.
				made->target = std::make_shared<RemoteTarget>(signature,
					team, connection);
				remember(made);
				resolved->target = made->target;
				resolved->localLooper = nullptr;
				resolved->localToken = 0;
				resolved->team = made->team;
				return B_OK;
			}
			if (checked != B_OK) {
				if (checked == B_ENTRY_NOT_FOUND) {
					// Registered, but nobody listens: a leftover.
					RemoveInstance(folder, instance);
				} else
					result = checked;
				std::lock_guard<std::mutex> guard(cache.lock);
				ForgetConnection(cache, connection);
				continue;
			}
			made->target = std::make_shared<RemoteTarget>(signature, team,
				connection);
		}
		if (!UseEntry(*made, resolved, nullptr))
			continue;
		remember(made);
		std::lock_guard<std::mutex> guard(cache.lock);
		if (cache.lookups.size() >= 1024)
			cache.lookups.clear();
		cache.lookups[key] = std::move(made);
		return B_OK;
	}
	return result;
}

bool
ReleaseIdleConnection(const Connection* keep)
{
	std::vector<std::shared_ptr<Connection>> open;
	{
		Cache& cache = TheCache();
		std::lock_guard<std::mutex> guard(cache.lock);
		for (const auto& [key, connection] : cache.connections) {
			if (connection.get() != keep)
				open.push_back(connection);
		}
	}
	std::sort(open.begin(), open.end(), [](const auto& a, const auto& b) {
		return a->LastUse() < b->LastUse();
	});
	for (const std::shared_ptr<Connection>& connection : open) {
		if (connection->CloseIfIdle())
			return true;
	}
	return false;
}

bool
FreeIdleDescriptor()
{
	return ReleaseIdleConnection(nullptr);
}

std::shared_ptr<Connection>
SharedConnection(const std::string& folder, const std::string& socketName,
	pid_t pid, uint64 startTime)
{
	Cache& cache = TheCache();
	std::string key = ConnectionKey(folder + "/" + socketName, pid, startTime);
	std::lock_guard<std::mutex> guard(cache.lock);
	if (cache.connections.size() >= 4096)
		cache.connections.clear();
	std::shared_ptr<Connection>& slot = cache.connections[key];
	if (!slot)
		slot = std::make_shared<Connection>(folder, socketName, pid, startTime);
	return slot;
}

// #pragma mark - local delivery

status_t
PostLocal(BLooper* looper, int32 looperToken, BHandler* handler,
	int32 handlerToken, const BMessage& message, bigtime_t timeout,
	std::shared_ptr<ReplyState> reply)
{
	std::shared_ptr<Port> port = LooperAccess::PortIfAlive(looperToken, looper);
	if (!port)
		return B_BAD_PORT_ID;
	if (timeout != 0) {
		// Lock to learn whether we held the lock already (the looper's own
		// thread does while it dispatches): never wait on ourselves.
		status_t locked = LooperAccess::LockIfAlive(looperToken, looper, 0);
		if (locked == B_BAD_VALUE)
			return B_BAD_PORT_ID;
		if (locked == B_OK) {
			if (looper->CountLocks() > 1)
				timeout = 0;
			looper->Unlock();
		}
	}
	Port::Entry entry;
	entry.message = std::make_unique<BMessage>(message);
	MessageAccess::SetDelivery(*entry.message, false, getpid());
	MessageAccess::SetReply(*entry.message, std::move(reply), false);
	entry.handler = handler;
	entry.handlerToken = handlerToken;
	return port->Push(std::move(entry), timeout);
}

// #pragma mark - RemoteTarget

RemoteTarget::RemoteTarget(std::string signature, team_id team,
	std::shared_ptr<Connection> connection)
	:
	fSignature(std::move(signature)),
	fTeam(team),
	fConnection(std::move(connection))
{
}

std::shared_ptr<Connection>
RemoteTarget::Current() const
{
	return fConnection.load(std::memory_order_acquire);
}

std::shared_ptr<Connection>
RemoteTarget::Live()
{
	std::shared_ptr<Connection> connection = Current();
	if (connection->IsServed())
		return connection;
	Resolved again;
	if (Resolve(fSignature.c_str(), fTeam, &again, connection.get()) != B_OK
		|| !again.target)
		return nullptr;
	connection = again.target->Current();
	fConnection.store(connection, std::memory_order_release);
	return connection;
}

bool
RemoteTarget::IsAlive()
{
	std::shared_ptr<Connection> connection = Live();
	return connection && IsProcessLive(connection->Pid(),
		connection->StartTime());
}

status_t
RemoteTarget::Send(const BMessage& message, bigtime_t timeout,
	const Envelope* envelope, std::shared_ptr<Connection>* used)
{
	thread_local std::vector<char> frame;
	status_t status = EncodeFrame(message, frame, envelope);
	if (status != B_OK)
		return status;
	std::shared_ptr<Connection> connection = Current();
	bool wroteAny = false;
	status = connection->Send(frame.data(), frame.size(), timeout, &wroteAny);
	if (status == B_OK || wroteAny
		|| (status != B_BUSTED_PIPE && status != B_ENTRY_NOT_FOUND)) {
		if (used != nullptr)
			*used = std::move(connection);
		return status;
	}

	// The connection was dead before any byte went out, so the message is
	// not half delivered: find the application again, past the cached
	// instance, and retry once.
	Resolved again;
	if (Resolve(fSignature.c_str(), fTeam, &again, connection.get()) != B_OK)
		return B_BAD_PORT_ID;
	if (again.localLooper != nullptr) {
		if (used != nullptr)
			used->reset();
		return PostLocal(again.localLooper, again.localToken, nullptr, 0,
			message, timeout, envelope != nullptr && envelope->hasReturn
				? std::make_shared<ReplyState>(envelope->returnAddress,
					envelope->waiting)
				: nullptr);
	}
	connection = again.target->Current();
	fConnection.store(connection, std::memory_order_release);
	status = connection->Send(frame.data(), frame.size(), timeout, &wroteAny);
	if (used != nullptr)
		*used = connection;
	if (status == B_BUSTED_PIPE || status == B_ENTRY_NOT_FOUND)
		return B_BAD_PORT_ID;
	return status;
}

}  // namespace bekit
