// BMessage calls as programs use them: a message kept in a buffer and
// read back with the size-less Unflatten.
#include <Message.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(MessageProgram, UnflattenWithoutASizeReadsTheWholeMessage)
{
	BMessage original('note');
	original.AddString("text", "remember");
	original.AddInt32("count", 3);
	ssize_t size = original.FlattenedSize();
	ASSERT_GT(size, 0);
	// The message, then bytes that are no part of it.
	std::vector<char> buffer(size + 64, '\x7f');
	ASSERT_EQ(original.Flatten(buffer.data(), size), B_OK);

	BMessage copy;
	ASSERT_EQ(copy.Unflatten(buffer.data()), B_OK);
	EXPECT_EQ(copy.what, uint32('note'));
	const char* text = nullptr;
	EXPECT_EQ(copy.FindString("text", &text), B_OK);
	EXPECT_STREQ(text, "remember");
	EXPECT_EQ(copy.GetInt32("count", 0), 3);

	struct Case {
		const char* what;
		size_t offset;
		char value;
	} damaged[] = {
		{"not a message", 0, 'X'},
		{"a changed value", size_t(size - 8), '\x01'},
		{"a changed size", 8, '\x05'},
	};
	for (const Case& c : damaged) {
		std::vector<char> bad = buffer;
		bad[c.offset] ^= c.value;
		BMessage message('old!');
		message.AddBool("stale", true);
		EXPECT_NE(message.Unflatten(bad.data()), B_OK) << c.what;
		EXPECT_TRUE(message.IsEmpty()) << c.what;
	}
	BMessage none;
	EXPECT_EQ(none.Unflatten(static_cast<const char*>(nullptr)), B_BAD_VALUE);
}

TEST(MessageProgram, IsSystemTellsTheSystemsCodes)
{
	struct Case {
		uint32 what;
		bool system;
	} cases[] = {
		{B_QUIT_REQUESTED, true}, {B_MOUSE_DOWN, true}, {B_KEY_DOWN, true},
		{B_READY_TO_RUN, true}, {'_abc', false}, {'note', false},
		{B_SAVE_REQUESTED, false}, {0, false}, {'_AB1', false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(BMessage(c.what).IsSystem(), c.system) << c.what;
}
