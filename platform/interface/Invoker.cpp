/*
 * Holds one owned message and one messenger, and sends a stamped copy of the message when fired.
 * Message and target may be set in either order, because Invoke checks them only when it sends.
 * Sending leaves the stored message unaltered, so an invoker can fire again and again.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>
#include <LooperAccess.h>
#include <Message.h>

#include <cstdint>
#include <memory>

BInvoker::BInvoker()
{
}

BInvoker::BInvoker(BMessage* message, const BHandler* handler,
	const BLooper* looper)
	:
	fMessage(message)
{
	SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target)
	:
	fMessage(message),
	fMessenger(target)
{
}

BInvoker::~BInvoker()
{
	delete fMessage;
}

status_t
BInvoker::SetMessage(BMessage* message)
{
	if (message != fMessage) {
		delete fMessage;
		fMessage = message;
	}
	return B_OK;
}

uint32
BInvoker::Command() const
{
	return fMessage != nullptr ? fMessage->what : 0;
}

status_t
BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	if (handler == nullptr && looper == nullptr) {
		fMessenger = BMessenger();
		return B_OK;
	}
	status_t status;
	BMessenger messenger(handler, looper, &status);
	// A failed lookup stores an empty messenger instead of keeping the earlier target, so a later
	// Invoke fails rather than reaching a handler the caller meant to replace.
	fMessenger = status == B_OK ? messenger : BMessenger();
	return status;
}

status_t
BInvoker::SetTarget(BMessenger messenger)
{
	fMessenger = messenger;
	return B_OK;
}

BHandler*
BInvoker::Target(BLooper** looper) const
{
	BLooper* targetLooper = nullptr;
	BHandler* handler = fMessenger.Target(&targetLooper);
	if (looper != nullptr)
		*looper = targetLooper;
	return handler;
}

status_t
BInvoker::SetTimeout(bigtime_t timeout)
{
	fTimeout = timeout;
	return B_OK;
}

status_t
BInvoker::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = fMessage;
	if (message == nullptr)
		return B_BAD_VALUE;
	if (!fMessenger.IsValid())
		return B_BAD_PORT_ID;

	BMessage copy(*message);
	// The old field goes first because adding under an existing name appends a second value, and a
	// reader taking the first one would get the stale time.
	copy.RemoveName("when");
	copy.AddInt64("when", system_time());
	copy.RemoveName("be:source");
	// The address of the whole object, not of its BInvoker part.
	const void* self = dynamic_cast<const void*>(this);
	copy.AddInt64("be:source",
		static_cast<int64>(reinterpret_cast<uintptr_t>(self)));

	// A looper posting to itself must never wait for room in its own queue:
	// nobody else would ever make that room.
	bigtime_t timeout = fTimeout;
	BLooper* looper = nullptr;
	fMessenger.Target(&looper);
	if (looper != nullptr
		&& looper->Thread() == bekit::LooperAccess::CurrentThread())
		timeout = 0;
	return fMessenger.SendMessage(&copy, nullptr, timeout);
}
