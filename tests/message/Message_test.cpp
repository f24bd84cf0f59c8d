// BMessage's field API: adding, finding (and its failures), replacing,
// removing, field information, renaming and copying.
#include <EntryRef.h>
#include <Message.h>
#include <String.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Drives BMessage's field calls on a small fixture message and compares status codes, values read
// back and the list of field names. SetUp fills the message before a test body runs: "count" holds
// 1 and 2, "name" holds "first" and "flag" holds true, and the expected indexes and name lists
// build on that. The name lists come from field_names, which walks GetInfo from index 0 until it
// stops returning B_OK. Some tables make the calls under test in their own rows, so those calls
// have run, in row order on one message, before the loop compares a status.
std::vector<std::string>
field_names(const BMessage& message, type_code type = B_ANY_TYPE)
{
	std::vector<std::string> names;
	char* name;
	type_code found;
	int32 count;
	// The index counts matching fields alone: with "count", "name", "flag" and "other" stored,
	// B_INT32_TYPE finds "count" at 0 and "other" at 1. Running past the end and having no field
	// of the type return different errors, and either one ends the walk.
	for (int32 i = 0; message.GetInfo(type, i, &name, &found, &count) == B_OK; i++)
		names.push_back(name);
	return names;
}

// gtest builds a new fixture object for each test, so a test may rename, remove or empty fields
// without another one noticing.
class MessageTest : public testing::Test {
protected:
	void SetUp() override
	{
		fMessage.what = 'fixt';
		fMessage.AddInt32("count", 1);
		// A second value under the same name makes index 1 valid and index 2 the first one out of
		// range, which the failure tables rely on.
		fMessage.AddInt32("count", 2);
		fMessage.AddString("name", "first");
		fMessage.AddBool("flag", true);
	}

	BMessage fMessage;
};

}	// namespace

// Adding under a known name appends a value to that field where it stands. Of the three adds here
// just "ratio" brings a new name, so it alone goes to the end.
TEST_F(MessageTest, FieldsKeepTheOrderOfFirstAdd)
{
	fMessage.AddString("name", "second");
	fMessage.AddDouble("ratio", 0.5);
	fMessage.AddInt32("count", 3);
	EXPECT_EQ(field_names(fMessage),
		(std::vector<std::string>{"count", "name", "flag", "ratio"}));
	// SetUp filled indexes 0 and 1, so the 3 added above is found at index 2.
	int32 third = 0;
	EXPECT_EQ(fMessage.FindInt32("count", 2, &third), B_OK);
	EXPECT_EQ(third, 3);
}

TEST_F(MessageTest, FindFailures)
{
	struct Case {
		const char* name;
		type_code type;
		int32 index;
		status_t expected;
	};
	// The rows tell the errors apart: an unknown name, which "Count" is because case matters, then
	// an index outside the stored values, then a type that differs from the field's. B_ANY_TYPE
	// matches whatever type is stored, and a null name is a bad value rather than a name not
	// found.
	const Case cases[] = {
		{"count", B_INT32_TYPE, 0, B_OK},
		{"count", B_INT32_TYPE, 1, B_OK},
		{"count", B_ANY_TYPE, 1, B_OK},
		{"missing", B_INT32_TYPE, 0, B_NAME_NOT_FOUND},
		{"Count", B_INT32_TYPE, 0, B_NAME_NOT_FOUND},
		{"count", B_INT32_TYPE, 2, B_BAD_INDEX},
		{"count", B_INT32_TYPE, -1, B_BAD_INDEX},
		{"count", B_INT64_TYPE, 0, B_BAD_TYPE},
		{"name", B_INT32_TYPE, 0, B_BAD_TYPE},
		{"name", B_STRING_TYPE, 1, B_BAD_INDEX},
		{nullptr, B_INT32_TYPE, 0, B_BAD_VALUE},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << (test.name ? test.name : "(null)")
			<< " index " << test.index);
		// Both outputs start with marks that a successful find would not leave, the message's own
		// address and a size of -7, so finding them intact shows that a failed call wrote to
		// neither.
		const void* data = &fMessage;
		ssize_t size = -7;
		status_t status = fMessage.FindData(test.name, test.type, test.index,
			&data, &size);
		EXPECT_EQ(status, test.expected);
		// HasData has to agree with FindData row by row: true exactly where the find returns B_OK.
		EXPECT_EQ(fMessage.HasData(test.name, test.type, test.index),
			test.expected == B_OK);
		if (test.expected != B_OK) {
			EXPECT_EQ(data, &fMessage);
			EXPECT_EQ(size, -7);
		}
	}
}

