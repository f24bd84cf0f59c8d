// BMessenger: a local target is a looper (and maybe one of its handlers),
// remembered with their tokens, so a messenger outliving either notices and
// never touches a freed object: messages go to the looper's queue through
// BLooper::_PortIfAlive, and the looper delivers to the handler only if it
// is still the one with that token. A remote target is a bekit::RemoteTarget: the signature asked for
// and the cached connection to the instance found (see RemoteTarget.h). A
// signature that this very process serves resolves to the looper its
// listener posts to, so an application sending to itself skips the socket.
#include <Messenger.h>

#include "RemoteTarget.h"

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <unistd.h>

BMessenger::BMessenger()
{
}

BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
{
	bekit::Resolved resolved;
	status_t status = bekit::Resolve(signature, team, &resolved);
	if (status == B_OK) {
		fTeam = resolved.team;
		if (resolved.localLooper != nullptr) {
			fLooper = resolved.localLooper;
			fLooperToken = resolved.localToken;
		} else
			fRemote = std::move(resolved.target);
	}
	if (result != nullptr)
		*result = status;
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper,
	status_t* result)
{
	status_t status = B_OK;
	BLooper* target = const_cast<BLooper*>(looper);
	if (handler != nullptr) {
		BLooper* owner = handler->Looper();
		if (owner == nullptr)
			status = B_BAD_HANDLER;
		else if (target != nullptr && target != owner)
			status = B_MISMATCHED_VALUES;
		else
			target = owner;
	} else if (target == nullptr)
		status = B_BAD_VALUE;

	if (status == B_OK) {
		fLooper = target;
		fHandler = const_cast<BHandler*>(handler);
		fLooperToken = target->_Token();
		fHandlerToken = handler != nullptr ? handler->_HandlerToken() : 0;
		fTeam = getpid();
	}
	if (result != nullptr)
		*result = status;
}

BMessenger::BMessenger(const BMessenger& other) = default;

BMessenger&
BMessenger::operator=(const BMessenger& other) = default;

BMessenger::~BMessenger() = default;

bool
BMessenger::IsValid() const
{
	if (fLooper != nullptr)
		return BLooper::_IsAlive(fLooperToken, fLooper);
	return fRemote && fRemote->IsAlive();
}

bool
BMessenger::IsTargetLocal() const
{
	return fLooper != nullptr;
}

BHandler*
BMessenger::Target(BLooper** looper) const
{
	bool alive = fLooper != nullptr && BLooper::_IsAlive(fLooperToken, fLooper);
	if (looper != nullptr)
		*looper = alive ? fLooper : nullptr;
	return alive ? fHandler : nullptr;
}

bool
BMessenger::LockTarget() const
{
	return fLooper != nullptr
		&& BLooper::_LockIfAlive(fLooperToken, fLooper) == B_OK;
}

status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo,
	bigtime_t timeout) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	(void)replyTo;
	if (fLooper != nullptr) {
		return bekit::PostLocal(fLooper, fLooperToken, fHandler, fHandlerToken,
			*message, timeout);
	}
	if (!fRemote)
		return B_BAD_PORT_ID;
	return fRemote->Send(*message, timeout);
}

bool
BMessenger::operator==(const BMessenger& other) const
{
	if (fLooper != nullptr || other.fLooper != nullptr) {
		return fLooper == other.fLooper && fLooperToken == other.fLooperToken
			&& fHandler == other.fHandler
			&& fHandlerToken == other.fHandlerToken;
	}
	if (!fRemote || !other.fRemote)
		return !fRemote && !other.fRemote;
	std::shared_ptr<bekit::Connection> mine = fRemote->Current();
	std::shared_ptr<bekit::Connection> theirs = other.fRemote->Current();
	return mine->SocketPath() == theirs->SocketPath()
		&& mine->Pid() == theirs->Pid()
		&& mine->StartTime() == theirs->StartTime();
}
