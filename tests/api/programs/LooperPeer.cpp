// An application with a second looper, written as BeOS programs are. Asked
// 'WHO?', it answers with messengers to its worker looper and to a handler
// of that looper; each of them, and the application, answers 'ping' with
// who it is. The worker, asked 'CALL' with a messenger "to", sends 'helo'
// there with itself as the reply handler. It prints "ready" once running
// and quits when its standard input closes.
#include <Application.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum {
	kWho = 'WHO?',
	kAddresses = 'ADDR',
	kPing = 'ping',
	kPong = 'pong',
	kCall = 'CALL',
	kHello = 'helo'
};

static void
answer(BMessage* message, const char* who)
{
	BMessage pong(kPong);
	pong.AddString("by", who);
	message->SendReply(&pong);
}

class Helper : public BHandler {
public:
	Helper() : BHandler("helper") {}

	void MessageReceived(BMessage* message)
	{
		if (message->what == kPing)
			answer(message, "helper");
		else
			BHandler::MessageReceived(message);
	}
};

class Worker : public BLooper {
public:
	Worker() : BLooper("worker") {}

	void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case kPing:
				answer(message, "worker");
				break;
			case kCall: {
				BMessenger to;
				if (message->FindMessenger("to", &to) == B_OK) {
					BMessage hello(kHello);
					hello.AddString("from", "worker");
					status_t status = to.SendMessage(&hello, this);
					BMessage done(kPong);
					done.AddInt32("status", status);
					message->SendReply(&done);
				}
				break;
			}
			default:
				BLooper::MessageReceived(message);
		}
	}
};

class PeerApp : public BApplication {
public:
	PeerApp()
		: BApplication("application/x-vnd.test-looper-peer"),
		  fWorker(new Worker),
		  fHelper(new Helper)
	{
		fWorker->AddHandler(fHelper);
		fWorker->Run();
	}

	void ReadyToRun()
	{
		printf("ready\n");
		fflush(stdout);
	}

	void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case kWho: {
				BMessage addresses(kAddresses);
				addresses.AddMessenger("worker", BMessenger(fWorker));
				addresses.AddMessenger("helper", BMessenger(fHelper));
				message->SendReply(&addresses);
				break;
			}
			case kPing:
				answer(message, "application");
				break;
			default:
				BApplication::MessageReceived(message);
		}
	}

	bool QuitRequested()
	{
		fWorker->Lock();
		fWorker->Quit();
		return true;
	}

private:
	Worker* fWorker;
	Helper* fHelper;
};

static int32
watch_input(void*)
{
	char buffer[64];
	while (read(0, buffer, sizeof(buffer)) > 0)
		;
	be_app->PostMessage(B_QUIT_REQUESTED);
	return 0;
}

int
main()
{
	PeerApp app;
	if (app.InitCheck() != B_OK)
		return 1;
	resume_thread(spawn_thread(watch_input, "input", B_NORMAL_PRIORITY, NULL));
	app.Run();
	return 0;
}
