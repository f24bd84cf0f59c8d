// BLooper and BHandler: dispatch, the lock, the ways a looper ends, and the
// registry that tells whether a looper still exists.
#include "Watchdog.h"

#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <LooperAccess.h>
#include <Message.h>
#include <Port.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using bekit::LooperAccess;

namespace {

// RecordingHandler records kRecord alone and passes the rest on; TestLooper acts on all five.
enum {
	kRecord = 'rcrd',
	kDone = 'done',
	kQuitNow = 'quit',
	kDetach = 'dtch',
	kBlock = 'blck',
};

// What happened to a looper, seen from the test's thread.
struct Journal {
	// The looper's thread changes the fields below through Update, and the test waits for them
	// with WaitUntil. A journal must outlive its looper, whose destructor still writes to it.
	Watchdog watch;
	struct Entry {
		std::string handler;
		int32 index;
		thread_id thread;
		bool locked;
		bool isLooperForThread;
	};
	std::vector<Entry> entries;
	bool done = false;
	bool destroyed = false;
	// Stays -1 until TestLooper's destructor runs, then tells which thread deleted the looper.
	thread_id destroyedOn = -1;
	int32 drained = 0;
	// The number of entries when the queue first ran empty, or -1 if it has not yet.
	int32 dispatchedAtFirstDrain = -1;
	bool released = false;  // lets a kBlock message finish
	bool blocking = false;
	// Owned by the test once set: the looper no longer deletes it.
	BMessage* detached = nullptr;
};

class RecordingHandler : public BHandler {
public:
	RecordingHandler(const char* name, Journal& journal)
		: BHandler(name), fJournal(journal) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kRecord) {
			// The base class hands an unknown message to the next handler, if one is set.
			BHandler::MessageReceived(message);
			return;
		}
		BLooper* looper = Looper();
		Journal::Entry entry{Name(), message->GetInt32("index", -1),
			LooperAccess::CurrentThread(),
			looper != nullptr && looper->IsLocked(),
			BLooper::LooperForThread(LooperAccess::CurrentThread()) == looper};
		fJournal.watch.Update([&] { fJournal.entries.push_back(entry); });
	}

private:
	Journal& fJournal;
};

class TestLooper : public BLooper {
public:
	explicit TestLooper(Journal& journal, bool agreeToQuit = true)
		: BLooper("test looper"), fJournal(journal), fAgree(agreeToQuit) {}
	~TestLooper() override
	{
		// The destructor runs on whichever thread ends the looper: its own after a Quit from
		// within, the caller's after a Quit from outside.
		fJournal.watch.Update([this] {
			fJournal.destroyed = true;
			fJournal.destroyedOn = LooperAccess::CurrentThread();
		});
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kRecord:
				fJournal.watch.Update([&] {
					fJournal.entries.push_back({"looper",
						message->GetInt32("index", -1),
						LooperAccess::CurrentThread(), IsLocked(),
						LooperForThread(LooperAccess::CurrentThread())
							== this});
				});
				break;
			case kDone:
				fJournal.watch.Update([this] { fJournal.done = true; });
				break;
			case kQuitNow:
				// On the looper's own thread Quit returns here, and the entry below records
				// whether the lock is still held.
				Quit();
				// The looper lives on until this message is done.
				fJournal.watch.Update([&] {
					fJournal.entries.push_back({"after quit", 0,
						LooperAccess::CurrentThread(), IsLocked(), true});
				});
				break;
			case kDetach:
				fJournal.watch.Update(
					[this] { fJournal.detached = DetachCurrentMessage(); });
				break;
			case kBlock:
				fJournal.watch.Update([this] { fJournal.blocking = true; });
				// The looper's lock stays held during this wait, so another thread that wants to
				// quit the looper must wait until the test sets `released`.
				fJournal.watch.WaitUntil([this] { return fJournal.released; });
				break;
			default:
				BLooper::MessageReceived(message);
		}
	}

	bool QuitRequested() override { return fAgree; }

protected:
	void _QueueDrained() override
	{
		fJournal.watch.Update([this] {
			// The old count is tested, so the number of entries is stored at the first call alone:
			// with five records dispatched before it, the field becomes 5 and later calls leave
			// it.
			if (fJournal.drained++ == 0)
				fJournal.dispatchedAtFirstDrain
					= static_cast<int32>(fJournal.entries.size());
		});
	}

