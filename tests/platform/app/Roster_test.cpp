// BRoster reports the applications that run, from their registrations.
#include "IpcTest.h"

#include <List.h>
#include <Roster.h>

#include <climits>
#include <cstdlib>

using ipc::IpcTest;

namespace {

const char* const kSignature = "application/x-vnd.bekit-roster-test";

// Resolves links and relative parts so that the path can be compared with the one the roster
// reports. If realpath fails, the path is used as given.
std::string
RealPath(const char* path)
{
	char resolved[PATH_MAX];
	return realpath(path, resolved) != nullptr ? resolved : path;
}

// The list stores team ids as the pointer values themselves, not pointers to ids, so team 1234 is
// looked up as the pointer 1234. The step through intptr_t widens the id to pointer size first.
bool
Contains(const BList& list, team_id team)
{
	return list.HasItem(reinterpret_cast<void*>(static_cast<intptr_t>(team)));
}

}  // namespace

TEST_F(IpcTest, RosterSeesARunningApplication)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	const std::string executable = RealPath(IPC_PEER_PATH);

	EXPECT_TRUE(be_roster->IsRunning(kSignature));
	EXPECT_EQ(be_roster->TeamFor(kSignature), receiver->Pid());

	entry_ref ref;
	ASSERT_EQ(be_roster->FindApp(kSignature, &ref), B_OK);
	ASSERT_NE(ref.path(), nullptr);
	EXPECT_EQ(std::string(ref.path()), executable);

	app_info info;
	ASSERT_EQ(be_roster->GetAppInfo(kSignature, &info), B_OK);
	EXPECT_EQ(info.team, receiver->Pid());
	EXPECT_STREQ(info.signature, kSignature);
	ASSERT_NE(info.ref.path(), nullptr);
	EXPECT_EQ(std::string(info.ref.path()), executable);

	app_info byTeam;
	ASSERT_EQ(be_roster->GetRunningAppInfo(receiver->Pid(), &byTeam), B_OK);
	EXPECT_STREQ(byTeam.signature, kSignature);

	// Other applications may be running, so the full list is only searched for the receiver, while
	// the list for its signature must hold exactly one entry.
	BList all;
	be_roster->GetAppList(&all);
	EXPECT_TRUE(Contains(all, receiver->Pid()));
	BList mine;
	be_roster->GetAppList(kSignature, &mine);
	EXPECT_EQ(mine.CountItems(), 1);
	EXPECT_TRUE(Contains(mine, receiver->Pid()));
	BList other;
	be_roster->GetAppList("application/x-vnd.bekit-roster-other", &other);
	EXPECT_EQ(other.CountItems(), 0);
}

TEST_F(IpcTest, RosterForgetsAnApplicationThatEnded)
{
	auto receiver = StartReceiver(kSignature);
	ASSERT_TRUE(receiver);
	// The id is saved for the lookup by team below. The roster is asked only after Wait has seen
	// the process exit with 0, as until then it could rightly still be listed.
	pid_t team = receiver->Pid();
	receiver->CloseInput();
	ASSERT_EQ(receiver->Wait(ipc::kWatchdogMs), 0);

	EXPECT_FALSE(be_roster->IsRunning(kSignature));
	EXPECT_LT(be_roster->TeamFor(kSignature), 0);
	app_info info;
	EXPECT_NE(be_roster->GetAppInfo(kSignature, &info), B_OK);
	EXPECT_NE(be_roster->GetRunningAppInfo(team, &info), B_OK);
	entry_ref ref;
	EXPECT_NE(be_roster->FindApp(kSignature, &ref), B_OK);
}

TEST_F(IpcTest, RosterRefusesBadSignatures)
{
	std::string tooLong(256, 'a');
	entry_ref ref;
	app_info info;
	// The cast gives all three elements the type const char*; a bare nullptr would stop the list's
	// type from being deduced.
	for (const char* signature : {static_cast<const char*>(nullptr), "", tooLong.c_str()}) {
		EXPECT_EQ(be_roster->FindApp(signature, &ref), B_BAD_VALUE);
		EXPECT_FALSE(be_roster->IsRunning(signature));
		EXPECT_EQ(be_roster->GetAppInfo(signature, &info), B_BAD_VALUE);
	}
}
