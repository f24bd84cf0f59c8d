// The feed's lock is held through every Serve, so Detach waits for one under
// way; nothing in a Serve waits (reads are MSG_DONTWAIT, pushes have no
// timeout), so neither does Detach for long.
#include "ConnectionFeed.h"

#include "AppListener.h"
#include "Reply.h"

#include <Message.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bekit {

ConnectionFeed::ConnectionFeed(int32 ownToken, std::atomic<size_t>* charged,
	const std::atomic<bool>* wantsRoom, int pokeFd)
	:
	fOwnToken(ownToken),
	fCharged(charged),
	fWantsRoom(wantsRoom),
	fPokeFd(pokeFd)
{
}

bool
ConnectionFeed::Charge(std::atomic<size_t>& total, ListenerClient* client,
	size_t bytes)
{
	size_t current = total.load(std::memory_order_relaxed);
	for (;;) {
		size_t next = current - client->charged + bytes;
		if (bytes > client->charged && next > kHeldTotal)
			return false;
		if (total.compare_exchange_weak(current, next,
				std::memory_order_relaxed))
			break;
	}
	client->charged = bytes;
	return true;
}

bool
ConnectionFeed::Take(std::unique_ptr<ListenerClient>& client)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fDetached || fClients.size() >= kFeedClients)
		return false;
	fClients.push_back(std::move(client));
	return true;
}

void
ConnectionFeed::TakeBack(std::vector<std::unique_ptr<ListenerClient>>* clients)
{
	std::lock_guard<std::mutex> guard(fLock);
	for (auto& client : fHandedBack)
		clients->push_back(std::move(client));
	fHandedBack.clear();
}

void
ConnectionFeed::Detach(std::vector<std::unique_ptr<ListenerClient>>* clients)
{
	std::lock_guard<std::mutex> guard(fLock);
	fDetached = true;
	for (auto& client : fClients)
		clients->push_back(std::move(client));
	for (auto& client : fHandedBack)
		clients->push_back(std::move(client));
	fClients.clear();
	fHandedBack.clear();
	fLeft = Port::Entry();
}

void
ConnectionFeed::AddPollEntries(std::vector<struct pollfd>* entries)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fDetached)
		return;
	for (const auto& client : fClients)
		entries->push_back({client->fd, POLLIN | POLLRDHUP, 0});
}

bool
ConnectionFeed::MayHaveMore() const
{
	return fMore;
}

bool
ConnectionFeed::_QueueLeft(Port& port)
{
	if (!fLeft.message)
		return true;
	status_t status = port.TryPush(fLeft, 0);
	if (status == B_WOULD_BLOCK || status == B_TIMED_OUT)
		return false;
	// Queued, or the queue closed (the message goes with it).
	fLeft = Port::Entry();
	return true;
}

ConnectionFeed::Outcome
ConnectionFeed::_ServeClient(Port& port, size_t index, bool wait,
	bool* poke)
{
	ListenerClient* client = fClients[index].get();
	size_t before = client->charged;
	Outcome outcome = _Read(port, client, wait);
	if (client->charged < before && fWantsRoom->load(std::memory_order_relaxed))
		*poke = true;
	if (outcome == kGiveUp) {
		// The peer's other connections go back with it: the listener then
		// reads all of them, in one thread, and their frames stay in the
		// order the peer sent them.
		pid_t pid = client->pid;
		fHandedBack.push_back(std::move(fClients[index]));
		fClients.erase(fClients.begin() + index);
		for (size_t i = 0; i < fClients.size();) {
			if (fClients[i]->pid != pid) {
				i++;
				continue;
			}
			fHandedBack.push_back(std::move(fClients[i]));
			fClients.erase(fClients.begin() + i);
		}
		*poke = true;
	}
	return outcome;
}

void
ConnectionFeed::_Finish(bool poke)
{
	fMore = false;
	for (const auto& client : fClients)
		fMore = fMore || client->more;
	if (poke) {
		uint64 one = 1;
		ssize_t ignored = write(fPokeFd, &one, sizeof(one));
		(void)ignored;
	}
}

