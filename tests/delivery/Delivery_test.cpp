// Sending entries to real receivers in other processes (`bekit catch`):
// a pass over a list sends the enabled entries in list order and tells
// each Bool failure when it happens; an application that is installed but
// not running gets nothing and is not launched; one that is not known at
// all is passed over.
#include "CatchProcess.h"
#include "EntryList.h"
#include "InstalledApps.h"
#include "TempEnv.h"

#include "delivery/AppLookup.h"
#include "delivery/MessageSender.h"
#include "model/DataTypes.h"
#include "presets/IncludedPresets.h"

#include <Roster.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Commands = std::vector<std::string>;

// kSig and kOtherSig are signatures that catchers run under. kInstalledSig is installed but never
// started, and kUnknownSig is neither, so the tests can tell "not running" from "no application".
const char kSig[] = "application/x-vnd.Test-Receiver";
const char kOtherSig[] = "application/x-vnd.Test-Other";
const char kInstalledSig[] = "application/x-vnd.Test-Installed";
const char kUnknownSig[] = "application/x-vnd.Test-Unknown";

class DeliveryTest : public ::testing::Test {
protected:
	// Constructed before the test body and destroyed after it, so each catcher inherits these
	// folders in its environment and has been ended by the time they are removed.
	TempEnv fEnv;
};

TEST_F(DeliveryTest, SendAllSendsTheEnabledEntriesInOrderAndTellsEachBoolFailure)
{
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());

	EntryList list;
	list.Add(MakeEntry(kSig, "AAAA", true, {{DATA_TYPE_STRING, "s", "a"}}));
	list.Add(MakeEntry(kSig, "BBBB", false, {{DATA_TYPE_STRING, "s", "b"}}));
	// The string item is good and only "maybe" fails as a Bool. The whole entry must then stay
	// unsent, and the pass must still go on to DDDD.
	MsgListItem* failing = list.Add(MakeEntry(kSig, "CCCC", true,
		{{DATA_TYPE_STRING, "s", "c"}, {DATA_TYPE_BOOL, "b", "maybe"}}));
	list.Add(MakeEntry(kSig, "DDDD", true, {{DATA_TYPE_INT32, "n", "4"}}));

	std::vector<const MsgListItem*> failures;
	sendEnabledEntries(list.List(), [&](const MsgListItem& entry,
			const SendOutcome& outcome) {
		// Other outcomes are ignored here, so the test does not depend on whether the callback
		// also hears of them.
		if (outcome.result == SendResult::kBoolItemFailed)
			failures.push_back(&entry);
	});

	// The marker Drain sends travels behind the entries, so the absence of BBBB and CCCC
	// afterwards is a result and not a matter of timing.
	std::vector<nlohmann::json> received = catcher.Drain();
	EXPECT_EQ((Commands{"AAAA", "DDDD"}), CatchProcess::Commands(received));
	ASSERT_EQ(2u, received.size());
	// The whole field array is compared, so an extra field or another type fails too. For DDDD the
	// text "4" has to arrive as the number 4.
	EXPECT_EQ(nlohmann::json::parse(
		R"([{"name":"s","type":"CSTR","values":["a"]}])"), received[0]["fields"]);
	EXPECT_EQ(nlohmann::json::parse(
		R"([{"name":"n","type":"LONG","values":[4]}])"), received[1]["fields"]);
	// Compares addresses: the callback must be given the list's own entry, not a copy of it.
	EXPECT_EQ(std::vector<const MsgListItem*>{failing}, failures);
}

TEST_F(DeliveryTest, AnEntryWithoutDataItemsCarriesTheCommandAlone)
{
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());
	EntryList list;
	// Five characters, of which the first four make the command: Q, U, I, T are 0x51, 0x55, 0x49,
	// 0x54, hence 0x51554954 below.
	MsgListItem* entry = list.Add(MakeEntry(kSig, "QUIT!", false));

	EXPECT_EQ(SendResult::kSent, sendOneEntry(*entry));
	std::vector<nlohmann::json> received = catcher.Drain();
	ASSERT_EQ(1u, received.size());
	EXPECT_EQ(0x51554954, received[0]["what"]);
	EXPECT_TRUE(received[0]["fields"].empty());
}

TEST_F(DeliveryTest, EntriesForManyApplicationsGoOutInListOrder)
{
	CatchProcess first(kSig);
	CatchProcess second(kOtherSig);
	ASSERT_TRUE(first.Started());
	ASSERT_TRUE(second.Started());

	EntryList list;
	for (const char* command : {"one1", "two2", "thr3", "fou4", "fiv5"}) {
		// The digit that ends each command picks the receiver: "two2" gives 2 and goes to
		// kOtherSig, "thr3" gives 3 and goes to kSig.
		const bool even = (command[3] - '0') % 2 == 0;
		list.Add(MakeEntry(even ? kOtherSig : kSig, command, true));
	}
	sendEnabledEntries(list.List(), nullptr);

	// Each receiver has its own connection and marker, so order is checked within each receiver,
	// not between the two.
	EXPECT_EQ((Commands{"one1", "thr3", "fiv5"}),
		CatchProcess::Commands(first.Drain()));
	EXPECT_EQ((Commands{"two2", "fou4"}), CatchProcess::Commands(second.Drain()));
}

