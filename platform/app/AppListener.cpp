// bekit::AppListener: the receiving end of delivery between processes.
//
// Start() binds a stream socket "app-<pid>-<start>.sock" in the runtime
// folder, starts the listener thread, and only then writes the registration
// file, so a registration never names a socket that nobody serves.
//
// The listener thread waits with epoll on the listening socket, every
// client connection and an eventfd that asks it to stop. A new connection
// is kept only when SO_PEERCRED says it comes from our own user. Every
// client socket is non-blocking and has its own FrameReader, so a peer that
// sends half a frame and stalls holds nothing but its own buffer. Each
// whole frame is unflattened; one that does not unflatten is dropped and the
// connection stays; a declared length over the limit closes the connection;
// a peer that closes mid-frame is closed. Each good message is marked as
// delivered from the peer's pid and pushed to the target looper's queue. A
// full queue holds the thread (and so, through the socket buffers, the
// senders) until the looper takes messages again: that is how delivery
// "blocks until the target's queue accepts".
//
// While its looper's queue has a feed (ConnectionFeed.h), the listener hands
// each connection it accepts to it, up to the feed's limit, and serves only
// the others, and those the feed hands back (which it serves as its own from
// where the feed left them). A poke eventfd tells it of those, and of memory
// the feed gave back while a paused connection waits for room.
//
// The destructor removes the registration first, so no new sender finds the
// application, then takes the connections back from the feed, stops the
// thread and removes the socket.
//
// In this file, in order, each part under its "#pragma mark" line: the
// peer check and the frame helpers shared with the reply path; the
// listener (starting and stopping, its thread's loop, accepting, serving a
// connection's frames, delivering to the looper, the connections handed
// to and taken back from the feed, the memory total and the pausing of
// connections past it); the reply listener of the process; and starting
// an application's listener.
#include <AppListener.h>

#include "ConnectionFeed.h"
#include "Frame.h"
#include "Registration.h"
#include "RemoteTarget.h"
#include "Reply.h"
#include "RuntimeFolder.h"

#include <Looper.h>
#include <LooperAccess.h>
#include <MessageAccess.h>
#include <Port.h>
#include <Message.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <malloc.h>
#include <sys/ioctl.h>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace bekit {

// #pragma mark - peer check and frames

bool
peer_is_own_user(int fd, pid_t* pid)
{
	struct ucred peer;
	socklen_t size = sizeof(peer);
	if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
		|| size != sizeof(peer) || peer.uid != geteuid())
		return false;
	*pid = peer.pid;
	return true;
}

namespace {

// This process's listeners, so a messenger for a signature that this very
// process serves can post to the looper directly.
struct LocalListener {
	std::string folder;
	std::string socketName;
	BLooper* looper;
	int32 token;
};

std::mutex sLocalLock;
std::vector<LocalListener> sLocalListeners;
std::atomic<uint32> sListenerCount{0};


// How long one wait for room in a full queue lasts before the listener
// looks whether it should stop.
constexpr bigtime_t kPushSlice = 50000;
// Messages unflattened before they are pushed together.
constexpr size_t kBatch = 64;
// How long the listener of a single busy connection waits on that
// connection alone for its next bytes (see _ServeHot).
constexpr bigtime_t kHotWait = 1000;

}  // namespace

std::string
NewSocketName()
{
	std::string socketName = "app-" + std::to_string(OwnPid()) + "-"
		+ std::to_string(OwnStartTime());
	if (uint32 index = sListenerCount++; index > 0)
		socketName += "-" + std::to_string(index);
	socketName += ".sock";
	return socketName;
}

bool
UnpackFrame(const char* data, size_t frameSize, pid_t source,
	Envelope* envelopeOut, std::unique_ptr<BMessage>* messageOut)
{
	const char* bytes;
	size_t size;
	if (!DecodeEnvelope(data, frameSize, envelopeOut, &bytes, &size))
		return false;
	return UnpackDecoded(bytes, size, source, envelopeOut, messageOut);
}

