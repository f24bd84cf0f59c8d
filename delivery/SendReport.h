// What a send pass did, told as a person expects it: one summary line for
// the desktop's notification ("3 messages sent; BeAIM is not running") and,
// for the headless run, one line per entry that did not go out.
//
// A report gathers the outcome of each enabled entry of one pass, in list
// order. The summary counts the messages sent and then names, once each
// and in the order met, the applications whose entries did not go out and
// why (not running, not found, no answer, not reachable). An application
// is named by the leaf of its entry's path, or the last word of its
// signature when the entry has no path. Entries stopped by a Bool item
// have an alert of their own and are only counted out of the sent.
#pragma once

#include "delivery/MessageSender.h"

#include <String.h>

#include <vector>

class MsgListItem;

enum class PassOutcome {
	sent,         // the application's queue took the message
	notRunning,   // the application is known but not running
	notFound,     // no application is known under the signature
	timedOut,     // the application did not take the message in time
	failed,       // it could not be sent (or looked up) for another reason
	skipped,      // not tried: its application failed earlier in the pass
	notBuilt      // a Bool item says neither false nor true
};

class SendReport {
public:
	void add(const MsgListItem& entry, PassOutcome outcome);

	int32 enabledCount() const { return static_cast<int32>(fEntries.size()); }
	int32 sentCount() const;

	// "3 messages sent; BeAIM is not running", "1 message sent",
	// "No message sent; ICBM was not found", or, for a pass with no enabled
	// entry, "No message is enabled; nothing was sent".
	BString summary() const;
	// One line for each entry that did not go out, in list order, but those
	// that an alert told of (a Bool item, a timeout or a failure and the
	// entries skipped after it; in the headless run the alert is a line of
	// standard error too):
	// "not sent: NAME (SIGNATURE): REASON", NAME being the entry's message
	// name (or its display text when it has none).
	std::vector<BString> unsentLines() const;

private:
	struct Entry {
		BString application;  // as the summary names it
		BString name;
		BString signature;
		PassOutcome outcome;
	};

	std::vector<Entry> fEntries;
};

// The outcome of a send as a report tells it.
PassOutcome passOutcomeOf(SendResult result);

// The name a summary gives the entry's application.
BString applicationNameOf(const MsgListItem& entry);
