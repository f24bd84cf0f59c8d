// BMessage's field API: adding, finding (and its failures), replacing,
// removing, field information, renaming and copying.
//
// In this file, in order, each part under its "#pragma mark" line: adding
// and finding (order, failures, defaults, what cannot be stored,
// application type codes, entry_refs, typed Has and indexed getters);
// values of their own kind (points, rects, pointers, empty and fixed-size
// raw data, values taken from the message itself); replacing and
// removing; field information, renaming, copies, refs and printing; the
// delivery marks.
#include <EntryRef.h>
#include <Message.h>
#include <MessageAccess.h>
#include <String.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Lists field names in the order GetInfo reports them, for comparison with an expected vector. It
// has no error result: whatever status ends the walk, the names gathered so far are returned, so a
// message with no matching field gives an empty vector.
std::vector<std::string>
field_names(const BMessage& message, type_code type = B_ANY_TYPE)
{
	std::vector<std::string> names;
	char* name;
	type_code found;
	int32 count;
	// The index counts matching fields, not positions in the message. With two int32 fields and
	// B_INT32_TYPE, indexes 0 and 1 give names and index 2 fails with B_BAD_INDEX. A type that no
	// field has fails at index 0 with B_BAD_TYPE. Both end the loop.
	for (int32 i = 0; message.GetInfo(type, i, &name, &found, &count) == B_OK; i++)
		names.push_back(name);
	return names;
}

// Gives each test a small message with three types: two int32 values under one name, one string
// and one bool. Many tests compare the whole list of names or count on these numbers of values, so
// a field added here changes their expected results too.
class MessageTest : public testing::Test {
protected:
	// Googletest builds a new fixture object and calls this for each test, so a test may change or
	// empty the message without affecting another.
	void SetUp() override
	{
		// The what code lives outside the fields. Tests check that it survives MakeEmpty, copying
		// and a failed or self-directed FindMessage.
		fMessage.what = 'fixt';
		fMessage.AddInt32("count", 1);
		// Two values under one name let the tests tell a bad index from a missing name, and the
		// first value from the second.
		fMessage.AddInt32("count", 2);
		fMessage.AddString("name", "first");
		fMessage.AddBool("flag", true);
	}

	BMessage fMessage;
};

}	// namespace

// #pragma mark - adding and finding

TEST_F(MessageTest, FieldsKeepTheOrderOfFirstAdd)
{
	// Adding to a name that exists appends to that field and does not move it. Here "name" and
	// "count" keep their places and "ratio", the one new name, goes to the end.
	fMessage.AddString("name", "second");
	fMessage.AddDouble("ratio", 0.5);
	fMessage.AddInt32("count", 3);
	EXPECT_EQ(field_names(fMessage),
		(std::vector<std::string>{"count", "name", "flag", "ratio"}));
	// SetUp stored 1 and 2 under "count", so the 3 added above is at index 2.
	int32 third = 0;
	EXPECT_EQ(fMessage.FindInt32("count", 2, &third), B_OK);
	EXPECT_EQ(third, 3);
}

// Pins the status for each way a lookup can fail. Each failing row breaks one rule at a time, so
// the table does not say which error wins when, for example, both type and index are wrong. The
// "Count" row shows that names are case-sensitive, and B_ANY_TYPE matches a field of any type.
TEST_F(MessageTest, FindFailures)
{
	struct Case {
		const char* name;
		type_code type;
		int32 index;
		status_t expected;
	};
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
		// Both outputs start with values that a cleared result cannot have, so the checks below
		// notice if a failed find leaves them alone.
		const void* data = &fMessage;
		ssize_t size = -7;
		status_t status = fMessage.FindData(test.name, test.type, test.index,
			&data, &size);
		EXPECT_EQ(status, test.expected);
		// HasData has to agree with FindData for all the rows, including the null name and the
		// negative index.
		EXPECT_EQ(fMessage.HasData(test.name, test.type, test.index),
			test.expected == B_OK);
		if (test.expected != B_OK) {
			EXPECT_EQ(data, nullptr);
			EXPECT_EQ(size, 0);
		}
	}
}

