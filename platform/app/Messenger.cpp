// BMessenger: a local target is a looper (and maybe one of its handlers),
// remembered with their tokens, so a messenger outliving either notices and
// never touches a freed object: messages go to the looper's queue through
// BLooper::_PortIfAlive, and the looper delivers to the handler only if it
// is still the one with that token. A remote target is a bekit::RemoteTarget: the signature asked for
// and the cached connection to the instance found (see RemoteTarget.h). A
// signature that this very process serves resolves to the looper its
// listener posts to, so an application sending to itself skips the socket.
#include <Messenger.h>

#include "Frame.h"
#include "MessageFormat.h"
#include "Registration.h"
#include "RemoteTarget.h"
#include "Reply.h"
#include "SendStepAccess.h"

#include <Handler.h>
#include <HandlerAccess.h>
#include <Looper.h>
#include <LooperAccess.h>
#include <Port.h>
#include <Message.h>
#include <Roster.h>
#include <Application.h>

#include <cstring>
#include <unistd.h>

BMessenger::BMessenger()
{
}

BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
{
	bekit::Resolved resolved;
	status_t status = B_OK;
	app_info info;
	if (signature == nullptr) {
		// The application running as that team, whatever its signature.
		if (team < 0)
			status = B_BAD_VALUE;
		else if (be_roster->GetRunningAppInfo(team, &info) != B_OK)
			status = B_BAD_TEAM_ID;
		else
			signature = info.signature;
	} else if (signature[0] != '\0' && std::strchr(signature, '/') == nullptr) {
		status = B_BAD_TYPE;  // not a MIME string at all
	}
	if (status == B_OK) {
		status = bekit::Resolve(signature, team, &resolved);
		// For a team given, tell a team that runs no application from one
		// that runs another.
		if (status == B_NAME_NOT_FOUND && team >= 0) {
			status = be_roster->GetRunningAppInfo(team, &info) == B_OK
				? B_MISMATCHED_VALUES : B_BAD_TEAM_ID;
		}
	}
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
			status = B_MISMATCHED_VALUES;  // a handler of no looper
		else if (target != nullptr && target != owner)
			status = B_MISMATCHED_VALUES;
		else
			target = owner;
	} else if (target == nullptr)
		status = B_BAD_VALUE;

	if (status == B_OK) {
		fLooper = target;
		fHandler = const_cast<BHandler*>(handler);
		fLooperToken = bekit::LooperAccess::Token(*target);
		fHandlerToken = handler != nullptr
			? bekit::HandlerAccess::Token(*handler) : 0;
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
	if (fAddress) {
		if (!bekit::IsOwnProcess(*fAddress))
			return bekit::IsProcessLive(fAddress->pid, fAddress->startTime);
		return fAddress->replyId != 0
			|| bekit::LooperAccess::PortForToken(fAddress->looperToken)
				!= nullptr;
	}
	if (fLooper != nullptr)
		return bekit::LooperAccess::IsAlive(fLooperToken, fLooper);
	return fRemote && fRemote->IsAlive();
}

team_id
BMessenger::Team() const
{
	// A remote target follows its application to a live instance when the
	// one it was made for has gone.
	if (fRemote && !fAddress) {
		if (std::shared_ptr<bekit::Connection> live = fRemote->Live())
			return live->Pid();
	}
	return fTeam;
}

bool
BMessenger::IsTargetLocal() const
{
	return fLooper != nullptr;
}

BHandler*
BMessenger::Target(BLooper** looper) const
{
	bool alive = fLooper != nullptr
		&& bekit::LooperAccess::IsAlive(fLooperToken, fLooper);
	if (looper != nullptr)
		*looper = alive ? fLooper : nullptr;
	return alive ? fHandler : nullptr;
}

bool
BMessenger::LockTarget() const
{
	return fLooper != nullptr
		&& bekit::LooperAccess::LockIfAlive(fLooperToken, fLooper) == B_OK;
}

status_t
BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	if (fLooper == nullptr)
		return B_BAD_VALUE;
	return bekit::LooperAccess::LockIfAlive(fLooperToken, fLooper, timeout);
}