private:
	Journal& fJournal;
	bool fAgree;
};

status_t
post_record(BLooper* looper, int32 index, BHandler* handler = nullptr)
{
	// A local message is enough, because PostMessage queues a copy. A null handler leaves the
	// message to the looper itself.
	BMessage message(kRecord);
	message.AddInt32("index", index);
	return looper->PostMessage(&message, handler);
}

// Ends a running looper from the test's thread and checks that it went.
void
quit_from_outside(BLooper* looper, Journal& journal)
{
	// Quit is called with the lock held. From outside it returns after the looper is deleted, so
	// `destroyed` can be checked at once, without waiting.
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	EXPECT_TRUE(journal.watch.Get([&] { return journal.destroyed; }));
}

}  // namespace

TEST(Looper, DispatchesInPostOrderAcrossHandlersOnItsThreadLocked)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	auto* first = new RecordingHandler("first", journal);
	auto* second = new RecordingHandler("second", journal);
	looper->AddHandler(first);
	looper->AddHandler(second);
	ASSERT_EQ(looper->CountHandlers(), 3);  // the looper is its own handler

	// Queued before the thread runs, then more while it runs.
	BHandler* targets[] = {first, second, nullptr, second, first, looper};
	// Messages 0 to 29 are posted before Run and 30 to 59 after it. The target follows from the
	// index: 33 % 6 is 3, so message 33 goes to "second"; remainders 2 and 5 both end at the
	// looper.
	const int32 kCount = 60;
	for (int32 i = 0; i < kCount / 2; i++)
		ASSERT_EQ(post_record(looper, i, targets[i % 6]), B_OK);
	thread_id thread = looper->Run();
	ASSERT_GT(thread, 0);
	EXPECT_EQ(looper->Thread(), thread);
	for (int32 i = kCount / 2; i < kCount; i++)
		ASSERT_EQ(post_record(looper, i, targets[i % 6]), B_OK);
	// Posted last, so once it is handled all sixty records have been dispatched and the entries no
	// longer change.
	ASSERT_EQ(looper->PostMessage(kDone), B_OK);
	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.done; }));

	ASSERT_EQ(journal.entries.size(), size_t(kCount));
	for (int32 i = 0; i < kCount; i++) {
		const Journal::Entry& entry = journal.entries[i];
		BHandler* target = targets[i % 6];
		const char* expected = target == first ? "first"
			: target == second ? "second" : "looper";
		EXPECT_EQ(entry.index, i);
		EXPECT_EQ(entry.handler, expected) << "message " << i;
		EXPECT_EQ(entry.thread, thread);
		EXPECT_TRUE(entry.locked);
		EXPECT_TRUE(entry.isLooperForThread);
	}
	EXPECT_EQ(BLooper::LooperForThread(LooperAccess::CurrentThread()), nullptr);

	quit_from_outside(looper, journal);
	// A looper that ends does not delete the handlers still attached to it, so they remain the
	// test's to free.
	delete first;
	delete second;
}

TEST(Looper, PostingCopiesTheMessageAndChecksTheHandler)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	BLooper other("other");
	auto* foreign = new RecordingHandler("foreign", journal);
	other.AddHandler(foreign);

	BMessage message(kRecord);
	message.AddInt32("index", 1);
	ASSERT_EQ(looper->PostMessage(&message), B_OK);
	// The queued copy must keep index 1, although the original changes before the looper even
	// runs.
	message.ReplaceInt32("index", 2);
	// The handler belongs to another looper, so the message is refused and not queued; that is why
	// one entry is expected below.
	EXPECT_EQ(looper->PostMessage(&message, foreign), B_MISMATCHED_VALUES);
	EXPECT_EQ(looper->PostMessage(static_cast<BMessage*>(nullptr)), B_BAD_VALUE);

	looper->PostMessage(kDone);
	looper->Run();
	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.done; }));
	ASSERT_EQ(journal.entries.size(), 1u);
	EXPECT_EQ(journal.entries[0].index, 1);

	quit_from_outside(looper, journal);
	other.RemoveHandler(foreign);
	delete foreign;
}

