// BMessage calls as programs use them: a message kept in a buffer and
// read back with the size-less Unflatten.
#include <Message.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Checks BMessage where a program meets its edges: a flattened message read without a size,
// damaged buffers, the codes that count as the system's, and the typed calls for each kind of
// value. The typed checks come from a macro that pastes the type's name into the Add, Find, Get,
// Has and Replace calls, so one more type takes one more line. Each expansion builds its own
// message, so no row depends on another.
TEST(MessageProgram, UnflattenWithoutASizeReadsTheWholeMessage)
{
	BMessage original('note');
	original.AddString("text", "remember");
	original.AddInt32("count", 3);
	ssize_t size = original.FlattenedSize();
	// A negative size is an error code, and the buffer's length is computed from it below.
	ASSERT_GT(size, 0);
	// The message, then bytes that are no part of it.
	std::vector<char> buffer(size + 64, '\x7f');
	ASSERT_EQ(original.Flatten(buffer.data(), size), B_OK);

	BMessage copy;
	// No length is passed, so the end has to come from the message's own data; the 64 bytes behind
	// it must not matter.
	ASSERT_EQ(copy.Unflatten(buffer.data()), B_OK);
	EXPECT_EQ(copy.what, uint32('note'));
	const char* text = nullptr;
	EXPECT_EQ(copy.FindString("text", &text), B_OK);
	EXPECT_STREQ(text, "remember");
	EXPECT_EQ(copy.GetInt32("count", 0), 3);

	// The value is XORed into the byte at the offset. It is nonzero in each row, so the byte is
	// sure to change whatever it held.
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
		// Each case starts from the intact buffer, so exactly one byte is wrong at a time.
		std::vector<char> bad = buffer;
		bad[c.offset] ^= c.value;
		// The message holds a field beforehand, so finding it empty afterwards proves that a
		// failed Unflatten clears old contents and does not just leave them.
		BMessage message('old!');
		message.AddBool("stale", true);
		EXPECT_NE(message.Unflatten(bad.data()), B_OK) << c.what;
		EXPECT_TRUE(message.IsEmpty()) << c.what;
	}
	BMessage none;
	// The cast picks the overload that takes a buffer; a bare nullptr would fit the one for a
	// stream as well.
	EXPECT_EQ(none.Unflatten(static_cast<const char*>(nullptr)), B_BAD_VALUE);
}

