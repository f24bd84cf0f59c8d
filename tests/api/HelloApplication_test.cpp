// The classic first program, which includes <Application.h> alone and uses
// BMessage, BMessenger, B_QUIT_REQUESTED and be_app from it: ReadyToRun
// sends the application a message of its own, which answers by quitting.
#include <Application.h>

#include <TempEnv.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const uint32 kHello = 'helo';

class HelloApp : public BApplication {
public:
	HelloApp() : BApplication("application/x-vnd.test-hello") {}

	void ReadyToRun() override
	{
		BMessage hello(kHello);
		hello.AddString("greeting", "Hello, world");
		BMessenger(be_app).SendMessage(&hello);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kHello) {
			const char* greeting = nullptr;
			if (message->FindString("greeting", &greeting) == B_OK)
				fGreeting = greeting;
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
		BApplication::MessageReceived(message);
	}

	std::string fGreeting;
};

}  // namespace

TEST(HelloApplication, RunsItsFirstMessageAndQuits)
{
	TempEnv env;
	HelloApp app;
	ASSERT_EQ(app.InitCheck(), B_OK);
	EXPECT_EQ(be_app, &app);
	app.Run();
	EXPECT_EQ(app.fGreeting, "Hello, world");
}
