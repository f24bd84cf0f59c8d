// BMessenger for a looper or handler of this process.
#include "IpcTest.h"

#include <Handler.h>
#include <Looper.h>

#include <condition_variable>
#include <mutex>

namespace {

// Counts what it receives and lets a test wait for it.
class Counter : public BHandler {
public:
	explicit Counter(const char* name) : BHandler(name) {}

	void MessageReceived(BMessage* message) override
	{
		// The looper's thread appends here while the test's thread reads in WaitFor and Whats, so
		// each access to the list takes the lock.
		std::lock_guard<std::mutex> guard(fLock);
		fWhats.push_back(message->what);
		fChanged.notify_all();
	}

	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> guard(fLock);
		// The predicate is tested before the wait, so messages that arrived earlier count too.
		// More than `count` messages also satisfy it; false means the watchdog's time ran out
		// first.
		return fChanged.wait_for(guard, std::chrono::milliseconds(ipc::kWatchdogMs),
			[&] { return fWhats.size() >= count; });
	}

	std::vector<uint32> Whats()
	{
		std::lock_guard<std::mutex> guard(fLock);
		// The copy is made under the lock, so the caller can compare it while the looper goes on
		// receiving.
		return fWhats;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<uint32> fWhats;
};

class CountingLooper : public BLooper {
public:
	CountingLooper() : BLooper("counting"), fCounter("looper") {}
	// fCounter is called as a plain member and is not added to the looper, so it holds just what
	// was sent to the looper itself.
	void MessageReceived(BMessage* message) override { fCounter.MessageReceived(message); }
	Counter fCounter;
};

class LocalMessengerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fLooper = new CountingLooper;
		fHandler = new Counter("handler");
		fLooper->AddHandler(fHandler);
		fLooper->Run();
	}
	void TearDown() override
	{
		// A test that ended the looper itself sets fLooper to null to skip this. Otherwise the
		// handler is taken out first, and Quit disposes of the looper, so just the handler is left
		// to delete.
		if (fLooper != nullptr) {
			fLooper->Lock();
			fLooper->RemoveHandler(fHandler);
			fLooper->Quit();
		}
		delete fHandler;
	}

	CountingLooper* fLooper = nullptr;
	Counter* fHandler = nullptr;
};

}  // namespace

TEST_F(LocalMessengerTest, DeliversToTheHandlerOrTheLooper)
{
	status_t status;
	BMessenger toHandler(fHandler, nullptr, &status);
	ASSERT_EQ(status, B_OK);
	BMessenger toLooper(nullptr, fLooper, &status);
	ASSERT_EQ(status, B_OK);
	EXPECT_TRUE(toHandler.IsTargetLocal());
	EXPECT_TRUE(toHandler.IsValid());
	EXPECT_EQ(toHandler.Team(), getpid());

	ASSERT_EQ(toHandler.SendMessage('HNDL'), B_OK);
	ASSERT_EQ(toLooper.SendMessage('LOOP'), B_OK);
	ASSERT_TRUE(fHandler->WaitFor(1));
	ASSERT_TRUE(fLooper->fCounter.WaitFor(1));
	EXPECT_EQ(fHandler->Whats(), std::vector<uint32>{'HNDL'});
	EXPECT_EQ(fLooper->fCounter.Whats(), std::vector<uint32>{'LOOP'});

	BLooper* looper = nullptr;
	EXPECT_EQ(toHandler.Target(&looper), fHandler);
	EXPECT_EQ(looper, fLooper);
	// Success leaves the lock with this thread, so it needs the Unlock below.
	ASSERT_TRUE(toHandler.LockTarget());
	EXPECT_TRUE(fLooper->IsLocked());
	fLooper->Unlock();
}

TEST_F(LocalMessengerTest, RefusesHandlersItCannotReach)
{
	Counter loose("loose");
	status_t status;
	BMessenger unattached(&loose, nullptr, &status);
	EXPECT_EQ(status, B_MISMATCHED_VALUES);
	EXPECT_FALSE(unattached.IsValid());

	BLooper* other = new BLooper("other");
	// The handler is attached, but to fLooper and not to the looper named here.
	BMessenger mismatched(fHandler, other, &status);
	EXPECT_EQ(status, B_MISMATCHED_VALUES);
	other->Lock();
	other->Quit();

	BMessenger nothing(nullptr, nullptr, &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	EXPECT_EQ(nothing.SendMessage('NONE'), B_BAD_PORT_ID);
}

TEST_F(LocalMessengerTest, OutlivingItsLooperMakesItInvalid)
{
	BMessenger messenger(nullptr, fLooper);
	ASSERT_TRUE(messenger.IsValid());
	fLooper->Lock();
	fLooper->RemoveHandler(fHandler);
	fLooper->Quit();
	// TearDown must not lock or quit a looper that is gone; it still deletes the handler.
	fLooper = nullptr;

	EXPECT_FALSE(messenger.IsValid());
	EXPECT_FALSE(messenger.LockTarget());
	EXPECT_EQ(messenger.SendMessage('LATE'), B_BAD_PORT_ID);
	BLooper* looper = fLooper;
	EXPECT_EQ(messenger.Target(&looper), nullptr);
	EXPECT_EQ(looper, nullptr);
}

TEST_F(LocalMessengerTest, EqualWhenTheyNameTheSameTarget)
{
	BMessenger a(nullptr, fLooper);
	BMessenger b(nullptr, fLooper);
	BMessenger handler(fHandler);
	BMessenger copy = handler;
	EXPECT_TRUE(a == b);
	EXPECT_TRUE(copy == handler);
	EXPECT_TRUE(a != handler);
	EXPECT_TRUE(BMessenger() == BMessenger());
	EXPECT_TRUE(a != BMessenger());
}