// A failed typed Find clears its output, whatever the failure.
TEST_F(MessageTest, TypedFindsFailAndClearTheOutput)
{
	// One point under this name serves two rows below: index 1 is past its end, and reading it as
	// a rect is a type mismatch.
	fMessage.AddPoint("point", BPoint(1, 2));
	struct Case {
		const char* label;
		// Runs the find with its output set to something else first, and
		// says whether the output was cleared.
		std::function<bool(const BMessage&, status_t*)> find;
	};
	// The rows spread the kinds of failure over the types: a field of another type (bool, int8 and
	// the C string on "count"), a missing name (int16, data) and an index past the end (BString,
	// point). Each lambda starts from a value that differs from the cleared one, or the row would
	// pass without any clearing.
	const Case cases[] = {
		{"bool", [](const BMessage& m, status_t* status) {
			// Starts as true because the cleared value of a bool is false.
			bool value = true;
			*status = m.FindBool("count", &value);
			return !value;
		}},
		{"int8", [](const BMessage& m, status_t* status) {
			int8 value = 9;
			*status = m.FindInt8("count", &value);
			return value == 0;
		}},
		{"int16", [](const BMessage& m, status_t* status) {
			int16 value = 9;
			*status = m.FindInt16("absent", &value);
			return value == 0;
		}},
		{"int32 of another type", [](const BMessage& m, status_t* status) {
			int32 value = 99;
			*status = m.FindInt32("name", &value);
			return value == 0;
		}},
		{"int32 past the end", [](const BMessage& m, status_t* status) {
			int32 value = 99;
			*status = m.FindInt32("count", 5, &value);
			return value == 0;
		}},
		{"int32 missing", [](const BMessage& m, status_t* status) {
			int32 value = 99;
			*status = m.FindInt32("nothing", &value);
			return value == 0;
		}},
		{"int64", [](const BMessage& m, status_t* status) {
			int64 value = 5;
			*status = m.FindInt64("count", &value);
			return value == 0;
		}},
		{"float", [](const BMessage& m, status_t* status) {
			float value = 2.0f;
			*status = m.FindFloat("name", &value);
			return value == 0.0f;
		}},
		{"double", [](const BMessage& m, status_t* status) {
			double value = 2.0;
			*status = m.FindDouble("name", 0, &value);
			return value == 0.0;
		}},
		{"C string", [](const BMessage& m, status_t* status) {
			const char* value = "untouched";
			*status = m.FindString("count", &value);
			return value == nullptr;
		}},
		{"BString", [](const BMessage& m, status_t* status) {
			BString value("untouched");
			*status = m.FindString("name", 1, &value);
			return value.Length() == 0;
		}},
		{"data", [](const BMessage& m, status_t* status) {
			// Any non-null address will do here; it is not followed.
			const void* data = &m;
			ssize_t size = 7;
			*status = m.FindData("absent", B_RAW_TYPE, &data, &size);
			return data == nullptr && size == 0;
		}},
		{"point", [](const BMessage& m, status_t* status) {
			BPoint value(3, 4);
			*status = m.FindPoint("point", 1, &value);
			return value == BPoint(0, 0);
		}},
		{"rect", [](const BMessage& m, status_t* status) {
			BRect value(1, 2, 3, 4);
			*status = m.FindRect("point", &value);
			return value == BRect();
		}},
		{"pointer", [](const BMessage& m, status_t* status) {
			// The cast is there to get a non-null void pointer as the starting value. FindPointer
			// writes to the local variable and not to the message it points at.
			void* value = const_cast<BMessage*>(&m);
			*status = m.FindPointer("count", &value);
			return value == nullptr;
		}},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		// Starts as success, so a find that wrongly succeeds fails the check below.
		status_t status = B_OK;
		EXPECT_TRUE(test.find(fMessage, &status));
		// The error codes are negative, and here the sign is enough. The exact codes per kind of
		// failure are checked in FindFailures.
		EXPECT_LT(status, 0);
	}

	// A nested message and an entry_ref are left as they were.
	BMessage nested('keep');
	// This is the opposite of the plain values above: the caller's object keeps its content on
	// failure, so code that reuses one must look at the status and not at the object.
	EXPECT_EQ(fMessage.FindMessage("name", &nested), B_BAD_TYPE);
	EXPECT_EQ(nested.what, static_cast<uint32>('keep'));
	entry_ref ref;
	// Set to a real path first, so that clearing the ref would show.
	ref.set_path("/tmp/kept");
	EXPECT_EQ(fMessage.FindRef("name", &ref), B_BAD_TYPE);
	EXPECT_STREQ(ref.path(), "/tmp/kept");
}

// A getter has no status to return, so a missing name and a field of another type look the same to
// the caller: both give the default. The defaults for the fields that exist differ from the stored
// values, so a fallback cannot pass for a real result.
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
	// Holds the status of a call already made, not the call itself, so the label is what
	// identifies a failing row.
	struct Case {
		const char* label;
		status_t status;
	};
	int32 value = 5;
	// Eight real bytes, so that the row passing a size of 8 describes its data correctly and is
	// wrong just in being too large for an int32.
	int64 wide = 5;
	uint8 two = 2;
	// The adds run here, in the order written, while the array is initialised. Many rows share the
	// name "x", which works because none of them may create it; an accepted add would give "x" a
	// type and change why later rows fail. Sizes count the closing NUL where one is meant: "ab"
	// with 2 leaves it out, "a\0b" with 4 includes it but has another inside, and "a/b" with 4 is
	// well formed and merely relative.
	const Case cases[] = {
		{"another type under a name", fMessage.AddInt64("count", 3)},
		{"another type by AddData", fMessage.AddData("name", B_RAW_TYPE, "x", 1)},
		{"any-type", fMessage.AddData("x", B_ANY_TYPE, &value, 4)},
		{"raw data of 0 bytes", fMessage.AddData("x", B_RAW_TYPE, "", 0)},
		{"an application type of 0 bytes",
			fMessage.AddData("x", 'ZZZZ', &value, 0, false)},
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
		{"no ref", fMessage.AddRef("x", nullptr)},
		{"no message", fMessage.AddMessage("x", nullptr)},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		EXPECT_LT(test.status, 0);
	}
	// A refused add must not leave an empty field behind, so "x" is absent from the list.
	EXPECT_EQ(field_names(fMessage),
		(std::vector<std::string>{"count", "name", "flag"}));
	// The loop above looks at the sign alone; these two pin the code for a type conflict and for
	// B_ANY_TYPE, which can be searched for but not stored.
	EXPECT_EQ(fMessage.AddInt64("count", 3), B_BAD_TYPE);
	EXPECT_EQ(fMessage.AddData("x", B_ANY_TYPE, &value, 4), B_BAD_TYPE);
}

