// Loopers, handlers and locks as the looper/handler/messenger demos use
// them: a handler added to a looper passes what it does not handle up to
// the looper; next handlers only within one locked looper; locks with
// timeouts; BAutolock; watching a handler's notices; replies sent to a
// messenger; messages waiting in the queue.
#include <Autolock.h>
#include <Handler.h>
#include <Locker.h>
#include <Looper.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace {

// What each handler saw, in order, for the test's thread to wait on.
struct Log {
	// Held by Add and WaitFor around their use of entries, since the loopers add from their own
	// threads.
	std::mutex mutex;
	std::condition_variable changed;
	std::vector<std::string> entries;

	void Add(const std::string& entry)
	{
		std::lock_guard<std::mutex> lock(mutex);
		entries.push_back(entry);
		changed.notify_all();
	}

	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> lock(mutex);
		// The condition is tested under the lock before sleeping, so entries added before the call
		// count too. Returns false if 20 seconds pass with fewer than count entries.
		return changed.wait_for(lock, std::chrono::seconds(20),
			[&] { return entries.size() >= count; });
	}
};

class LoggingLooper : public BLooper {
public:
	// Keeps a reference, so the log has to outlive the looper and its thread.
	LoggingLooper(const char* name, Log& log) : BLooper(name), fLog(log) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_OBSERVER_NOTICE_CHANGE) {
			// A notice without "detail" leaves an empty string after the space, so an entry such
			// as the one for 'colr' ends in a blank.
			fLog.Add(std::string(Name()) + " notice "
				+ std::to_string(message->GetInt32(B_OBSERVE_WHAT_CHANGE, -1))
				+ " " + message->GetString("detail", ""));
			return;
		}
		fLog.Add(std::string(Name()) + " got " + std::to_string(message->what));
		BLooper::MessageReceived(message);
	}

private:
	Log& fLog;
};

class PickyHandler : public BHandler {
public:
	PickyHandler(const char* name, uint32 mine, Log& log)
		: BHandler(name), fMine(mine), fLog(log) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == fMine) {
			// Logged before the reply goes out, so this entry always comes before whatever the
			// receiver of the reply logs.
			fLog.Add(std::string(Name()) + " handled " + std::to_string(fMine));
			// Replies only if the sender is waiting or named a place for replies; a plain send
			// gets none.
			if (message->IsSourceWaiting() || message->ReturnAddress().IsValid())
				message->SendReply('rply');
			return;
		}
		// The base class passes the message on to the next handler, which is the looper unless a
		// test has changed it.
		BHandler::MessageReceived(message);
	}

private:
	uint32 fMine;
	Log& fLog;
};

}  // namespace

TEST(LooperProgram, AHandlerPassesWhatItDoesNotHandleToItsLooper)
{
	Log log;
	// On the heap because Quit deletes a looper. The handler is on the stack, so it must be
	// removed before that: a looper deletes the handlers it still has.
	LoggingLooper* looper = new LoggingLooper("looper", log);
	PickyHandler handler("handler", 1, log);
	looper->Lock();
	looper->AddHandler(&handler);
	EXPECT_EQ(handler.NextHandler(), looper);
	looper->Unlock();
	looper->Run();

	BMessenger messenger(&handler);
	ASSERT_TRUE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(uint32(1)), B_OK);
	EXPECT_EQ(messenger.SendMessage(uint32(2)), B_OK);
	// Both messages go through one looper's queue in the order sent, so the entries can be
	// compared in order.
	ASSERT_TRUE(log.WaitFor(2));
	EXPECT_EQ(log.entries,
		(std::vector<std::string>{"handler handled 1", "looper got 2"}));

	looper->Lock();
	EXPECT_TRUE(looper->RemoveHandler(&handler));
	EXPECT_EQ(handler.NextHandler(), nullptr);
	// Quit must be called with the looper locked; it also deletes the looper, so neither the
	// pointer nor the lock may be used afterwards.
	looper->Quit();
}

