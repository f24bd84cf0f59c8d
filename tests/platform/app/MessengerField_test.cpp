// Messenger fields: found in the process that added them they target the
// same looper and handler, through flattening too; a value naming a looper
// that is gone, or an application that is not running, gives a messenger
// that is not valid and sends nowhere.
#include "Watchdog.h"
#include "TempEnv.h"

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum { kPing = 'ping' };

struct Journal {
	Watchdog watch;
	int32 pings = 0;
	bool destroyed = false;
};

class PingHandler : public BHandler {
public:
	explicit PingHandler(Journal& journal) : BHandler("ping"), fJournal(journal) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kPing) {
			BHandler::MessageReceived(message);
			return;
		}
		fJournal.watch.Update([this] { fJournal.pings++; });
	}

private:
	Journal& fJournal;
};

class NotingLooper : public BLooper {
public:
	explicit NotingLooper(Journal& journal) : BLooper("target"), fJournal(journal) {}
	~NotingLooper() override
	{
		fJournal.watch.Update([this] { fJournal.destroyed = true; });
	}

private:
	Journal& fJournal;
};

BMessage
round_trip(const BMessage& message)
{
	std::vector<char> flat = message.Flatten();
	BMessage copy;
	EXPECT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK);
	return copy;
}

// A messenger value written by hand: process, tokens, addresses, signature.
std::string
messenger_value(int32 team, int32 looperToken, uint64 looperAddress,
	const std::string& signature)
{
	std::string value;
	auto le = [&value](uint64 number, int bytes) {
		for (int i = 0; i < bytes; i++)
			value.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
	};
	le(static_cast<uint32>(team), 4);
	le(static_cast<uint32>(looperToken), 4);
	le(0, 4);
	le(looperAddress, 8);
	le(0, 8);
	value += signature;
	value.push_back('\0');
	return value;
}

}	// namespace

TEST(MessengerFieldTest, FoundInTheSameProcessTargetsTheSameHandler)
{
	Journal journal;
	auto* looper = new NotingLooper(journal);
	auto* handler = new PingHandler(journal);
	looper->AddHandler(handler);
	ASSERT_GT(looper->Run(), 0);
	BMessenger messenger(handler, looper);
	ASSERT_TRUE(messenger.IsValid());

	BMessage message('msgr');
	ASSERT_EQ(message.AddMessenger("reply", messenger), B_OK);
	ASSERT_EQ(message.AddMessenger("reply", BMessenger()), B_OK);
	EXPECT_TRUE(message.HasMessenger("reply", 1));
	EXPECT_FALSE(message.HasMessenger("reply", 2));
	BMessage copy = round_trip(message);

	BMessenger found;
	ASSERT_EQ(copy.FindMessenger("reply", &found), B_OK);
	EXPECT_EQ(found, messenger);
	EXPECT_TRUE(found.IsValid());
	EXPECT_TRUE(found.IsTargetLocal());
	BLooper* targetLooper = nullptr;
	EXPECT_EQ(found.Target(&targetLooper), handler);
	EXPECT_EQ(targetLooper, looper);
	ASSERT_EQ(found.SendMessage(kPing), B_OK);
	EXPECT_TRUE(journal.watch.WaitUntil([&] { return journal.pings == 1; }));

	BMessenger none(handler, looper);
	ASSERT_EQ(copy.FindMessenger("reply", 1, &none), B_OK);
	EXPECT_FALSE(none.IsValid());
	EXPECT_EQ(none, BMessenger());
	EXPECT_EQ(copy.FindMessenger("reply", 2, &found), B_BAD_INDEX);
	EXPECT_EQ(found, BMessenger());

	ASSERT_EQ(copy.ReplaceMessenger("reply", 1, messenger), B_OK);
	ASSERT_EQ(copy.ReplaceMessenger("reply", BMessenger()), B_OK);
	ASSERT_EQ(copy.FindMessenger("reply", 1, &found), B_OK);
	EXPECT_EQ(found, messenger);
	ASSERT_EQ(copy.FindMessenger("reply", 0, &found), B_OK);
	EXPECT_FALSE(found.IsValid());
	EXPECT_EQ(copy.ReplaceMessenger("absent", messenger), B_NAME_NOT_FOUND);

	// Once the looper is gone, the stored messenger knows it.
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.destroyed; }));
	ASSERT_EQ(message.FindMessenger("reply", &found), B_OK);
	EXPECT_FALSE(found.IsValid());
	EXPECT_EQ(found.Target(nullptr), nullptr);
	EXPECT_LT(found.SendMessage(kPing), 0);
	delete handler;
}