bool
UnpackDecoded(const char* bytes, size_t size, pid_t source,
	Envelope* envelopeOut, std::unique_ptr<BMessage>* messageOut)
{
	Envelope& envelope = *envelopeOut;
	if (envelope.hasReturn) {
		// Replies go only to the peer itself, on a socket of its own.
		const Address& back = envelope.returnAddress;
		if (back.pid != source
			|| !OwnsSocketName(back.pid, back.startTime, back.socketName)
			|| back.socketName.find('/') != std::string::npos)
			envelope.hasReturn = envelope.waiting = false;
	}
	std::shared_ptr<ReplyState> reply;
	if (envelope.hasReturn) {
		reply = std::make_shared<ReplyState>(envelope.returnAddress,
			envelope.waiting);
	}
	auto message = std::make_unique<BMessage>();
	// A message that does not unflatten is dropped, and a sender waiting
	// for its reply hears B_NO_REPLY as `reply` goes.
	if (message->Unflatten(bytes, size) != B_OK)
		return false;
	MessageAccess::SetDelivery(*message, true, source);
	MessageAccess::SetReply(*message, std::move(reply), envelope.isReply);
	*messageOut = std::move(message);
	return true;
}

// #pragma mark - the listener

namespace {

class Listener final : public AppListener {
public:
	// Without a target, only messages addressed to a looper by token or to
	// a waiting reply are served (the reply listener).
	Listener(std::string folder, std::string socketName, BLooper* target)
		:
		fFolder(std::move(folder)),
		fSocketName(std::move(socketName)),
		fSocketPath(fFolder + "/" + fSocketName),
		fTarget(target),
		fTargetToken(target != nullptr ? LooperAccess::Token(*target) : 0)
	{
	}

	~Listener() override;

	// Registers `signature` unless it is nullptr.
	status_t Init(const char* signature, std::string* why);

	const std::string& SocketName() const { return fSocketName; }
	// Returns once the thread has gone through every connection and every
	// byte received before the call, or after `timeout`.
	void Sync(bigtime_t timeout);

private:
	using Client = ListenerClient;
	struct Frame {
		const char* data;
		size_t size;
	};

	struct Ready {
		std::unique_ptr<BMessage> message;
		size_t frame;
		Envelope envelope;
	};

	void _Run();
	void _Accept();
	bool _Serve(Client* client, bool wait = false);
	void _ServeHot(Client* client);
	void _Drain();
	void _Deliver(pid_t source);
	bool _PushWaiting(Port& port, Port::Entry* entries, size_t count);
	void _TakeBack();
	bool _Unpack(const Frame& frame, pid_t source, Ready* ready);
	void _CloseClient(int fd);
	bool _Charge(Client* client, size_t bytes);
	void _GiveBack(Client* client);
	bool _TakeWholeFrames(Client* client, size_t* taken);
	void _Pause(Client* client);
	void _TrimIfWorth();
	void _ResumePaused();
	void _PausedPeerEnded(Client* client);
	bool _Watch(int fd, struct epoll_event* event);
	void _Shutdown();