status_t
BMessenger::SendMessage(BMessage* message, BMessenger replyTo,
	bigtime_t timeout) const
{
	if (message == nullptr || !replyTo.IsValid())
		return B_BAD_VALUE;
	bekit::Envelope envelope;
	if (replyTo.fAddress) {
		// Another process's return address goes on as it came.
		envelope.returnAddress = *replyTo.fAddress;
	} else if (replyTo.fLooper != nullptr) {
		bool remote = fLooper == nullptr
			&& !(fAddress && bekit::IsOwnProcess(*fAddress));
		status_t status = bekit::OwnAddress(remote, &envelope.returnAddress);
		if (status != B_OK)
			return status;
		envelope.returnAddress.looperToken = replyTo.fLooperToken;
		envelope.returnAddress.handlerToken = replyTo.fHandlerToken;
	} else {
		// An application in another process named by its signature has
		// no return address to give.
		return B_BAD_VALUE;
	}
	envelope.hasReturn = true;
	return _Send(message, envelope, timeout);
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
	bekit::Envelope envelope;
	if (replyTo != nullptr) {
		if (replyTo->Looper() == nullptr)
			return B_BAD_HANDLER;
		// Another process needs our reply socket to answer.
		bool remote = fLooper == nullptr
			&& !(fAddress && bekit::IsOwnProcess(*fAddress));
		status_t status = bekit::OwnAddress(remote, &envelope.returnAddress);
		if (status != B_OK)
			return status;
		envelope.returnAddress.looperToken
			= bekit::LooperAccess::Token(*replyTo->Looper());
		envelope.returnAddress.handlerToken
			= bekit::HandlerAccess::Token(*replyTo);
		envelope.hasReturn = true;
	}
	return _Send(message, envelope, timeout);
}

status_t
BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
	BMessage message(command);
	return SendMessage(&message, reply);
}

status_t
BMessenger::SendMessage(BMessage* message, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout) const
{
	if (message == nullptr || reply == nullptr)
		return B_BAD_VALUE;
	if (!fLooper && !fRemote && !fAddress)
		return B_BAD_PORT_ID;
	bekit::ReplyWaiter waiter;
	status_t status = waiter.InitCheck();
	if (status != B_OK)
		return status;
	bekit::Envelope envelope;
	envelope.hasReturn = true;
	envelope.waiting = true;
	bool remote = fLooper == nullptr
		&& !(fAddress && bekit::IsOwnProcess(*fAddress));
	// From another process the reply comes to this thread's own reply
	// socket, which the wait reads itself; to the process's reply listener
	// when that socket cannot be had.
	bool ownSocket = false;
	status = bekit::OwnAddress(false, &envelope.returnAddress);
	if (status == B_OK && remote) {
		ownSocket = bekit::ThreadReplySocketName(
			&envelope.returnAddress.socketName) == B_OK;
		if (!ownSocket)
			status = bekit::OwnAddress(true, &envelope.returnAddress);
	}
	if (status != B_OK)
		return status;
	envelope.returnAddress.replyId = waiter.Id();
	bekit::SetLastReplySendStep(bekit::ReplySendStep::kDelivery);
	// The connection the request went on tells who answers.
	std::shared_ptr<bekit::Connection> used;
	if (!fAddress && fLooper == nullptr)
		status = fRemote->Send(*message, deliveryTimeout, &envelope, &used);
	else
		status = _Send(message, envelope, deliveryTimeout);
	if (status != B_OK)
		return status;
	bekit::SetLastReplySendStep(bekit::ReplySendStep::kReply);

	// The process that answers: watched, so its end is no endless wait.
	bekit::Address from;
	if (fAddress)
		from = *fAddress;
	else if (used) {
		from.pid = used->Pid();
		from.startTime = used->StartTime();
	} else
		bekit::OwnAddress(false, &from);
	return waiter.Wait(replyTimeout, from, reply, ownSocket);
}

status_t
BMessenger::_Send(BMessage* message, const bekit::Envelope& envelope,
	bigtime_t timeout) const
{
	if (fAddress)
		return bekit::SendToAddress(*fAddress, *message, envelope, timeout);
	if (fLooper != nullptr) {
		return bekit::PostLocal(fLooper, fLooperToken, fHandler, fHandlerToken,
			*message, timeout, envelope.hasReturn
				? std::make_shared<bekit::ReplyState>(envelope.returnAddress,
					envelope.waiting)
				: nullptr);
	}
	if (!fRemote)
		return B_BAD_PORT_ID;
	return fRemote->Send(*message, timeout, &envelope);
}