// Type codes of an application's own are kept as raw bytes, fixed-size or
// not, and survive flattening.
TEST_F(MessageTest, ApplicationTypeCodes)
{
	const type_code kColour = 'RGBC';
	const type_code kBlob = 'bLob';
	uint8 red[4] = {255, 0, 0, 255};
	uint8 blue[4] = {0, 0, 255, 255};
	ASSERT_EQ(fMessage.AddData("colour", kColour, red, 4), B_OK);
	ASSERT_EQ(fMessage.AddData("colour", kColour, blue, 4), B_OK);
	// The first add fixed the size of this field at 4 bytes, so 3 bytes are a bad value, while 4
	// bytes under another type code are a bad type.
	EXPECT_EQ(fMessage.AddData("colour", kColour, blue, 3), B_BAD_VALUE);
	EXPECT_EQ(fMessage.AddData("colour", B_RAW_TYPE, blue, 4), B_BAD_TYPE);
	// The last argument, false, makes the field variable-size, which is why 3 bytes and then 2
	// bytes can share it.
	ASSERT_EQ(fMessage.AddData("blob", kBlob, "abc", 3, false), B_OK);
	ASSERT_EQ(fMessage.AddData("blob", kBlob, "de", 2, false), B_OK);

	BMessage copy;
	// The checks from here on read the unflattened copy, so they cover both what was stored and
	// what the flat format keeps: type code, count and the fixed-size flag.
	std::vector<char> flat = fMessage.Flatten();
	ASSERT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK);
	type_code type = 0;
	int32 count = 0;
	bool fixedSize = false;
	ASSERT_EQ(copy.GetInfo("colour", &type, &count), B_OK);
	EXPECT_EQ(type, kColour);
	EXPECT_EQ(count, 2);
	// The overload is picked by the type of the last pointer: an int32 pointer asks for the count,
	// a bool pointer for the fixed-size flag.
	ASSERT_EQ(copy.GetInfo("colour", &type, &fixedSize), B_OK);
	EXPECT_TRUE(fixedSize);
	ASSERT_EQ(copy.GetInfo("blob", &type, &fixedSize), B_OK);
	EXPECT_FALSE(fixedSize);
	EXPECT_EQ(copy.CountNames(kColour), 1);

	const void* data;
	ssize_t size;
	ASSERT_EQ(copy.FindData("colour", kColour, 1, &data, &size), B_OK);
	EXPECT_EQ(size, 4);
	EXPECT_EQ(memcmp(data, blue, 4), 0);
	ASSERT_EQ(copy.FindData("blob", kBlob, 1, &data, &size), B_OK);
	// Raw values have no closing NUL, so the string is built from pointer and size. Reading "de"
	// as a C string could run on past the value.
	EXPECT_EQ(std::string(static_cast<const char*>(data), size), "de");
	// Being kept as raw bytes does not make the field a B_RAW_TYPE field; a lookup has to name the
	// application's own code.
	EXPECT_EQ(copy.FindData("blob", B_RAW_TYPE, 1, &data, &size), B_BAD_TYPE);
	// Value 0 grows from 3 bytes to 4, which a variable-size field allows.
	EXPECT_EQ(copy.ReplaceData("blob", kBlob, 0, "xyzw", 4), B_OK);
	ASSERT_EQ(copy.FindData("blob", kBlob, 0, &data, &size), B_OK);
	EXPECT_EQ(std::string(static_cast<const char*>(data), size), "xyzw");
}

// The default entry_ref is stored as the empty path and found again as the
// default entry_ref, through flattening too.
TEST_F(MessageTest, DefaultEntryRef)
{
	entry_ref unset;
	entry_ref set;
	set.set_path("/tmp/file");
	ASSERT_EQ(fMessage.AddRef("refs", &unset), B_OK);
	ASSERT_EQ(fMessage.AddRef("refs", &set), B_OK);
	BMessage copy;
	std::vector<char> flat = fMessage.Flatten();
	ASSERT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK);
	entry_ref found;
	// Given another path first, so that finding the default ref has to overwrite it for the next
	// checks to hold.
	found.set_path("/tmp/other");
	ASSERT_EQ(copy.FindRef("refs", 0, &found), B_OK);
	// The stored empty path comes back as a null path, not as an empty string.
	EXPECT_EQ(found.path(), nullptr);
	EXPECT_EQ(found, unset);
	ASSERT_EQ(copy.FindRef("refs", 1, &found), B_OK);
	EXPECT_EQ(found, set);

	// Swaps the two values, so one goes from the empty path to a real one and the other back. The
	// finds below show that neither replacement disturbs its neighbour.
	EXPECT_EQ(copy.ReplaceRef("refs", &set), B_OK);
	EXPECT_EQ(copy.ReplaceRef("refs", 1, &unset), B_OK);
	ASSERT_EQ(copy.FindRef("refs", 0, &found), B_OK);
	EXPECT_EQ(found, set);
	ASSERT_EQ(copy.FindRef("refs", 1, &found), B_OK);
	EXPECT_EQ(found, unset);
}

TEST_F(MessageTest, TypedHas)
{
	entry_ref ref;
	BMessage nested;
	BMessage message;
	// Each field name here equals a name in the table below, which lets the table serve both as
	// the list of Has methods and as the list of fields. A new type needs an entry in both places.
	message.AddBool("bool", true);
	message.AddInt8("int8", 1);
	message.AddInt16("int16", 1);
	message.AddInt32("int32", 1);
	message.AddInt64("int64", 1);
	message.AddFloat("float", 1);
	message.AddDouble("double", 1);
	message.AddString("string", "x");
	message.AddRef("ref", &ref);
	message.AddMessage("message", &nested);
	message.AddPoint("point", BPoint(1, 1));
	message.AddRect("rect", BRect(0, 0, 1, 1));
	message.AddPointer("pointer", &message);
	// A second value, so this field alone has an index 1. It is null to show that a stored null
	// pointer still counts as a value.
	message.AddPointer("pointer", nullptr);

	struct Case {
		const char* name;
		std::function<bool(const BMessage&, const char*, int32)> has;
	};
	const Case cases[] = {
		{"bool", [](const BMessage& m, const char* n, int32 i) { return m.HasBool(n, i); }},
		{"int8", [](const BMessage& m, const char* n, int32 i) { return m.HasInt8(n, i); }},
		{"int16", [](const BMessage& m, const char* n, int32 i) { return m.HasInt16(n, i); }},
		{"int32", [](const BMessage& m, const char* n, int32 i) { return m.HasInt32(n, i); }},
		{"int64", [](const BMessage& m, const char* n, int32 i) { return m.HasInt64(n, i); }},
		{"float", [](const BMessage& m, const char* n, int32 i) { return m.HasFloat(n, i); }},
		{"double", [](const BMessage& m, const char* n, int32 i) { return m.HasDouble(n, i); }},
		{"string", [](const BMessage& m, const char* n, int32 i) { return m.HasString(n, i); }},
		{"ref", [](const BMessage& m, const char* n, int32 i) { return m.HasRef(n, i); }},
		{"message", [](const BMessage& m, const char* n, int32 i) { return m.HasMessage(n, i); }},
		{"point", [](const BMessage& m, const char* n, int32 i) { return m.HasPoint(n, i); }},
		{"rect", [](const BMessage& m, const char* n, int32 i) { return m.HasRect(n, i); }},
		{"pointer", [](const BMessage& m, const char* n, int32 i) { return m.HasPointer(n, i); }},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		// Each Has* is true for its own field only.
		for (const Case& field : cases) {
			// Tries each method on each field, 13 by 13. The expected result compares the
			// addresses of the two table rows, so both loops must bind by reference; with copies
			// the addresses would differ and the matching pairs would fail.
			EXPECT_EQ(test.has(message, field.name, 0), &test == &field)
				<< "field " << field.name;
		}
		EXPECT_FALSE(test.has(message, test.name, -1));
		// "pointer" is the one field with two values, so index 1 exists there and nowhere else.
		EXPECT_EQ(test.has(message, test.name, 1),
			std::string(test.name) == "pointer");
		EXPECT_FALSE(test.has(message, "absent", 0));
		EXPECT_FALSE(test.has(message, nullptr, 0));
	}
}