	std::string fFolder;
	std::string fSocketName;
	std::string fSocketPath;
	std::string fRegistrationPath;
	BLooper* fTarget;
	int32 fTargetToken;
	std::shared_ptr<Port> fPort;
	int fListenFd = -1;
	int fEpollFd = -1;
	int fWakeFd = -1;
	int fSyncFd = -1;
	int fPokeFd = -1;
	std::shared_ptr<ConnectionFeed> fFeed;
	std::mutex fSyncLock;
	std::condition_variable fSynced;
	uint64 fSyncRequested = 0;
	uint64 fSyncDone = 0;
	bool fListenPaused = false;
	bool fBound = false;
	bool fLocal = false;
	std::atomic<bool> fStopping{false};
	std::thread fThread;
	std::unordered_map<int, std::unique_ptr<Client>> fClients;
	// What every connection's buffer holds, the feed's too.
	std::atomic<size_t> fCharged{0};
	size_t fReleased = 0;	// given back since the last trim
	std::deque<int> fPaused;
	std::atomic<bool> fWantsRoom{false};	// fPaused holds connections
	// The frames of the last read and their messages, kept to reuse memory.
	std::vector<Frame> fFrames;
	std::vector<Ready> fMessages;
	std::vector<Port::Entry> fEntries;
	std::vector<char> fScratch;
};

status_t
Listener::Init(const char* signature, std::string* why)
{
	// The queue outlives the looper while we hold it, and is closed when
	// the looper goes, so a late message is refused rather than lost in
	// freed memory.
	if (fTarget != nullptr) {
		fPort = LooperAccess::PortIfAlive(fTargetToken, fTarget);
		if (!fPort)
			return B_BAD_VALUE;
	}

	fListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	if (fListenFd < 0)
		return status_from_errno(errno);

	// The name carries our pid and start time, so a file by that name can
	// only be a leftover of this very process.
	unlink(fSocketPath.c_str());
	struct sockaddr_un address;
	unsigned length;
	int held;
	status_t status = SocketAddress(fFolder, fSocketName, &address, &length,
		&held);
	if (status != B_OK)
		return status;
	int result = bind(fListenFd, reinterpret_cast<struct sockaddr*>(&address),
		length);
	int bindError = errno;
	if (held >= 0)
		close(held);
	if (result != 0) {
		*why = "cannot bind " + fSocketPath + ": "
			+ strerror_status(status_from_errno(bindError));
		return status_from_errno(bindError);
	}
	fBound = true;
	if (listen(fListenFd, SOMAXCONN) != 0)
		return status_from_errno(errno);

	fEpollFd = epoll_create1(EPOLL_CLOEXEC);
	fWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	fSyncFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	fPokeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (fEpollFd < 0 || fWakeFd < 0 || fSyncFd < 0 || fPokeFd < 0)
		return status_from_errno(errno);
	struct epoll_event event = {};
	event.events = EPOLLIN;
	event.data.fd = fListenFd;
	if (epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fListenFd, &event) != 0)
		return status_from_errno(errno);
	event.data.fd = fWakeFd;
	if (epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fWakeFd, &event) != 0)
		return status_from_errno(errno);
	event.data.fd = fSyncFd;
	if (epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fSyncFd, &event) != 0)
		return status_from_errno(errno);
	event.data.fd = fPokeFd;
	if (epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fPokeFd, &event) != 0)
		return status_from_errno(errno);
	if (fPort) {
		// Without the feed (no eventfd for its wait) this thread serves
		// every connection.
		fFeed = std::make_shared<ConnectionFeed>(fTargetToken, &fCharged,
			&fWantsRoom, fPokeFd);
		if (fPort->SetFeed(fFeed) != B_OK)
			fFeed.reset();
	}

	if (fTarget != nullptr) {
		std::lock_guard<std::mutex> guard(sLocalLock);
		sLocalListeners.push_back({fFolder, fSocketName, fTarget, fTargetToken});
		fLocal = true;
	}
	try {
		fThread = std::thread(&Listener::_Run, this);
	} catch (const std::system_error&) {
		return B_NO_MEMORY;
	}
	if (signature == nullptr)
		return B_OK;

	// An application starting is the moment to clear what earlier ones
	// that were killed left behind.
	RemoveOrphanedSockets(fFolder);

	Registration registration;
	registration.signature = signature;
	registration.pid = OwnPid();
	registration.startTime = OwnStartTime();
	registration.socketName = fSocketName;
	registration.executable = OwnExecutable();
	status = WriteRegistration(fFolder, registration, &fRegistrationPath);
	if (status != B_OK) {
		*why = "cannot register in " + fFolder + ": "
			+ strerror_status(status);
	}
	return status;
}

Listener::~Listener()
{
	_Shutdown();
}

void
Listener::_Shutdown()
{
	if (!fRegistrationPath.empty())
		unlink(fRegistrationPath.c_str());
	if (fLocal) {
		std::lock_guard<std::mutex> guard(sLocalLock);
		for (auto it = sLocalListeners.begin(); it != sLocalListeners.end();
				++it) {
			if (it->folder == fFolder && it->socketName == fSocketName) {
				sLocalListeners.erase(it);
				break;
			}
		}
		fLocal = false;
	}
	// The looper reads no connection from here on; those it had are closed
	// with the others.
	std::vector<std::unique_ptr<Client>> fed;
	if (fFeed) {
		fPort->SetFeed(nullptr);
		fFeed->Detach(&fed);
		fFeed.reset();
	}
	if (fThread.joinable()) {
		fStopping = true;
		uint64 one = 1;
		ssize_t ignored = write(fWakeFd, &one, sizeof(one));
		(void)ignored;
		fThread.join();
	}
	for (auto& [fd, client] : fClients)
		close(fd);
	fClients.clear();
	for (const auto& client : fed)
		close(client->fd);
	if (fListenFd >= 0)
		close(fListenFd);
	if (fBound)
		unlink(fSocketPath.c_str());
	if (fEpollFd >= 0)
		close(fEpollFd);
	if (fWakeFd >= 0)
		close(fWakeFd);
	if (fSyncFd >= 0)
		close(fSyncFd);
	if (fPokeFd >= 0)
		close(fPokeFd);
	fListenFd = fEpollFd = fWakeFd = fSyncFd = fPokeFd = -1;
	{
		std::lock_guard<std::mutex> guard(fSyncLock);
		fSynced.notify_all();
	}
}

