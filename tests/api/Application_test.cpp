// The application object as BeOS programs use it: the command line handed
// to ArgvReceived before ReadyToRun, files to open to RefsReceived, what it
// knows of itself (GetAppInfo, the roster), and the signatures it takes.
#include <Application.h>
#include <Entry.h>
#include <Roster.h>

#include <TempEnv.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string
RunProgram(const std::string& command)
{
	std::string out;
	if (FILE* pipe = popen(command.c_str(), "r")) {
		char buffer[512];
		size_t read;
		while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
			out.append(buffer, read);
		pclose(pipe);
	}
	return out;
}

class FilesApp : public BApplication {
public:
	explicit FilesApp(const char* signature, status_t* error = nullptr)
		: BApplication(signature, error) {}

	void RefsReceived(BMessage* message) override
	{
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			opened.push_back(ref.name);
	}

	void AboutRequested() override { aboutAsked++; }

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'done') {
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
		others++;
		BApplication::MessageReceived(message);
	}

	std::vector<std::string> opened;
	int aboutAsked = 0;
	int others = 0;
};

}  // namespace

TEST(ApplicationProgram, CommandLineComesToArgvReceivedBeforeReadyToRun)
{
	TempEnv env;
	std::string out = RunProgram(std::string("cd /tmp && ") + API_ArgvApp_PATH
		+ " first 'two words' --flag");
	EXPECT_EQ(out,
		"argv 4 [first] [two words] [--flag]\n"
		"cwd /tmp\n"
		"ready\n"
		"info application/x-vnd.test-argv-app own-team\n");

	// Without arguments ArgvReceived is not called.
	out = RunProgram(API_ArgvApp_PATH);
	EXPECT_EQ(out, "ready\ninfo application/x-vnd.test-argv-app own-team\n");
}

TEST(ApplicationProgram, RefsAndAboutComeToTheirHooks)
{
	TempEnv env;
	FilesApp app("application/x-vnd.test-files");
	ASSERT_EQ(app.InitCheck(), B_OK);
	BMessage refs(B_REFS_RECEIVED);
	entry_ref first, second;
	first.set_path("/tmp/notes.txt");
	second.set_path("/tmp/letter.txt");
	refs.AddRef("refs", &first);
	refs.AddRef("refs", &second);
	app.PostMessage(&refs);
	app.PostMessage(B_ABOUT_REQUESTED);
	app.PostMessage('done');
	app.Run();
	EXPECT_EQ(app.opened, (std::vector<std::string>{"notes.txt", "letter.txt"}));
	EXPECT_EQ(app.aboutAsked, 1);
	EXPECT_EQ(app.others, 0);
}

TEST(ApplicationProgram, GetAppInfoAndTheRosterAgree)
{
	TempEnv env;
	const char* signature = "application/x-vnd.test-app-info";
	FilesApp app(signature);
	ASSERT_EQ(app.InitCheck(), B_OK);

	app_info own;
	ASSERT_EQ(app.GetAppInfo(&own), B_OK);
	EXPECT_STREQ(own.signature, signature);
	EXPECT_EQ(own.team, getpid());
	EXPECT_GT(own.thread, 0);
	char executable[PATH_MAX];
	ASSERT_NE(realpath("/proc/self/exe", executable), nullptr);
	ASSERT_NE(own.ref.path(), nullptr);
	EXPECT_STREQ(own.ref.path(), executable);
	EXPECT_EQ(app.GetAppInfo(nullptr), B_BAD_VALUE);

	app_info bySignature, byTeam, byRef;
	ASSERT_EQ(be_roster->GetAppInfo(signature, &bySignature), B_OK);
	EXPECT_EQ(bySignature.team, getpid());
	EXPECT_STREQ(bySignature.signature, signature);
	ASSERT_EQ(be_roster->GetRunningAppInfo(getpid(), &byTeam), B_OK);
	EXPECT_STREQ(byTeam.signature, signature);
	ASSERT_EQ(be_roster->GetAppInfo(&own.ref, &byRef), B_OK);
	EXPECT_EQ(byRef.team, getpid());
	entry_ref other;
	other.set_path("/bin/sh");
	EXPECT_NE(be_roster->GetAppInfo(&other, &byRef), B_OK);
}

TEST(ApplicationProgram, TakesOnlyApplicationSignatures)
{
	struct Case {
		std::string signature;
		status_t expected;
	} cases[] = {
		{"application/x-vnd.test-good", B_OK},
		{"Application/X-Vnd.Test-Mixed-Case", B_OK},
		{"no valid MIME string", B_BAD_VALUE},
		{"image/gif", B_BAD_VALUE},
		{"application/", B_BAD_VALUE},
		{"application", B_BAD_VALUE},
		{"", B_BAD_VALUE},
		{"application/x-vnd." + std::string(255, 'x'), B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		TempEnv env;
		status_t status = B_ERROR;
		FilesApp app(c.signature.c_str(), &status);
		EXPECT_EQ(status, c.expected) << c.signature;
		EXPECT_EQ(app.InitCheck(), c.expected) << c.signature;
	}
}