// Covers the getter forms with and without an index, on two different values per field. A getter
// that ignored its index or swapped it with the default would give the wrong one.
TEST_F(MessageTest, GettersWithAnIndex)
{
	BMessage m;
	m.AddBool("b", false);
	m.AddBool("b", true);
	m.AddInt8("i8", 1);
	m.AddInt8("i8", -8);
	m.AddInt16("i16", 1);
	m.AddInt16("i16", -16);
	m.AddInt32("i32", 1);
	m.AddInt32("i32", -32);
	m.AddInt64("i64", 1);
	m.AddInt64("i64", -64);
	m.AddFloat("f", 1);
	m.AddFloat("f", -1.5f);
	m.AddDouble("d", 1);
	m.AddDouble("d", -2.5);
	m.AddString("s", "first");
	m.AddString("s", "second");
	m.AddPoint("p", BPoint(1, 2));
	m.AddPoint("p", BPoint(3, 4));
	m.AddRect("r", BRect(1, 2, 3, 4));
	m.AddRect("r", BRect(5, 6, 7, 8));
	// Left without a value because just their addresses are stored and compared.
	int here;
	int there;
	m.AddPointer("ptr", &here);
	m.AddPointer("ptr", &there);

	// Index 0 through the two-argument form, index 1, and past the end.
	EXPECT_EQ(m.GetBool("b", true), false);
	EXPECT_EQ(m.GetBool("b", 1, false), true);
	EXPECT_EQ(m.GetBool("b", 2, false), false);
	// With two arguments the number is the default, not an index: the result is the stored 1, not
	// the 0 passed in.
	EXPECT_EQ(m.GetInt8("i8", 0), 1);
	EXPECT_EQ(m.GetInt8("i8", 1, 0), -8);
	EXPECT_EQ(m.GetInt8("i8", 2, 7), 7);
	// Getters do not convert between number types. The stored int16 is 1, which would fit an int8,
	// yet the default 7 comes back. The int64, float and double fields read as another type below
	// behave the same way.
	EXPECT_EQ(m.GetInt8("i16", 7), 7);
	EXPECT_EQ(m.GetInt16("i16", 0), 1);
	EXPECT_EQ(m.GetInt16("i16", 1, 0), -16);
	EXPECT_EQ(m.GetInt16("i16", 2, 7), 7);
	EXPECT_EQ(m.GetInt32("i32", 1, 0), -32);
	EXPECT_EQ(m.GetInt32("i32", 2, 7), 7);
	EXPECT_EQ(m.GetInt32("i64", 1, 7), 7);
	EXPECT_EQ(m.GetInt64("i64", 0), 1);
	EXPECT_EQ(m.GetInt64("i64", 1, 0), -64);
	EXPECT_EQ(m.GetInt64("absent", 1, 7), 7);
	EXPECT_EQ(m.GetFloat("f", 0.0f), 1.0f);
	EXPECT_EQ(m.GetFloat("f", 1, 0.0f), -1.5f);
	EXPECT_EQ(m.GetFloat("d", 7.0f), 7.0f);
	EXPECT_EQ(m.GetDouble("d", 0.0), 1.0);
	EXPECT_EQ(m.GetDouble("d", 1, 0.0), -2.5);
	EXPECT_EQ(m.GetDouble("f", 7.0), 7.0);
	EXPECT_STREQ(m.GetString("s", 1, "dflt"), "second");
	EXPECT_STREQ(m.GetString("s", 2, "dflt"), "dflt");
	EXPECT_EQ(m.GetPoint("p", BPoint(9, 9)), BPoint(1, 2));
	EXPECT_EQ(m.GetPoint("p", 1, BPoint(9, 9)), BPoint(3, 4));
	EXPECT_EQ(m.GetPoint("r", BPoint(9, 9)), BPoint(9, 9));
	EXPECT_EQ(m.GetRect("r", BRect()), BRect(1, 2, 3, 4));
	EXPECT_EQ(m.GetRect("r", 1, BRect()), BRect(5, 6, 7, 8));
	EXPECT_EQ(m.GetRect("r", 2, BRect(0, 0, 9, 9)), BRect(0, 0, 9, 9));
	EXPECT_EQ(m.GetPointer("ptr"), &here);
	EXPECT_EQ(m.GetPointer("ptr", 1, nullptr), &there);
	// The message's own address is just a convenient non-null default, different from both stored
	// pointers.
	EXPECT_EQ(m.GetPointer("ptr", 2, &m), &m);
	// The form without a default falls back to null, so a caller cannot tell a missing field from
	// a stored null this way; HasPointer can.
	EXPECT_EQ(m.GetPointer("absent"), nullptr);
}

// #pragma mark - values of their own kind