void
ConnectionFeed::Serve(Port& port, const struct pollfd* ready, size_t count)
{
	std::lock_guard<std::mutex> guard(fLock);
	fHot = false;
	if (fDetached)
		return;
	if (!_QueueLeft(port)) {
		fMore = true;
		return;
	}
	auto isReady = [ready, count](int fd) {
		for (size_t i = 0; i < count; i++) {
			if (ready[i].fd == fd)
				return ready[i].revents != 0;
		}
		return false;
	};
	bool poke = false;
	for (size_t i = 0; i < fClients.size();) {
		ListenerClient* client = fClients[i].get();
		if (!client->more && (ready == nullptr || !isReady(client->fd))) {
			i++;
			continue;
		}
		Outcome outcome = _ServeClient(port, i, false, &poke);
		if (outcome == kGiveUp)
			continue;
		i++;
		if (outcome == kNoRoom) {
			// The queue is full: those after this one come first next
			// time, so a connection that always has more cannot keep
			// the others waiting.
			std::rotate(fClients.begin(), fClients.begin() + i,
				fClients.end());
			break;
		}
	}
	_Finish(poke);
}

bool
ConnectionFeed::WaitHot(Port& port)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (!fHot)
		return false;
	fHot = false;
	if (fDetached || fClients.size() != 1 || !_QueueLeft(port))
		return false;
	bool poke = false;
	_ServeClient(port, 0, true, &poke);
	_Finish(poke);
	return true;
}

ConnectionFeed::Outcome
ConnectionFeed::_Read(Port& port, ListenerClient* client, bool wait)
{
	// Frames already whole in the buffer (left for want of room) first,
	// then what the socket has, a turn's budget at most.
	client->more = false;
	size_t budget = kTurnBudget;
	bool read = false;
	bool drained = false;
	for (;;) {
		const char* data;
		size_t size;
		FrameReader::Result result;
		while ((result = client->reader.Next(&data, &size))
				== FrameReader::kFrame) {
			Outcome outcome = _Frame(port, data, size, client);
			if (outcome != kTaken) {
				client->more = true;
				return outcome;
			}
		}
		if (result == FrameReader::kTooLarge)
			return kGiveUp;
		if (read && client->reader.Pending() == 0) {
			// Between frames: the buffer stays for the next read, and
			// counts as what it takes (never more than was charged).
			Charge(*fCharged, client, client->reader.Capacity());
		}
		if (drained)
			return kTaken;
		if (budget == 0) {
			client->more = true;
			return kTaken;
		}
		if (!Charge(*fCharged, client, client->reader.CapacityFor(kReadChunk)))
			return kGiveUp;
		char* room = client->reader.Reserve(kReadChunk);
		// The wait is the socket's receive timeout (kFeedHotWait); none
		// once something is queued (frames that were whole already).
		if (wait && port.HasQueued())
			wait = false;
		ssize_t got = recv(client->fd, room, kReadChunk,
			wait ? 0 : MSG_DONTWAIT);
		wait = false;
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
			return kTaken;
		if (got <= 0)
			return kGiveUp;	// the peer's end: the listener closes it
		client->reader.Commit(got);
		budget -= std::min<size_t>(budget, got);
		read = true;
		// A read that did not fill the chunk took all there was.
		drained = size_t(got) < kReadChunk;
	}
}

ConnectionFeed::Outcome
ConnectionFeed::_Frame(Port& port, const char* data, size_t size,
	ListenerClient* client)
{
	// Where the frame goes is looked at before anything is made of it: a
	// frame that cannot go now stays in the buffer as it came. (One
	// envelope for every frame: its return address keeps its memory.)
	Envelope& envelope = fEnvelope;
	const char* bytes;
	size_t messageSize;
	if (!DecodeEnvelope(data, size, &envelope, &bytes, &messageSize))
		return kTaken;	// dropped, as the listener drops it
	if (envelope.replyId == 0 && envelope.looperToken != 0
		&& envelope.looperToken != fOwnToken) {
		// For another looper of the process: a connection that carries
		// such frames is the listener's, so that they never wait for this
		// looper to be done with what it is doing.
		client->reader.PutBack(size);
		return kGiveUp;
	}
	if (envelope.replyId == 0 && !port.HasRoom(1, size)) {
		client->reader.PutBack(size);
		return kNoRoom;
	}

	std::unique_ptr<BMessage> message;
	if (!UnpackDecoded(bytes, messageSize, client->pid, &envelope, &message))
		return kTaken;
	if (envelope.replyId != 0) {
		HandReply(envelope.replyId, std::move(message));
		return kTaken;
	}
	Port::Entry entry;
	entry.message = std::move(message);
	entry.handlerToken = envelope.handlerToken;
	entry.bytes = size;
	status_t status = port.TryPush(entry, 0);
	if (status == B_WOULD_BLOCK || status == B_TIMED_OUT) {
		fLeft = std::move(entry);
		return kNoRoom;
	}
	// A sender waiting for the reply is likely to send its next request as
	// soon as it has it (a stream of messages that want no reply is read
	// best by a looper that is woken as usual, on its own processor).
	fHot = envelope.waiting;
	return kTaken;
}

}  // namespace bekit