TEST(Looper, MessagesForAHandlerThatLeftAreDropped)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	auto* leaving = new RecordingHandler("leaving", journal);
	auto* staying = new RecordingHandler("staying", journal);
	looper->AddHandler(leaving);
	looper->AddHandler(staying);

	// All three records are queued before the thread starts. Those with index 1 and 3 lose their
	// handlers while waiting, so index 2 alone is delivered.
	post_record(looper, 1, leaving);
	post_record(looper, 2, staying);
	EXPECT_TRUE(looper->RemoveHandler(leaving));
	// A second removal fails because the handler has already left, and a looper cannot be removed
	// from itself.
	EXPECT_FALSE(looper->RemoveHandler(leaving));
	EXPECT_FALSE(looper->RemoveHandler(looper));
	EXPECT_EQ(leaving->Looper(), nullptr);
	delete leaving;
	// A handler deleted while in its looper leaves it by itself.
	auto* deleted = new RecordingHandler("deleted", journal);
	looper->AddHandler(deleted);
	post_record(looper, 3, deleted);
	delete deleted;
	EXPECT_EQ(looper->CountHandlers(), 2);  // itself and "staying"

	looper->PostMessage(kDone);
	looper->Run();
	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.done; }));
	ASSERT_EQ(journal.entries.size(), 1u);
	EXPECT_EQ(journal.entries[0].handler, "staying");

	quit_from_outside(looper, journal);
	delete staying;
}

TEST(Looper, DetachedMessageBelongsToTheHandler)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	BMessage message(kDetach);
	message.AddString("text", "kept");
	looper->PostMessage(&message);
	looper->PostMessage(kDone);
	looper->Run();
	// kDone is handled after the detached message, so by now its dispatch is over. Reading the
	// text shows that the looper did not delete it.
	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.done; }));
	ASSERT_NE(journal.detached, nullptr);
	EXPECT_STREQ(journal.detached->GetString("text", ""), "kept");
	delete journal.detached;
	quit_from_outside(looper, journal);
}

TEST(Looper, QueueDrainedRunsOnceAfterABatch)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	// The thread starts with an empty queue. If that counted as a drain, the first one would be
	// recorded with 0 entries instead of 5.
	looper->Run();
	// Holding the lock keeps the thread from dispatching while the batch
	// is queued.
	ASSERT_TRUE(looper->Lock());
	for (int32 i = 0; i < 5; i++)
		post_record(looper, i);
	looper->Unlock();
	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.drained >= 1; }));
	EXPECT_EQ(journal.dispatchedAtFirstDrain, 5);
	EXPECT_EQ(journal.drained, 1);
	quit_from_outside(looper, journal);
}

TEST(Looper, LockNestsForItsHolder)
{
	BLooper looper("nesting");
	thread_id me = LooperAccess::CurrentThread();
	EXPECT_FALSE(looper.IsLocked());
	EXPECT_EQ(looper.LockingThread(), -1);

	for (int32 depth = 1; depth <= 3; depth++) {
		ASSERT_TRUE(looper.Lock());
		EXPECT_EQ(looper.CountLocks(), depth);
	}
	// A timeout of 0 does not wait, but the holder needs no wait: this is the fourth nested lock,
	// matched by the four unlocks further down.
	EXPECT_EQ(looper.LockWithTimeout(0), B_OK);
	EXPECT_EQ(looper.CountLocks(), 4);
	EXPECT_TRUE(looper.IsLocked());
	EXPECT_EQ(looper.LockingThread(), me);

	// Another thread sees the lock held, not by itself, and cannot unlock it.
	std::thread([&looper, me] {
		EXPECT_FALSE(looper.IsLocked());
		EXPECT_EQ(looper.LockingThread(), me);
		looper.Unlock();
		// With no time to wait the answer is B_WOULD_BLOCK; after waiting 20000 microseconds in
		// vain it is B_TIMED_OUT.
		EXPECT_EQ(looper.LockWithTimeout(0), B_WOULD_BLOCK);
		EXPECT_EQ(looper.LockWithTimeout(20000), B_TIMED_OUT);
	}).join();
	EXPECT_EQ(looper.CountLocks(), 4);

	for (int32 depth = 3; depth >= 0; depth--) {
		looper.Unlock();
		EXPECT_EQ(looper.CountLocks(), depth);
	}
	EXPECT_EQ(looper.LockingThread(), -1);
	looper.Unlock();  // unbalanced: no effect
	EXPECT_EQ(looper.CountLocks(), 0);

	// Had the extra Unlock upset the count, another thread might not get the lock at once.
	std::thread([&looper] {
		EXPECT_EQ(looper.LockWithTimeout(0), B_OK);
		looper.Unlock();
	}).join();
}

