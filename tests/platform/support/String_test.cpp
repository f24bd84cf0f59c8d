// BString: lengths in bytes, characters in UTF-8, and the editing and
// searching operations with their edge cases.
#include <String.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// Checks BString's counting, editing, searching, comparing, copying and direct buffer access. Most
// tests walk a table of labelled cases: the edit tables run a function on a new string and compare
// the text left behind, while the search tables hold results computed as the table is built.
// Lengths and offsets are in bytes throughout; only CountChars looks at UTF-8 characters. The last
// tests cover calls that depend on order, such as LockBuffer before UnlockBuffer, and the
// independence of copies.
TEST(StringTest, CountCharsCountsUtf8Characters)
{
	struct Case {
		const char* text;
		int32 bytes;
		int32 chars;
	};
	// A multi-byte character counts once however many bytes it takes. The third row has two plain
	// letters and two 2-byte characters: 2 + 4 = 6 bytes, 2 + 2 = 4 characters. The last row is
	// three characters of 3 bytes each.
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
	// Each edit gets the string by reference, so a case can feed a string to itself.
	// SetTo(s.String() + 2) on "abcdef" must give "cdef" although source and target are the same
	// buffer. A BString passed to its own Insert changes nothing, while its text pointer or a
	// separate copy is inserted as usual; Prepend and Append do accept the string itself.
	struct Case {
		const char* label;
		const char* start;
		std::function<void(BString&)> edit;
		// RemoveAll goes from left to right without overlaps: in "aaaa" the first "aaa" goes and
		// one "a" stays. CapitalizeEachWord starts a word after a digit or dash, so "foo2bar"
		// becomes "Foo2Bar", but bytes of a UTF-8 character count as part of the word, so the "t"
		// after one stays small.
		const char* expected;
	};
	// Negative positions work differently per method. Insert drops that many leading bytes of the
	// new text and inserts the rest at 0: "INSERTED" at -1 adds "NSERTED", and "c" at -1 adds
	// nothing. With a length, the length is applied first: 3 bytes of "abcd" at -2 leave "c".
	// Remove moves the start to 0 but keeps the full length, so Remove(-3, 5) takes five bytes off
	// "a String" and leaves "ing". A position past the end makes Insert do nothing, and a length
	// past the end is cut.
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
			s += "b";
			s += 'c';
			// Numbers are appended as decimal text, and a float gets two decimals: "-5", "1" and
			// "2.50" run together as "-512.50".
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
		{"Remove from a negative index counts from 0", "a String",
			[](BString& s) { s.Remove(-3, 5); }, "ing"},
		{"Remove from a negative index, past the end", "abc",
			[](BString& s) { s.Remove(-5, 7); }, ""},
		{"Insert at a negative position", "String",
			[](BString& s) { s.Insert("INSERTED", -1); }, "NSERTEDString"},
		{"Insert itself does nothing", "abc", [](BString& s) { s.Insert(s, 0); }, "abc"},
		{"Insert itself elsewhere does nothing", "abc",
			[](BString& s) { s.Insert(s, 1); }, "abc"},
		{"Insert its own text", "abc",
			[](BString& s) { s.Insert(s.String(), 3); }, "abcabc"},
		{"Insert part of itself does nothing", "abcd",
			[](BString& s) { s.Insert(s, 1, 2, 0); }, "abcd"},
		{"Insert a copy of itself", "abc",
			[](BString& s) { s.Insert(BString(s), 0); }, "abcabc"},
		{"Escape", "a \"quoted\" path", [](BString& s) {
			// The set holds both the quote and the space, so each of them gets a backslash in
			// front.
			s.CharacterEscape("\" ", '\\'); }, "a\\ \\\"quoted\\\"\\ path"},
		{"Escape from another text", "x", [](BString& s) {
			// The first argument replaces the string's content, so nothing of the starting "x"
			// remains.
			s.CharacterEscape("a*b?", "*?", '\\'); }, "a\\*b\\?"},
		{"Escape from its own text", "a.b", [](BString& s) {
			// The source is the string's own buffer, so the result has to be built before the old
			// text is given up.
			s.CharacterEscape(s.String(), ".", '%'); }, "a%.b"},
		{"Escape with no set", "ab", [](BString& s) {
			s.CharacterEscape(nullptr, '\\'); }, "ab"},
		{"Deescape", "a\\ b\\\\c\\", [](BString& s) {
			// An escape character is dropped and the one after it kept, so a doubled backslash
			// becomes one. The lone backslash at the end has nothing to protect and disappears.
			s.CharacterDeescape('\\'); }, "a b\\c"},
		{"Deescape from another text", "x", [](BString& s) {
			// "%%" gives "%", "a" stays, and "%b" gives "b".
			s.CharacterDeescape("%%a%b", '%'); }, "%ab"},
		{"Insert with a length", "xy", [](BString& s) { s.Insert("abc", 2, 1); }, "xaby"},
		{"Insert with an offset", "xy",
			[](BString& s) { s.Insert("abcd", 1, 2, 2); }, "xybc"},
		{"Insert offset past the text", "xy",
			[](BString& s) { s.Insert("ab", 5, 1, 0); }, "xy"},
		{"Insert with a length, negative position", "xy",
			[](BString& s) { s.Insert("abcd", 3, -2); }, "cxy"},
		{"Insert chars", "ad", [](BString& s) { s.Insert('-', 2, 1); }, "a--d"},
		{"Insert chars at a negative position", "ad",
			[](BString& s) { s.Insert('-', 3, -1); }, "--ad"},
		{"Insert chars out of range", "ad", [](BString& s) { s.Insert('-', 2, 3); }, "ad"},
		{"Prepend BString", "cd", [](BString& s) { s.Prepend(BString("ab")); }, "abcd"},
		{"Prepend with a length", "cd", [](BString& s) { s.Prepend("abx", 2); }, "abcd"},
		{"Prepend chars", "cd", [](BString& s) { s.Prepend('x', 2); }, "xxcd"},
		{"Prepend itself", "ab", [](BString& s) { s.Prepend(s); }, "abab"},
		{"Append BString with a length", "ab",
			[](BString& s) { s.Append(s, 1); }, "aba"},
		{"SetTo chars", "ab", [](BString& s) { s.SetTo('z', 3); }, "zzz"},
		{"SetTo no chars", "ab", [](BString& s) { s.SetTo('z', -1); }, ""},
		{"SetTo BString with a limit", "",
			[](BString& s) { s.SetTo(BString("abcdef"), 2); }, "ab"},
		{"SetTo itself", "abc", [](BString& s) { s.SetTo(s); }, "abc"},
		{"Truncate not lazily", "abcdef", [](BString& s) { s.Truncate(3, false); }, "abc"},
		{"RemoveFirst", "a-b-c", [](BString& s) { s.RemoveFirst("-"); }, "ab-c"},
		{"RemoveFirst missing", "abc", [](BString& s) { s.RemoveFirst("x"); }, "abc"},
		{"RemoveLast", "a-b-c", [](BString& s) { s.RemoveLast(BString("-")); }, "a-bc"},
		{"RemoveAll", "a--b--c", [](BString& s) { s.RemoveAll("--"); }, "abc"},
		{"RemoveAll overlapping", "aaaa", [](BString& s) { s.RemoveAll("aaa"); }, "a"},
		{"RemoveAll empty text", "abc", [](BString& s) { s.RemoveAll(""); }, "abc"},
		{"RemoveAll itself", "abc", [](BString& s) { s.RemoveAll(s); }, ""},
		{"RemoveSet", "a,b;c d", [](BString& s) { s.RemoveSet(",; "); }, "abcd"},
		{"RemoveSet null", "a,b", [](BString& s) { s.RemoveSet(nullptr); }, "a,b"},
		{"Capitalize", "hELLO wORLD", [](BString& s) { s.Capitalize(); }, "Hello world"},
		{"CapitalizeEachWord", "hELLO wORLD-foo2bar",
			[](BString& s) { s.CapitalizeEachWord(); }, "Hello World-Foo2Bar"},
		{"CapitalizeEachWord keeps UTF-8 words", "\xC3\xA9t\xC3\xA9 ok",
			[](BString& s) { s.CapitalizeEachWord(); }, "\xC3\xA9t\xC3\xA9 Ok"},
		{"SetByteAt", "abc", [](BString& s) { s.SetByteAt(1, 'X'); }, "aXc"},
		{"SetByteAt out of range", "abc",
			[](BString& s) { s.SetByteAt(3, 'X').SetByteAt(-1, 'X'); }, "abc"},
		{"char operator", "a", [](BString& s) { s << 'b' << 'c'; }, "abc"},
		{"unsigned operators", "", [](BString& s) {
			// Both values lie beyond the signed range of their size, so printing them as signed
			// would show negative numbers.
			s << uint32(4000000000u) << ' ' << uint64(18446744073709551615ull);
		}, "4000000000 18446744073709551615"},
		{"double operator", "", [](BString& s) { s << 0.125; }, "0.12"},
		{"ToLower leaves UTF-8 alone", "AbC \xC3\x84",
			[](BString& s) { s.ToLower(); }, "abc \xC3\x84"},
		{"ToUpper", "abc1", [](BString& s) { s.ToUpper(); }, "ABC1"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		BString string(test.start);
		test.edit(string);
		EXPECT_STREQ(string.String(), test.expected);
		// The length is checked apart from the text, so an edit that leaves the two in
		// disagreement fails.
		EXPECT_EQ(string.Length(), static_cast<int32>(strlen(test.expected)));
	}
}