// Points, rects and pointers: found again as they were added, after
// flattening too, and replaced in place.
TEST_F(MessageTest, PointsRectsAndPointers)
{
	BMessage message('geom');
	int target;
	// Fractions such as -1.5, 2.25 and 110.5 have exact binary forms, so comparing them with ==
	// after flattening is reliable.
	ASSERT_EQ(message.AddPoint("where", BPoint(-1.5f, 2.25f)), B_OK);
	ASSERT_EQ(message.AddPoint("where", BPoint(3, 4)), B_OK);
	ASSERT_EQ(message.AddRect("frame", BRect(10, 20, 110.5f, 220)), B_OK);
	ASSERT_EQ(message.AddPointer("target", &target), B_OK);
	// The refused rect must leave "where" a point field; its type is checked in the copy below.
	EXPECT_EQ(message.AddRect("where", BRect()), B_BAD_TYPE);

	BMessage copy;
	std::vector<char> flat = message.Flatten();
	ASSERT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK);
	BPoint point;
	BRect rect;
	void* pointer = nullptr;
	ASSERT_EQ(copy.FindPoint("where", &point), B_OK);
	EXPECT_EQ(point, BPoint(-1.5f, 2.25f));
	ASSERT_EQ(copy.FindPoint("where", 1, &point), B_OK);
	EXPECT_EQ(point, BPoint(3, 4));
	ASSERT_EQ(copy.FindRect("frame", &rect), B_OK);
	EXPECT_EQ(rect, BRect(10, 20, 110.5f, 220));
	ASSERT_EQ(copy.FindPointer("target", &pointer), B_OK);
	// The address itself goes through the flat bytes, so it is meaningful here because the same
	// process reads it back while the variable still exists.
	EXPECT_EQ(pointer, &target);
	type_code type;
	ASSERT_EQ(copy.GetInfo("frame", &type), B_OK);
	EXPECT_EQ(type, static_cast<type_code>(B_RECT_TYPE));
	ASSERT_EQ(copy.GetInfo("where", &type), B_OK);
	EXPECT_EQ(type, static_cast<type_code>(B_POINT_TYPE));
	ASSERT_EQ(copy.GetInfo("target", &type), B_OK);
	EXPECT_EQ(type, static_cast<type_code>(B_POINTER_TYPE));

	// The form without an index replaces value 0; the next call reaches value 1. Both are read
	// back below to show that each changed its own value.
	EXPECT_EQ(copy.ReplacePoint("where", BPoint(7, 8)), B_OK);
	EXPECT_EQ(copy.ReplacePoint("where", 1, BPoint(9, 10)), B_OK);
	EXPECT_EQ(copy.ReplaceRect("frame", BRect(1, 1, 2, 2)), B_OK);
	EXPECT_EQ(copy.ReplacePointer("target", nullptr), B_OK);
	EXPECT_EQ(copy.ReplaceRect("where", BRect()), B_BAD_TYPE);
	// The field has two points, so index 2 is just past the end. Replacing does not append.
	EXPECT_EQ(copy.ReplacePoint("where", 2, BPoint()), B_BAD_INDEX);
	EXPECT_EQ(copy.ReplacePointer("frame", 0, &target), B_BAD_TYPE);
	EXPECT_EQ(copy.GetPoint("where", BPoint()), BPoint(7, 8));
	EXPECT_EQ(copy.GetPoint("where", 1, BPoint()), BPoint(9, 10));
	EXPECT_EQ(copy.GetRect("frame", BRect()), BRect(1, 1, 2, 2));
	// The default is a non-null address, so a null result shows that the null was stored and not
	// that the getter fell back. HasPointer confirms that the field is still there.
	EXPECT_EQ(copy.GetPointer("target", &target), nullptr);
	EXPECT_TRUE(copy.HasPointer("target"));
}

// AddData refuses a value of 0 bytes, as the classic API does; the bekit
// extension takes one (the format keeps empty raw values) and keeps every
// other rule of AddData.
TEST_F(MessageTest, AddDataAllowingEmptyTakesZeroBytes)
{
	const type_code kBlob = 'bLob';
	EXPECT_EQ(fMessage.AddData("raw", B_RAW_TYPE, "", 0, false), B_BAD_VALUE);
	// A null pointer is accepted together with size 0, since there is nothing to read. With size 4
	// it is refused, as the "no data" row below shows.
	ASSERT_EQ(fMessage.AddDataAllowingEmpty("raw", B_RAW_TYPE, nullptr, 0,
		false), B_OK);
	// A non-empty value after the empty one shows that a value of 0 bytes keeps its own index and
	// does not merge with the next, also after flattening.
	ASSERT_EQ(fMessage.AddDataAllowingEmpty("raw", B_RAW_TYPE, "ab", 2,
		false), B_OK);
	ASSERT_EQ(fMessage.AddDataAllowingEmpty("blob", kBlob, "", 0, false),
		B_OK);

	BMessage copy;
	std::vector<char> flat = fMessage.Flatten();
	ASSERT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK);
	type_code type = 0;
	int32 count = 0;
	ASSERT_EQ(copy.GetInfo("raw", &type, &count), B_OK);
	EXPECT_EQ(type, B_RAW_TYPE);
	EXPECT_EQ(count, 2);
	const void* data;
	// Starts at -1, so that the 0 checked below must have been written by the find.
	ssize_t size = -1;
	ASSERT_EQ(copy.FindData("raw", B_RAW_TYPE, 0, &data, &size), B_OK);
	EXPECT_EQ(size, 0);
	ASSERT_EQ(copy.FindData("raw", B_RAW_TYPE, 1, &data, &size), B_OK);
	EXPECT_EQ(std::string(static_cast<const char*>(data), size), "ab");
	ASSERT_EQ(copy.FindData("blob", kBlob, 0, &data, &size), B_OK);
	EXPECT_EQ(size, 0);

	// A fixed-size field of 4 bytes, for the row that tries to add 0 bytes to it.
	ASSERT_EQ(fMessage.AddData("fixed", B_RAW_TYPE, "abcd", 4, true), B_OK);
	int32 value = 5;
	struct Case {
		const char* label;
		status_t status;
		status_t expected;
	};
	// As the array is initialised the calls run, and each must be refused. The allowance for 0
	// bytes covers raw and application types: a string needs at least its NUL and an int32 its 4
	// bytes, so both stay bad values at size 0.
	const Case cases[] = {
		{"another type under a name",
			fMessage.AddDataAllowingEmpty("count", B_RAW_TYPE, "", 0),
			B_BAD_TYPE},
		{"0 bytes in a fixed-size field of 4",
			fMessage.AddDataAllowingEmpty("fixed", B_RAW_TYPE, "", 0),
			B_BAD_VALUE},
		{"any-type", fMessage.AddDataAllowingEmpty("x", B_ANY_TYPE, &value, 0),
			B_BAD_TYPE},
		{"string of 0 bytes",
			fMessage.AddDataAllowingEmpty("x", B_STRING_TYPE, "", 0),
			B_BAD_VALUE},
		{"int32 of 0 bytes",
			fMessage.AddDataAllowingEmpty("x", B_INT32_TYPE, &value, 0),
			B_BAD_VALUE},
		{"negative size",
			fMessage.AddDataAllowingEmpty("x", B_RAW_TYPE, "x", -1),
			B_BAD_VALUE},
		{"no data", fMessage.AddDataAllowingEmpty("x", B_RAW_TYPE, nullptr, 4),
			B_BAD_VALUE},
		{"no name", fMessage.AddDataAllowingEmpty(nullptr, B_RAW_TYPE, "", 0),
			B_BAD_VALUE},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		EXPECT_EQ(test.status, test.expected);
	}
	// The three fields added with success follow those of SetUp; the refused "x" does not appear.
	EXPECT_EQ(field_names(fMessage), (std::vector<std::string>{
		"count", "name", "flag", "raw", "blob", "fixed"}));
	// The refused 0-byte add must not have counted as a second value of "fixed".
	ASSERT_EQ(fMessage.GetInfo("fixed", &type, &count), B_OK);
	EXPECT_EQ(count, 1);
}