// Each output is given a recognisable value first, and a failed find must leave it in place
// whether the type, the index or the name was at fault.
TEST_F(MessageTest, TypedFindsFailWithoutTouchingTheOutput)
{
	int32 i32 = 99;
	EXPECT_EQ(fMessage.FindInt32("name", &i32), B_BAD_TYPE);
	EXPECT_EQ(fMessage.FindInt32("count", 5, &i32), B_BAD_INDEX);
	EXPECT_EQ(fMessage.FindInt32("nothing", &i32), B_NAME_NOT_FOUND);
	EXPECT_EQ(i32, 99);

	const char* text = "untouched";
	EXPECT_EQ(fMessage.FindString("count", &text), B_BAD_TYPE);
	EXPECT_STREQ(text, "untouched");
	BString string("untouched");
	EXPECT_EQ(fMessage.FindString("name", 1, &string), B_BAD_INDEX);
	EXPECT_STREQ(string.String(), "untouched");

	// The stored value is 1, so a find that converted it would turn the flag true.
	bool flag = false;
	EXPECT_EQ(fMessage.FindBool("count", &flag), B_BAD_TYPE);
	EXPECT_FALSE(flag);
	// An int32 is not widened on request: asking for it as an int64 is a type error, although the
	// value would fit.
	int64 i64 = 5;
	EXPECT_EQ(fMessage.FindInt64("count", &i64), B_BAD_TYPE);
	EXPECT_EQ(i64, 5);
	float f = 2.0f;
	EXPECT_EQ(fMessage.FindFloat("name", &f), B_BAD_TYPE);
	EXPECT_EQ(f, 2.0f);

	BMessage nested('keep');
	EXPECT_EQ(fMessage.FindMessage("name", &nested), B_BAD_TYPE);
	EXPECT_EQ(nested.what, static_cast<uint32>('keep'));
	// A new entry_ref has a null path, so a path that is still null afterwards shows the ref was
	// not filled in.
	entry_ref ref;
	EXPECT_EQ(fMessage.FindRef("name", &ref), B_BAD_TYPE);
	EXPECT_EQ(ref.path(), nullptr);
}

// The getters read the value at index 0, here 1 for "count". A wrong type and a missing name both
// yield the caller's default, so code that must know the reason for a failure has to use the Find
// calls.
TEST_F(MessageTest, GettersFallBackToTheDefault)
{
	EXPECT_EQ(fMessage.GetInt32("count", -1), 1);
	EXPECT_EQ(fMessage.GetInt32("name", -1), -1);
	EXPECT_EQ(fMessage.GetInt32("absent", -1), -1);
	EXPECT_TRUE(fMessage.GetBool("flag", false));
	EXPECT_FALSE(fMessage.GetBool("absent", false));
	EXPECT_STREQ(fMessage.GetString("name", "dflt"), "first");
	EXPECT_STREQ(fMessage.GetString("count", "dflt"), "dflt");
}