TEST(LooperProgram, NextHandlersStayWithinOneLockedLooper)
{
	Log log;
	BLooper* looper = new BLooper("one");
	BLooper* other = new BLooper("other");
	PickyHandler first("first", 1, log), second("second", 2, log),
		elsewhere("elsewhere", 3, log), loose("loose", 4, log);
	looper->Lock();
	looper->AddHandler(&first);
	looper->AddHandler(&second);
	looper->Unlock();
	other->Lock();
	other->AddHandler(&elsewhere);
	other->Unlock();

	struct Case {
		const char* what;
		BHandler* handler;
		BHandler* next;
		bool locked;
		BHandler* expected;
	} cases[] = {
		{"same looper, locked", &first, &second, true, &second},
		{"nullptr, locked", &first, nullptr, true, nullptr},
		{"same looper, unlocked", &first, &second, false, looper},
		{"another looper's handler", &first, &elsewhere, true, looper},
		{"a handler of no looper", &first, &loose, true, looper},
		{"from a handler of no looper", &loose, &first, false, nullptr},
	};
	// Covers each reason for a refusal by itself. Neither looper is run, so no thread but this one
	// takes their locks.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		if (c.handler->Looper() != nullptr) {
			looper->Lock();
			// Puts the next handler back to the looper first, so a refused change shows as the
			// looper and not as what an earlier case left. In the third case, for example, the
			// unlocked call with second has no effect and looper remains.
			c.handler->SetNextHandler(looper);
			// The reset above needs the lock, so the unlocked case gives it up only now, just
			// before the call under test.
			if (!c.locked)
				looper->Unlock();
		}
		c.handler->SetNextHandler(c.next);
		if (c.handler->Looper() != nullptr && c.locked)
			looper->Unlock();
		EXPECT_EQ(c.handler->NextHandler(), c.expected);
	}

	looper->Lock();
	looper->RemoveHandler(&first);
	looper->RemoveHandler(&second);
	looper->Quit();
	other->Lock();
	other->RemoveHandler(&elsewhere);
	other->Quit();
}

TEST(LooperProgram, LocksWithTimeouts)
{
	BLocker locker("data");
	EXPECT_TRUE(locker.Lock());
	EXPECT_TRUE(locker.Lock());  // the holder locks again
	EXPECT_EQ(locker.CountLocks(), 2);
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(locker.LockingThread(), find_thread(nullptr));

	status_t fromOther = B_OK, immediate = B_OK;
	bool otherSeesLocked = true;
	std::thread other([&] {
		fromOther = locker.LockWithTimeout(20000);
		immediate = locker.LockWithTimeout(0);
		// IsLocked answers for the calling thread: false here, although the main thread holds the
		// lock.
		otherSeesLocked = locker.IsLocked();
	});
	other.join();
	EXPECT_EQ(fromOther, B_TIMED_OUT);
	EXPECT_EQ(immediate, B_WOULD_BLOCK);
	EXPECT_FALSE(otherSeesLocked);

	// Locked twice, so it takes two unlocks before another thread can get it.
	locker.Unlock();
	locker.Unlock();
	EXPECT_EQ(locker.CountLocks(), 0);
	EXPECT_EQ(locker.LockingThread(), -1);
	std::thread taker([&] {
		// The lock is free, so this returns at once; the second is only an upper bound. The thread
		// that took the lock also gives it back.
		fromOther = locker.LockWithTimeout(1000000);
		locker.Unlock();
	});
	taker.join();
	EXPECT_EQ(fromOther, B_OK);

	{
		BAutolock autolock(locker);
		EXPECT_TRUE(autolock.IsLocked());
		EXPECT_TRUE(locker.IsLocked());
	}
	EXPECT_FALSE(locker.IsLocked());

	BLooper* looper = new BLooper("locked looper");
	Log spare;
	PickyHandler handler("handler", 1, spare);
	looper->Lock();
	looper->AddHandler(&handler);
	looper->Unlock();
	{
		BAutolock autolock(looper);
		EXPECT_TRUE(autolock.IsLocked());
		EXPECT_TRUE(looper->IsLocked());
		BMessenger target(&handler);
		status_t fromAnother = B_OK, handlerLock = B_OK;
		// Needs a thread of its own, because the one holding the looper could simply lock it
		// again.
		std::thread another([&] {
			fromAnother = target.LockTargetWithTimeout(20000);
			handlerLock = handler.LockLooperWithTimeout(0);
		});
		another.join();
		EXPECT_EQ(fromAnother, B_TIMED_OUT);
		EXPECT_EQ(handlerLock, B_WOULD_BLOCK);
	}
	EXPECT_FALSE(looper->IsLocked());
	// On success the looper stays locked, which the Unlock below pairs with. The lock taken by the
	// handler after that is kept for RemoveHandler and Quit.
	EXPECT_EQ(BMessenger(&handler).LockTargetWithTimeout(0), B_OK);
	looper->Unlock();
	EXPECT_EQ(handler.LockLooperWithTimeout(0), B_OK);
	looper->RemoveHandler(&handler);
	// Out of its looper, the handler has nothing to lock, which is an error and not a timeout.
	EXPECT_EQ(handler.LockLooperWithTimeout(0), B_BAD_VALUE);
	EXPECT_EQ(BMessenger().LockTargetWithTimeout(0), B_BAD_VALUE);
	looper->Quit();
}

