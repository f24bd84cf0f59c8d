// The thread's reply socket: bound in the runtime folder under a name of
// this process's, read only by its own thread while it waits for a reply.
#include "Inbox.h"

#include "AppListener.h"
#include "Registration.h"
#include "Reply.h"
#include "RuntimeFolder.h"

#include <Message.h>
#include <Port.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace bekit {

namespace {

thread_local Inbox tInbox;

}  // namespace

Inbox::~Inbox()
{
	_Close(fOwner == OwnPid());
}

status_t
Inbox::Open(std::string* name)
{
	// The folder's path comes from the environment, read each time; the
	// socket stays while that says the same.
	const char* runtime = RuntimeVariable();
	bool sameRuntime = fRuntimeSet == (runtime != nullptr)
		&& (runtime == nullptr || fRuntime == runtime);
	if (fListenFd >= 0 && fOwner == OwnPid() && sameRuntime) {
		*name = fName;
		return B_OK;
	}
	std::string folder = RuntimeFolderPath();
	if (fListenFd >= 0 && fOwner == OwnPid() && fFolder == folder) {
		fRuntimeSet = runtime != nullptr;
		fRuntime = runtime != nullptr ? runtime : "";
		*name = fName;
		return B_OK;
	}
	// After fork the descriptors are the parent's copies, its socket file
	// is its own: closed here, but not removed.
	_Close(fOwner == OwnPid());
	std::string why;
	status_t status = OpenRuntimeFolder(true, &folder, &why);
	if (status != B_OK)
		return status;
	std::string socketName = NewSocketName();
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return status_from_errno(errno);
	std::string path = folder + "/" + socketName;
	unlink(path.c_str());
	struct sockaddr_un address;
	unsigned length;
	int held;
	status = SocketAddress(folder, socketName, &address, &length, &held);
	if (status == B_OK) {
		if (bind(fd, reinterpret_cast<struct sockaddr*>(&address), length) != 0)
			status = status_from_errno(errno);
		if (held >= 0)
			close(held);
	}
	if (status == B_OK && listen(fd, SOMAXCONN) != 0) {
		status = status_from_errno(errno);
		unlink(path.c_str());
	}
	if (status != B_OK) {
		close(fd);
		return status;
	}
	fOwner = OwnPid();
	fFolder = folder;
	fRuntimeSet = runtime != nullptr;
	fRuntime = runtime != nullptr ? runtime : "";
	fName = socketName;
	fListenFd = fd;
	*name = fName;
	return B_OK;
}

void
Inbox::_Close(bool own)
{
	for (const auto& client : fClients)
		close(client->fd);
	fClients.clear();
	if (fListenFd >= 0) {
		close(fListenFd);
		// The name carries our pid and start time: only ours to remove.
		if (own)
			unlink((fFolder + "/" + fName).c_str());
	}
	fListenFd = -1;
	fOwner = -1;
}

void
Inbox::AddPollEntries(std::vector<struct pollfd>* entries) const
{
	if (fListenFd < 0 || fOwner != OwnPid())
		return;
	if (fClients.size() < kInboxClients)
		entries->push_back({fListenFd, POLLIN, 0});
	for (const auto& client : fClients)
		entries->push_back({client->fd, POLLIN | POLLRDHUP, 0});
}

