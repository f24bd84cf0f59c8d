// bekit replies: what lets a message be answered, in this process or from
// another one.
//
// A message whose sender wants replies carries a ReplyState: the sender's
// return address (Frame.h's Address: process, reply socket, looper and
// handler tokens, or the id of a SendMessage waiting for the reply) and
// whether the sender waits. The message and all its copies share one state,
// so a reply sent from any copy counts once; when the last copy goes and a
// waiting sender got no reply, it is sent B_NO_REPLY.
//
// Replies to another process go to its reply socket: a listener without a
// registration that each process starts the first time it asks for replies
// from another process (AppListener.cpp). Replies within a process go
// straight to the looper's queue or to the waiting thread.
#pragma once

#include "Frame.h"

#include <SupportDefs.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct pollfd;
class BMessage;

namespace bekit {

class ReplyState {
public:
	ReplyState(const Address& address, bool waiting)
		: fAddress(address), fWaiting(waiting) {}
	~ReplyState();
	ReplyState(const ReplyState&) = delete;
	ReplyState& operator=(const ReplyState&) = delete;

	const Address& ReturnTo() const { return fAddress; }
	bool IsSourceWaiting() const { return fWaiting && !fReplied.load(); }
	// Takes the one reply a waiting sender gets: false when it was taken.
	// A sender that does not wait may get any number of replies.
	bool ClaimReply();

private:
	Address fAddress;
	bool fWaiting;
	std::atomic<bool> fReplied{false};
};

bool IsOwnProcess(const Address& address);

// This process's address: pid and start time, and with `reachable` the
// name of its reply socket (starting its reply listener if need be), so
// that another process can answer.
status_t OwnAddress(bool reachable, Address* address);

// Sends `message` to `to`, with the flags and return address of
// `envelope` (its destination is taken from `to`). A socket that is not
// the one `to`'s process owns, or that no longer serves it, gives
// B_BAD_PORT_ID.
status_t SendToAddress(const Address& to, const BMessage& message,
	Envelope envelope, bigtime_t timeout);

// A thread waiting for one reply, registered under Id() while it exists.
// The thread that makes it is the one that waits on it.
class ReplyWaiter {
public:
	ReplyWaiter();
	~ReplyWaiter();
	ReplyWaiter(const ReplyWaiter&) = delete;
	ReplyWaiter& operator=(const ReplyWaiter&) = delete;

	status_t InitCheck() const;
	uint64 Id() const { return fId; }

	// Waits for the reply up to `timeout`. When `from` is another process
	// (pid > 0, with its start time) and it ends without replying: *reply
	// becomes B_NO_REPLY and the result B_BAD_PORT_ID. B_TIMED_OUT
	// (B_WOULD_BLOCK for a zero timeout) when none came in time. With
	// `ownSocket` the reply was asked for on the calling thread's reply
	// socket, which the wait reads.
	status_t Wait(bigtime_t timeout, const Address& from, BMessage* reply,
		bool ownSocket = false);

	struct Slot;
private:
	std::shared_ptr<Slot> fSlot;
	uint64 fId = 0;
	bool fOwnSlot = false;	// registered for this wait alone
};

// Hands a reply to waiter `id`; false when none waits under that id.
bool HandReply(uint64 id, std::unique_ptr<BMessage> reply);

// The reply listener (AppListener.cpp): its socket's name, starting it on
// first use; and a pass over everything it has received so far, so that a
// reply sent just before its sender ended is not missed.
status_t ReplySocketName(std::string* name);
void SyncReplyListener(bigtime_t timeout);

// The calling thread's own reply socket (Inbox.h): its name,
// opening it on first use; its descriptors to wait on; and a pass that
// reads, without waiting, whatever has come on those that `ready` (ppoll's
// results for them) says are ready, or on all of them when it is nullptr,
// and hands each reply to its waiter.
status_t ThreadReplySocketName(std::string* name);
void AddThreadReplyPollEntries(std::vector<struct pollfd>* entries);
void ServeThreadReplies(const struct pollfd* ready = nullptr,
	size_t count = 0);
// A wait of up to kInboxHotWait (Inbox.h) in a read of the thread's reply
// connection from process `pid`, handing what came to its waiters: -1 when
// there is no such connection, 0 when nothing came, else 1.
int ServeThreadRepliesFrom(pid_t pid);

}  // namespace bekit
