// BInvoker: a message and a target to send it to. Controls, menu items and
// other objects that "fire" derive from it: Invoke() sends a copy of the
// message (or of the one given) to the target.
//
// The target is kept as a BMessenger, so a target that has gone away is
// noticed rather than touched: Invoke then fails with B_BAD_PORT_ID (or what
// the messenger reports) and nothing is sent. SetTarget(handler) needs a
// handler that is already in a looper (a view attached to a window, a
// window); otherwise it returns B_BAD_HANDLER and the target is cleared.
// SetTarget(nullptr, looper) targets the looper's preferred handler.
//
// Invoke adds two fields to the copy it sends:
//   "when"       int64, system_time() at the moment of the call;
//   "be:source"  int64, the invoker's address (of the most derived object,
//                e.g. the BButton), an identity to compare with a known
//                object and never to be turned back into a pointer: this
//                BMessage has no pointer type, and a message can reach
//                another process.
// Fields already in the message under those names are replaced.
#pragma once

#include <Messenger.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

class BInvoker {
public:
	BInvoker();
	// Takes ownership of the message.
	BInvoker(BMessage* message, const BHandler* handler,
		const BLooper* looper = nullptr);
	BInvoker(BMessage* message, BMessenger target);
	virtual ~BInvoker();
	BInvoker(const BInvoker&) = delete;
	BInvoker& operator=(const BInvoker&) = delete;

	// Takes ownership; deletes the message held before (unless it is the
	// same one). nullptr leaves the invoker without a message.
	virtual status_t SetMessage(BMessage* message);
	BMessage* Message() const { return fMessage; }
	// The message's what, or 0 without a message.
	uint32 Command() const;

	virtual status_t SetTarget(const BHandler* handler,
		const BLooper* looper = nullptr);
	virtual status_t SetTarget(BMessenger messenger);
	bool IsTargetLocal() const { return fMessenger.IsTargetLocal(); }
	// The local target handler (and its looper), or nullptr; a target that
	// is a looper's preferred handler gives nullptr and sets *looper.
	BHandler* Target(BLooper** looper = nullptr) const;
	BMessenger Messenger() const { return fMessenger; }

	// Sends a copy of `message`, or of Message() when nullptr, to the
	// target, without waiting for a reply. B_BAD_VALUE without a message,
	// B_BAD_PORT_ID when the target is not valid. Called on the target
	// looper's own thread (a control invoking its window), it never waits
	// for room in the queue, which only that thread could make: a full
	// queue gives B_WOULD_BLOCK and nothing is sent.
	virtual status_t Invoke(BMessage* message = nullptr);

	// How long Invoke waits for the target's queue to accept the message
	// (microseconds); B_INFINITE_TIMEOUT by default.
	status_t SetTimeout(bigtime_t timeout);
	bigtime_t Timeout() const { return fTimeout; }

private:
	BMessage* fMessage = nullptr;
	BMessenger fMessenger;
	bigtime_t fTimeout = B_INFINITE_TIMEOUT;
};
