// bekit::AppListener: the receiving end of delivery between processes.
//
// While it exists, the application is registered under its signature in the
// user's runtime folder and listens there on an AF_UNIX stream socket. Every
// well-formed frame from a peer of the same user is unflattened and posted to
// the target looper's queue; everything else is refused without harm to the
// listener or to other senders.
#pragma once

#include "Frame.h"

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <sys/types.h>

class BLooper;
class BMessage;

namespace bekit {

// What the listeners and the threads' own reply sockets (Inbox.h) read
// by. How much one client may have read in one turn before the others get
// theirs.
inline constexpr size_t kReadChunk = 64 * 1024;
inline constexpr size_t kTurnBudget = 1024 * 1024;

// What connections may hold of frames not yet whole. A thread's own reply
// socket (Inbox.h) holds kFreeHold freely and at most kHeldBudget beyond
// it. The listener counts the memory of every connection's buffer, the
// first kFreeHold of each too, against one total, kHeldTotal, so that
// however many connections there are, all of them together hold at most
// that: a connection whose next read would pass it is not read (its sender
// waits, as for a full queue) until others have given room back. A
// connection between frames holds no memory, and memory given back goes
// back to the system (kTrimAfter at a time, and whenever the last
// connection ends).
inline constexpr size_t kFreeHold = 256 * 1024;
inline constexpr size_t kHeldBudget = 64 * 1024 * 1024;
inline constexpr size_t kHeldTotal = kHeldBudget + kFreeHold;
inline constexpr size_t kTrimAfter = 16 * 1024 * 1024;

// Whether the process at the other end of a connection runs as our user;
// its pid then.
bool peer_is_own_user(int fd, pid_t* pid);

// The name of a further socket of this process: "app-PID-START-N.sock".
std::string NewSocketName();

// Splits and checks one frame from process `source`: its envelope (a
// return address that is not the peer's own is dropped) and its message,
// marked as delivered from `source`. False for a frame to drop.
bool UnpackFrame(const char* data, size_t size, pid_t source,
	Envelope* envelope, std::unique_ptr<BMessage>* message);
// The same for a frame whose envelope DecodeEnvelope has read already
// (`bytes` and `size`: the message it gave).
bool UnpackDecoded(const char* bytes, size_t size, pid_t source,
	Envelope* envelope, std::unique_ptr<BMessage>* message);

class AppListener {
public:
	// Registers `signature` and starts serving; messages go to `target`.
	// Returns nullptr and sets *error when the runtime folder is unusable.
	static std::unique_ptr<AppListener> Start(const char* signature,
		BLooper* target, status_t* error);

	// Stops serving and removes the registration.
	virtual ~AppListener() = default;

protected:
	AppListener() = default;
};

}  // namespace bekit