// Values that name no live target: a looper token and address this
// process never had, and an application that does not run.
TEST(MessengerFieldTest, ValuesThatNameNoLiveTarget)
{
	TempEnv env;

	struct Case {
		const char* label;
		std::string value;
	};
	int local = 0;
	const Case cases[] = {
		{"looper of this process that never was", messenger_value(getpid(),
			987654, reinterpret_cast<uintptr_t>(&local), "")},
		{"application not running", messenger_value(getpid() + 1, 5, 0,
			"application/x-vnd.bekit-test-absent")},
		{"no target at all", messenger_value(-1, 0, 0, "")},
		{"looper of a process that runs no application",
			messenger_value(getppid(), 5, 0, "")},
		{"looper of a process that runs another application",
			messenger_value(getppid(), 5, 0, "application/x-vnd.bekit-test-absent")},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		BMessage message;
		ASSERT_EQ(message.AddData("m", B_MESSENGER_TYPE, test.value.data(),
			test.value.size(), false), B_OK);
		BMessage copy = round_trip(message);
		BMessenger found;
		ASSERT_EQ(copy.FindMessenger("m", &found), B_OK);
		EXPECT_FALSE(found.IsValid());
		EXPECT_LT(found.SendMessage(kPing), 0);
	}

	// Values that are no messenger are refused.
	const std::string bad[] = {
		std::string(28, '\0'),		// no signature, not even its NUL
		messenger_value(1, 0, 0, "sig").substr(0, 31),	// no NUL
		messenger_value(1, 0, 0, std::string("a\0b", 3)),	// inner NUL
	};
	for (const std::string& value : bad) {
		BMessage message;
		EXPECT_EQ(message.AddData("m", B_MESSENGER_TYPE, value.data(),
			value.size(), false), B_BAD_VALUE);
	}
}

// A looper of this process known by its tokens alone, as a value that went
// through another process comes back: it reaches the looper while it runs.
TEST(MessengerFieldTest, LooperOfThisProcessKnownByItsTokens)
{
	Journal journal;
	auto* looper = new NotingLooper(journal);
	auto* handler = new PingHandler(journal);
	looper->AddHandler(handler);
	ASSERT_GT(looper->Run(), 0);

	BMessage written;
	ASSERT_EQ(written.AddMessenger("m", BMessenger(handler)), B_OK);
	const void* data;
	ssize_t size;
	ASSERT_EQ(written.FindData("m", B_MESSENGER_TYPE, &data, &size), B_OK);
	std::string value(static_cast<const char*>(data), size);
	value.replace(12, 16, std::string(16, '\0'));  // no addresses
	BMessage message;
	ASSERT_EQ(message.AddData("m", B_MESSENGER_TYPE, value.data(), value.size(),
		false), B_OK);

	BMessenger found;
	ASSERT_EQ(round_trip(message).FindMessenger("m", &found), B_OK);
	EXPECT_TRUE(found.IsValid());
	EXPECT_EQ(found.Team(), getpid());
	ASSERT_EQ(found.SendMessage(kPing), B_OK);
	EXPECT_TRUE(journal.watch.WaitUntil([&] { return journal.pings == 1; }));

	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	ASSERT_TRUE(journal.watch.WaitUntil([&] { return journal.destroyed; }));
	EXPECT_FALSE(found.IsValid());
	EXPECT_LT(found.SendMessage(kPing), 0);
	delete handler;
}