void
Listener::Sync(bigtime_t timeout)
{
	uint64 ticket;
	{
		std::lock_guard<std::mutex> guard(fSyncLock);
		ticket = ++fSyncRequested;
	}
	uint64 one = 1;
	ssize_t ignored = write(fSyncFd, &one, sizeof(one));
	(void)ignored;
	std::unique_lock<std::mutex> guard(fSyncLock);
	WaitFor(fSynced, guard, timeout,
		[&] { return fSyncDone >= ticket || fStopping; });
}

void
Listener::_Drain()
{
	uint64 ticket;
	{
		std::lock_guard<std::mutex> guard(fSyncLock);
		ticket = fSyncRequested;
	}
	uint64 count;
	ssize_t ignored = read(fSyncFd, &count, sizeof(count));
	(void)ignored;
	// Everything already sent: connections still in the backlog, and every
	// byte of every connection.
	_Accept();
	std::vector<int> fds;
	for (const auto& [fd, client] : fClients)
		fds.push_back(fd);
	for (int fd : fds) {
		for (;;) {
			auto found = fClients.find(fd);
			if (found == fClients.end() || fStopping
				|| !_Serve(found->second.get()))
				break;
		}
	}
	std::lock_guard<std::mutex> guard(fSyncLock);
	fSyncDone = std::max(fSyncDone, ticket);
	fSynced.notify_all();
}

void
Listener::_Run()
{
	struct epoll_event events[64];
	while (!fStopping) {
		int count = epoll_wait(fEpollFd, events, 64, -1);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		for (int i = 0; i < count && !fStopping; i++) {
			int fd = events[i].data.fd;
			if (fd == fWakeFd)
				return;
			if (fd == fSyncFd) {
				_Drain();
				continue;
			}
			if (fd == fPokeFd) {
				_TakeBack();
				continue;
			}
			if (fd == fListenFd) {
				_Accept();
				continue;
			}
			auto found = fClients.find(fd);
			if (found != fClients.end()) {
				Client* client = found->second.get();
				if (client->paused) {
					_PausedPeerEnded(client);
					continue;
				}
				_Serve(client);
				if (count == 1 && fClients.count(fd) == 1
					&& fClients.size() == 1 && !client->paused)
					_ServeHot(client);
			}
		}
	}
}

void
Listener::_ServeHot(Client* client)
{
	// The only connection, and it just brought messages: more are likely
	// on their way. Waiting for them in a read of that connection alone,
	// rather than in the poll of every descriptor, spares its sender the
	// poll's bookkeeping on each write (a sleeping reader is woken by the
	// first write and then costs the others nothing). Whatever else comes
	// meanwhile (a new connection, a stop, a sync) is looked for every
	// kHotWait, and ends the wait; so does a connection quiet that long.
	int fd = client->fd;
	if (epoll_ctl(fEpollFd, EPOLL_CTL_DEL, fd, nullptr) != 0)
		return;
	bool open = true;
	bigtime_t look = system_time() + kHotWait;
	while (!fStopping) {
		if (!_Serve(client, true)) {
			open = fClients.count(fd) == 1;
			break;
		}
		if (system_time() >= look) {
			// Level-triggered: what this finds is found again by _Run.
			struct epoll_event event;
			if (epoll_wait(fEpollFd, &event, 1, 0) != 0)
				break;
			look = system_time() + kHotWait;
		}
	}
	if (!open || client->paused)
		return;
	struct epoll_event event = {};
	event.events = EPOLLIN | EPOLLRDHUP;
	event.data.fd = fd;
	if (epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fd, &event) != 0)
		_CloseClient(fd);
}