// The fixed-size flag given at the first add decides what the field takes later: 3 bytes after 4
// are refused under "fixed" and accepted under "loose". Types with a set size, such as int32,
// report themselves as fixed, and strings do not.
TEST_F(MessageTest, FixedSizeRawFieldsKeepOneSize)
{
	EXPECT_EQ(fMessage.AddData("fixed", B_RAW_TYPE, "abcd", 4, true), B_OK);
	EXPECT_EQ(fMessage.AddData("fixed", B_RAW_TYPE, "abc", 3, true), B_BAD_VALUE);
	EXPECT_EQ(fMessage.AddData("loose", B_RAW_TYPE, "abcd", 4, false), B_OK);
	EXPECT_EQ(fMessage.AddData("loose", B_RAW_TYPE, "abc", 3, false), B_OK);
	type_code type;
	bool fixed = false;
	EXPECT_EQ(fMessage.GetInfo("fixed", &type, &fixed), B_OK);
	EXPECT_TRUE(fixed);
	EXPECT_EQ(fMessage.GetInfo("loose", &type, &fixed), B_OK);
	EXPECT_FALSE(fixed);
	EXPECT_EQ(fMessage.GetInfo("count", &type, &fixed), B_OK);
	EXPECT_TRUE(fixed);
	EXPECT_EQ(fMessage.GetInfo("name", &type, &fixed), B_OK);
	EXPECT_FALSE(fixed);
	// Replacing follows the same size rule as adding, even though this field has a single value.
	EXPECT_EQ(fMessage.ReplaceData("fixed", B_RAW_TYPE, 0, "ab", 2), B_BAD_VALUE);
}

TEST_F(MessageTest, ValuesMayComeFromTheMessageItself)
{
	// A pointer handed out by FindData stays valid input for the same field,
	// even when the field's buffer grows or shifts under it.
	for (int i = 0; i < 50; i++) {
		// Fetched anew in each round, because the add before it may have moved the buffer. What
		// must hold is that the pointer works as input to the one add that follows.
		const void* data;
		ssize_t size;
		ASSERT_EQ(fMessage.FindData("name", B_STRING_TYPE, 0, &data, &size), B_OK);
		// The size from FindData includes the closing NUL, so "first" is passed as 6 bytes and
		// meets the rule that string data must end in one.
		ASSERT_EQ(fMessage.AddData("name", B_STRING_TYPE, data, size, false), B_OK);
	}
	const void* data;
	ssize_t size;
	// The field now has 1 + 50 = 51 equal strings, so index 10 exists. Its bytes then replace
	// value 0 of the same field, with source and target in one buffer.
	ASSERT_EQ(fMessage.FindData("name", B_STRING_TYPE, 10, &data, &size), B_OK);
	EXPECT_EQ(fMessage.ReplaceData("name", B_STRING_TYPE, 0, data, size), B_OK);
	EXPECT_STREQ(fMessage.GetString("name", ""), "first");
	BMessage self('self');
	EXPECT_EQ(fMessage.FindMessage("nothing", &self), B_NAME_NOT_FOUND);
	// Stores the message inside itself. The nested value is the message as it was before the add,
	// so there is no endless nesting.
	EXPECT_EQ(fMessage.AddMessage("me", &fMessage), B_OK);
	// Source and destination are the same object: the content being read lies inside the message
	// that is overwritten.
	EXPECT_EQ(fMessage.FindMessage("me", &fMessage), B_OK);
	EXPECT_EQ(fMessage.what, static_cast<uint32>('fixt'));
	// The message has become the nested one, which was taken before "me" existed. Finding "me"
	// here would mean that the content had not been replaced.
	EXPECT_FALSE(fMessage.HasData("me", B_MESSAGE_TYPE));
}

// #pragma mark - replacing and removing

