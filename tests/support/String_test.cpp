// BString: lengths in bytes, characters in UTF-8, and the editing and
// searching operations with their edge cases.
#include <String.h>

#include <gtest/gtest.h>

#include <functional>

TEST(StringTest, CountCharsCountsUtf8Characters)
{
	// The byte and character counts part as soon as a character needs more than one byte: the
	// third row is 2 ASCII letters plus two 2-byte characters, so 6 bytes but 4 characters.
	struct Case {
		const char* text;
		int32 bytes;
		int32 chars;
	};
	const Case cases[] = {
		{"", 0, 0},
		{"plain", 5, 5},
		{"gr\xC3\xBC\xC3\x9F", 6, 4},			// two 2-byte characters
		{"\xE2\x82\xAC 5", 5, 3},				// euro sign: 3 bytes
		{"\xF0\x9F\x98\x80!", 5, 2},			// an emoji: 4 bytes
		{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 9, 3},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.text);
		BString string(test.text);
		EXPECT_EQ(string.Length(), test.bytes);
		EXPECT_EQ(string.CountChars(), test.chars);
	}
}

TEST(StringTest, Edits)
{
	// The edit gets a string already holding start and changes it in place; the loop below then
	// checks both text and length.
	struct Case {
		const char* label;
		const char* start;
		std::function<void(BString&)> edit;
		const char* expected;
	};
	// Rows that hand s.String() back to s read from the buffer being rewritten, so the source must
	// survive until it is copied. Bad positions are not treated alike: Truncate(-1) empties the
	// string, while Insert at -1 or 3 leaves "ab" alone; 2, its length, is still a valid place to
	// insert.
	const Case cases[] = {
		{"null text is empty", "x", [](BString& s) { s.SetTo(nullptr); }, ""},
		{"SetTo with a limit", "", [](BString& s) { s.SetTo("abcdef", 3); }, "abc"},
		{"SetTo limit past the end", "", [](BString& s) { s.SetTo("ab", 10); }, "ab"},
		{"SetTo from itself", "abcdef",
			[](BString& s) { s.SetTo(s.String() + 2); }, "cdef"},
		{"assign", "a", [](BString& s) { s = "other"; }, "other"},
		{"Truncate", "abcdef", [](BString& s) { s.Truncate(2); }, "ab"},
		{"Truncate longer", "ab", [](BString& s) { s.Truncate(10); }, "ab"},
		{"Truncate negative", "ab", [](BString& s) { s.Truncate(-1); }, ""},
		{"Append", "ab", [](BString& s) { s.Append("cd"); }, "abcd"},
		{"Append BString", "ab", [](BString& s) { s.Append(BString("cd")); }, "abcd"},
		{"Append with a limit", "ab", [](BString& s) { s.Append("cdef", 2); }, "abcd"},
		{"Append itself", "ab", [](BString& s) { s.Append(s.String()); }, "abab"},
		{"Append chars", "ab", [](BString& s) { s.Append('-', 3); }, "ab---"},
		{"Append null", "ab", [](BString& s) { s.Append(static_cast<const char*>(nullptr)); }, "ab"},
		{"operators", "a", [](BString& s) {
			// The pieces are "a", "b", "c", "d", "-5", "1" and "2.50", which gives "abcd-512.50":
			// a float is written with two decimals. The casts pick the 32-bit and 64-bit
			// overloads.
			s += "b";
			s += 'c';
			s << "d" << int32(-5) << int64(1) << 2.5f;
		}, "abcd-512.50"},
		{"Prepend", "cd", [](BString& s) { s.Prepend("ab"); }, "abcd"},
		{"Insert", "ad", [](BString& s) { s.Insert("bc", 1); }, "abcd"},
		{"Insert at end", "ab", [](BString& s) { s.Insert("c", 2); }, "abc"},
		{"Insert out of range", "ab", [](BString& s) { s.Insert("c", 3); }, "ab"},
		{"Insert negative", "ab", [](BString& s) { s.Insert("c", -1); }, "ab"},
		{"Remove", "abcdef", [](BString& s) { s.Remove(1, 2); }, "adef"},
		{"Remove past the end", "abcdef", [](BString& s) { s.Remove(4, 10); }, "abcd"},
		{"Remove out of range", "abc", [](BString& s) { s.Remove(3, 1); }, "abc"},
		{"ToLower leaves UTF-8 alone", "AbC \xC3\x84",
			[](BString& s) { s.ToLower(); }, "abc \xC3\x84"},
		{"ToUpper", "abc1", [](BString& s) { s.ToUpper(); }, "ABC1"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		BString string(test.start);
		test.edit(string);
		EXPECT_STREQ(string.String(), test.expected);
		// EXPECT_STREQ stops at the first null byte, so a stale stored length would pass it
		// unseen.
		EXPECT_EQ(string.Length(), static_cast<int32>(strlen(test.expected)));
	}
}

TEST(StringTest, Search)
{
	// The words start at offsets 0, 4, 8 and 12, which the expected positions below rely on.
	BString string("one two One two");
	struct Case {
		const char* label;
		int32 found;
		int32 expected;
	};
	// Positions and error codes come back in the same int32. A search from offset 5 misses the
	// "two" at 4 and finds the one at 12; IFindFirst from 1 skips "one" at 0 and matches "One" at
	// 8.
	const Case cases[] = {
		{"FindFirst", string.FindFirst("two"), 4},
		{"FindFirst from offset", string.FindFirst("two", 5), 12},
		{"FindFirst missing", string.FindFirst("three"), B_ERROR},
		{"FindFirst offset past end", string.FindFirst("o", 100), B_ERROR},
		{"FindFirst null", string.FindFirst(nullptr), B_BAD_VALUE},
		{"FindLast", string.FindLast("two"), 12},
		{"FindLast missing", string.FindLast("x"), B_ERROR},
		{"IFindFirst", string.IFindFirst("ONE", 1), 8},
		{"IFindFirst missing", string.IFindFirst("xyz"), B_ERROR},
		{"Compare equal", BString("abc").Compare("abc"), 0},
		{"Compare less", BString("abc").Compare("abd"), -1},
		{"Compare greater", BString("b").Compare("abc"), 1},
		{"Compare null", BString("").Compare(nullptr), 0},
		{"ICompare", BString("ABC").ICompare("abc"), 0},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		EXPECT_EQ(test.found, test.expected);
	}
	EXPECT_TRUE(BString("a") == "a");
	EXPECT_TRUE(BString("a") != BString("b"));
	EXPECT_TRUE(BString("a") < BString("b"));
}

TEST(StringTest, CopiesAreIndependent)
{
	BString original("text");
	BString copy(original);
	BString moved(std::move(copy));
	// A moved-from string must still accept a new value; its content is checked only after this
	// assignment.
	copy = "reused";
	original.Append("!");
	EXPECT_STREQ(moved.String(), "text");
	EXPECT_STREQ(original.String(), "text!");
	EXPECT_STREQ(copy.String(), "reused");
	EXPECT_STREQ(BString(nullptr).String(), "");
	EXPECT_STREQ(BString("abcdef", 2).String(), "ab");
}