TEST(LooperProgram, ObserversGetTheNoticesTheyWatch)
{
	Log log;
	BLooper* subject = new BLooper("subject");
	BHandler model("model");
	subject->Lock();
	subject->AddHandler(&model);
	subject->Unlock();
	subject->Run();
	LoggingLooper* watcher = new LoggingLooper("watcher", log);
	LoggingLooper* all = new LoggingLooper("all", log);
	watcher->Run();
	all->Run();

	// The watcher asks the model to watch, through a messenger.
	watcher->Lock();
	// This form only sends a request to the model's looper, so the watching begins when that
	// looper handles it; the call on the model below takes effect directly.
	EXPECT_EQ(watcher->StartWatching(BMessenger(&model), 'size'), B_OK);
	watcher->Unlock();
	subject->Lock();
	EXPECT_EQ(model.StartWatchingAll(all), B_OK);
	subject->Unlock();
	// Both requests are handled before the notices go out.
	BMessage reply;
	// Waits for a reply. The looper takes its messages in order, so by the time one comes the
	// watch request queued earlier has been handled.
	BMessenger(&model).SendMessage('sync', &reply);

	subject->Lock();
	EXPECT_TRUE(model.IsWatched());
	BMessage notice('chng');
	notice.AddString("detail", "bigger");
	// Both watchers get 'size', but only the one watching everything gets 'colr', which makes the
	// three entries waited for.
	model.SendNotices('size', &notice);
	model.SendNotices('colr');
	subject->Unlock();
	ASSERT_TRUE(log.WaitFor(3));
	std::vector<std::string> got = log.entries;
	// The two watchers run in threads of their own and may log in either order, so the entries are
	// sorted before comparing.
	std::sort(got.begin(), got.end());
	EXPECT_EQ(got, (std::vector<std::string>{
		"all notice " + std::to_string(int32('colr')) + " ",
		"all notice " + std::to_string(int32('size')) + " bigger",
		"watcher notice " + std::to_string(int32('size')) + " bigger"}));

	subject->Lock();
	EXPECT_EQ(model.StopWatchingAll(all), B_OK);
	// The first call removed this watcher, so a second finds none to remove.
	EXPECT_EQ(model.StopWatchingAll(all), B_BAD_HANDLER);
	subject->Unlock();
	watcher->Lock();
	watcher->StopWatching(BMessenger(&model), 'size');
	watcher->Unlock();
	// StopWatching through a messenger is a request as well; without this second round trip
	// IsWatched could still be true.
	BMessenger(&model).SendMessage('sync', &reply);
	subject->Lock();
	EXPECT_FALSE(model.IsWatched());
	subject->RemoveHandler(&model);
	subject->Quit();
	watcher->Lock();
	watcher->Quit();
	all->Lock();
	all->Quit();
}

TEST(LooperProgram, RepliesGoToTheMessengerNamedForThem)
{
	Log log;
	LoggingLooper* server = new LoggingLooper("server", log);
	PickyHandler worker("worker", 'work', log);
	server->Lock();
	server->AddHandler(&worker);
	server->Unlock();
	server->Run();
	LoggingLooper* client = new LoggingLooper("client", log);
	client->Run();

	BMessage request('work');
	// The reply goes to the client's looper and not back to this thread, which only learns of it
	// from the log.
	EXPECT_EQ(BMessenger(&worker).SendMessage(&request, BMessenger(client)),
		B_OK);
	ASSERT_TRUE(log.WaitFor(2));
	EXPECT_EQ(log.entries, (std::vector<std::string>{"worker handled "
		+ std::to_string(int32('work')), "client got "
		+ std::to_string(uint32('rply'))}));
	// An invalid messenger for the replies makes the send itself fail.
	EXPECT_EQ(BMessenger(&worker).SendMessage(&request, BMessenger()),
		B_BAD_VALUE);

	server->Lock();
	server->RemoveHandler(&worker);
	server->Quit();
	client->Lock();
	client->Quit();
}

TEST(LooperProgram, IsMessageWaitingSeesTheQueue)
{
	BLooper* looper = new BLooper("not running");
	EXPECT_FALSE(looper->IsMessageWaiting());
	// The looper was never run, so nothing takes the message out of the queue before the check.
	looper->PostMessage('one!');
	EXPECT_TRUE(looper->IsMessageWaiting());
	looper->Lock();
	looper->Quit();
}