TEST_F(MessageTest, AddRefusesWhatCannotBeStored)
{
	struct Case {
		const char* label;
		status_t status;
	};
	int32 value = 5;
	int64 wide = 5;
	uint8 two = 2;
	entry_ref unset;
	// The adds run while this array is being initialised, and the rows keep their results. Most
	// rows are wrong in one respect: "ab" with size 2 leaves out the terminating NUL, "a\0b" with
	// size 4 has its terminator but another NUL inside, and "a/b" with size 4 is a proper string
	// whose path is not absolute.
	const Case cases[] = {
		{"another type under a name", fMessage.AddInt64("count", 3)},
		{"another type by AddData", fMessage.AddData("name", B_RAW_TYPE, "x", 1)},
		{"unknown type code", fMessage.AddData("x", 'ZZZZ', &value, 4)},
		{"any-type", fMessage.AddData("x", B_ANY_TYPE, &value, 4)},
		{"int32 of 8 bytes", fMessage.AddData("x", B_INT32_TYPE, &wide, 8)},
		{"bool of value 2", fMessage.AddData("x", B_BOOL_TYPE, &two, 1)},
		{"string without NUL", fMessage.AddData("x", B_STRING_TYPE, "ab", 2)},
		{"string with inner NUL", fMessage.AddData("x", B_STRING_TYPE, "a\0b", 4)},
		{"relative ref path", fMessage.AddData("x", B_REF_TYPE, "a/b", 4)},
		{"raw bytes that are no message",
			fMessage.AddData("x", B_MESSAGE_TYPE, "garbage", 7)},
		{"negative size", fMessage.AddData("x", B_RAW_TYPE, "x", -1)},
		{"no data", fMessage.AddData("x", B_RAW_TYPE, nullptr, 4)},
		{"no name", fMessage.AddInt32(nullptr, 1)},
		{"no string", fMessage.AddString("x", static_cast<const char*>(nullptr))},
		{"unset ref", fMessage.AddRef("x", &unset)},
		{"no message", fMessage.AddMessage("x", nullptr)},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		// Error codes are negative, so this accepts whichever one a row returns. Exact codes are
		// pinned for two of the cases below.
		EXPECT_LT(test.status, 0);
	}
	// A refused add must not leave an empty field behind, so "x" may not show up among the names.
	EXPECT_EQ(field_names(fMessage),
		(std::vector<std::string>{"count", "name", "flag"}));
	EXPECT_EQ(fMessage.AddInt64("count", 3), B_BAD_TYPE);
	EXPECT_EQ(fMessage.AddData("x", 'ZZZZ', &value, 4), B_BAD_TYPE);
}

TEST_F(MessageTest, FixedSizeRawFieldsKeepOneSize)
{
	// The last argument declares the field's values to be of one size. Four bytes go in first, so
	// the three bytes that follow are refused, while "loose" takes both lengths.
	EXPECT_EQ(fMessage.AddData("fixed", B_RAW_TYPE, "abcd", 4, true), B_OK);
	EXPECT_EQ(fMessage.AddData("fixed", B_RAW_TYPE, "abc", 3, true), B_BAD_VALUE);
	EXPECT_EQ(fMessage.AddData("loose", B_RAW_TYPE, "abcd", 4, false), B_OK);
	EXPECT_EQ(fMessage.AddData("loose", B_RAW_TYPE, "abc", 3, false), B_OK);
	type_code type;
	// The variable is reused on purpose of contrast: it goes false, true, false, true, false, so a
	// GetInfo that failed to write it would be caught at each step.
	bool fixed = false;
	EXPECT_EQ(fMessage.GetInfo("fixed", &type, &fixed), B_OK);
	EXPECT_TRUE(fixed);
	EXPECT_EQ(fMessage.GetInfo("loose", &type, &fixed), B_OK);
	EXPECT_FALSE(fixed);
	EXPECT_EQ(fMessage.GetInfo("count", &type, &fixed), B_OK);
	EXPECT_TRUE(fixed);
	EXPECT_EQ(fMessage.GetInfo("name", &type, &fixed), B_OK);
	EXPECT_FALSE(fixed);
	// The size rule covers replacing too: two bytes cannot take the place of four.
	EXPECT_EQ(fMessage.ReplaceData("fixed", B_RAW_TYPE, 0, "ab", 2), B_BAD_VALUE);
}