TEST_F(MessageTest, Replace)
{
	fMessage.AddString("name", "second");
	fMessage.AddString("name", "third");
	// Value 1 grows and then value 0 shrinks to an empty string, so the values behind them have to
	// move both ways. "third" is not touched and must still read the same.
	EXPECT_EQ(fMessage.ReplaceString("name", 1, "a much longer second value"), B_OK);
	EXPECT_EQ(fMessage.ReplaceString("name", 0, ""), B_OK);
	// Three pointers into the message are held at once, which works because nothing changes the
	// message between the finds and the comparisons.
	const char* values[3];
	for (int32 i = 0; i < 3; i++)
		ASSERT_EQ(fMessage.FindString("name", i, &values[i]), B_OK);
	EXPECT_STREQ(values[0], "");
	EXPECT_STREQ(values[1], "a much longer second value");
	EXPECT_STREQ(values[2], "third");

	EXPECT_EQ(fMessage.ReplaceInt32("count", 1, 20), B_OK);
	EXPECT_EQ(fMessage.ReplaceBool("flag", false), B_OK);
	// The 0 is the default and not an index. Value 0 must still be 1 after value 1 was replaced.
	EXPECT_EQ(fMessage.GetInt32("count", 0), 1);
	int32 second = 0;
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
	// The replacements run while the array is initialised, and each must be refused. Unlike
	// adding, replacing never creates a field, so a missing name is an error of its own. Types are
	// not converted, not even between int32 and int64.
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
	// The number becomes the what code, which is how the two nested messages are told apart below.
	BMessage one(1), two(2);
	message.AddInt8("i8", 1);
	message.AddInt16("i16", 1);
	message.AddInt64("i64", 1);
	message.AddFloat("f", 1);
	message.AddDouble("d", 1);
	message.AddRef("r", &first);
	message.AddMessage("m", &one);
	// The first round uses the forms with an explicit index 0 and negative numbers, so a lost sign
	// would show. The second round uses positive ones, so no result can be left over from the
	// first.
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
	// The index-0 forms.
	BString text("by BString");
	message.AddString("s", "one");
	// The second string shows below that the form without an index changes value 0 alone, and
	// gives the indexed BString form a value to replace.
	message.AddString("s", "two");
	message.AddData("raw", B_RAW_TYPE, "ab", 2, false);
	EXPECT_EQ(message.ReplaceInt8("i8", 8), B_OK);
	EXPECT_EQ(message.ReplaceInt16("i16", 16), B_OK);
	EXPECT_EQ(message.ReplaceInt64("i64", 64), B_OK);
	EXPECT_EQ(message.ReplaceFloat("f", 1.5f), B_OK);
	EXPECT_EQ(message.ReplaceDouble("d", 2.5), B_OK);
	EXPECT_EQ(message.ReplaceRef("r", &first), B_OK);
	EXPECT_EQ(message.ReplaceMessage("m", &one), B_OK);
	EXPECT_EQ(message.ReplaceString("s", text), B_OK);
	EXPECT_EQ(message.ReplaceString("s", 1, BString("also")), B_OK);
	// Grows the raw value from 2 bytes to 3, possible because the field was added as
	// variable-size.
	EXPECT_EQ(message.ReplaceData("raw", B_RAW_TYPE, "xyz", 3), B_OK);
	EXPECT_EQ(message.GetInt8("i8", 0), 8);
	EXPECT_EQ(message.GetInt16("i16", 0), 16);
	EXPECT_EQ(message.GetInt64("i64", 0), 64);
	EXPECT_EQ(message.GetFloat("f", 0), 1.5f);
	EXPECT_EQ(message.GetDouble("d", 0), 2.5);
	EXPECT_EQ(message.FindRef("r", &ref), B_OK);
	EXPECT_EQ(ref, first);
	EXPECT_EQ(message.FindMessage("m", &m), B_OK);
	EXPECT_EQ(m.what, 1u);
	EXPECT_STREQ(message.GetString("s", ""), "by BString");
	EXPECT_STREQ(message.GetString("s", 1, ""), "also");
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, &data, &size), B_OK);
	EXPECT_EQ(std::string(static_cast<const char*>(data), size), "xyz");
	// The forms without an index report the same errors as the indexed ones, and a double does not
	// go into a float field.
	EXPECT_EQ(message.ReplaceInt8("absent", 1), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.ReplaceDouble("f", 1.0), B_BAD_TYPE);
}

TEST_F(MessageTest, Remove)
{
	fMessage.AddInt32("count", 3);
	// Removing value 1 closes the gap: 1, 2, 3 becomes 1, 3, so index 1 now gives 3 and index 2 is
	// past the end. Code that removes while counting upwards would skip a value.
	EXPECT_EQ(fMessage.RemoveData("count", 1), B_OK);
	int32 value = 0;
	EXPECT_EQ(fMessage.FindInt32("count", 1, &value), B_OK);
	EXPECT_EQ(value, 3);
	EXPECT_EQ(fMessage.RemoveData("count", 2), B_BAD_INDEX);
	EXPECT_EQ(fMessage.RemoveData("absent"), B_NAME_NOT_FOUND);

	// Removing the last value removes the field.
	EXPECT_EQ(fMessage.RemoveData("name"), B_OK);
	// The cast chooses the count overload, since a bare nullptr would fit the bool pointer of the
	// other one just as well. Both outputs may be null when the status alone matters.
	EXPECT_EQ(fMessage.GetInfo("name", nullptr, static_cast<int32*>(nullptr)),
		B_NAME_NOT_FOUND);
	// RemoveName drops the field with all its values, here two, where RemoveData takes one value
	// at a time.
	EXPECT_EQ(fMessage.RemoveName("count"), B_OK);
	EXPECT_EQ(fMessage.RemoveName("count"), B_NAME_NOT_FOUND);
	EXPECT_EQ(field_names(fMessage), (std::vector<std::string>{"flag"}));

	// Removing in the middle of a variable-size field keeps the others.
	BMessage message;
	// Each string has a different length, so wrong bookkeeping of sizes or positions after the
	// removal would give broken text and not a lucky match.
	for (const char* text : {"a", "bb", "ccc", "dddd"})
		message.AddString("s", text);
	EXPECT_EQ(message.RemoveData("s", 1), B_OK);
	std::vector<std::string> left;
	const char* text;
	for (int32 i = 0; message.FindString("s", i, &text) == B_OK; i++)
		left.push_back(text);
	EXPECT_EQ(left, (std::vector<std::string>{"a", "ccc", "dddd"}));
}

// #pragma mark - information, renaming, copies

