// BStringList as programs use it: a path or a line split into parts, the
// parts edited, sorted and joined again, and the list kept in a message.
#include <Message.h>
#include <String.h>
#include <StringList.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes BStringList through splitting, joining, editing, sorting and flattening. Lists are copied
// into vectors of std::string, so that a whole list is compared at once and a failure prints its
// contents. The editing test is one long run where each step starts from what the last one left,
// so a step added or moved changes the values expected further down.
std::vector<std::string>
strings_of(const BStringList& list)
{
	std::vector<std::string> strings;
	for (int32 i = 0; i < list.CountStrings(); i++)
		strings.push_back(list.StringAt(i).String());
	return strings;
}

}	// namespace

TEST(StringListProgram, SplitAndJoin)
{
	using Parts = std::vector<std::string>;
	// With empty strings kept, each separator yields one more part, so "," gives two empty ones
	// and an empty text gives one. A null or empty separator leaves the text in one piece.
	const struct {
		const char* text;
		const char* separator;
		bool noEmptyStrings;
		Parts parts;
	} cases[] = {
		{"a,b,,c", ",", false, {"a", "b", "", "c"}},
		{"a,b,,c", ",", true, {"a", "b", "c"}},
		{"a,b,", ",", false, {"a", "b", ""}},
		{",a", ",", true, {"a"}},
		{",", ",", false, {"", ""}},
		{"", ",", false, {""}},
		{"", ",", true, {}},
		{"/boot/home/config", "/", true, {"boot", "home", "config"}},
		{"key::value::", "::", false, {"key", "value", ""}},
		{"abc", "", false, {"abc"}},
		{"abc", nullptr, false, {"abc"}},
		{"ab", "abc", false, {"ab"}},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(std::string(test.text) + " by "
			+ (test.separator ? test.separator : "(null)"));
		BStringList list;
		ASSERT_TRUE(BString(test.text).Split(test.separator,
			test.noEmptyStrings, list));
		EXPECT_EQ(strings_of(list), test.parts);
		// Joining restores the text only if nothing was left out: "a,b,,c" without its empty part
		// would come back as "a,b,c".
		if (!test.noEmptyStrings && test.separator && test.separator[0]) {
			EXPECT_STREQ(list.Join(test.separator).String(), test.text);
		}
	}

	// Split adds to what the list holds.
	BStringList list;
	list.Add("first");
	BString("x y").Split(" ", true, list);
	EXPECT_EQ(strings_of(list), (Parts{"first", "x", "y"}));
	EXPECT_STREQ(list.Join(", ").String(), "first, x, y");
	// The number is how many bytes of the separator to use, here just the comma.
	EXPECT_STREQ(list.Join(", ", 1).String(), "first,x,y");
	EXPECT_STREQ(BStringList().Join("-").String(), "");
}

