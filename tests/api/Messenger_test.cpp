// Messengers as programs make them: to a running application by its team
// alone, by signature and team, and the status each bad request gives.
#include <Application.h>
#include <Handler.h>
#include <Messenger.h>

#include <TempEnv.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Makes messengers to a BApplication that runs in the test's own process and checks the status
// each constructor reports. Both tests start the application under this signature, so getpid()
// names a team that has one. The TempEnv is declared before the application and so outlasts it.
const char kSignature[] = "application/x-vnd.test-messenger-team";

}  // namespace

TEST(MessengerProgram, ReachesARunningApplicationByItsTeam)
{
	TempEnv env;
	BApplication app(kSignature);
	ASSERT_EQ(app.InitCheck(), B_OK);
	// Starts as an error, so a constructor that leaves it untouched fails the check.
	status_t status = B_ERROR;
	BMessenger byTeam(nullptr, getpid(), &status);
	EXPECT_EQ(status, B_OK);
	EXPECT_TRUE(byTeam.IsValid());
	EXPECT_EQ(byTeam.Team(), getpid());
	BMessenger both(kSignature, getpid(), &status);
	EXPECT_EQ(status, B_OK);
	EXPECT_TRUE(both.IsValid());
}

TEST(MessengerProgram, BadRequestsGiveTheApisStatusCodes)
{
	TempEnv env;
	BApplication app(kSignature);
	ASSERT_EQ(app.InitCheck(), B_OK);
	BHandler loose("loose");
	struct Case {
		const char* what;
		status_t expected;
		status_t got;
	} cases[] = {
		{"neither a signature nor a team", B_BAD_VALUE, B_ERROR},
		{"no MIME string", B_BAD_TYPE, B_ERROR},
		{"not running", B_NAME_NOT_FOUND, B_ERROR},
		{"a team that runs no application", B_BAD_TEAM_ID, B_ERROR},
		{"a team that runs another", B_MISMATCHED_VALUES, B_ERROR},
		{"a handler of no looper", B_MISMATCHED_VALUES, B_ERROR},
		{"no handler, no looper", B_BAD_VALUE, B_ERROR},
	};
	// The calls are tied to the rows by index alone, so a new row or another order has to be
	// matched here.
	BMessenger(nullptr, -1, &cases[0].got);
	BMessenger("no valid MIME string", -1, &cases[1].got);
	BMessenger("application/x-vnd.test-not-running", -1, &cases[2].got);
	BMessenger(nullptr, 0x7ffffff0, &cases[3].got);
	// The team does run an application, but under kSignature, so the two requests contradict each
	// other.
	BMessenger("application/x-vnd.test-other", getpid(), &cases[4].got);
	BMessenger(&loose, nullptr, &cases[5].got);
	// The cast selects the constructor for a handler and looper.
	BMessenger(static_cast<const BHandler*>(nullptr), nullptr, &cases[6].got);
	for (const Case& c : cases)
		EXPECT_EQ(c.got, c.expected) << c.what;
}