void
Listener::_Accept()
{
	for (int i = 0; i < 64; i++) {
		int fd = accept4(fListenFd, nullptr, nullptr, SOCK_CLOEXEC);
		if (fd < 0) {
			if (errno == EINTR || errno == ECONNABORTED)
				continue;
			if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS
				|| errno == ENOMEM) {
				// Out of descriptors: stop listening (the pending peers
				// wait in the backlog) until a client goes away, rather
				// than spin on a listening socket that stays readable.
				epoll_ctl(fEpollFd, EPOLL_CTL_DEL, fListenFd, nullptr);
				fListenPaused = true;
			}
			return;
		}
		pid_t peerPid;
		if (!peer_is_own_user(fd, &peerPid)) {
			// Another user (or one we cannot tell): not served at all.
			close(fd);
			continue;
		}
		struct timeval wait = {0, suseconds_t(kHotWait)};
		if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait)) != 0) {
			close(fd);
			continue;
		}
		auto client = std::make_unique<Client>();
		client->fd = fd;
		client->pid = peerPid;
		// A peer's frames arrive in the order it sent them only if one
		// thread reads all its connections: one that comes while another
		// of the same peer is the listener's (the peer closed that one
		// after a timed-out send, its rest still unread) stays here too.
		bool peerServedHere = false;
		for (const auto& [otherFd, other] : fClients)
			peerServedHere = peerServedHere || other->pid == peerPid;
		struct timeval hot = {0, suseconds_t(kFeedHotWait)};
		if (fFeed && fPort->HasReader() && !peerServedHere
			&& setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &hot,
				sizeof(hot)) == 0) {
			if (fFeed->Take(client)) {
				// The looper reads it from now on.
				fPort->WakeReader();
				continue;
			}
			setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
		}
		struct epoll_event event = {};
		event.events = EPOLLIN | EPOLLRDHUP;
		event.data.fd = fd;
		if (epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fd, &event) != 0) {
			close(fd);
			continue;
		}
		fClients[fd] = std::move(client);
	}
}

bool
Listener::_Serve(Client* client, bool wait)
{
	// True when bytes came (more may follow: the turn's budget ran out, or
	// the socket had no more just now); false when none came (within
	// kHotWait with `wait`) or the client was paused or closed.
	size_t budget = kTurnBudget;
	while (budget > 0 && !fStopping) {
		if (!_Charge(client, client->reader.CapacityFor(kReadChunk))) {
			// No room to hold anything more: frames that are already whole
			// in the socket can still be taken without holding them.
			size_t taken = 0;
			if (client->reader.Pending() != 0)
				_Pause(client);
			else if (_TakeWholeFrames(client, &taken)) {
				budget -= std::min(budget, taken);
				continue;
			}
			return false;
		}
		char* room = client->reader.Reserve(kReadChunk);
		ssize_t got = recv(client->fd, room, kReadChunk, wait ? 0 : MSG_DONTWAIT);
		wait = false;
		if (got < 0) {
			if (errno == EINTR)
				continue;
			if (errno == EAGAIN || errno == EWOULDBLOCK) {
				// Nothing more for now: a connection between frames holds
				// no memory.
				_GiveBack(client);
				return false;
			}
			_CloseClient(client->fd);
			return false;
		}
		if (got == 0) {
			// The peer is gone; a frame it left unfinished goes with it.
			_CloseClient(client->fd);
			return false;
		}
		client->reader.Commit(got);
		budget -= std::min<size_t>(budget, got);
		fFrames.clear();
		Frame frame;
		FrameReader::Result result;
		while ((result = client->reader.Next(&frame.data, &frame.size))
				== FrameReader::kFrame)
			fFrames.push_back(frame);
		_Deliver(client->pid);
		if (result == FrameReader::kTooLarge) {
			_CloseClient(client->fd);
			return false;
		}
		if (size_t(got) < kReadChunk) {
			_GiveBack(client);
			return true;
		}
	}
	return !fStopping;
}