TEST(StringTest, Search)
{
	// The words start at bytes 0, 4, 8 and 12. The capital in the third tells exact searches from
	// those that ignore case.
	BString string("one two One two");
	struct Case {
		const char* label;
		int32 found;
		int32 expected;
	};
	// Offsets and status codes share one int32: B_ERROR means not found or an offset past the end,
	// B_BAD_VALUE a null pattern. IFindFirst("ONE", 1) begins after the start of the word at 0, so
	// it finds the one at 8. Compare must return exactly -1, 0 or 1, not just the right sign.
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

TEST(StringTest, ClassicSearch)
{
	// 18 bytes long: "st" starts at 2 and 16, and 't' stands at 3, 7, 11 and 17.
	BString string("last but not least");
	// The same three letters start at 0, 4 and 8, each time in different case.
	BString mixed("Abc aBC abc");
	struct Case {
		const char* label;
		int32 found;
		int32 expected;
	};
	// For a text, FindLast's offset is where the match must end at the latest: the "st" at 16 ends
	// at 18, so offset 17 gives 2 and offset 18 gives 16. For a single char the offset itself is
	// still searched, so 't' from 11 gives 11. IFindLast follows the text rule: "ABC" at 8 ends at
	// 11, so offset 10 falls back to 4. ByteAt gives 0 outside the text.
	const Case cases[] = {
		{"FindFirst BString", string.FindFirst(BString("st")), 2},
		{"FindFirst BString from offset", string.FindFirst(BString("st"), 3), 16},
		{"FindFirst char", string.FindFirst('t'), 3},
		{"FindFirst char from offset", string.FindFirst('t', 4), 7},
		{"FindFirst char missing", string.FindFirst('z'), B_ERROR},
		{"FindFirst char negative offset", string.FindFirst('t', -1), B_ERROR},
		{"FindLast BString", string.FindLast(BString("st")), 16},
		{"FindLast before offset", string.FindLast("st", 10), 2},
		{"FindLast must end before offset", string.FindLast("st", 17), 2},
		{"FindLast ending at offset", string.FindLast("st", 18), 16},
		{"FindLast offset past end", string.FindLast("st", 100), 16},
		{"FindLast negative offset", string.FindLast("st", -1), B_ERROR},
		{"FindLast null", string.FindLast(nullptr, 5), B_BAD_VALUE},
		{"FindLast char", string.FindLast('t'), 17},
		{"FindLast char at offset", string.FindLast('t', 11), 11},
		{"FindLast char before offset", string.FindLast('t', 10), 7},
		{"FindLast char missing", string.FindLast('z', 10), B_ERROR},
		{"IFindFirst BString", mixed.IFindFirst(BString("ABC"), 1), 4},
		{"IFindLast", mixed.IFindLast("ABC"), 8},
		{"IFindLast before offset", mixed.IFindLast("ABC", 10), 4},
		{"IFindLast BString", mixed.IFindLast(BString("bc"), 3), 1},
		{"IFindLast missing", mixed.IFindLast("abd"), B_ERROR},
		{"IFindLast null", mixed.IFindLast(nullptr), B_BAD_VALUE},
		{"Compare BString", BString("abc").Compare(BString("abd")), -1},
		{"Compare counted", BString("abcx").Compare("abcy", 3), 0},
		{"Compare counted differs", BString("abcx").Compare("abcy", 4), -1},
		{"ICompare BString", BString("ABC").ICompare(BString("abd")), -1},
		{"ICompare counted", BString("ABCx").ICompare("abcy", 3), 0},
		{"ByteAt", string.ByteAt(1), 'a'},
		{"ByteAt past the end", string.ByteAt(18), 0},
		{"ByteAt negative", string.ByteAt(-1), 0},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		EXPECT_EQ(test.found, test.expected);
	}
}

TEST(StringTest, PrefixesAndSuffixes)
{
	BString string("Readme.TXT");
	struct Case {
		const char* label;
		bool result;
		bool expected;
	};
	// A length limits how much of the argument counts: "Reax" with 3 compares "Rea", and "XTq"
	// with 2 compares "XT" with the last two bytes. An empty text is a prefix, null is not. An
	// argument longer than the string must fail without reading outside it.
	const Case cases[] = {
		{"StartsWith", string.StartsWith("Read"), true},
		{"StartsWith not", string.StartsWith("read"), false},
		{"StartsWith BString", string.StartsWith(BString("Readme")), true},
		{"StartsWith with a length", string.StartsWith("Reax", 3), true},
		{"StartsWith longer", string.StartsWith("Readme.TXT!"), false},
		{"StartsWith empty", string.StartsWith(""), true},
		{"StartsWith null", string.StartsWith(nullptr), false},
		{"EndsWith", string.EndsWith(".TXT"), true},
		{"EndsWith not", string.EndsWith(".txt"), false},
		{"EndsWith BString", string.EndsWith(BString("TXT")), true},
		{"EndsWith with a length", string.EndsWith("XTq", 2), true},
		{"EndsWith with a length not", string.EndsWith("TXq", 2), false},
		{"EndsWith longer", string.EndsWith("xReadme.TXT"), false},
		{"IStartsWith", string.IStartsWith("rEAD"), true},
		{"IEndsWith", string.IEndsWith(".txt"), true},
		{"IEndsWith longer", string.IEndsWith("a readme.txt"), false},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		EXPECT_EQ(test.result, test.expected);
	}
}

// Every comparison operator, both ways round, against a BString and a C
// string: the strings are built so that their buffers' addresses say
// nothing about their order.
TEST(StringTest, ComparisonOperators)
{
	struct Case {
		const char* left;
		const char* right;
		int order;
	};
	// In the last row the first byte is 0xC3, or 195, against 122 for 'z'. Read as signed char it
	// would be -61 and sort first.
	const Case cases[] = {
		{"abc", "abd", -1},
		{"abd", "abc", 1},
		{"abc", "abc", 0},
		{"", "a", -1},
		{"b", "abc", 1},
		{"\xC3\xA4", "z", 1},	// bytes compare as unsigned
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(std::string(test.left) + " vs " + test.right);
		BString right(test.right);
		BString left(test.left);
		std::string rightText(test.right);
		// c points into rightText, which therefore has to stay unchanged until the end of the loop
		// body.
		const char* c = rightText.c_str();
		EXPECT_EQ(left < right, test.order < 0);
		EXPECT_EQ(left <= right, test.order <= 0);
		EXPECT_EQ(left > right, test.order > 0);
		EXPECT_EQ(left >= right, test.order >= 0);
		EXPECT_EQ(left == right, test.order == 0);
		EXPECT_EQ(left != right, test.order != 0);
		EXPECT_EQ(left < c, test.order < 0);
		EXPECT_EQ(left <= c, test.order <= 0);
		EXPECT_EQ(left > c, test.order > 0);
		EXPECT_EQ(left >= c, test.order >= 0);
		EXPECT_EQ(left == c, test.order == 0);
		EXPECT_EQ(left != c, test.order != 0);
		// The C string on the left.
		EXPECT_EQ(c < left, test.order > 0);
		// With the operands swapped the expected sign turns round: c <= left holds when left is
		// greater or equal.
		EXPECT_EQ(c <= left, test.order >= 0);
		EXPECT_EQ(c > left, test.order < 0);
		EXPECT_EQ(c >= left, test.order <= 0);
		EXPECT_EQ(c == left, test.order == 0);
		EXPECT_EQ(c != left, test.order != 0);
		EXPECT_EQ(Compare(left, right), test.order);
		// The pointer form must compare the strings pointed at, not the two addresses.
		EXPECT_EQ(Compare(&left, &right), test.order);
	}
	EXPECT_EQ(ICompare(BString("ABC"), BString("abc")), 0);
	EXPECT_EQ(ICompare(BString("ABC"), BString("abd")), -1);
}

TEST(StringTest, CopyIntoAndMoveInto)
{
	struct Case {
		const char* label;
		int32 from;
		int32 length;
		const char* part;
		const char* rest;
	};
	// The part is the overlap of the range with the text. From -2 with length 4 the range ends
	// before byte 2, so only "ab" is taken; Remove, by contrast, keeps its full length after a
	// negative start. A start of 7 equals the length and takes nothing.
	const Case cases[] = {
		{"middle", 2, 3, "cde", "abfg"},
		{"past the end", 5, 10, "fg", "abcde"},
		{"negative start", -2, 4, "ab", "cdefg"},
		{"out of range", 7, 2, "", "abcdefg"},
		{"no length", 2, 0, "", "abcdefg"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		BString source("abcdefg");
		// The old content shows that the target is replaced even when the part is empty.
		BString into("old");
		source.CopyInto(into, test.from, test.length);
		EXPECT_STREQ(into.String(), test.part);
		EXPECT_STREQ(source.String(), "abcdefg");

		char buffer[16];
		// The filler shows how far the call writes. A plain buffer gets no terminator, so the byte
		// after the part must still be '#', and a caller has to end the text itself.
		memset(buffer, '#', sizeof(buffer));
		source.CopyInto(buffer, test.from, test.length);
		EXPECT_EQ(std::string(buffer, strlen(test.part)), test.part);
		EXPECT_EQ(buffer[strlen(test.part)], '#');

		into = "old";
		// Does the work of CopyInto and then cuts the part out of the source: 3 bytes from 2 leave
		// "abfg".
		source.MoveInto(into, test.from, test.length);
		EXPECT_STREQ(into.String(), test.part);
		EXPECT_STREQ(source.String(), test.rest);

		// source has lost its part by now, so the buffer form needs a full string again.
		BString again("abcdefg");
		memset(buffer, '#', sizeof(buffer));
		again.MoveInto(buffer, test.from, test.length);
		EXPECT_EQ(std::string(buffer, strlen(test.part)), test.part);
		EXPECT_STREQ(again.String(), test.rest);
	}
	BString self("abcdef");
	// When source and target are one string, the part becomes the whole text.
	self.MoveInto(self, 1, 2);
	EXPECT_STREQ(self.String(), "bc");
}

TEST(StringTest, LockBuffer)
{
	BString string("ab");
	// The buffer holds the current text and has room for 10 bytes plus a terminator, which is why
	// snprintf below may use 11.
	char* buffer = string.LockBuffer(10);
	ASSERT_NE(buffer, nullptr);
	EXPECT_EQ(std::string(buffer, 2), "ab");
	snprintf(buffer, 11, "%s", "0123456789");
	// Without a length, UnlockBuffer takes the text up to the first zero byte, so the writer must
	// have left one.
	string.UnlockBuffer();
	EXPECT_STREQ(string.String(), "0123456789");
	EXPECT_EQ(string.Length(), 10);

	// Asking for 0 bytes does not shorten the text: it stays in the buffer, and the zero written
	// at index 3 cuts it to "012".
	buffer = string.LockBuffer(0);
	buffer[3] = '\0';
	string.UnlockBuffer();
	EXPECT_STREQ(string.String(), "012");

	buffer = string.LockBuffer(8);
	memcpy(buffer, "xyzw", 4);
	// memcpy wrote no terminator, so the length has to be given here.
	string.UnlockBuffer(4);
	EXPECT_STREQ(string.String(), "xyzw");
	EXPECT_EQ(string.Length(), 4);

	BString adopted;
	// Adopt takes the text over and leaves the source empty.
	adopted.Adopt(string);
	EXPECT_STREQ(adopted.String(), "xyzw");
	EXPECT_STREQ(string.String(), "");
}

TEST(StringTest, CopiesAreIndependent)
{
	BString original("text");
	BString copy(original);
	BString moved(std::move(copy));
	// A string that has been moved from can still be given a new value, and moved must not notice
	// it.
	copy = "reused";
	original.Append("!");
	EXPECT_STREQ(moved.String(), "text");
	EXPECT_STREQ(original.String(), "text!");
	EXPECT_STREQ(copy.String(), "reused");
	EXPECT_STREQ(BString(nullptr).String(), "");
	EXPECT_STREQ(BString("abcdef", 2).String(), "ab");
}