TEST_F(MessageTest, ValuesMayComeFromTheMessageItself)
{
	// A pointer handed out by FindData stays valid input for the same field,
	// even when the field's buffer grows or shifts under it.
	for (int i = 0; i < 50; i++) {
		const void* data;
		ssize_t size;
		// The pointer is fetched anew in each round, because the add that follows may move the
		// buffer it points into. The size that comes back counts the terminating NUL, without
		// which AddData would refuse the string.
		ASSERT_EQ(fMessage.FindData("name", B_STRING_TYPE, 0, &data, &size), B_OK);
		ASSERT_EQ(fMessage.AddData("name", B_STRING_TYPE, data, size, false), B_OK);
	}
	const void* data;
	ssize_t size;
	// The loop has left 51 values, the original and 50 copies, so index 10 exists and its bytes
	// lie in the same field that the replacement changes.
	ASSERT_EQ(fMessage.FindData("name", B_STRING_TYPE, 10, &data, &size), B_OK);
	EXPECT_EQ(fMessage.ReplaceData("name", B_STRING_TYPE, 0, data, size), B_OK);
	EXPECT_STREQ(fMessage.GetString("name", ""), "first");
	BMessage self('self');
	EXPECT_EQ(fMessage.FindMessage("nothing", &self), B_NAME_NOT_FOUND);
	// The message is nested inside itself as it was before this call, so the nested one has no
	// "me" field.
	EXPECT_EQ(fMessage.AddMessage("me", &fMessage), B_OK);
	// Here the source lies inside the destination. Reading the nested message back overwrites the
	// whole of fMessage, which is why "me" is gone afterwards while the what code stays 'fixt'.
	EXPECT_EQ(fMessage.FindMessage("me", &fMessage), B_OK);
	EXPECT_EQ(fMessage.what, static_cast<uint32>('fixt'));
	EXPECT_FALSE(fMessage.HasData("me", B_MESSAGE_TYPE));
}

TEST_F(MessageTest, Replace)
{
	fMessage.AddString("name", "second");
	fMessage.AddString("name", "third");
	// The new text is longer than the old and the next one is shorter, so the values behind them
	// have to move. "third" is read back to show that it survived both.
	EXPECT_EQ(fMessage.ReplaceString("name", 1, "a much longer second value"), B_OK);
	EXPECT_EQ(fMessage.ReplaceString("name", 0, ""), B_OK);
	// The pointers are collected after the last string replacement, since a replacement may move
	// the text they point to.
	const char* values[3];
	for (int32 i = 0; i < 3; i++)
		ASSERT_EQ(fMessage.FindString("name", i, &values[i]), B_OK);
	EXPECT_STREQ(values[0], "");
	EXPECT_STREQ(values[1], "a much longer second value");
	EXPECT_STREQ(values[2], "third");

	EXPECT_EQ(fMessage.ReplaceInt32("count", 1, 20), B_OK);
	EXPECT_EQ(fMessage.ReplaceBool("flag", false), B_OK);
	EXPECT_EQ(fMessage.GetInt32("count", 0), 1);
	int32 second = 0;
	// GetInt32 without an index reads the first value, so the second one needs FindInt32 with
	// index 1.
	fMessage.FindInt32("count", 1, &second);
	EXPECT_EQ(second, 20);
	EXPECT_FALSE(fMessage.GetBool("flag", true));

	struct Case {
		const char* label;
		status_t status;
		status_t expected;
	};
	entry_ref ref;
	ref.set_path("/tmp/x");
	BMessage nested('nest');
	// The calls run as the rows are built, on the message as changed above. The last row has a
	// valid name, type and index, which leaves the two bytes offered for a four-byte int32 as its
	// one fault.
	const Case cases[] = {
		{"missing name", fMessage.ReplaceInt32("absent", 0, 1), B_NAME_NOT_FOUND},
		{"index past end", fMessage.ReplaceInt32("count", 2, 1), B_BAD_INDEX},
		{"negative index", fMessage.ReplaceInt32("count", -1, 1), B_BAD_INDEX},
		{"other type", fMessage.ReplaceInt64("count", 0, 1), B_BAD_TYPE},
		{"string into int", fMessage.ReplaceString("count", 0, "x"), B_BAD_TYPE},
		{"ref into string", fMessage.ReplaceRef("name", 0, &ref), B_BAD_TYPE},
		{"message into bool", fMessage.ReplaceMessage("flag", 0, &nested), B_BAD_TYPE},
		{"float missing", fMessage.ReplaceFloat("f", 0, 1.0f), B_NAME_NOT_FOUND},
		{"wrong size", fMessage.ReplaceData("count", B_INT32_TYPE, 0, "ab", 2),
			B_BAD_VALUE},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		EXPECT_EQ(test.status, test.expected);
	}
}

