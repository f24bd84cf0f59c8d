// BMessenger: an address to which messages are sent. It targets either a
// looper of this process, or a running application (found by signature in
// the user's runtime folder), in which case SendMessage writes the flattened
// message to that application's socket. Connections are kept per process and
// reused, so a new messenger for the same application costs no connect.
#pragma once

#include <SupportDefs.h>

#include <memory>
#include <string>

class BHandler;
class BLooper;
class BMessage;

namespace bekit {
class RemoteTarget;
}

class BMessenger {
public:
	BMessenger();
	BMessenger(const char* signature, team_id team = -1,
		status_t* result = nullptr);
	BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
		status_t* result = nullptr);
	BMessenger(const BMessenger& other);
	BMessenger& operator=(const BMessenger& other);
	~BMessenger();

	bool IsValid() const;
	bool IsTargetLocal() const;
	team_id Team() const { return fTeam; }
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;

	// No reply is awaited: replyTo is accepted for the API's shape only.
	// Blocks until the target's queue has accepted the message or the
	// timeout (microseconds) ran out.
	status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = nullptr,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;

	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
	// BMessage flattens messengers into messenger fields and back.
	friend class BMessage;

	BLooper* fLooper = nullptr;
	BHandler* fHandler = nullptr;
	int32 fLooperToken = 0;
	int32 fHandlerToken = 0;
	team_id fTeam = -1;
	std::shared_ptr<bekit::RemoteTarget> fRemote;
};
