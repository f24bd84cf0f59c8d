// Sending entries to the applications they name. Delivery is one-way: the
// message goes to whichever instance of the entry's application runs, with
// no reply awaited.
//
// For one entry: when the roster knows no application under the entry's
// signature (BRoster::FindApp fails; it succeeds for an installed
// application whether or not it runs), nothing is built or sent. A lookup
// that fails for another reason (an error of the attribute index, no file
// descriptor left) is not taken for "no such application": the entry is
// not sent and the failure is told with its reason. Otherwise the entry's
// message is built (MessageBuilder.h); a Bool item that says neither false
// nor true stops it and nothing is sent; else it is handed to a messenger
// for the signature (team -1). An application that is known but not
// running has no instance to reach: nothing is sent, nothing is launched.
//
// No send waits for good. Each application gets kSendBound of waiting in a
// pass, all its entries together: a receiver that has stopped, or whose
// socket stays full, costs the pass at most that much. When the bound runs
// out the entry is told as timed out, and the application's later entries
// in the pass are skipped without waiting again; a send that fails (its
// listener went, no descriptor was left for the connection) likewise ends
// that application's part of the pass. The other applications' entries
// still go out, in list order.
//
// A MessageSender is one pass of sending: it asks the roster and makes the
// messenger once per signature, and every later entry of that signature in
// the pass reuses both. So a pass over many entries costs one look-up per
// application, not per entry. Whether an application is known and which
// instance receives are settled at the first entry that names it; a pass is
// short, and a new pass asks again.
#pragma once

#include <List.h>
#include <Messenger.h>
#include <String.h>
#include <SupportDefs.h>

#include <functional>
#include <string>
#include <unordered_map>

class MsgListItem;

// How long one application may keep a pass waiting, in microseconds.
extern const bigtime_t kSendBound;

enum class SendResult {
	kSent,            // the target's queue took it
	kNoApplication,   // no application is known under the signature
	kLookupFailed,    // the lookup itself failed; the status tells why
	kBoolItemFailed,  // a Bool item says neither false nor true; not sent
	kNotRunning,      // known, but no instance runs: nothing to reach
	kTimedOut,        // the target did not take it within its bound
	kSkipped,         // not tried: the target timed out or failed before
	kFailed           // not sent; the status tells why
};

// What became of one entry: the result, and for kLookupFailed, kFailed,
// kTimedOut and kSkipped the status that ended it.
struct SendOutcome {
	SendResult result = SendResult::kSent;
	status_t status = B_OK;
};

class MessageSender {
public:
	// `bound`: the waiting each application may cost the pass.
	explicit MessageSender(bigtime_t bound = kSendBound) : fBound(bound) {}
	MessageSender(const MessageSender&) = delete;
	MessageSender& operator=(const MessageSender&) = delete;

	// Builds and delivers the entry's message, whatever its enabled flag.
	SendResult send(const MsgListItem& entry, status_t* status = nullptr);

private:
	struct Target {
		status_t lookup = B_OK;    // of FindApp
		status_t reach = B_OK;     // of making the messenger
		BMessenger messenger;
		bigtime_t left = 0;        // waiting still allowed
		status_t ended = B_OK;     // why the target's part of the pass ended
	};

	Target& _TargetFor(const BString& signature);

	bigtime_t fBound;
	std::unordered_map<std::string, Target> fTargets;
};

// Told the outcome of each enabled entry of a pass, in list order, before
// the next entry goes out.
typedef std::function<void(const MsgListItem& entry,
	const SendOutcome& outcome)> SendObserver;

// Sends every enabled entry of `entries` (MsgListItem pointers, in list
// order, as storeMsgList takes them), first to last, in one pass. The
// number of entries is taken once, before the first. One entry's failure
// never stops the others; `observer` (may be empty) is told what became of
// each enabled entry when it happens.
void sendEnabledEntries(const BList& entries, const SendObserver& observer);

// Sends one entry in a pass of its own.
SendResult sendOneEntry(const MsgListItem& entry, status_t* status = nullptr);

// The sentence that reports an outcome to the user, or "" for one that is
// not reported: sent, no such application, not running (a target that is
// not running gets nothing, without a word), skipped (its target's first
// failure said so already), and a Bool failure (which has an alert of its
// own).
BString describeSendOutcome(const MsgListItem& entry,
	const SendOutcome& outcome);
