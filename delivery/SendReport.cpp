// A send pass told to the user. See SendReport.h.
#include "delivery/SendReport.h"

#include "model/MsgListItem.h"

#include <algorithm>
#include <cstring>

namespace {

// The reason in a summary, after the application's name.
const char*
summaryReason(PassOutcome outcome)
{
	switch (outcome) {
		case PassOutcome::notRunning:
			return " is not running";
		case PassOutcome::notFound:
			return " was not found";
		case PassOutcome::timedOut:
		case PassOutcome::skipped:
			return " did not answer";
		case PassOutcome::failed:
			return " could not be reached";
		default:
			return nullptr;
	}
}

// The reason in a line of its own.
const char*
lineReason(PassOutcome outcome)
{
	switch (outcome) {
		case PassOutcome::notRunning:
			return "the application is not running";
		case PassOutcome::notFound:
			return "no application is known under this signature";
		default:
			// A timeout and a failure have an alert of their own, which
			// says why and that the application's later entries are
			// skipped (on standard error in the headless run).
			// A Bool failure has its own line, which names the item.
			return nullptr;
	}
}

// The last word of a signature: after its last '.', '-' or '/'.
BString
lastWord(const BString& signature)
{
	const char* text = signature.String();
	const char* start = text;
	for (const char* c = text; *c != '\0'; c++) {
		if ((*c == '.' || *c == '-' || *c == '/') && c[1] != '\0')
			start = c + 1;
	}
	return BString(start);
}

}  // namespace

PassOutcome
passOutcomeOf(SendResult result)
{
	switch (result) {
		case SendResult::kSent:
			return PassOutcome::sent;
		case SendResult::kNoApplication:
			return PassOutcome::notFound;
		case SendResult::kBoolItemFailed:
			return PassOutcome::notBuilt;
		case SendResult::kNotRunning:
			return PassOutcome::notRunning;
		case SendResult::kTimedOut:
			return PassOutcome::timedOut;
		case SendResult::kSkipped:
			return PassOutcome::skipped;
		case SendResult::kLookupFailed:
		case SendResult::kFailed:
			return PassOutcome::failed;
	}
	return PassOutcome::failed;
}

BString
applicationNameOf(const MsgListItem& entry)
{
	const char* path = entry.appPath.String();
	const char* slash = strrchr(path, '/');
	const char* leaf = slash != nullptr ? slash + 1 : path;
	if (leaf[0] != '\0')
		return BString(leaf);
	return lastWord(entry.appSig);
}

void
SendReport::add(const MsgListItem& entry, PassOutcome outcome)
{
	Entry added;
	added.application = applicationNameOf(entry);
	added.name = entry.msgName.Length() > 0 ? entry.msgName : entry.displayText;
	added.signature = entry.appSig;
	added.outcome = outcome;
	fEntries.push_back(added);
}

int32
SendReport::sentCount() const
{
	return static_cast<int32>(std::count_if(fEntries.begin(), fEntries.end(),
		[](const Entry& entry) { return entry.outcome == PassOutcome::sent; }));
}

BString
SendReport::summary() const
{
	if (fEntries.empty())
		return BString("No message is enabled; nothing was sent");
	BString text;
	const int32 sent = sentCount();
	if (sent == 0)
		text = "No message sent";
	else
		text << sent << (sent == 1 ? " message sent" : " messages sent");

	std::vector<BString> named;
	for (const Entry& entry : fEntries) {
		const char* reason = summaryReason(entry.outcome);
		if (reason == nullptr)
			continue;
		BString part = entry.application;
		part << reason;
		if (std::find(named.begin(), named.end(), part) != named.end())
			continue;
		named.push_back(part);
		text << "; " << part;
	}
	return text;
}

std::vector<BString>
SendReport::unsentLines() const
{
	std::vector<BString> lines;
	for (const Entry& entry : fEntries) {
		const char* reason = lineReason(entry.outcome);
		if (reason == nullptr)
			continue;
		BString line("not sent: ");
		line << entry.name << " (" << entry.signature << "): " << reason;
		lines.push_back(line);
	}
	return lines;
}