void
Inbox::Serve(const struct pollfd* ready, size_t count)
{
	if (fListenFd < 0 || fOwner != OwnPid())
		return;
	auto isReady = [ready, count](int fd) {
		if (ready == nullptr)
			return true;
		for (size_t i = 0; i < count; i++) {
			if (ready[i].fd == fd)
				return ready[i].revents != 0;
		}
		return false;
	};
	bool accept = isReady(fListenFd);
	// The clients there were before accepting: only they can be in `ready`.
	size_t known = fClients.size();
	while (accept && fClients.size() < kInboxClients) {
		// Blocking, for ServeFrom's wait; every other read does not wait.
		int fd = accept4(fListenFd, nullptr, nullptr, SOCK_CLOEXEC);
		if (fd < 0) {
			if (errno == EINTR || errno == ECONNABORTED)
				continue;
			break;
		}
		pid_t peerPid;
		struct timeval wait = {0, suseconds_t(kInboxHotWait)};
		if (!peer_is_own_user(fd, &peerPid)
			|| setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait)) != 0) {
			close(fd);
			continue;
		}
		auto client = std::make_unique<Client>();
		client->fd = fd;
		client->pid = peerPid;
		fClients.push_back(std::move(client));
	}
	size_t held = 0;
	for (const auto& client : fClients)
		held += client->reader.Pending();
	for (size_t i = 0; i < fClients.size();) {
		Client* client = fClients[i].get();
		if (i < known && !isReady(client->fd)) {
			i++;
			continue;
		}
		size_t before = client->reader.Pending();
		held -= before;
		if (_Read(client, &held)) {
			held += client->reader.Pending();
			i++;
			continue;
		}
		close(client->fd);
		fClients.erase(fClients.begin() + i);
		if (i < known)
			known--;
	}
}

int
Inbox::ServeFrom(pid_t pid)
{
	if (fListenFd < 0 || fOwner != OwnPid())
		return -1;
	for (size_t i = 0; i < fClients.size(); i++) {
		Client* client = fClients[i].get();
		if (client->pid != pid)
			continue;
		size_t held = 0;
		for (const auto& other : fClients) {
			if (other.get() != client)
				held += other->reader.Pending();
		}
		bool came = false;
		bool open = _Read(client, &held, true, &came);
		if (!open) {
			close(client->fd);
			fClients.erase(fClients.begin() + i);
			return 1;
		}
		return came ? 1 : 0;
	}
	return -1;
}

bool
Inbox::_Read(Client* client, size_t* held, bool wait, bool* came)
{
	// False when the connection is to be closed. `held` counts the
	// unfinished bytes of the other connections. With `wait`, the first
	// read waits up to the receive timeout; *came tells whether bytes came.
	size_t budget = kTurnBudget;
	while (budget > 0) {
		char* room = client->reader.Reserve(kReadChunk);
		ssize_t got = recv(client->fd, room, kReadChunk, wait ? 0 : MSG_DONTWAIT);
		wait = false;
		if (got > 0 && came != nullptr)
			*came = true;
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return errno == EAGAIN || errno == EWOULDBLOCK;
		}
		if (got == 0)
			return false;
		client->reader.Commit(got);
		budget -= std::min<size_t>(budget, got);
		const char* data;
		size_t size;
		FrameReader::Result result;
		while ((result = client->reader.Next(&data, &size))
				== FrameReader::kFrame) {
			Envelope envelope;
			std::unique_ptr<BMessage> message;
			// Only replies are taken here; a reply whose waiter is gone
			// is dropped.
			if (UnpackFrame(data, size, client->pid, &envelope, &message)
				&& envelope.replyId != 0)
				HandReply(envelope.replyId, std::move(message));
		}
		if (result == FrameReader::kTooLarge)
			return false;
		size_t pending = client->reader.Pending();
		if (pending > kFreeHold && *held + pending > kHeldBudget)
			return false;
		if (size_t(got) < kReadChunk)
			return true;
	}
	return true;
}

status_t
ThreadReplySocketName(std::string* name)
{
	return tInbox.Open(name);
}

void
AddThreadReplyPollEntries(std::vector<struct pollfd>* entries)
{
	tInbox.AddPollEntries(entries);
}

void
ServeThreadReplies(const struct pollfd* ready, size_t count)
{
	tInbox.Serve(ready, count);
}

int
ServeThreadRepliesFrom(pid_t pid)
{
	return tInbox.ServeFrom(pid);
}

}  // namespace bekit
