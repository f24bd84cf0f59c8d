// Message filters and queues as programs use them: a looper's common filter
// drops a command, a handler's filter hands messages to another handler, a
// filter with a hook and one subclassed; a BMessageQueue of owned messages.
#include <Handler.h>
#include <Looper.h>
#include <MessageFilter.h>
#include <MessageQueue.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs messages through a looper's common filters and one handler's own filter, and puts a message
// queue through its calls. Two Recorder handlers write to one shared Seen, so its entries show
// which handler got each message and in what order. The looper's thread writes Seen and sHookCalls
// while the test's thread reads them, so the test reads them after a synchronous send has
// returned. Filters go in under the looper's lock, before Run starts the thread.
struct Seen {
	std::vector<std::string> entries;
};

class Recorder : public BHandler {
public:
	Recorder(const char* name, Seen& seen) : BHandler(name), fSeen(seen) {}
	void MessageReceived(BMessage* message) override
	{
		fSeen.entries.push_back(std::string(Name()) + ":"
			+ std::to_string(message->what));
	}

private:
	// A reference, so the Seen has to outlive the handler; the test declares it first and it is
	// destroyed last.
	Seen& fSeen;
};

// Sends 'redi' messages to the handler in the filter's "to" slot.
class Redirect : public BMessageFilter {
public:
	explicit Redirect(BHandler* to) : BMessageFilter('redi'), fTo(to) {}
	filter_result Filter(BMessage*, BHandler** target) override
	{
		*target = fTo;
		// Dispatching goes on, but to the handler just written to the target slot, so the filter's
		// own handler does not see the message.
		return B_DISPATCH_MESSAGE;
	}

private:
	BHandler* fTo;
};

filter_result
DropIt(BMessage*, BHandler**, BMessageFilter*)
{
	// Skipping ends the message's way here: no later filter and no handler gets it.
	return B_SKIP_MESSAGE;
}

int sHookCalls = 0;

filter_result
CountIt(BMessage* message, BHandler**, BMessageFilter* filter)
{
	sHookCalls++;
	EXPECT_TRUE(filter->FiltersAnyCommand());
	EXPECT_NE(filter->Looper(), nullptr);
	EXPECT_FALSE(message->IsSourceRemote());
	return B_DISPATCH_MESSAGE;
}

}  // namespace

TEST(MessageFilterProgram, FiltersDropAndRedirectBeforeTheHandler)
{
	Seen seen;
	BLooper* looper = new BLooper("filtered");
	Recorder first("first", seen), second("second", seen);
	looper->Lock();
	looper->AddHandler(&first);
	looper->AddHandler(&second);
	// Common filters run in the order they were added and before the target's own filters, so a
	// 'drop' message stops here and CountIt is not called for it.
	looper->AddCommonFilter(new BMessageFilter('drop', DropIt));
	looper->AddCommonFilter(new BMessageFilter(B_PROGRAMMED_DELIVERY,
		B_LOCAL_SOURCE, CountIt));
	// Remote messages only: none come in this test.
	looper->AddCommonFilter(new BMessageFilter(B_ANY_DELIVERY,
		B_REMOTE_SOURCE, DropIt));
	first.AddFilter(new Redirect(&second));
	EXPECT_EQ(looper->CommonFilterList()->CountItems(), 3);
	EXPECT_EQ(first.FilterList()->CountItems(), 1);
	looper->Unlock();
	looper->Run();

	BMessenger toFirst(&first);
	for (uint32 what : {uint32('keep'), uint32('drop'), uint32('redi')})
		toFirst.SendMessage(what);
	BMessage reply;
	// The Recorder sends no reply of its own. The wait ends when the looper deletes the handled
	// message and a default reply goes out, so all entries are written by then.
	toFirst.SendMessage('last', &reply);  // handled after the others
	EXPECT_EQ(seen.entries, (std::vector<std::string>{
		"first:" + std::to_string(uint32('keep')),
		"second:" + std::to_string(uint32('redi')),
		"first:" + std::to_string(uint32('last'))}));
	// Four messages are sent and one is dropped: 'keep', 'redi' and 'last' make three.
	EXPECT_EQ(sHookCalls, 3);  // the dropped one never reached it

	looper->Lock();
	BMessageFilter* redirect
		= static_cast<BMessageFilter*>(first.FilterList()->ItemAt(0));
	EXPECT_EQ(redirect->Looper(), looper);
	EXPECT_TRUE(first.RemoveFilter(redirect));
	EXPECT_FALSE(first.RemoveFilter(redirect));
	// A removed filter belongs to the caller again.
	delete redirect;
	// The handlers live on the stack, so they leave the looper before it goes away.
	looper->RemoveHandler(&first);
	looper->RemoveHandler(&second);
	// Quit needs the lock taken above and deletes the looper, so no Unlock follows.
	looper->Quit();
}

TEST(MessageFilterProgram, AFilterKnowsWhatItAsksFor)
{
	BMessageFilter command('cmnd');
	EXPECT_EQ(command.Command(), uint32('cmnd'));
	EXPECT_FALSE(command.FiltersAnyCommand());
	EXPECT_EQ(command.MessageDelivery(), B_ANY_DELIVERY);
	EXPECT_EQ(command.MessageSource(), B_ANY_SOURCE);
	EXPECT_EQ(command.Looper(), nullptr);
	BMessageFilter any(B_DROPPED_DELIVERY, B_REMOTE_SOURCE);
	EXPECT_TRUE(any.FiltersAnyCommand());
	BMessageFilter copy(&any);
	EXPECT_EQ(copy.MessageDelivery(), B_DROPPED_DELIVERY);
	EXPECT_EQ(copy.MessageSource(), B_REMOTE_SOURCE);
}

TEST(MessageQueueProgram, KeepsOwnedMessagesInOrder)
{
	BMessageQueue queue;
	EXPECT_TRUE(queue.IsEmpty());
	BMessage* one = new BMessage('one!');
	BMessage* two = new BMessage('two!');
	// The same code as the first message, so that a search by code has two matches to tell apart.
	BMessage* again = new BMessage('one!');
	queue.AddMessage(one);
	queue.AddMessage(two);
	queue.AddMessage(again);
	EXPECT_EQ(queue.CountMessages(), 3);
	EXPECT_EQ(queue.FindMessage(1), two);
	// With a code given, the index counts just the messages of that code: this one is third in the
	// queue but second, index 1, among the 'one!' messages.
	EXPECT_EQ(queue.FindMessage(uint32('one!'), 1), again);
	EXPECT_EQ(queue.FindMessage(uint32('none')), nullptr);
	EXPECT_EQ(queue.FindMessage(5), nullptr);
	EXPECT_TRUE(queue.IsNextMessage(one));
	// Removing takes the message out without deleting it, which leaves that to the caller.
	queue.RemoveMessage(two);
	delete two;
	EXPECT_TRUE(queue.Lock());
	EXPECT_TRUE(queue.IsLocked());
	// Takes the oldest message off the queue and hands it over, while this thread already holds
	// the queue's lock.
	BMessage* next = queue.NextMessage();
	queue.Unlock();
	EXPECT_EQ(next, one);
	delete next;
	EXPECT_EQ(queue.CountMessages(), 1);
	// `again` goes with the queue.
}