TEST_F(MessageTest, ReplaceEveryType)
{
	BMessage message;
	entry_ref first, second;
	first.set_path("/tmp/a");
	second.set_path("/tmp/bb");
	// The two messages differ in their what code alone, so reading back 2 proves that the
	// replacement was stored.
	BMessage one(1), two(2);
	message.AddInt8("i8", 1);
	message.AddInt16("i16", 1);
	message.AddInt64("i64", 1);
	message.AddFloat("f", 1);
	message.AddDouble("d", 1);
	message.AddRef("r", &first);
	message.AddMessage("m", &one);
	// The numeric fields all start at 1 and get negative values, so a lost sign or an old value
	// would show. -1.5 and -2.5 have exact binary forms, which lets the checks below use plain
	// equality.
	EXPECT_EQ(message.ReplaceInt8("i8", 0, -8), B_OK);
	EXPECT_EQ(message.ReplaceInt16("i16", 0, -16), B_OK);
	EXPECT_EQ(message.ReplaceInt64("i64", 0, -64), B_OK);
	EXPECT_EQ(message.ReplaceFloat("f", 0, -1.5f), B_OK);
	EXPECT_EQ(message.ReplaceDouble("d", 0, -2.5), B_OK);
	EXPECT_EQ(message.ReplaceRef("r", 0, &second), B_OK);
	EXPECT_EQ(message.ReplaceMessage("m", 0, &two), B_OK);
	int8 i8;
	int16 i16;
	int64 i64;
	float f;
	double d;
	entry_ref ref;
	BMessage m;
	EXPECT_EQ(message.FindInt8("i8", &i8), B_OK);
	EXPECT_EQ(message.FindInt16("i16", &i16), B_OK);
	EXPECT_EQ(message.FindInt64("i64", &i64), B_OK);
	EXPECT_EQ(message.FindFloat("f", &f), B_OK);
	EXPECT_EQ(message.FindDouble("d", &d), B_OK);
	EXPECT_EQ(message.FindRef("r", &ref), B_OK);
	EXPECT_EQ(message.FindMessage("m", &m), B_OK);
	EXPECT_EQ(i8, -8);
	EXPECT_EQ(i16, -16);
	EXPECT_EQ(i64, -64);
	EXPECT_EQ(f, -1.5f);
	EXPECT_EQ(d, -2.5);
	EXPECT_EQ(ref, second);
	EXPECT_EQ(m.what, 2u);
}

