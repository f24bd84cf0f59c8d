// BMessenger: an address to which messages are sent. It targets either a
// looper of this process, or a running application (found by signature in
// the user's runtime folder), in which case SendMessage writes the flattened
// message to that application's socket. Connections are kept per process and
// reused, so a new messenger for the same application costs no connect.
#pragma once

#include <Message.h>
#include <SupportDefs.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class BHandler;
class BLooper;
class BMessage;

namespace bekit {
class RemoteTarget;
struct Address;
struct Envelope;
}

class BMessenger {
public:
	BMessenger();
	// The running application with the signature (and that team, when
	// team >= 0), or with signature nullptr the one running as the team.
	// *result: B_OK; B_BAD_VALUE for neither a signature nor a team;
	// B_BAD_TYPE for a signature that is no MIME string; B_NAME_NOT_FOUND
	// when no application with it runs; B_BAD_TEAM_ID for a team that runs
	// no application, B_MISMATCHED_VALUES for one that runs another.
	BMessenger(const char* signature, team_id team = -1,
		status_t* result = nullptr);
	// A handler's looper, or a looper's preferred handler. *result:
	// B_BAD_VALUE for neither, B_MISMATCHED_VALUES for a handler of no
	// looper or of a looper other than the one given.
	BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
		status_t* result = nullptr);
	BMessenger(const BMessenger& other);
	BMessenger& operator=(const BMessenger& other);
	~BMessenger();

	bool IsValid() const;
	bool IsTargetLocal() const;
	team_id Team() const;
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;
	// B_OK with the target's looper locked; B_BAD_VALUE for a target in
	// another process or none (or gone), B_TIMED_OUT / B_WOULD_BLOCK when
	// its lock stayed busy.
	status_t LockTargetWithTimeout(bigtime_t timeout) const;

	// Blocks until the target's queue has accepted the message or the
	// timeout (microseconds) ran out. Replies to the message go to replyTo
	// (none when nullptr).
	status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = nullptr,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	// Replies go to the target of replyTo, which may be in another process
	// (a return address); B_BAD_VALUE when it is not valid.
	status_t SendMessage(BMessage* message, BMessenger replyTo,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	// Sends, then waits up to replyTimeout for the reply, which lands in
	// *reply: B_OK with the reply (B_NO_REPLY when the target dropped the
	// message without one); B_TIMED_OUT when none came in time;
	// B_BAD_PORT_ID, with a B_NO_REPLY in *reply, when the target process
	// ended without replying.
	status_t SendMessage(uint32 command, BMessage* reply) const;
	status_t SendMessage(BMessage* message, BMessage* reply,
		bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
		bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;
	// A literal nullptr for either means no reply.
	status_t SendMessage(uint32 command, std::nullptr_t) const
	{
		return SendMessage(command, static_cast<BHandler*>(nullptr));
	}
	status_t SendMessage(BMessage* message, std::nullptr_t,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const
	{
		return SendMessage(message, static_cast<BHandler*>(nullptr), timeout);
	}

	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
	// BMessage flattens messengers into messenger fields and back, and
	// sends replies to a return address.
	friend class BMessage;

	status_t _Send(BMessage* message, const bekit::Envelope& envelope,
		bigtime_t timeout) const;
	// The value of a messenger field (docs/message-format.md), and the
	// messenger a value names in this process.
	std::vector<uint8> _Flattened() const;
	static BMessenger _Unflattened(const uint8* value, size_t size);

	BLooper* fLooper = nullptr;
	BHandler* fHandler = nullptr;
	int32 fLooperToken = 0;
	int32 fHandlerToken = 0;
	team_id fTeam = -1;
	std::shared_ptr<bekit::RemoteTarget> fRemote;
	// Or a return address (BMessage::ReturnAddress).
	std::shared_ptr<const bekit::Address> fAddress;
};