TEST_F(MessageTest, GetInfo)
{
	// A second int32 field behind the string and the bool, so that indexes among int32 fields
	// differ from positions in the message: "other" is fourth overall but index 1 of its type.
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
	EXPECT_EQ(fMessage.GetInfo(B_INT32_TYPE, 2, &name, &type, &count), B_BAD_INDEX);
	EXPECT_EQ(fMessage.GetInfo(B_INT32_TYPE, -1, &name, &type, &count), B_BAD_INDEX);
	// With no double field at all the answer is a bad type, not a bad index; B_BAD_INDEX means
	// that fields of the type exist but fewer than asked for.
	EXPECT_EQ(fMessage.GetInfo(B_DOUBLE_TYPE, 0, &name, &type, &count), B_BAD_TYPE);

	// Counts names and not values: "count" has two values but adds one to the total of 4.
	EXPECT_EQ(fMessage.CountNames(B_ANY_TYPE), 4);
	EXPECT_EQ(fMessage.CountNames(B_INT32_TYPE), 2);
	EXPECT_EQ(fMessage.CountNames(B_STRING_TYPE), 1);
	EXPECT_EQ(fMessage.CountNames(B_REF_TYPE), 0);
}

TEST_F(MessageTest, Rename)
{
	// Renaming keeps the field's place and its values; it is not a remove followed by an add,
	// which would move the field to the end.
	EXPECT_EQ(fMessage.Rename("name", "title"), B_OK);
	EXPECT_EQ(field_names(fMessage),
		(std::vector<std::string>{"count", "title", "flag"}));
	EXPECT_STREQ(fMessage.GetString("title", ""), "first");
	// A name in use is refused and not merged or overwritten. Renaming a field to its own name,
	// tried last, does not count as a clash.
	EXPECT_EQ(fMessage.Rename("title", "count"), B_NAME_IN_USE);
	EXPECT_EQ(fMessage.Rename("absent", "x"), B_NAME_NOT_FOUND);
	EXPECT_EQ(fMessage.Rename("title", "title"), B_OK);
}

TEST_F(MessageTest, EmptyAndCopies)
{
	EXPECT_FALSE(fMessage.IsEmpty());
	// One copy by constructor and one by assignment, both taken before the original is emptied, so
	// that any storage shared with it would show below.
	BMessage copy(fMessage);
	BMessage assigned;
	assigned = fMessage;
	EXPECT_EQ(fMessage.MakeEmpty(), B_OK);
	EXPECT_TRUE(fMessage.IsEmpty());
	EXPECT_EQ(fMessage.what, static_cast<uint32>('fixt'));
	EXPECT_EQ(fMessage.CountNames(B_ANY_TYPE), 0);

	for (BMessage* message : {&copy, &assigned}) {
		EXPECT_EQ(message->what, static_cast<uint32>('fixt'));
		EXPECT_EQ(field_names(*message),
			(std::vector<std::string>{"count", "name", "flag"}));
		EXPECT_STREQ(message->GetString("name", ""), "first");
	}
	// Changes one copy to show that the two do not share their values with each other either.
	copy.ReplaceString("name", "changed");
	EXPECT_STREQ(assigned.GetString("name", ""), "first");
	// The size promised must match the bytes written also after a replacement has changed a
	// value's length, here from "first" to "changed".
	EXPECT_EQ(static_cast<ssize_t>(copy.Flatten().size()), copy.FlattenedSize());
}

TEST_F(MessageTest, RefsCarryTheirPath)
{
	// An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
	// characters.
	char folder[] = "/tmp/bekit-msg-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	// This file is never created. The ref needs just the folder to exist, and set_path still
	// returns B_OK.
	std::string path = std::string(folder) + "/file";
	entry_ref ref;
	ASSERT_EQ(ref.set_path(path.c_str()), B_OK);
	ASSERT_EQ(fMessage.AddRef("ref", &ref), B_OK);
	BMessage copy;
	std::vector<char> flat = fMessage.Flatten();
	ASSERT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK);
	entry_ref found;
	ASSERT_EQ(copy.FindRef("ref", &found), B_OK);
	struct stat st;
	ASSERT_EQ(stat(folder, &st), 0);
	EXPECT_STREQ(found.path(), path.c_str());
	EXPECT_STREQ(found.name, "file");
	// A ref identifies the folder that contains the entry, by device and inode, plus the leaf
	// name. The numbers are therefore compared with those of the folder and not of the file.
	EXPECT_EQ(found.device, st.st_dev);
	EXPECT_EQ(found.directory, st.st_ino);
	EXPECT_EQ(found, ref);
	// Works because the folder is still empty; rmdir refuses one with entries in it.
	rmdir(folder);
}

TEST_F(MessageTest, PrintToStreamShowsEveryField)
{
	BMessage inner('innr');
	inner.AddString("leaf", "deep value");
	fMessage.AddMessage("inner", &inner);
	// Printing goes to standard output, so it is captured. The capture has to end before the
	// checks, or their own failure messages would be swallowed with it.
	testing::internal::CaptureStdout();
	fMessage.PrintToStream();
	std::string out = testing::internal::GetCapturedStdout();
	// Checks for pieces of the output and not the exact layout or order. "leaf[0]" and its value
	// show that printing goes down into nested messages, and "count[1]" that values after the
	// first are shown.
	for (const char* part : {"'fixt'", "count[1]", "B_INT32_TYPE", "\"first\"",
			"flag[0]", "true", "'innr'", "leaf[0]", "\"deep value\""})
		EXPECT_NE(out.find(part), std::string::npos) << part << " in\n" << out;
}

// #pragma mark - delivery marks

TEST(MessageDeliveryTest, DeliveryMarksAreSetByTheLayer)
{
	// A message built by the application itself starts undelivered and local, with -1 standing for
	// no sending team.
	BMessage message('dlvr');
	EXPECT_FALSE(message.WasDelivered());
	EXPECT_FALSE(message.IsSourceRemote());
	EXPECT_EQ(message.ReturnTeam(), -1);
	// The marks are set through MessageAccess, as the delivering layer does it. The flag comes
	// back from IsSourceRemote and the number from ReturnTeam, while WasDelivered turns true from
	// the call itself.
	bekit::MessageAccess::SetDelivery(message, true, 1234);
	EXPECT_TRUE(message.WasDelivered());
	EXPECT_TRUE(message.IsSourceRemote());
	EXPECT_EQ(message.ReturnTeam(), 1234);
}