TEST(MessageProgram, IsSystemTellsTheSystemsCodes)
{
	// A leading underscore alone does not make a system code: '_abc' has lower-case letters and
	// '_AB1' a digit, and both give false. Nor does being a constant of the API, as
	// B_SAVE_REQUESTED shows.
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

namespace {

// One type's calls, as a program makes them: add two values, find, get,
// replace, and what a missing name, a bad index and another type give.
#define CHECK_TYPED_CALLS(Name, Type, first, second, code) \
	{ \
		SCOPED_TRACE(#Name); \
		using ValueType = Type; \
		BMessage message('type'); \
		ASSERT_EQ(message.Add##Name("v", first), B_OK); \
		ASSERT_EQ(message.Add##Name("v", second), B_OK); \
		EXPECT_EQ(message.AddString("v", "x"), B_BAD_TYPE); \
		type_code type; \
		int32 count; \
		ASSERT_EQ(message.GetInfo("v", &type, &count), B_OK); \
		EXPECT_EQ(type, static_cast<type_code>(code)); \
		EXPECT_EQ(count, 2); \
		Type value; \
		EXPECT_EQ(message.Find##Name("v", &value), B_OK); \
		EXPECT_EQ(value, first); \
		EXPECT_EQ(message.Find##Name("v", 1, &value), B_OK); \
		EXPECT_EQ(value, second); \
		EXPECT_TRUE(message.Has##Name("v", 1)); \
		EXPECT_FALSE(message.Has##Name("v", 2)); \
		EXPECT_EQ(message.Get##Name("v", second), first); \
		EXPECT_EQ(message.Get##Name("v", 1, first), second); \
		EXPECT_EQ(message.Get##Name("v", 2, first), first); \
		EXPECT_EQ(message.Get##Name("none", second), second); \
		ASSERT_EQ(message.Replace##Name("v", second), B_OK); \
		ASSERT_EQ(message.Replace##Name("v", 1, first), B_OK); \
		EXPECT_EQ(message.Get##Name("v", first), second); \
		EXPECT_EQ(message.Get##Name("v", 1, second), first); \
		EXPECT_EQ(message.Replace##Name("v", 2, first), B_BAD_INDEX); \
		EXPECT_EQ(message.Replace##Name("none", first), B_NAME_NOT_FOUND); \
		value = first; \
		EXPECT_EQ(message.Find##Name("v", 2, &value), B_BAD_INDEX); \
		EXPECT_EQ(value, ValueType{}); \
		value = first; \
		EXPECT_EQ(message.Find##Name("none", &value), B_NAME_NOT_FOUND); \
		EXPECT_EQ(value, ValueType{}); \
		message.AddString("text", "x"); \
		EXPECT_EQ(message.Find##Name("text", &value), B_BAD_TYPE); \
		EXPECT_FALSE(message.Has##Name("text")); \
		EXPECT_EQ(message.Find##Name("v", static_cast<Type*>(nullptr)), \
			B_BAD_VALUE); \
		/* Through the flattened form. */ \
		std::vector<char> flat(message.FlattenedSize()); \
		ASSERT_EQ(message.Flatten(flat.data(), flat.size()), B_OK); \
		BMessage copy; \
		ASSERT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK); \
		EXPECT_EQ(copy.Get##Name("v", 1, second), first); \
	}

// Lends its address as a non-null pointer value; its contents are never read.
int gTarget;

}	// namespace

// With the Int8 row, the message holds -5 and 100, and the two Replace calls turn that into 100
// and -5. Index 2 is past the end, so Get gives the default passed in and Find resets the value to
// ValueType{}. The copy read back from the flattened form must still have -5 at index 1.
TEST(MessageProgram, EveryTypeOfValueHasTheSameCalls)
{
	// The two values of a row must differ, or a replaced value could not be told from the old one.
	// The first must also differ from ValueType{}, because it is put in the variable before a
	// failing Find to show that the call resets it. That is why Bool begins with true and Pointer
	// with a real address.
	CHECK_TYPED_CALLS(Bool, bool, true, false, B_BOOL_TYPE)
	CHECK_TYPED_CALLS(Int8, int8, int8(-5), int8(100), B_INT8_TYPE)
	CHECK_TYPED_CALLS(UInt8, uint8, uint8(200), uint8(7), B_UINT8_TYPE)
	CHECK_TYPED_CALLS(Int16, int16, int16(-3000), int16(12), B_INT16_TYPE)
	CHECK_TYPED_CALLS(UInt16, uint16, uint16(60000), uint16(1), B_UINT16_TYPE)
	CHECK_TYPED_CALLS(Int32, int32, int32(-70000), int32(42), B_INT32_TYPE)
	CHECK_TYPED_CALLS(UInt32, uint32, uint32(4000000000u), uint32(9),
		B_UINT32_TYPE)
	CHECK_TYPED_CALLS(Int64, int64, int64(-1) << 40, int64(3), B_INT64_TYPE)
	CHECK_TYPED_CALLS(UInt64, uint64, uint64(1) << 63, uint64(8), B_UINT64_TYPE)
	CHECK_TYPED_CALLS(Float, float, 1.5f, -2.25f, B_FLOAT_TYPE)
	CHECK_TYPED_CALLS(Double, double, 1e300, -0.5, B_DOUBLE_TYPE)
	CHECK_TYPED_CALLS(Point, BPoint, BPoint(1, 2), BPoint(-3.5f, 4), B_POINT_TYPE)
	CHECK_TYPED_CALLS(Rect, BRect, BRect(1, 2, 30, 40), BRect(0, 0, 9, 9),
		B_RECT_TYPE)
	CHECK_TYPED_CALLS(Pointer, void*, static_cast<void*>(&gTarget),
		static_cast<void*>(nullptr), B_POINTER_TYPE)
}
