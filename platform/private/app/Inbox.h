// bekit::Inbox: a thread's own reply socket. A thread that waits for the
// reply to a message sent to another process gives this socket as the
// return address and reads the reply from it itself while it waits, so the
// reply wakes the waiting thread at once instead of going through the reply
// listener's thread. Nothing reads it while the thread does not wait: a
// late reply stays in the socket until the next wait finds it stale.
// Its peers are checked as the listener checks them (same user, return
// addresses, frame limits); it holds at most kInboxClients connections and
// kHeldBudget bytes of unfinished frames, and closes a connection that
// would take it past that. Each thread has one (Reply.h's
// ThreadReplySocketName, AddThreadReplyPollEntries, ServeThreadReplies).
#pragma once

#include "Frame.h"

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct pollfd;

namespace bekit {

inline constexpr size_t kInboxClients = 64;
// Every connection's receive timeout: how long a wait in a read of the
// connection a reply is expected on lasts (ServeFrom).
inline constexpr bigtime_t kInboxHotWait = 1000;

class Inbox {
public:
	// A forked child's copy closes its descriptors but leaves the parent's
	// socket file alone.
	~Inbox();

	status_t Open(std::string* name);
	void AddPollEntries(std::vector<struct pollfd>* entries) const;
	// Reads what has come: on the descriptors `ready` (ppoll's results for
	// the entries AddPollEntries gave) says are ready, or on all of them.
	void Serve(const struct pollfd* ready, size_t count);
	// Waits for the connection from process `pid` and takes what came: a
	// reply from a process that answered before comes on the connection it
	// made then. It sleeps in a read of it (kInboxHotWait at most, the
	// connection's receive timeout), which wakes sooner than a poll. -1
	// when there is no connection from `pid`, 0 when nothing came, else 1.
	int ServeFrom(pid_t pid);

private:
	struct Client {
		int fd;
		pid_t pid;
		FrameReader reader;
	};

	bool _Read(Client* client, size_t* held, bool wait = false,
		bool* came = nullptr);
	void _Close(bool own);

	pid_t fOwner = -1;
	std::string fFolder;
	// What the folder's path came from when it was opened.
	bool fRuntimeSet = false;
	std::string fRuntime;
	std::string fName;
	int fListenFd = -1;
	std::vector<std::unique_ptr<Client>> fClients;
};

}  // namespace bekit
