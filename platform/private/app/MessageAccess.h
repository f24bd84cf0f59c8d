// bekit::MessageAccess: what the layer sets on a BMessage beyond its public
// interface, as it delivers one. The members it reaches are private to
// BMessage (documented there); loopers, the listener, the remote targets,
// the replies and the tests call them through here.
#pragma once

#include <Message.h>

#include <memory>
#include <utility>

namespace bekit {

class ReplyState;

struct MessageAccess {
	static void SetDelivery(BMessage& message, bool remote,
		team_id sourceTeam)
		{ message._SetDelivery(remote, sourceTeam); }
	static void SetReply(BMessage& message,
		std::shared_ptr<ReplyState> state, bool isReply)
		{ message._SetReply(std::move(state), isReply); }
	// `to` becomes `from` without a copy of its fields; `from` is left
	// empty.
	static void Take(BMessage& to, BMessage& from)
		{ to._TakeFrom(from); }
	// Flattens into `size` bytes, the message's FlattenedSize() as it is.
	static void WriteFlattened(const BMessage& message, char* buffer,
		ssize_t size)
		{ message._WriteFlattened(buffer, size); }
};

}  // namespace bekit