bool
Listener::_TakeWholeFrames(Client* client, size_t* taken)
{
	// Looks at what the socket holds (without taking it) and takes only
	// the frames at its front that are whole, into the listener's own
	// buffer, which is reused: nothing of them stays held. True when some
	// were taken; false when there is nothing to take now, or the client
	// was closed (it ended), or paused (what it holds in the socket begins
	// with a frame not yet whole, which there is no room to hold).
	fScratch.resize(kReadChunk);
	ssize_t seen = recv(client->fd, fScratch.data(), fScratch.size(),
		MSG_PEEK | MSG_DONTWAIT);
	if (seen < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
		return false;  // nothing more for now
	if (seen <= 0) {
		_CloseClient(client->fd);
		return false;
	}
	size_t whole = 0;
	while (seen > 0 && size_t(seen) - whole >= kFrameHeaderSize) {
		const unsigned char* head
			= reinterpret_cast<const unsigned char*>(fScratch.data() + whole);
		size_t length = FrameLength(head);
		if (size_t(seen) - whole - kFrameHeaderSize < length)
			break;
		whole += kFrameHeaderSize + length;
	}
	if (whole == 0 || recv(client->fd, fScratch.data(), whole, MSG_DONTWAIT)
			!= ssize_t(whole)) {
		_Pause(client);
		return false;
	}
	fFrames.clear();
	for (size_t at = 0; at < whole;) {
		const unsigned char* head
			= reinterpret_cast<const unsigned char*>(fScratch.data() + at);
		size_t length = FrameLength(head);
		fFrames.push_back({fScratch.data() + at + kFrameHeaderSize, length});
		at += kFrameHeaderSize + length;
	}
	_Deliver(client->pid);
	*taken = whole;
	return true;
}

bool
Listener::_Unpack(const Frame& frame, pid_t source, Ready* ready)
{
	return UnpackFrame(frame.data, frame.size, source, &ready->envelope,
		&ready->message);
}

void
Listener::_Deliver(pid_t source)
{
	// Unflatten a batch, then push it in one go: the looper, woken by the
	// first, finds the rest queued instead of being woken for each.
	for (size_t first = 0; first < fFrames.size(); first += kBatch) {
		size_t end = std::min(fFrames.size(), first + kBatch);
		fMessages.clear();
		for (size_t i = first; i < end; i++) {
			Ready ready;
			ready.frame = i;
			if (!_Unpack(fFrames[i], source, &ready))
				continue;
			if (ready.envelope.replyId != 0) {
				// The reply a SendMessage of this process waits for (none
				// waits any more: it is dropped).
				HandReply(ready.envelope.replyId, std::move(ready.message));
				continue;
			}
			fMessages.push_back(std::move(ready));
		}
		// The messages for one queue in a row go in together, with one
		// wake-up of its looper.
		size_t at = 0;
		while (at < fMessages.size()) {
			// A looper named by its token, or the one we serve.
			int32 token = fMessages[at].envelope.looperToken;
			size_t run = at + 1;
			while (run < fMessages.size()
				&& fMessages[run].envelope.looperToken == token)
				run++;
			std::shared_ptr<Port> port = token != 0
				? LooperAccess::PortForToken(token) : fPort;
			if (port) {
				fEntries.clear();
				for (size_t i = at; i < run; i++) {
					Ready& ready = fMessages[i];
					Port::Entry entry;
					entry.message = std::move(ready.message);
					entry.handlerToken = ready.envelope.handlerToken;
					entry.bytes = fFrames[ready.frame].size;
					fEntries.push_back(std::move(entry));
				}
				_PushWaiting(*port, fEntries.data(), fEntries.size());
				// What a closed queue refused goes (a waiting sender hears
				// B_NO_REPLY).
				fEntries.clear();
			}
			if (fStopping)
				return;
			at = run;
		}
	}
}

bool
Listener::_PushWaiting(Port& port, Port::Entry* entries, size_t count)
{
	// Waits for room as long as it takes, but looks whether to stop at
	// every slice; false when not all were queued.
	size_t queued = 0;
	while (queued < count) {
		size_t pushed;
		status_t status = port.TryPushAll(entries + queued, count - queued,
			&pushed, kPushSlice);
		queued += pushed;
		if (status != B_TIMED_OUT || fStopping)
			break;
	}
	return queued == count;
}

void
Listener::_TakeBack()
{
	uint64 count;
	ssize_t ignored = read(fPokeFd, &count, sizeof(count));
	(void)ignored;
	std::vector<std::unique_ptr<Client>> back;
	if (fFeed)
		fFeed->TakeBack(&back);
	for (std::unique_ptr<Client>& taken : back) {
		// Served from where the feed left it: the frames whole in its
		// buffer, then its socket.
		int fd = taken->fd;
		Client* client = taken.get();
		struct timeval wait = {0, suseconds_t(kHotWait)};
		setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
		fClients[fd] = std::move(taken);
		fFrames.clear();
		Frame frame;
		FrameReader::Result result;
		while ((result = client->reader.Next(&frame.data, &frame.size))
				== FrameReader::kFrame)
			fFrames.push_back(frame);
		_Deliver(client->pid);
		if (fStopping)
			return;
		struct epoll_event event = {};
		event.events = EPOLLIN | EPOLLRDHUP;
		event.data.fd = fd;
		if (result == FrameReader::kTooLarge
			|| epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fd, &event) != 0)
			_CloseClient(fd);
	}
	// Memory the feed gave back lets paused connections go on.
	_ResumePaused();
}