TEST(Looper, LockExcludesOtherThreads)
{
	BLooper looper("exclusion");
	const int kThreads = 4;
	const int kRounds = 2000;
	int counter = 0;  // deliberately not atomic: only the lock guards it
	int maxInside = 0;
	int inside = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < kRounds; i++) {
				ASSERT_TRUE(looper.Lock());
				// A lock that did not nest would leave the thread waiting for itself here.
				ASSERT_TRUE(looper.Lock());  // nesting while contended
				inside++;
				maxInside = std::max(maxInside, inside);
				counter++;
				inside--;
				looper.Unlock();
				looper.Unlock();
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	// Four threads of 2000 rounds make 8000. Unguarded increments could overwrite one another and
	// give less, and two threads inside together would raise maxInside to 2.
	EXPECT_EQ(counter, kThreads * kRounds);
	EXPECT_EQ(maxInside, 1);
	EXPECT_EQ(looper.CountLocks(), 0);
}

TEST(Looper, QuitOnItsOwnThreadFinishesTheMessageThenDeletes)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	// Taken while the looper exists, so that the test can ask about it after its deletion.
	int32 token = LooperAccess::Token(*looper);
	thread_id thread = looper->Run();
	// The lock holds back dispatch until all three messages are queued. Without it the looper
	// could quit and delete itself before the last post, which still uses the pointer.
	ASSERT_TRUE(looper->Lock());
	post_record(looper, 1);
	looper->PostMessage(kQuitNow);
	post_record(looper, 2);  // queued behind the quit: never handled
	looper->Unlock();

	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.destroyed; }));
	EXPECT_EQ(journal.destroyedOn, thread);
	// Index 1 and "after quit" make two; index 2 was dropped with the queue.
	ASSERT_EQ(journal.entries.size(), 2u);
	EXPECT_EQ(journal.entries[0].index, 1);
	EXPECT_EQ(journal.entries[1].handler, "after quit");
	EXPECT_TRUE(journal.entries[1].locked);
	EXPECT_FALSE(LooperAccess::IsAlive(token, looper));
	EXPECT_EQ(BLooper::LooperForThread(thread), nullptr);
}

TEST(Looper, QuitFromAnotherThreadWaitsForTheMessageInHand)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	int32 token = LooperAccess::Token(*looper);
	thread_id thread = looper->Run();
	looper->PostMessage(kBlock);
	post_record(looper, 1);  // still queued when the quit comes
	// The quitter must not start before kBlock is being handled, or there would be no message in
	// hand to wait for.
	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.blocking; }));

	// The quitter waits for the lock, which the blocked message holds.
	std::atomic<bool> quitReturned{false};
	std::thread quitter([&] {
		ASSERT_TRUE(looper->Lock());
		looper->Quit();
		quitReturned = true;
	});
	// Still false whether or not the quitter has reached Lock yet, since the blocked message keeps
	// the lock until `released` is set.
	EXPECT_FALSE(journal.watch.Get([&] { return journal.destroyed; }));
	journal.watch.Update([&] { journal.released = true; });
	quitter.join();

	EXPECT_TRUE(quitReturned);
	EXPECT_TRUE(journal.destroyed);
	EXPECT_NE(journal.destroyedOn, thread);  // deleted by the quitter
	// The looper thread may have taken the queued message before the
	// quitter got the lock; nothing after that.
	EXPECT_LE(journal.entries.size(), 1u);
	EXPECT_FALSE(LooperAccess::IsAlive(token, looper));
	EXPECT_EQ(BLooper::LooperForThread(thread), nullptr);
}