TEST_F(MessageTest, Remove)
{
	fMessage.AddInt32("count", 3);
	// The field goes from 1, 2, 3 to 1, 3: later values move down, so index 1 now gives 3 and
	// index 2 is out of range.
	EXPECT_EQ(fMessage.RemoveData("count", 1), B_OK);
	int32 value = 0;
	EXPECT_EQ(fMessage.FindInt32("count", 1, &value), B_OK);
	EXPECT_EQ(value, 3);
	EXPECT_EQ(fMessage.RemoveData("count", 2), B_BAD_INDEX);
	EXPECT_EQ(fMessage.RemoveData("absent"), B_NAME_NOT_FOUND);

	// Removing the last value removes the field.
	EXPECT_EQ(fMessage.RemoveData("name"), B_OK);
	// The cast picks the overload that reports a count. A bare null would fit the one that takes a
	// bool pointer just as well.
	EXPECT_EQ(fMessage.GetInfo("name", nullptr, static_cast<int32*>(nullptr)),
		B_NAME_NOT_FOUND);
	// RemoveName drops both remaining values at once, so the second call finds no such name.
	EXPECT_EQ(fMessage.RemoveName("count"), B_OK);
	EXPECT_EQ(fMessage.RemoveName("count"), B_NAME_NOT_FOUND);
	EXPECT_EQ(field_names(fMessage), (std::vector<std::string>{"flag"}));

	// Removing in the middle of a variable-size field keeps the others.
	BMessage message;
	// Each text has a different length, so a wrong offset after taking out "bb" would garble "ccc"
	// or "dddd".
	for (const char* text : {"a", "bb", "ccc", "dddd"})
		message.AddString("s", text);
	EXPECT_EQ(message.RemoveData("s", 1), B_OK);
	std::vector<std::string> left;
	const char* text;
	for (int32 i = 0; message.FindString("s", i, &text) == B_OK; i++)
		left.push_back(text);
	EXPECT_EQ(left, (std::vector<std::string>{"a", "ccc", "dddd"}));
}

TEST_F(MessageTest, GetInfo)
{
	fMessage.AddInt32("other", 5);
	type_code type = 0;
	int32 count = 0;
	EXPECT_EQ(fMessage.GetInfo("count", &type, &count), B_OK);
	EXPECT_EQ(type, static_cast<type_code>(B_INT32_TYPE));
	EXPECT_EQ(count, 2);
	EXPECT_EQ(fMessage.GetInfo("absent", &type, &count), B_NAME_NOT_FOUND);

	EXPECT_EQ(field_names(fMessage, B_INT32_TYPE),
		(std::vector<std::string>{"count", "other"}));
	EXPECT_EQ(field_names(fMessage, B_ANY_TYPE),
		(std::vector<std::string>{"count", "name", "flag", "other"}));
	char* name = nullptr;
	// There are two int32 fields, so index 2 is a bad index. With no double field at all, even
	// index 0 is reported as a bad type.
	EXPECT_EQ(fMessage.GetInfo(B_INT32_TYPE, 2, &name, &type, &count), B_BAD_INDEX);
	EXPECT_EQ(fMessage.GetInfo(B_INT32_TYPE, -1, &name, &type, &count), B_BAD_INDEX);
	EXPECT_EQ(fMessage.GetInfo(B_DOUBLE_TYPE, 0, &name, &type, &count), B_BAD_TYPE);

	// Names are counted, not values: "count" holds two values and still counts once.
	EXPECT_EQ(fMessage.CountNames(B_ANY_TYPE), 4);
	EXPECT_EQ(fMessage.CountNames(B_INT32_TYPE), 2);
	EXPECT_EQ(fMessage.CountNames(B_STRING_TYPE), 1);
	EXPECT_EQ(fMessage.CountNames(B_REF_TYPE), 0);
}

TEST_F(MessageTest, Rename)
{
	// Renaming keeps the field's place in the order as well as its value.
	EXPECT_EQ(fMessage.Rename("name", "title"), B_OK);
	EXPECT_EQ(field_names(fMessage),
		(std::vector<std::string>{"count", "title", "flag"}));
	EXPECT_STREQ(fMessage.GetString("title", ""), "first");
	// An existing name is refused as the target and its field is not overwritten. A field's own
	// name does not count as taken, as the last check shows.
	EXPECT_EQ(fMessage.Rename("title", "count"), B_NAME_IN_USE);
	EXPECT_EQ(fMessage.Rename("absent", "x"), B_NAME_NOT_FOUND);
	EXPECT_EQ(fMessage.Rename("title", "title"), B_OK);
}

