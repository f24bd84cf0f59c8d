// BString as programs use it: a path escaped for a shell command line and
// read back, and the edits whose ranges start before the string.
#include <String.h>

#include <gtest/gtest.h>

// Checks BString's escaping, its edits at odd positions, its replacing calls and its calls that
// count UTF-8 characters. Most edits are rows of a table: a start text, a function that changes it
// and the text expected, run by one loop on a fresh string each time. In the UTF-8 test positions
// are counted in characters, while the sizes handed back are in bytes. Literals are split after
// some escapes because a following letter such as "e" would be read as another hex digit.
TEST(StringProgram, EscapesAPathForTheShellAndBack)
{
	BString path("/boot/home/My Files/it's \"here\"");
	BString command("ls ");
	BString escaped(path);
	// Puts a backslash before each space and quote, in place; the work is done on a copy so that
	// the path is there to compare with at the end.
	escaped.CharacterEscape(" '\"", '\\');
	command << escaped;
	EXPECT_STREQ(command.String(),
		"ls /boot/home/My\\ Files/it\\'s\\ \\\"here\\\"");
	BString back;
	back.CharacterDeescape(escaped.String(), '\\');
	EXPECT_EQ(back, path);
}

TEST(StringProgram, RangesBeforeTheStartAndInsertingItself)
{
	BString string("a String");
	// The start moves up to 0 but the length stays 5, so "a Str" goes. RemoveChars further down
	// instead counts the part before the start.
	string.Remove(-3, 5);
	EXPECT_STREQ(string.String(), "ing");

	BString same("abc");
	// Inserting a string into itself changes nothing, while prepending it to itself doubles it.
	same.Insert(same, 0);
	EXPECT_STREQ(same.String(), "abc");
	same.Prepend(same);
	EXPECT_STREQ(same.String(), "abcabc");
}

namespace {

struct Edit {
	const char* label;
	const char* start;
	// A plain function pointer, so the lambdas in the tables cannot capture anything.
	void (*edit)(BString&);
	const char* expected;
};

// Takes a half-open range, so that tables of different lengths share it; the label names the row
// in a failure.
void
check_edits(const Edit* begin, const Edit* end)
{
	for (const Edit* test = begin; test != end; test++) {
		SCOPED_TRACE(test->label);
		BString string(test->start);
		test->edit(string);
		EXPECT_STREQ(string.String(), test->expected);
	}
}

}	// namespace

// Covers the limits of a search as well as its results. A count stops it early, an offset skips
// what lies before it, and a negative offset counts as 0. Empty or null text matches nothing,
// whereas a null replacement removes each match. Two rows pass the string's own buffer as an
// argument, which has to work although the edit changes that buffer.
TEST(StringProgram, Replacing)
{
	// With a count of 1 and an offset of 3, "banana" is searched from its second "a" of the rest
	// "ana", so the "na" at 4 is replaced and the one at 2 stays. For a set, each matching byte
	// gets the whole replacement: "a/b" becomes "a::b".
	const Edit cases[] = {
		{"first char", "banana", [](BString& s) { s.ReplaceFirst('a', 'o'); },
			"bonana"},
		{"last char", "banana", [](BString& s) { s.ReplaceLast('a', 'o'); },
			"banano"},
		{"all chars from an offset", "banana",
			[](BString& s) { s.ReplaceAll('a', 'o', 2); }, "banono"},
		{"at most two chars", "banana",
			[](BString& s) { s.Replace('a', 'o', 2); }, "bonona"},
		{"first string", "banana",
			[](BString& s) { s.ReplaceFirst("an", "AN"); }, "bANana"},
		{"last string", "banana",
			[](BString& s) { s.ReplaceLast("an", "AN"); }, "banANa"},
		{"all strings", "banana",
			[](BString& s) { s.ReplaceAll("an", "AN"); }, "bANANa"},
		{"matches do not overlap", "aaaaa",
			[](BString& s) { s.ReplaceAll("aa", "b"); }, "bba"},
		{"what is put in is not searched again", "aa",
			[](BString& s) { s.ReplaceAll("a", "aa"); }, "aaaa"},
		{"one from an offset", "banana",
			[](BString& s) { s.Replace("na", "NA", 1, 3); }, "banaNA"},
		{"offset past the end", "banana",
			[](BString& s) { s.ReplaceAll("a", "o", 99); }, "banana"},
		{"negative offset is the start", "banana",
			[](BString& s) { s.ReplaceAll('a', 'o', -4); }, "bonono"},
		{"none wanted", "banana",
			[](BString& s) { s.Replace("a", "o", 0); }, "banana"},
		{"empty text to replace", "banana",
			[](BString& s) { s.ReplaceAll("", "x"); }, "banana"},
		{"null text to replace", "banana",
			[](BString& s) { s.ReplaceAll(nullptr, "x"); }, "banana"},
		{"null replacement removes", "banana",
			[](BString& s) { s.ReplaceAll("a", nullptr); }, "bnn"},
		{"itself as the text", "abc",
			[](BString& s) { s.ReplaceAll(s.String(), "x"); }, "x"},
		{"itself as the replacement", "ab",
			[](BString& s) { s.ReplaceFirst("b", s.String()); }, "aab"},
		{"longer than the string", "ab",
			[](BString& s) { s.ReplaceLast("abc", "x"); }, "ab"},
		{"case ignored, all", "BaNaNa",
			[](BString& s) { s.IReplaceAll("an", "_"); }, "B__a"},
		{"case ignored, first char", "aBba",
			[](BString& s) { s.IReplaceFirst('b', 'c'); }, "acba"},
		{"case ignored, last char", "aBba",
			[](BString& s) { s.IReplaceLast('B', 'c'); }, "aBca"},
		{"case ignored, all chars", "aBbA",
			[](BString& s) { s.IReplaceAll('a', '-'); }, "-Bb-"},
		{"case ignored, last", "banaNA",
			[](BString& s) { s.IReplaceLast("na", "--"); }, "bana--"},
		{"case ignored, first", "BANANA",
			[](BString& s) { s.IReplaceFirst("an", "--"); }, "B--ANA"},
		{"case ignored, counted", "NaNaNa",
			[](BString& s) { s.IReplace("na", "x", 2, 1); }, "Naxx"},
		{"set of bytes by a char", "education",
			[](BString& s) { s.ReplaceSet("aeiou", '_'); }, "_d_c_t__n"},
		{"set of bytes by a string", "a/b\\c",
			[](BString& s) { s.ReplaceSet("/\\", "::"); }, "a::b::c"},
		{"all from a character offset", "\xC3\xBC" "ber s\xC3\xBC\xC3\x9F",
			[](BString& s) { s.ReplaceAllChars("\xC3\xBC", "ue", 2); },
			"\xC3\xBC" "ber sue\xC3\x9F"},
		{"counted from a character offset", "\xC3\xA4" "a" "\xC3\xA4" "a" "\xC3\xA4",
			[](BString& s) { s.ReplaceChars("\xC3\xA4", "ae", 1, 1); },
			"\xC3\xA4" "aaea" "\xC3\xA4"},
		{"set of characters", "M\xC3\xBCller Gr\xC3\xB6\xC3\x9F" "e",
			[](BString& s) { s.ReplaceCharsSet("\xC3\xA4\xC3\xB6\xC3\xBC", "?"); },
			"M?ller Gr?\xC3\x9F" "e"},
	};
	check_edits(std::begin(cases), std::end(cases));
}

