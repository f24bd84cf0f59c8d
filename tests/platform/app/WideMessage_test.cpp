// Messages of many fields: names stay found, in order, through adding,
// removing, renaming, copying and a round trip, on both sides of the size
// at which a message starts indexing its names; a repeated name is refused
// however many fields come before it.
#include "FormatWriter.h"

#include <Message.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string
NameOf(int i)
{
	return "field-" + std::to_string(i);
}

class WideMessageTest : public ::testing::TestWithParam<int> {
protected:
	BMessage Filled() const
	{
		BMessage message('WIDE');
		for (int i = 0; i < GetParam(); i++)
			EXPECT_EQ(message.AddInt32(NameOf(i).c_str(), i), B_OK);
		return message;
	}

	// Every name i in [0, count) not in `gone` holds i, in order.
	static void ExpectFields(const BMessage& message, int count,
		const std::vector<int>& gone = {})
	{
		int32 index = 0;
		for (int i = 0; i < count; i++) {
			int32 value = -1;
			bool removed = std::find(gone.begin(), gone.end(), i) != gone.end();
			EXPECT_EQ(message.FindInt32(NameOf(i).c_str(), &value),
				removed ? B_NAME_NOT_FOUND : B_OK) << NameOf(i);
			if (removed)
				continue;
			EXPECT_EQ(value, i);
			char* name = nullptr;
			ASSERT_EQ(message.GetInfo(B_ANY_TYPE, index++, &name, nullptr), B_OK);
			EXPECT_EQ(std::string(name), NameOf(i));
		}
		EXPECT_EQ(message.CountNames(B_ANY_TYPE), index);
	}
};

}  // namespace

TEST_P(WideMessageTest, NamesAreFoundThroughEveryChange)
{
	const int count = GetParam();
	BMessage message = Filled();
	ExpectFields(message, count);
	EXPECT_EQ(message.AddString(NameOf(0).c_str(), "x"), B_BAD_TYPE);
	EXPECT_EQ(message.AddInt32(NameOf(count - 1).c_str(), 7), B_OK);

	BMessage copy(message);
	BMessage assigned;
	assigned = message;
	BMessage read;
	std::vector<char> flat = message.Flatten();
	ASSERT_EQ(read.Unflatten(flat.data(), flat.size()), B_OK);
	for (const BMessage* each : {&copy, &assigned, &read}) {
		ExpectFields(*each, count);
		int32 value;
		EXPECT_EQ(each->FindInt32(NameOf(count - 1).c_str(), 1, &value), B_OK);
		EXPECT_EQ(value, 7);
	}

	// Removing the first, a middle and the last name moves the rest.
	std::vector<int> gone = {0, count / 2, count - 1};
	EXPECT_EQ(read.RemoveName(NameOf(0).c_str()), B_OK);
	if (count / 2 != 0) {
		EXPECT_EQ(read.RemoveData(NameOf(count / 2).c_str(), 0), B_OK);
	}
	if (count - 1 != 0 && count - 1 != count / 2) {
		EXPECT_EQ(read.RemoveData(NameOf(count - 1).c_str(), 1), B_OK);
		EXPECT_EQ(read.RemoveData(NameOf(count - 1).c_str(), 0), B_OK);
	}
	ExpectFields(read, count, gone);

	// A renamed field is found by its new name only.
	if (count > 2) {
		EXPECT_EQ(read.Rename(NameOf(1).c_str(), "renamed"), B_OK);
		int32 value;
		EXPECT_EQ(read.FindInt32("renamed", &value), B_OK);
		EXPECT_EQ(value, 1);
		EXPECT_EQ(read.FindInt32(NameOf(1).c_str(), &value), B_NAME_NOT_FOUND);
		EXPECT_EQ(read.Rename(NameOf(2).c_str(), "renamed"), B_NAME_IN_USE);
	}
	read.MakeEmpty();
	EXPECT_EQ(read.FindInt32(NameOf(3).c_str(), static_cast<int32*>(nullptr)),
		B_BAD_VALUE);
	int32 value;
	EXPECT_EQ(read.FindInt32(NameOf(3).c_str(), &value), B_NAME_NOT_FOUND);
}

TEST_P(WideMessageTest, RepeatedNameIsRefused)
{
	const int count = GetParam();
	FormatWriter writer;
	writer.Header('WIDE', count + 1);
	for (int i = 0; i < count; i++)
		writer.FieldHeader(NameOf(i), 'LONG', 1, 1).U32(i);
	writer.FieldHeader(NameOf(count / 2), 'LONG', 1, 1).U32(0);
	std::vector<char> bytes = writer.Finish();
	BMessage message;
	EXPECT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_BAD_DATA);
	EXPECT_TRUE(message.IsEmpty());
}

TEST_P(WideMessageTest, ValueTakenFromTheSameMessageIsCopied)
{
	// Adding a value that points into the message itself, while the
	// field list grows.
	BMessage message = Filled();
	for (int i = 0; i < GetParam(); i++) {
		const void* data;
		ssize_t size;
		ASSERT_EQ(message.FindData(NameOf(i).c_str(), B_INT32_TYPE, &data,
			&size), B_OK);
		ASSERT_EQ(message.AddData(("copy-" + NameOf(i)).c_str(), B_INT32_TYPE,
			data, size), B_OK);
	}
	for (int i = 0; i < GetParam(); i++) {
		int32 value;
		ASSERT_EQ(message.FindInt32(("copy-" + NameOf(i)).c_str(), &value), B_OK);
		EXPECT_EQ(value, i);
	}
}

INSTANTIATE_TEST_SUITE_P(Message, WideMessageTest,
	::testing::Values(1, 12, 13, 40, 5000),
	[](const auto& info) { return std::to_string(info.param) + "Fields"; });