TEST(Looper, QuitWithoutAThreadDeletesAtOnce)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	int32 token = LooperAccess::Token(*looper);
	post_record(looper, 1);
	EXPECT_TRUE(LooperAccess::IsAlive(token, looper));
	// No thread was started, so there is none to wait for: the looper is deleted on the calling
	// thread and its queued message goes unhandled.
	looper->Quit();
	EXPECT_TRUE(journal.destroyed);
	EXPECT_EQ(journal.destroyedOn, LooperAccess::CurrentThread());
	EXPECT_TRUE(journal.entries.empty());
	EXPECT_FALSE(LooperAccess::IsAlive(token, looper));
}

TEST(Looper, QuitRequestedDecides)
{
	struct Case {
		bool agree;
		bool destroyed;
	} cases[] = {{true, true}, {false, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.agree ? "agrees" : "refuses");
		// A fresh journal for each case, so that flags set by the first cannot satisfy the second.
		Journal journal;
		auto* looper = new TestLooper(journal, c.agree);
		looper->Run();
		// Under the lock, so the looper cannot be gone before the second.
		ASSERT_TRUE(looper->Lock());
		looper->PostMessage(B_QUIT_REQUESTED);
		looper->PostMessage(kDone);
		looper->Unlock();
		// If the looper agrees, it ends before kDone, which is queued behind the request. If it
		// refuses, it goes on to handle kDone and the test has to end it.
		if (c.destroyed) {
			ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.destroyed; }));
			EXPECT_FALSE(journal.done);
		} else {
			ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.done; }));
			quit_from_outside(looper, journal);
		}
	}
}

TEST(Looper, StaleReferencesAreRecognised)
{
	Journal journal;
	auto* looper = new TestLooper(journal);
	int32 token = LooperAccess::Token(*looper);
	looper->Run();

	// This shared pointer keeps the port object alive past the looper, so the push at the end
	// reaches a port whose looper is gone.
	std::shared_ptr<bekit::Port> port
		= LooperAccess::PortIfAlive(token, looper);
	ASSERT_NE(port, nullptr);
	// The address alone is not enough: with a token that does not match, the looper is not
	// recognised.
	EXPECT_EQ(LooperAccess::PortIfAlive(token + 100000, looper), nullptr);
	// B_OK means the lock is now held, hence the Unlock.
	ASSERT_EQ(LooperAccess::LockIfAlive(token, looper, 0), B_OK);
	looper->Unlock();

	// A thread that waits for the lock while the looper ends is turned away.
	ASSERT_TRUE(looper->Lock());
	std::atomic<status_t> waited{B_OK};
	// The waiter may block on the lock before Quit or arrive after it; both must end in
	// B_BAD_VALUE. `waited` starts as B_OK, so the expected value has to come from the call.
	std::thread waiter(
		[&] { waited = LooperAccess::LockIfAlive(token, looper); });
	looper->Quit();
	waiter.join();
	EXPECT_EQ(waited, B_BAD_VALUE);

	// The looper is deleted by now, so its pointer may be handed to LooperAccess together with the
	// token but no longer used to call the looper.
	EXPECT_FALSE(LooperAccess::IsAlive(token, looper));
	EXPECT_EQ(LooperAccess::LockIfAlive(token, looper), B_BAD_VALUE);
	EXPECT_EQ(LooperAccess::PortIfAlive(token, looper), nullptr);
	EXPECT_EQ(port->Push(std::make_unique<BMessage>(kRecord)), B_BAD_PORT_ID);
}

TEST(Looper, HandlerChainPassesOnWhatItDoesNotUnderstand)
{
	Journal journal;
	BLooper looper("chain");
	RecordingHandler last("last", journal);
	BHandler middle("middle");
	looper.AddHandler(&middle);
	looper.AddHandler(&last);
	// A next handler is set within one looper, with its lock held.
	EXPECT_TRUE(middle.LockLooper());
	middle.SetNextHandler(&last);
	middle.UnlockLooper();

	BMessage message(kRecord);
	message.AddInt32("index", 7);
	// Called directly, with no thread or queue involved. The plain BHandler does not know kRecord,
	// so the message moves along the chain to "last", which records it.
	middle.MessageReceived(&message);
	ASSERT_EQ(journal.entries.size(), 1u);
	EXPECT_EQ(journal.entries[0].handler, "last");
	looper.RemoveHandler(&middle);
	looper.RemoveHandler(&last);
	EXPECT_FALSE(last.LockLooper());  // in no looper
}