// "Grüße 日本": eight characters in fourteen bytes.
#define GRUSSE "Gr\xC3\xBC\xC3\x9F" "e "
// Two characters of three bytes each. These are macros so that they join with the literals next to
// them in the tables.
#define NIHON "\xE6\x97\xA5\xE6\x9C\xAC"

TEST(StringProgram, Utf8Characters)
{
	// The characters begin at bytes 0, 1, 2, 4, 6, 7, 8 and 11, so from index 3 on the character
	// and byte positions differ.
	BString text(GRUSSE NIHON);
	EXPECT_EQ(text.Length(), 14);
	EXPECT_EQ(text.CountChars(), 8);

	// Ranges are clipped to the text: five characters from 6 find two, six bytes, and three from
	// -1 cover just "G" and "r", two bytes.
	const struct {
		int32 from;
		int32 count;
		int32 bytes;
	} counts[] = {
		{0, 8, 14}, {2, 2, 4}, {6, 5, 6}, {-1, 3, 2}, {8, 1, 0}, {3, 0, 0},
	};
	for (const auto& test : counts) {
		SCOPED_TRACE(testing::Message() << test.from << "+" << test.count);
		EXPECT_EQ(text.CountBytes(test.from, test.count), test.bytes);
	}

	int32 bytes = 0;
	// Points into the string itself with no NUL after the character, so the byte count is needed
	// to read it.
	const char* at = text.CharAt(6, &bytes);
	ASSERT_NE(at, nullptr);
	EXPECT_EQ(bytes, 3);
	EXPECT_EQ(std::string(at, bytes), "\xE6\x97\xA5");
	EXPECT_EQ(text.CharAt(8), nullptr);
	EXPECT_EQ(text.CharAt(-1), nullptr);
	char buffer[4] = {};
	// On the way in this is the room in the buffer, on the way out the character's size, so it is
	// set anew before each call.
	bytes = 2;
	EXPECT_FALSE(text.CharAt(7, buffer, &bytes));	// three bytes do not fit
	bytes = sizeof(buffer);
	EXPECT_TRUE(text.CharAt(2, buffer, &bytes));
	EXPECT_EQ(bytes, 2);
	EXPECT_EQ(std::string(buffer, bytes), "\xC3\xBC");

	// The result is a character index; the same place is byte 8.
	EXPECT_EQ(text.FindFirstChars(NIHON, 0), 6);
	// The one "e" is at index 4, before the start of the search.
	EXPECT_EQ(text.FindFirstChars("e", 5), B_ERROR);
	EXPECT_EQ(text.IFindFirstChars("E", 0), 4);
	EXPECT_EQ(text.FindLastChars("\xC3\xBC", 8), 2);
	// The last character reaches from 7 to 8, so a search back from 7 cannot contain it.
	EXPECT_EQ(text.FindLastChars("\xE6\x9C\xAC", 7), B_ERROR);
	EXPECT_EQ(text.IFindLastChars("g", 8), 0);

	// Here a start before the text uses up part of the range: removing three characters from -1
	// takes just two, "Gr", away.
	const Edit cases[] = {
		{"truncate", GRUSSE NIHON, [](BString& s) { s.TruncateChars(3); },
			"Gr\xC3\xBC"},
		{"truncate past the end", "ab", [](BString& s) { s.TruncateChars(5); },
			"ab"},
		{"remove", GRUSSE NIHON, [](BString& s) { s.RemoveChars(2, 3); },
			"Gr " NIHON},
		{"remove from before the start", GRUSSE NIHON,
			[](BString& s) { s.RemoveChars(-1, 3); }, "\xC3\xBC\xC3\x9F" "e " NIHON},
		{"remove a set", GRUSSE NIHON,
			[](BString& s) { s.RemoveCharsSet("\xC3\xBC" "\xE6\x97\xA5"); },
			"Gr\xC3\x9F" "e \xE6\x9C\xAC"},
		{"insert", "ab", [](BString& s) { s.InsertChars(NIHON, 1); },
			"a" NIHON "b"},
		{"insert some", GRUSSE, [](BString& s) {
				// The count comes before the position: one character, put in at index 2.
				s.InsertChars("\xC3\xA4\xC3\xB6\xC3\xBC", 1, 2); },
			"Gr\xC3\xA4\xC3\xBC\xC3\x9F" "e "},
		{"insert a range", "ab", [](BString& s) {
				// With three numbers, the first is where to start in the source: skip one
				// character, take one, put it at 0.
				s.InsertChars("\xC3\xA4\xC3\xB6\xC3\xBC", 1, 1, 0); },
			"\xC3\xB6" "ab"},
		{"insert a string of ours", "ab", [](BString& s) {
				BString other(NIHON);
				s.InsertChars(other, 1, 1, 2); },
			"ab\xE6\x9C\xAC"},
		{"insert at the end", "a" NIHON, [](BString& s) { s.InsertChars("z", 3); },
			"a" NIHON "z"},
		{"insert past the end", "a" NIHON, [](BString& s) { s.InsertChars("z", 4); },
			"a" NIHON},
		{"insert before the start", "ab", [](BString& s) {
				// The two characters that would fall before the start are dropped, and the third
				// is put at the front.
				s.InsertChars("\xC3\xA4\xC3\xB6\xC3\xBC", -2); },
			"\xC3\xBC" "ab"},
		{"set to", "x", [](BString& s) { s.SetToChars(NIHON "!", 2); }, NIHON},
		{"set to all of a string", "x", [](BString& s) {
				// A negative count takes the whole string.
				s.SetToChars(BString(NIHON), -1); }, NIHON},
		{"append", "a", [](BString& s) { s.AppendChars(NIHON, 1); },
			"a\xE6\x97\xA5"},
		{"prepend", "a", [](BString& s) { s.PrependChars(BString(NIHON), 1); },
			"\xE6\x97\xA5" "a"},
		{"adopt", "x", [](BString& s) {
				BString from(GRUSSE);
				s.AdoptChars(from, 4); }, "Gr\xC3\xBC\xC3\x9F"},
		{"a broken sequence stays whole", "a\x80\x80" "b",
			[](BString& s) { s.TruncateChars(1); }, "a\x80\x80"},
		{"a lead byte without its continuation is a character", "a\xC3" "b",
			[](BString& s) { s.RemoveChars(1, 1); }, "ab"},
	};
	check_edits(std::begin(cases), std::end(cases));

	BString into;
	text.CopyCharsInto(into, 6, 2);
	EXPECT_STREQ(into.String(), NIHON);
	BString moving(text);
	// Replaces what the target held and also cuts the two characters out of the source.
	moving.MoveCharsInto(into, 2, 2);
	EXPECT_STREQ(into.String(), "\xC3\xBC\xC3\x9F");
	EXPECT_STREQ(moving.String(), "Gre " NIHON);

	char small[5];
	int32 length = sizeof(small);
	EXPECT_FALSE(text.CopyCharsInto(small, &length, 5, 3));	// seven bytes
	length = sizeof(small);
	// Two, two and one bytes fill the buffer exactly; no NUL is added, so the length says where
	// the text ends.
	ASSERT_TRUE(text.CopyCharsInto(small, &length, 2, 3));
	EXPECT_EQ(std::string(small, length), "\xC3\xBC\xC3\x9F" "e");
	length = sizeof(small);
	// In "Gre " and what follows, index 4 is the first three-byte character; it is copied out and
	// then removed.
	ASSERT_TRUE(moving.MoveCharsInto(small, &length, 4, 1));
	EXPECT_EQ(std::string(small, length), "\xE6\x97\xA5");
	EXPECT_STREQ(moving.String(), "Gre \xE6\x9C\xAC");
}