void
Listener::_GiveBack(Client* client)
{
	// What the frames taken gave back: a buffer holding nothing is freed.
	size_t charged = client->charged;
	client->reader.Release();
	_Charge(client, client->reader.Capacity());
	if (client->charged < charged) {
		fReleased += charged - client->charged;
		_ResumePaused();
	}
	_TrimIfWorth();
}

void
Listener::_TrimIfWorth()
{
	// Memory freed in the thread's arena stays with the process until it
	// is trimmed; once enough has come back (or every connection is gone)
	// it is handed back to the system.
	if (fReleased >= kTrimAfter || (fClients.empty() && fReleased > 0)) {
#if !defined(__SANITIZE_ADDRESS__)
		// (Under the address sanitizer its own allocator holds the memory:
		// glibc's arenas are never set up, and two listeners trimming them
		// at once for the first time made glibc read a null top chunk.)
		malloc_trim(0);
#endif
		fReleased = 0;
	}
}

bool
Listener::_Charge(Client* client, size_t bytes)
{
	// Sets the client's charge for holding `bytes` of memory; false when
	// that does not fit the total (the charge is then left as it was).
	return ConnectionFeed::Charge(fCharged, client, bytes);
}

bool
Listener::_Watch(int fd, struct epoll_event* event)
{
	// A connection served hot is out of the poll for that time.
	return epoll_ctl(fEpollFd, EPOLL_CTL_MOD, fd, event) == 0
		|| (errno == ENOENT && epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fd, event) == 0);
}

void
Listener::_Pause(Client* client)
{
	if (client->paused)
		return;
	// Not read any more, but still watched for its end, so that a peer
	// that goes away while paused gives its memory back.
	struct epoll_event event = {};
	event.events = EPOLLRDHUP;
	event.data.fd = client->fd;
	_Watch(client->fd, &event);
	client->paused = true;
	fPaused.push_back(client->fd);
	fWantsRoom = true;
}

void
Listener::_ResumePaused()
{
	// In the order they were paused, as many as the room given back lets
	// read their next chunk (each is paused again if it still finds none);
	// the others wait for more room.
	size_t room = kHeldTotal - std::min(kHeldTotal, fCharged.load());
	while (!fPaused.empty()) {
		int fd = fPaused.front();
		auto found = fClients.find(fd);
		if (found == fClients.end() || !found->second->paused) {
			fPaused.pop_front();
			continue;
		}
		Client* client = found->second.get();
		size_t wanted = client->reader.CapacityFor(kReadChunk);
		size_t need = wanted > client->charged ? wanted - client->charged : 0;
		if (need > room)
			break;
		struct epoll_event event = {};
		event.events = EPOLLIN | EPOLLRDHUP;
		event.data.fd = fd;
		if (!_Watch(fd, &event))
			break;
		client->paused = false;
		fPaused.pop_front();
		room -= need;
	}
	fWantsRoom = !fPaused.empty();
}

void
Listener::_PausedPeerEnded(Client* client)
{
	// A paused peer that closed its end: when what is left in its socket
	// cannot finish the frame it began, nothing whole can come of it and
	// it is closed now; otherwise it waits for room like the others, so
	// the messages it sent before going are still delivered.
	int unread = 0;
	if (ioctl(client->fd, FIONREAD, &unread) != 0 || unread < 0) {
		_CloseClient(client->fd);
		return;
	}
	size_t missing = client->reader.Missing();
	if (client->reader.Pending() == 0) {
		// Nothing taken yet: the frame begun is the one in the socket.
		unsigned char head[kFrameHeaderSize];
		if (recv(client->fd, head, sizeof(head), MSG_PEEK | MSG_DONTWAIT)
				== ssize_t(sizeof(head)))
			missing = kFrameHeaderSize + FrameLength(head);
		else
			missing = kFrameHeaderSize;
	}
	if (size_t(unread) < missing)
		_CloseClient(client->fd);
}

void
Listener::_CloseClient(int fd)
{
	bool gaveBack = false;
	auto found = fClients.find(fd);
	if (found != fClients.end()) {
		fCharged -= found->second->charged;
		fReleased += found->second->charged;
		gaveBack = found->second->charged > 0;
		epoll_ctl(fEpollFd, EPOLL_CTL_DEL, fd, nullptr);
	}
	close(fd);
	fClients.erase(fd);
	if (gaveBack)
		_ResumePaused();
	_TrimIfWorth();
	if (fListenPaused) {
		struct epoll_event event = {};
		event.events = EPOLLIN;
		event.data.fd = fListenFd;
		if (epoll_ctl(fEpollFd, EPOLL_CTL_ADD, fListenFd, &event) == 0)
			fListenPaused = false;
	}
}