bool
BMessenger::operator==(const BMessenger& other) const
{
	if (fAddress || other.fAddress) {
		if (!fAddress || !other.fAddress)
			return false;
		return fAddress->pid == other.fAddress->pid
			&& fAddress->startTime == other.fAddress->startTime
			&& fAddress->looperToken == other.fAddress->looperToken
			&& fAddress->handlerToken == other.fAddress->handlerToken
			&& fAddress->replyId == other.fAddress->replyId;
	}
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

// #pragma mark - messenger fields

std::vector<uint8>
BMessenger::_Flattened() const
{
	// A looper of this process is written with its tokens and addresses,
	// which only this process can use (and only through the looper
	// registry, which checks them before anything is touched), and with
	// the application's signature and the process, by which another
	// process reaches the same looper. A looper of another process (found
	// in a message, or a return address) goes on with its process and
	// tokens, an application elsewhere with its signature and process. The
	// address of a sender waiting for one reply is not carried: the reply
	// could not reach it from anywhere else.
	std::string signature;
	team_id team = -1;
	int32 looperToken = 0;
	int32 handlerToken = 0;
	if (fLooper != nullptr) {
		team = bekit::OwnPid();
		looperToken = fLooperToken;
		handlerToken = fHandlerToken;
		if (be_app != nullptr)
			signature = be_app->Signature();
	} else if (fAddress && fAddress->replyId == 0) {
		team = fAddress->pid;
		looperToken = fAddress->looperToken;
		handlerToken = fAddress->handlerToken;
		if (fRemote)
			signature = fRemote->Signature();
		else if (bekit::IsOwnProcess(*fAddress) && be_app != nullptr)
			signature = be_app->Signature();
	} else if (fRemote && !fAddress) {
		team = fTeam;
		signature = fRemote->Signature();
	}
	std::vector<uint8> value(bekit::kMessengerFixedSize + signature.size() + 1);
	uint8* p = value.data();
	bekit::write_le32(p, static_cast<uint32>(team));
	bekit::write_le32(p + 4, static_cast<uint32>(looperToken));
	bekit::write_le32(p + 8, static_cast<uint32>(handlerToken));
	auto put_address = [](uint8* at, const void* object) {
		uint64 address = reinterpret_cast<uintptr_t>(object);
		bekit::write_le32(at, static_cast<uint32>(address));
		bekit::write_le32(at + 4, static_cast<uint32>(address >> 32));
	};
	put_address(p + 12, fLooper);
	put_address(p + 20, fHandler);
	if (!signature.empty())
		memcpy(p + bekit::kMessengerFixedSize, signature.data(), signature.size());
	return value;
}

BMessenger
BMessenger::_Unflattened(const uint8* p, size_t size)
{
	BMessenger found;
	if (size <= bekit::kMessengerFixedSize)
		return found;
	team_id team = static_cast<team_id>(bekit::read_le32(p));
	int32 looperToken = static_cast<int32>(bekit::read_le32(p + 4));
	int32 handlerToken = static_cast<int32>(bekit::read_le32(p + 8));
	auto get_address = [](const uint8* at) {
		return static_cast<uintptr_t>(bekit::read_le32(at)
			| (static_cast<uint64>(bekit::read_le32(at + 4)) << 32));
	};
	const char* signature
		= reinterpret_cast<const char*>(p + bekit::kMessengerFixedSize);

	if (team == bekit::OwnPid() && looperToken > 0) {
		BLooper* looper = reinterpret_cast<BLooper*>(get_address(p + 12));
		if (looper != nullptr) {
			found.fLooper = looper;
			found.fHandler = reinterpret_cast<BHandler*>(get_address(p + 20));
			found.fLooperToken = looperToken;
			found.fHandlerToken = handlerToken;
		} else {
			// Known by its tokens alone (it came back from another
			// process): delivered through the registry like a reply.
			auto address = std::make_shared<bekit::Address>();
			bekit::OwnAddress(false, address.get());
			address->looperToken = looperToken;
			address->handlerToken = handlerToken;
			found.fAddress = std::move(address);
		}
		found.fTeam = team;
		return found;
	}
	if (team < 0 && signature[0] == '\0')
		return found;

	// Whether it runs is the messenger's to tell (IsValid).
	BMessenger application(signature[0] != '\0' ? signature : nullptr, team);
	if (team < 0 || looperToken <= 0 || !application.fRemote)
		return application;

	// A particular looper of that process: its application's socket, with
	// the looper's tokens in each frame. Only that very process is taken,
	// never another instance of its application, where the tokens would
	// name something else.
	std::shared_ptr<bekit::Connection> connection
		= application.fRemote->Current();
	if (!connection || connection->Pid() != team)
		return found;
	auto address = std::make_shared<bekit::Address>();
	address->pid = connection->Pid();
	address->startTime = connection->StartTime();
	const std::string& path = connection->SocketPath();
	address->socketName = path.substr(path.rfind('/') + 1);
	address->looperToken = looperToken;
	address->handlerToken = handlerToken;
	found.fAddress = std::move(address);
	found.fRemote = application.fRemote;
	found.fTeam = team;
	return found;
}
