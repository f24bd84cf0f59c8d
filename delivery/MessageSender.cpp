// Sending entries. See MessageSender.h.
#include "delivery/MessageSender.h"

#include "delivery/MessageBuilder.h"
#include "model/MsgListItem.h"

#include <EntryRef.h>
#include <List.h>
#include <Message.h>
#include <Roster.h>

MessageSender::Target&
MessageSender::_TargetFor(const BString& signature)
{
	const std::string key(signature.String(),
		static_cast<size_t>(signature.Length()));
	auto found = fTargets.find(key);
	if (found != fTargets.end())
		return found->second;

	Target target;
	BRoster roster;
	entry_ref ref;
	target.known = roster.FindApp(key.c_str(), &ref) == B_OK;
	// The reference found is not used further. The messenger's status is
	// not asked for: a known application that does not run gives one that
	// reaches nothing.
	if (target.known)
		target.messenger = BMessenger(key.c_str(), -1);
	return fTargets.emplace(key, target).first->second;
}

SendResult
MessageSender::send(const MsgListItem& entry)
{
	Target& target = _TargetFor(entry.appSig);
	if (!target.known)
		return SendResult::kNoApplication;

	BMessage message;
	if (buildEntryMessage(entry, &message) != BuildResult::kBuilt)
		return SendResult::kBoolItemFailed;

	// No reply awaited; the status is not examined.
	target.messenger.SendMessage(&message, nullptr, B_INFINITE_TIMEOUT);
	return SendResult::kSent;
}

void
sendEnabledEntries(const BList& entries,
	const BoolFailureHandler& onBoolFailure)
{
	MessageSender sender;
	const int32 count = entries.CountItems();
	for (int32 i = 0; i < count; i++) {
		const MsgListItem* entry
			= static_cast<const MsgListItem*>(entries.ItemAt(i));
		if (entry == nullptr || !entry->enabled)
			continue;
		if (sender.send(*entry) == SendResult::kBoolItemFailed
			&& onBoolFailure)
			onBoolFailure(*entry);
	}
}

SendResult
sendOneEntry(const MsgListItem& entry)
{
	MessageSender sender;
	return sender.send(entry);
}
