// Sending entries to the applications they name. Delivery is one-way: the
// message goes to whichever instance of the entry's application runs, with
// no reply awaited and no word about the outcome.
//
// For one entry: when the roster knows no application under the entry's
// signature (BRoster::FindApp fails; it succeeds for an installed
// application whether or not it runs), nothing is built or sent. Otherwise
// the entry's message is built (MessageBuilder.h); a Bool item that says
// neither false nor true stops it and nothing is sent; else it is handed to
// a messenger for the signature (team -1) without a time limit. An
// application that is known but not running has no instance to reach: the
// message goes nowhere at once, nothing is launched.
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

#include <functional>
#include <string>
#include <unordered_map>

class MsgListItem;

enum class SendResult {
	kSent,            // handed to the messenger (whether it arrived is not known)
	kNoApplication,   // no application is known under the signature
	kBoolItemFailed   // a Bool item says neither false nor true; not sent
};

class MessageSender {
public:
	MessageSender() = default;
	MessageSender(const MessageSender&) = delete;
	MessageSender& operator=(const MessageSender&) = delete;

	// Builds and delivers the entry's message, whatever its enabled flag.
	SendResult send(const MsgListItem& entry);

private:
	struct Target {
		bool known = false;
		BMessenger messenger;
	};

	Target& _TargetFor(const BString& signature);

	std::unordered_map<std::string, Target> fTargets;
};

// Called for an entry whose Bool item failed, before the next entry goes out.
typedef std::function<void(const MsgListItem& entry)> BoolFailureHandler;

// Sends every enabled entry of `entries` (MsgListItem pointers, in list
// order, as storeMsgList takes them), first to last, in one pass. The
// number of entries is taken once, before the first. One entry's failure
// never stops the others; each Bool failure is told to `onBoolFailure` (may
// be empty) when it happens.
void sendEnabledEntries(const BList& entries,
	const BoolFailureHandler& onBoolFailure);

// Sends one entry in a pass of its own.
SendResult sendOneEntry(const MsgListItem& entry);
