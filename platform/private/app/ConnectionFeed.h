// bekit::ConnectionFeed: the connections of an application's listener that
// its looper reads itself.
//
// The listener accepts a connection and checks its peer; then, while the
// target looper waits for messages and the feed has fewer than
// kFeedClients, it hands the connection to the feed of the looper's queue
// (Port::Feed). Whenever that queue is empty, the
// looper reads the feed's connections in its own thread: a message from
// another process, and the reply the looper writes back, then pass through
// no thread but the sender's and the looper's.
//
// The feed keeps every rule the listener keeps: the same frame limits, peer
// checks and return-address checks (UnpackFrame), and the memory of every
// connection's buffer counted against the listener's one total. It takes a
// frame only when the looper's queue has room, and never waits: whatever
// would need a wait (a buffer the total has no room for) or ends the
// connection (the peer's end, a frame over the limit), and a frame for
// another looper of the process (which must not wait for this one), hands
// the connection back to the listener, with what it holds, and the listener
// goes on with it as with its own. It is never handed to the feed again.
#pragma once

#include "Frame.h"

#include <Port.h>
#include <SupportDefs.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <vector>

namespace bekit {

// The most connections a feed reads; the listener keeps the others.
inline constexpr size_t kFeedClients = 8;
// How long the looper waits in a read of its only connection, after a
// message came on it, before it waits on everything (see WaitHot). Each
// connection the feed takes has it as its receive timeout.
inline constexpr bigtime_t kFeedHotWait = 200;

// One accepted connection: its peer, and what it has sent of a frame not
// yet whole.
struct ListenerClient {
	int fd = -1;
	pid_t pid = 0;
	FrameReader reader;
	size_t charged = 0;		// of the listener's total: its buffer's memory
	bool paused = false;	// not read until there is room again
	bool more = false;		// the last read may have left bytes unread
};

class ConnectionFeed final : public Port::Feed {
public:
	// `ownToken`: the looper whose queue the feed fills. `charged`: the
	// listener's total held; `wantsRoom`: whether the listener waits for
	// some of it to come back; `pokeFd`: its eventfd, signalled when a
	// connection comes back or memory does while it waits. All of them
	// are used only until Detach.
	ConnectionFeed(int32 ownToken, std::atomic<size_t>* charged,
		const std::atomic<bool>* wantsRoom, int pokeFd);

	// Takes the connection unless the feed has enough (or was detached);
	// `client` is then left to the caller.
	bool Take(std::unique_ptr<ListenerClient>& client);
	// The connections handed back since the last call.
	void TakeBack(std::vector<std::unique_ptr<ListenerClient>>* clients);
	// Stops reading and gives every connection back, after a Serve under
	// way has ended.
	void Detach(std::vector<std::unique_ptr<ListenerClient>>* clients);

	// Port::Feed
	void AddPollEntries(std::vector<struct pollfd>* entries) override;
	bool MayHaveMore() const override;
	void Serve(Port& port, const struct pollfd* ready, size_t count) override;
	// After a request that waits for its reply came on the feed's only
	// connection, the next one is likely on its way: the looper sleeps in a
	// read of that connection (kFeedHotWait at most, its receive timeout;
	// not at all once a message is queued), which wakes sooner than a
	// poll. True when it did; false when it did not apply (the caller then
	// looks at its queue again before it polls).
	bool WaitHot(Port& port) override;

	// Charges `client` for `bytes` of memory against `total`; false when
	// that does not fit (the charge is then left as it was).
	static bool Charge(std::atomic<size_t>& total, ListenerClient* client,
		size_t bytes);

private:
	enum Outcome {
		kTaken,		// the frame went (delivered, handed on, or dropped)
		kNoRoom,	// the looper's queue is full: read no more for now
		kGiveUp		// the connection goes back to the listener
	};

	bool _QueueLeft(Port& port);
	Outcome _ServeClient(Port& port, size_t index, bool wait, bool* poke);
	void _Finish(bool poke);
	Outcome _Read(Port& port, ListenerClient* client, bool wait);
	Outcome _Frame(Port& port, const char* data, size_t size,
		ListenerClient* client);

	std::mutex fLock;
	const int32 fOwnToken;
	std::atomic<size_t>* fCharged;
	const std::atomic<bool>* fWantsRoom;
	int fPokeFd;
	bool fDetached = false;
	std::vector<std::unique_ptr<ListenerClient>> fClients;
	std::vector<std::unique_ptr<ListenerClient>> fHandedBack;
	// A message for the looper that lost its room to another writer
	// between the look and the push: queued before anything else.
	Port::Entry fLeft;
	// Only the reading thread looks at these.
	Envelope fEnvelope;
	bool fMore = false;
	bool fHot = false;
};

}  // namespace bekit