TEST_F(DeliveryTest, AnInstalledApplicationThatIsNotRunningGetsNothingAndIsNotLaunched)
{
	InstalledApps apps(fEnv);
	const auto installed = apps.Install("bin/Installed", kInstalledSig);
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());

	EntryList list;
	MsgListItem* idle = list.Add(MakeEntry(kInstalledSig, "IDLE", true));
	list.Add(MakeEntry(kUnknownSig, "UNKN", true));
	list.Add(MakeEntry(kSig, "LAST", true));

	// Known (installed) but not running: handed to a messenger that
	// reaches nothing. Unknown: passed over before anything is built.
	std::vector<const MsgListItem*> failures;
	sendEnabledEntries(list.List(), [&](const MsgListItem& entry,
			const SendOutcome& outcome) {
		if (outcome.result == SendResult::kBoolItemFailed)
			failures.push_back(&entry);
	});
	EXPECT_EQ(SendResult::kNotRunning, sendOneEntry(*idle));
	EXPECT_EQ(SendResult::kNoApplication, sendOneEntry(*list.At(1)));

	// LAST stands behind both unreachable entries, so its arrival shows that neither of them ends
	// the pass.
	EXPECT_EQ(Commands{"LAST"}, CatchProcess::Commands(catcher.Drain()));
	EXPECT_TRUE(failures.empty());
	// IsRunning speaks only for this moment and would miss a program that was launched and has
	// already exited, hence the second check.
	EXPECT_FALSE(be_roster->IsRunning(kInstalledSig));
	EXPECT_FALSE(InstalledApps::Ran(installed));
}

TEST_F(DeliveryTest, AnUnknownApplicationIsPassedOverEvenWithAFailingBoolItem)
{
	EntryList list;
	MsgListItem* entry = list.Add(MakeEntry(kUnknownSig, "UNKN", true,
		{{DATA_TYPE_BOOL, "b", "neither"}}));
	// The Bool value "neither" would fail if the message were built. Getting kNoApplication
	// instead shows that the application is looked up first.
	EXPECT_EQ(SendResult::kNoApplication, sendOneEntry(*entry));
	bool told = false;
	sendEnabledEntries(list.List(), [&](const MsgListItem&,
			const SendOutcome& outcome) {
		told = told || outcome.result == SendResult::kBoolItemFailed;
	});
	EXPECT_FALSE(told);
}

TEST_F(DeliveryTest, SendingOneEntryIgnoresItsEnabledFlag)
{
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());
	EntryList list;
	MsgListItem* disabled = list.Add(MakeEntry(kSig, "OFF!", false));
	MsgListItem* failing = list.Add(MakeEntry(kSig, "BAD!", true,
		{{DATA_TYPE_BOOL, "b", ""}}));

	EXPECT_EQ(SendResult::kSent, sendOneEntry(*disabled));
	EXPECT_EQ(SendResult::kBoolItemFailed, sendOneEntry(*failing));
	// Only the disabled entry arrives; the enabled one with the bad Bool leaves nothing behind at
	// the receiver.
	EXPECT_EQ(Commands{"OFF!"}, CatchProcess::Commands(catcher.Drain()));
}

// The BeAIM preset, as the included presets make it, sent to a receiver
// running under BeAIM's signature.
TEST_F(DeliveryTest, TheBeAIMPresetSendsRemoveIconBeforeLoadIcon)
{
	const char* const signature = included_presets[0].signature;
	InstalledApps apps(fEnv);
	apps.Install("BeAIM/BeAIM", signature);
	CatchProcess catcher(signature);
	ASSERT_TRUE(catcher.Started());

	EntryList list;
	// The catcher runs under the signature at index 0 of the table while 1 is passed here; both
	// must mean the same preset, or the catcher receives nothing.
	appendIncludedPresets(1, list.List(), findAppEntry);
	ASSERT_EQ(2, list.Count());
	sendEnabledEntries(list.List(), nullptr);

	// 1397838412 is 0x5351524C.
	const nlohmann::json expected = nlohmann::json::parse(R"([
		{"what":1397838412,"what_text":"SQRL",
		 "fields":[{"name":"enabled","type":"BOOL","values":[false]}]},
		{"what":1397838412,"what_text":"SQRL",
		 "fields":[{"name":"enabled","type":"BOOL","values":[true]}]}])");
	// Both messages have the same command, so the Bool alone tells them apart: false has to come
	// before true, and comparing the arrays whole checks that order.
	EXPECT_EQ(expected, nlohmann::json(catcher.Drain()));
}

}  // namespace