TEST_F(MessageTest, EmptyAndCopies)
{
	EXPECT_FALSE(fMessage.IsEmpty());
	// Both copies are made before the original is emptied, one by the constructor and one by
	// assignment, so the loop below shows that neither shares its fields with it.
	BMessage copy(fMessage);
	BMessage assigned;
	assigned = fMessage;
	EXPECT_EQ(fMessage.MakeEmpty(), B_OK);
	EXPECT_TRUE(fMessage.IsEmpty());
	// MakeEmpty drops the fields but keeps the what code.
	EXPECT_EQ(fMessage.what, static_cast<uint32>('fixt'));
	EXPECT_EQ(fMessage.CountNames(B_ANY_TYPE), 0);

	for (BMessage* message : {&copy, &assigned}) {
		EXPECT_EQ(message->what, static_cast<uint32>('fixt'));
		EXPECT_EQ(field_names(*message),
			(std::vector<std::string>{"count", "name", "flag"}));
		EXPECT_STREQ(message->GetString("name", ""), "first");
	}
	copy.ReplaceString("name", "changed");
	EXPECT_STREQ(assigned.GetString("name", ""), "first");
	EXPECT_EQ(static_cast<ssize_t>(copy.Flatten().size()), copy.FlattenedSize());
}

TEST_F(MessageTest, RefsCarryTheirPath)
{
	// mkdtemp writes the final name over the X characters, so this has to be a writable array and
	// not a pointer to a literal.
	char folder[] = "/tmp/bekit-msg-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	// No file of this name is created. The folder alone has to exist, since the ref's device and
	// directory are compared with the folder's own stat result.
	std::string path = std::string(folder) + "/file";
	entry_ref ref;
	ASSERT_EQ(ref.set_path(path.c_str()), B_OK);
	ASSERT_EQ(fMessage.AddRef("ref", &ref), B_OK);
	BMessage copy;
	// Going through the flat form shows that the path travels in the bytes and not just in the
	// live object.
	std::vector<char> flat = fMessage.Flatten();
	ASSERT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK);
	entry_ref found;
	ASSERT_EQ(copy.FindRef("ref", &found), B_OK);
	struct stat st;
	ASSERT_EQ(stat(folder, &st), 0);
	EXPECT_STREQ(found.path(), path.c_str());
	EXPECT_STREQ(found.name, "file");
	EXPECT_EQ(found.device, st.st_dev);
	EXPECT_EQ(found.directory, st.st_ino);
	EXPECT_EQ(found, ref);
	rmdir(folder);
}

TEST_F(MessageTest, PrintToStreamShowsEveryField)
{
	BMessage inner('innr');
	inner.AddString("leaf", "deep value");
	fMessage.AddMessage("inner", &inner);
	// Capturing has to start before PrintToStream runs, or its text would go to the real output.
	testing::internal::CaptureStdout();
	fMessage.PrintToStream();
	std::string out = testing::internal::GetCapturedStdout();
	// Looking for pieces leaves the layout free to change. "count[1]" needs the second value to be
	// printed, and "leaf[0]" needs the printing to descend into the nested message.
	for (const char* part : {"'fixt'", "count[1]", "B_INT32_TYPE", "\"first\"",
			"flag[0]", "true", "'innr'", "leaf[0]", "\"deep value\""})
		EXPECT_NE(out.find(part), std::string::npos) << part << " in\n" << out;
}

TEST(MessageDeliveryTest, DeliveryMarksAreSetByTheLayer)
{
	BMessage message('dlvr');
	EXPECT_FALSE(message.WasDelivered());
	EXPECT_FALSE(message.IsSourceRemote());
	// A message that was not delivered reports team -1, and _SetDelivery replaces that with the
	// number it is given.
	EXPECT_EQ(message.ReturnTeam(), -1);
	message._SetDelivery(true, 1234);
	EXPECT_TRUE(message.WasDelivered());
	EXPECT_TRUE(message.IsSourceRemote());
	EXPECT_EQ(message.ReturnTeam(), 1234);
}
