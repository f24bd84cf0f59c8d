// Sending entries. See MessageSender.h.
#include "delivery/MessageSender.h"

#include "delivery/MessageBuilder.h"
#include "model/MsgListItem.h"

#include <EntryRef.h>
#include <Errors.h>
#include <List.h>
#include <Message.h>
#include <Roster.h>

#include <cstdio>

const bigtime_t kSendBound = 3 * 1000000LL;

namespace {

bool
isTimeout(status_t status)
{
	return status == B_TIMED_OUT || status == B_WOULD_BLOCK;
}

}  // namespace

MessageSender::Target&
MessageSender::_TargetFor(const BString& signature)
{
	const std::string key(signature.String(),
		static_cast<size_t>(signature.Length()));
	auto found = fTargets.find(key);
	if (found != fTargets.end())
		return found->second;

	Target target;
	target.left = fBound;
	BRoster roster;
	entry_ref ref;
	// The reference found is not used further.
	target.lookup = roster.FindApp(key.c_str(), &ref);
	if (target.lookup == B_OK)
		target.messenger = BMessenger(key.c_str(), -1, &target.reach);
	return fTargets.emplace(key, target).first->second;
}

SendResult
MessageSender::send(const MsgListItem& entry, status_t* status)
{
	status_t ignored;
	if (status == nullptr)
		status = &ignored;
	*status = B_OK;

	Target& target = _TargetFor(entry.appSig);
	if (target.lookup != B_OK) {
		if (target.lookup == B_ENTRY_NOT_FOUND
			|| target.lookup == B_NAME_NOT_FOUND
			|| target.lookup == B_BAD_VALUE)
			return SendResult::kNoApplication;
		*status = target.lookup;
		return SendResult::kLookupFailed;
	}

	BMessage message;
	if (buildEntryMessage(entry, &message) != BuildResult::kBuilt)
		return SendResult::kBoolItemFailed;

	if (target.ended != B_OK) {
		*status = target.ended;
		return SendResult::kSkipped;
	}
	if (target.reach == B_NAME_NOT_FOUND || target.reach == B_BAD_PORT_ID)
		return SendResult::kNotRunning;
	if (target.reach != B_OK) {
		*status = target.ended = target.reach;
		return isTimeout(target.reach) ? SendResult::kTimedOut
			: SendResult::kFailed;
	}

	// No reply awaited. The wait is the target's budget left in this pass.
	const bigtime_t start = system_time();
	status_t sent = target.messenger.SendMessage(&message, nullptr,
		target.left);
	target.left -= system_time() - start;
	if (target.left < 0)
		target.left = 0;
	if (sent == B_OK)
		return SendResult::kSent;
	*status = target.ended = sent;
	if (isTimeout(sent))
		return SendResult::kTimedOut;
	if (sent == B_BAD_PORT_ID)
		return SendResult::kNotRunning;
	return SendResult::kFailed;
}

void
sendEnabledEntries(const BList& entries, const SendObserver& observer)
{
	MessageSender sender;
	const int32 count = entries.CountItems();
	for (int32 i = 0; i < count; i++) {
		const MsgListItem* entry
			= static_cast<const MsgListItem*>(entries.ItemAt(i));
		if (entry == nullptr || !entry->enabled)
			continue;
		SendOutcome outcome;
		outcome.result = sender.send(*entry, &outcome.status);
		if (observer)
			observer(*entry, outcome);
	}
}

SendResult
sendOneEntry(const MsgListItem& entry, status_t* status)
{
	MessageSender sender;
	return sender.send(entry, status);
}

BString
describeSendOutcome(const MsgListItem& entry, const SendOutcome& outcome)
{
	BString text;
	switch (outcome.result) {
		case SendResult::kTimedOut: {
			char seconds[32];
			snprintf(seconds, sizeof(seconds), "%g",
				kSendBound / 1000000.0);
			text << "Application " << entry.appSig
				<< " did not take its message within " << seconds
				<< " seconds: skipped.";
			break;
		}
		case SendResult::kFailed:
			text << "Message to application " << entry.appSig
				<< " not sent: " << strerror_status(outcome.status) << ".";
			break;
		case SendResult::kLookupFailed:
			text << "Application " << entry.appSig
				<< " could not be looked up: "
				<< strerror_status(outcome.status) << ".";
			break;
		case SendResult::kSent:
		case SendResult::kNoApplication:
		case SendResult::kBoolItemFailed:
		case SendResult::kNotRunning:
		case SendResult::kSkipped:
			break;
	}
	return text;
}