// #pragma mark - the reply listener

// The reply listener of this process: started on first use, in each
// process (a forked child starts its own), again when the runtime folder
// changed (tests change it), and stopped at exit.
struct ReplyEndpoint {
	std::mutex lock;
	pid_t owner = -1;
	std::string folder;
	std::shared_ptr<Listener> listener;
	// A parent's, after fork: its thread is not ours to join.
	std::vector<std::shared_ptr<Listener>> inherited;
};

ReplyEndpoint&
TheReplyEndpoint()
{
	static ReplyEndpoint* endpoint = new ReplyEndpoint;
	return *endpoint;
}

void
StopReplyListener()
{
	ReplyEndpoint& endpoint = TheReplyEndpoint();
	std::shared_ptr<Listener> listener;
	{
		std::lock_guard<std::mutex> guard(endpoint.lock);
		if (endpoint.owner == OwnPid())
			listener = std::move(endpoint.listener);
	}
}

std::shared_ptr<Listener>
ReplyListener(status_t* error)
{
	ReplyEndpoint& endpoint = TheReplyEndpoint();
	std::string folder = RuntimeFolderPath();
	std::shared_ptr<Listener> old;
	std::lock_guard<std::mutex> guard(endpoint.lock);
	if (endpoint.listener && endpoint.owner == OwnPid()
		&& endpoint.folder == folder) {
		*error = B_OK;
		return endpoint.listener;
	}
	if (endpoint.listener && endpoint.owner != OwnPid())
		endpoint.inherited.push_back(std::move(endpoint.listener));
	old = std::move(endpoint.listener);
	std::string why;
	*error = OpenRuntimeFolder(true, &folder, &why);
	if (*error != B_OK)
		return nullptr;
	auto listener = std::make_shared<Listener>(folder, NewSocketName(),
		nullptr);
	*error = listener->Init(nullptr, &why);
	if (*error != B_OK)
		return nullptr;
	static std::once_flag atExit;
	std::call_once(atExit, [] { atexit(StopReplyListener); });
	endpoint.owner = OwnPid();
	endpoint.folder = RuntimeFolderPath();
	endpoint.listener = listener;
	return listener;
}

}  // namespace

status_t
ReplySocketName(std::string* name)
{
	status_t status;
	std::shared_ptr<Listener> listener = ReplyListener(&status);
	if (listener)
		*name = listener->SocketName();
	return status;
}

void
SyncReplyListener(bigtime_t timeout)
{
	ReplyEndpoint& endpoint = TheReplyEndpoint();
	std::shared_ptr<Listener> listener;
	{
		std::lock_guard<std::mutex> guard(endpoint.lock);
		if (endpoint.owner != OwnPid())
			return;
		listener = endpoint.listener;
	}
	if (listener)
		listener->Sync(timeout);
}

// #pragma mark - starting a listener

BLooper*
LocalListenerTarget(const std::string& folder, const std::string& socketName,
	int32* token)
{
	std::lock_guard<std::mutex> guard(sLocalLock);
	for (const LocalListener& listener : sLocalListeners) {
		if (listener.folder == folder && listener.socketName == socketName) {
			*token = listener.token;
			return listener.looper;
		}
	}
	return nullptr;
}

std::unique_ptr<AppListener>
AppListener::Start(const char* signature, BLooper* target, status_t* error)
{
	status_t ignored;
	if (error == nullptr)
		error = &ignored;
	if (!IsValidSignature(signature) || target == nullptr
		|| !LooperAccess::IsAlive(LooperAccess::Token(*target), target)) {
		*error = B_BAD_VALUE;
		return nullptr;
	}
	std::string folder;
	std::string why;
	status_t status = OpenRuntimeFolder(true, &folder, &why);
	if (status != B_OK) {
		fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
		*error = status;
		return nullptr;
	}

	auto listener = std::make_unique<Listener>(folder, NewSocketName(),
		target);
	status = listener->Init(signature, &why);
	if (status != B_OK) {
		if (!why.empty())
			fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
		*error = status;
		return nullptr;
	}
	*error = B_OK;
	return listener;
}

}  // namespace bekit
