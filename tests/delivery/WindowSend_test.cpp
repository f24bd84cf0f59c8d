// The window's send commands with a real receiver: "sams" saves the editor
// and sends every enabled entry in list order, with the alert "Error
// adding data to message" for an entry whose Bool item fails; "scms" sends
// the selected entry whatever its flag, and nothing without a selection.
#include "CatchProcess.h"
#include "EntryList.h"
#include "InstalledApps.h"
#include "ProgramWindow.h"

#include "delivery/MessageSender.h"
#include "model/DataTypes.h"

#include <ColumnListView.h>
#include <Message.h>
#include <csignal>
#include <TextControl.h>

namespace {

using Commands = std::vector<std::string>;

const char kSig[] = "application/x-vnd.Test-WindowReceiver";
const char kBoolAlert[] = "Error adding data to message";

class WindowSendTest : public ProgramWindowTest {
protected:
	// A, B (disabled), C (a failing Bool item), D.
	void AddFourEntries()
	{
		AddEntry(MakeEntry(kSig, "AAAA", true, {{DATA_TYPE_INT8, "n", "200"}}));
		AddEntry(MakeEntry(kSig, "BBBB", false));
		AddEntry(MakeEntry(kSig, "CCCC", true, {{DATA_TYPE_BOOL, "b", "yes"}}));
		AddEntry(MakeEntry(kSig, "DDDD", true, {{DATA_TYPE_BOOL, "b", "True"}}));
	}
};

TEST_F(WindowSendTest, SendAllNowSendsTheEnabledEntriesAndShowsTheAlertOnce)
{
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());
	AddFourEntries();

	Command(PBK_SEND_ALL);

	std::vector<nlohmann::json> received = catcher.Drain();
	EXPECT_EQ((Commands{"AAAA", "DDDD"}), CatchProcess::Commands(received));
	std::vector<bekit::test::AlertRecord> alerts = bekit::test::TakeAlerts();
	ASSERT_EQ(1u, alerts.size());
	EXPECT_EQ("", alerts[0].title);
	EXPECT_EQ(kBoolAlert, alerts[0].text);
	EXPECT_EQ(std::vector<std::string>{"OK"}, alerts[0].buttons);
	EXPECT_EQ(1, alerts[0].type);
}

TEST_F(WindowSendTest, AnInstalledTargetThatIsNotRunningGetsNothingAndNoAlert)
{
	const char idleSig[] = "application/x-vnd.Test-WindowIdle";
	InstalledApps apps(Env(), "idle");
	const auto idle = apps.Install("Idle/Idle", idleSig);
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());
	AddEntry(MakeEntry(idleSig, "IDLE", true, {{DATA_TYPE_BOOL, "b", "true"}}));
	AddEntry(MakeEntry(kSig, "LAST", true));

	Command(PBK_SEND_ALL);
	SelectMsg(0);
	Command(PBK_SEND_SELECTED);

	EXPECT_EQ(Commands{"LAST"}, CatchProcess::Commands(catcher.Drain()));
	EXPECT_TRUE(AlertTexts().empty());
	EXPECT_FALSE(be_roster->IsRunning(idleSig));
	EXPECT_FALSE(InstalledApps::Ran(idle));
}

// Headless mode hands "sams" to the window on the application's thread,
// without the window's lock and with no entry loaded.
TEST_F(WindowSendTest, SendAllHandedOverDirectlySendsEveryEnabledEntryOnce)
{
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());
	AddFourEntries();

	BMessage sendAll(PBK_SEND_ALL);
	fWindow->MessageReceived(&sendAll);

	EXPECT_EQ((Commands{"AAAA", "DDDD"}),
		CatchProcess::Commands(catcher.Drain()));
	EXPECT_EQ(std::vector<std::string>{kBoolAlert}, AlertTexts());
}

TEST_F(WindowSendTest, SendSelectedSendsADisabledEntryAndNothingWithoutASelection)
{
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());
	AddFourEntries();

	Command(PBK_SEND_SELECTED);
	EXPECT_EQ(Commands{}, CatchProcess::Commands(catcher.Drain()));

	SelectMsg(1);
	Command(PBK_SEND_SELECTED);
	EXPECT_EQ(Commands{"BBBB"}, CatchProcess::Commands(catcher.Drain()));

	SelectMsg(2);
	Command(PBK_SEND_SELECTED);
	EXPECT_EQ(Commands{}, CatchProcess::Commands(catcher.Drain()));
	EXPECT_EQ(std::vector<std::string>{kBoolAlert}, AlertTexts());
}

// The value typed into "Data Value:" with a data row selected reaches the
// data item through the editor's save before anything is sent.
TEST_F(WindowSendTest, SendAllNowSendsWhatWasJustTypedIntoTheEditor)
{
	CatchProcess catcher(kSig);
	ASSERT_TRUE(catcher.Started());
	AddEntry(MakeEntry(kSig, "EDIT", true, {{DATA_TYPE_INT16, "n", "1"}}));
	SelectMsg(0);
	Locked([&] { fWindow->dataList->Select(0); });
	ASSERT_TRUE(bekit::test::WaitUntilIdle(fWindow));
	Locked([&] {
		fWindow->commandControl->SetText("EDT");
		fWindow->dataValueControl->SetText("70000");
	});

	Command(PBK_SEND_ALL);

	std::vector<nlohmann::json> received = catcher.Drain();
	ASSERT_EQ(1u, received.size());
	EXPECT_EQ(0x45445400, received[0]["what"]);
	EXPECT_EQ(nlohmann::json::parse(
		R"([{"name":"n","type":"SHRT","values":[4464]}])"),
		received[0]["fields"]);
	EXPECT_TRUE(AlertTexts().empty());
}

}  // namespace

namespace {

// A receiver that stopped before it took the window's connection, so that
// a large message fills the socket: "Send All Now" waits for it no longer
// than the bound, tells it in one alert, and the later entries still go
// out in order.
TEST_F(WindowSendTest, AStoppedReceiverIsToldOnceAndTheRestGoOut)
{
	const char stoppedSig[] = "application/x-vnd.Test-WindowStopped";
	CatchProcess catcher(kSig);
	CatchProcess stopped(stoppedSig);
	ASSERT_TRUE(catcher.Started() && stopped.Started());
	ASSERT_EQ(0, kill(stopped.Pid(), SIGSTOP));
	const std::string blob(1 << 20, 'x');
	AddEntry(MakeEntry(kSig, "one!", true));
	AddEntry(MakeEntry(stoppedSig, "big!", true,
		{{DATA_TYPE_STRING, "blob", blob.c_str()}}));
	AddEntry(MakeEntry(stoppedSig, "aft!", true));
	AddEntry(MakeEntry(kSig, "two!", true));

	const bigtime_t start = system_time();
	Command(PBK_SEND_ALL);
	const bigtime_t took = system_time() - start;

	EXPECT_EQ((Commands{"one!", "two!"}),
		CatchProcess::Commands(catcher.Drain()));
	EXPECT_EQ(std::vector<std::string>{std::string("Application ")
		+ stoppedSig + " did not take its message within 3 seconds: skipped."},
		AlertTexts());
	EXPECT_GE(took, kSendBound);
	EXPECT_LT(took, 4 * kSendBound);
}

}  // namespace