TEST(StringListProgram, EditingTheList)
{
	BStringList list;
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_TRUE(list.Add("pear"));
	EXPECT_TRUE(list.Add("Apple"));
	EXPECT_TRUE(list.Add("fig", 0));
	// The index equals the count of three, which still appends; 5 in a list of four is refused.
	EXPECT_TRUE(list.Add("kiwi", 3));
	EXPECT_FALSE(list.Add("plum", 5));
	EXPECT_FALSE(list.Add("plum", -1));
	EXPECT_EQ(strings_of(list),
		(std::vector<std::string>{"fig", "pear", "Apple", "kiwi"}));
	EXPECT_EQ(list.CountStrings(), 4);
	EXPECT_STREQ(list.First().String(), "fig");
	EXPECT_STREQ(list.Last().String(), "kiwi");
	// An index out of range gives an empty string, so the result can be used without a null check.
	EXPECT_STREQ(list.StringAt(4).String(), "");
	EXPECT_STREQ(list.StringAt(-1).String(), "");

	EXPECT_EQ(list.IndexOf("Apple"), 2);
	EXPECT_EQ(list.IndexOf("apple"), -1);
	EXPECT_EQ(list.IndexOf("apple", true), 2);
	EXPECT_TRUE(list.HasString("KIWI", true));
	EXPECT_FALSE(list.HasString("KIWI"));

	// Sorting works on a copy, because the steps after it need the original order.
	BStringList sorted(list);
	EXPECT_TRUE(sorted.Sort());
	EXPECT_EQ(strings_of(sorted),
		(std::vector<std::string>{"Apple", "fig", "kiwi", "pear"}));
	sorted.Add("apple");
	sorted.Add("Fig");
	// With case ignored, "apple" moves up beside "Apple"; with case counted, "Fig" would come
	// before it.
	EXPECT_TRUE(sorted.Sort(true));	// stable: equal ones keep their order
	EXPECT_EQ(strings_of(sorted), (std::vector<std::string>{
		"Apple", "apple", "fig", "Fig", "kiwi", "pear"}));
	EXPECT_TRUE(sorted.Sort([](const BString& a, const BString& b, void*) {
		// Longest first: the two five-letter words lead and the two three-letter ones end the
		// list, each pair in its earlier order.
		return static_cast<int>(b.Length() - a.Length());
	}));
	EXPECT_STREQ(sorted.First().String(), "Apple");
	EXPECT_STREQ(sorted.Last().String(), "Fig");
	EXPECT_NE(sorted, list);

	// The swap gives kiwi, pear, Apple, fig. The two moves below then lead back to the order
	// before it.
	EXPECT_TRUE(list.Swap(0, 3));
	EXPECT_FALSE(list.Swap(0, 4));
	EXPECT_TRUE(list.Move(0, 2));	// kiwi to the third place
	EXPECT_TRUE(list.Move(3, 0));	// fig to the front
	EXPECT_FALSE(list.Move(0, 4));
	EXPECT_EQ(strings_of(list),
		(std::vector<std::string>{"fig", "pear", "Apple", "kiwi"}));
	EXPECT_TRUE(list.Replace(1, "plum"));
	EXPECT_FALSE(list.Replace(4, "plum"));

	EXPECT_TRUE(list.Remove(BString("apple"), true));
	EXPECT_FALSE(list.Remove(BString("apple"), true));
	EXPECT_STREQ(list.Remove(0).String(), "fig");
	EXPECT_STREQ(list.Remove(9).String(), "");
	EXPECT_EQ(strings_of(list), (std::vector<std::string>{"plum", "kiwi"}));

	BStringList more;
	BString("a b c d").Split(" ", true, more);
	list.Add(more, 1);
	// The list has six strings here, plum, a, b, c, d and kiwi, and doubles to twelve.
	list.Add(list);	// itself: its strings as they were
	EXPECT_EQ(list.CountStrings(), 12);
	// Takes out the first match of each string, so the second a, b, c and d stay.
	EXPECT_TRUE(list.Remove(more));	// each once
	EXPECT_EQ(strings_of(list), (std::vector<std::string>{
		"plum", "kiwi", "plum", "a", "b", "c", "d", "kiwi"}));
	// Five strings from index 2 leave plum, kiwi, kiwi. The next call asks for more than there are
	// and is cut at the end, after which index 1 no longer exists.
	EXPECT_TRUE(list.Remove(2, 5));
	EXPECT_TRUE(list.Remove(1, 99));
	EXPECT_FALSE(list.Remove(1, 1));
	EXPECT_EQ(strings_of(list), (std::vector<std::string>{"plum"}));

	int32 seen = 0;
	more.DoForEach([](const BString& s, void* count) {
		(*static_cast<int32*>(count))++;
		// Returning true ends the walk, so the count stops at two of the four strings.
		return s == "b";	// stop after it
	}, &seen);
	EXPECT_EQ(seen, 2);

	list.MakeEmpty();
	EXPECT_TRUE(list.IsEmpty());
}

TEST(StringListProgram, FlattenedIntoAMessage)
{
	BStringList list;
	BString("one,,three").Split(",", false, list);
	EXPECT_EQ(list.TypeCode(), B_STRING_LIST_TYPE);
	EXPECT_FALSE(list.IsFixedSize());
	EXPECT_TRUE(list.AllowsTypeCode(B_STRING_LIST_TYPE));
	EXPECT_FALSE(list.AllowsTypeCode(B_STRING_TYPE));
	// Each string is stored with its NUL: 4 bytes for "one", 1 for the empty string and 6 for
	// "three".
	ASSERT_EQ(list.FlattenedSize(), 11);

	BMessage message('list');
	ASSERT_EQ(message.AddFlat("names", &list), B_OK);
	BStringList found;
	ASSERT_EQ(message.FindFlat("names", &found), B_OK);
	EXPECT_EQ(found, list);
	type_code type;
	ASSERT_EQ(message.GetInfo("names", &type), B_OK);
	EXPECT_EQ(type, B_STRING_LIST_TYPE);
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("names", B_STRING_LIST_TYPE, &data, &size), B_OK);
	// The data has NULs inside, so both sides are built with an explicit length.
	EXPECT_EQ(std::string(static_cast<const char*>(data), size),
		std::string("one\0\0three\0", 11));

	// One byte less than the list needs.
	char small[10];
	EXPECT_EQ(list.Flatten(small, sizeof(small)), B_BAD_VALUE);

	// Bad bytes or another type leave the list as it was.
	const struct {
		const char* label;
		type_code type;
		// The explicit lengths keep the inner NUL and leave out the literal's own terminator, so
		// the first row really ends in 'b'.
		std::string bytes;
		status_t status;
	} bad[] = {
		{"no NUL at the end", B_STRING_LIST_TYPE, std::string("a\0b", 3),
			B_BAD_VALUE},
		{"another type", B_STRING_TYPE, std::string("a\0", 2), B_BAD_TYPE},
	};
	// The list still holds what FindFlat read, so comparing it after each failure shows that
	// nothing was changed.
	for (const auto& test : bad) {
		SCOPED_TRACE(test.label);
		EXPECT_EQ(found.Unflatten(test.type, test.bytes.data(),
			test.bytes.size()), test.status);
		EXPECT_EQ(found, list);
	}
	// No bytes at all are a valid empty list, even with a null pointer, and replace the old
	// contents.
	EXPECT_EQ(found.Unflatten(B_STRING_LIST_TYPE, nullptr, 0), B_OK);
	EXPECT_TRUE(found.IsEmpty());
}
