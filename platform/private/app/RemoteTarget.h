// bekit's sending side: connections to running applications and the lookup
// that finds them by signature.
//
// A Connection is one stream socket to one application instance (socket
// path, pid and start time). Connections live in a per-process cache and are
// shared by every messenger that targets the instance, so a new messenger for
// an application already reached costs no connect. A mutex per connection
// keeps the frames of concurrent senders whole.
//
// A process that talks to many applications does not keep a descriptor per
// application to its end: when a connect finds no descriptor left (EMFILE,
// ENFILE), the cached connections that no sender is using are closed, the
// least recently used first, until one is free, and the connect is tried
// again. A connection so closed connects anew at its next send.
//
// Resolve() finds an instance for a signature. Its result is cached per
// runtime folder, signature and team, and a repeated lookup makes no system
// call: it takes the cached instance unless a send has found its listener
// gone. The write itself tells: a listener that stops, or dies, closes the
// connection, and the next send on it fails before any byte goes out; that
// send drops the cached instance, looks the signature up afresh (checking
// and scanning the folder) and retries once. Asking a messenger about its
// target (IsValid, Team) polls the connection and moves the target to a
// live instance when its own has gone.
//
// RemoteTarget is what a BMessenger holds: the signature and team it asked
// for and the connection it currently uses. The lookup cache hands the same
// target to every messenger made for that signature and team, so making one
// costs no allocation, and a retry that moves to another instance moves
// them all.
#pragma once

#include <SupportDefs.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>

class BHandler;
class BLooper;
class BMessage;

namespace bekit {

struct Envelope;
class ReplyState;

class Connection {
public:
	Connection(std::string folder, std::string socketName, pid_t pid,
		uint64 startTime);
	~Connection();
	Connection(const Connection&) = delete;
	Connection& operator=(const Connection&) = delete;

	const std::string& SocketPath() const { return fSocketPath; }
	pid_t Pid() const { return fPid; }
	uint64 StartTime() const { return fStartTime; }

	// Makes sure the connection is open and not closed by the peer,
	// reconnecting when it was. B_OK, or the connect error: a refused or
	// missing socket (nobody listens) gives B_ENTRY_NOT_FOUND.
	status_t Check();
	// Whether a send found that nobody serves the socket any more (the
	// peer closed the connection, or refused a new one). No system call.
	bool IsGone() const { return fGone.load(std::memory_order_relaxed); }
	// Whether the socket is still served as far as can be told now: a
	// zero-timeout poll of an open connection (the peer closing it marks it
	// gone), no reconnect.
	bool IsServed();

	// Writes one whole frame. `timeout` in microseconds bounds the wait for
	// the lock, the connect and the socket's room. *wroteAny tells whether
	// any byte went out (only then may the peer have seen a part of it).
	status_t Send(const char* data, size_t size, bigtime_t timeout,
		bool* wroteAny);
	// The same on a connection that is open, without connecting: B_NO_INIT
	// (nothing written) when it is not.
	status_t SendIfOpen(const char* data, size_t size, bigtime_t timeout,
		bool* wroteAny);

	// Closes the descriptor unless a sender is using the connection; true
	// when one was closed.
	bool CloseIfIdle();
	// When the connection was last used: a higher number for a later use.
	uint64 LastUse() const { return fLastUse.load(std::memory_order_relaxed); }

private:
	status_t _Send(const char* data, size_t size, bigtime_t timeout,
		bool* wroteAny, bool connect);
	status_t _Connect(bigtime_t deadline);
	bool _PeerClosed();
	void _Close();

	std::string fFolder;
	std::string fSocketName;
	std::string fSocketPath;
	pid_t fPid;
	uint64 fStartTime;
	std::timed_mutex fLock;
	int fFd = -1;
	uint32 fFdGeneration = 0;	// fork generation that opened fFd
	std::atomic<bool> fGone{false};
	std::atomic<uint64> fLastUse{0};
};

// Closes idle cached connections other than `keep`, least recently used
// first, until one descriptor is free; true when one was closed.
bool ReleaseIdleConnection(const Connection* keep);

class RemoteTarget;

struct Resolved {
	std::shared_ptr<RemoteTarget> target;	// an instance elsewhere
	BLooper* localLooper = nullptr;			// or a looper of this process
	int32 localToken = 0;					// and its token
	team_id team = -1;
};

// Finds a live instance for the signature (of process `team` unless -1).
// B_BAD_VALUE for a bad signature, B_NAME_NOT_FOUND when none runs, or the
// runtime folder's error when it is unsafe. A cached instance reached
// through `stale` (a connection a send found dead) is not taken: the
// lookup starts afresh.
status_t Resolve(const char* signature, team_id team, Resolved* resolved,
	const Connection* stale = nullptr);

class RemoteTarget {
public:
	RemoteTarget(std::string signature, team_id team,
		std::shared_ptr<Connection> connection);

	std::shared_ptr<Connection> Current() const;
	const std::string& Signature() const { return fSignature; }
	team_id RequestedTeam() const { return fTeam; }

	// Sends one message (with `envelope`'s return address when given);
	// when the write finds the connection dead before any byte of the
	// frame went out (so the message cannot arrive twice), looks the
	// signature up afresh and retries once. *used (when given) is the
	// connection the frame went to, nullptr when it went to a looper of
	// this process.
	status_t Send(const BMessage& message, bigtime_t timeout,
		const Envelope* envelope = nullptr,
		std::shared_ptr<Connection>* used = nullptr);

	// The connection to a live instance: the current one unless its peer
	// has gone, else the one a fresh lookup finds, which the target then
	// uses. nullptr when no instance elsewhere serves the signature.
	std::shared_ptr<Connection> Live();

	// True while an instance that the target reaches runs.
	bool IsAlive();

private:
	std::string fSignature;
	team_id fTeam;
	// Read by every send without a lock.
	std::atomic<std::shared_ptr<Connection>> fConnection;
};

// The looper (and its token) served by this process's own listener on
// `socketName` in `folder`, or nullptr; provided by the listener.
BLooper* LocalListenerTarget(const std::string& folder,
	const std::string& socketName, int32* token);

// Hands a copy of `message` to a looper of this process, for `handler`
// (nullptr: the preferred one) as it was when `handlerToken` was taken,
// waiting up to `timeout` for room unless the calling thread holds the
// looper's lock (then its queue could not drain while we wait). The copy
// carries `reply` (nullptr: it cannot be answered).
status_t PostLocal(BLooper* looper, int32 looperToken, BHandler* handler,
	int32 handlerToken, const BMessage& message, bigtime_t timeout,
	std::shared_ptr<ReplyState> reply = nullptr);

// The cached connection to the socket `socketName` in `folder` served by
// process `pid` (started at `startTime`), made when there is none.
std::shared_ptr<Connection> SharedConnection(const std::string& folder,
	const std::string& socketName, pid_t pid, uint64 startTime);

}  // namespace bekit
