// The editing model on its own: a table of key sequences with the text and
// selection before and after, and the programmatic edits, the byte limit
// and the mouse helpers.
//
// In the table a text is written with its selection: '|' marks the caret
// and '[' the anchor (no '[': the anchor is at the caret), so "a[bc|d" is
// "abcd" with "bc" selected from left to right.
#include <TextBuffer.h>

#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using bekit::EditResult;
using bekit::MemoryClipboard;
using bekit::TextBuffer;
using bekit::TextNavigator;

namespace {

// These strings are handed to KeyDown as the bytes of a key. Each is a single byte and none is
// zero, so strlen gives its length. The arrows are the codes the platform sends for those keys,
// such as 0x1c for left.
const char kLeft[] = "\x1c";
const char kRight[] = "\x1d";
const char kUp[] = "\x1e";
const char kDown[] = "\x1f";
const char kHome[] = "\x01";
const char kEnd[] = "\x04";
const char kBackspace[] = "\x08";
// Delete lies above the printable ASCII range, unlike the other control bytes here, so a check for
// bytes below a space alone would not catch it.
const char kDelete[] = "\x7f";
const char kReturn[] = "\n";
const char kTab[] = "\t";
const char kEscape[] = "\x1b";

// Modifiers are bits, so a step can combine them, as in kCommand | kShift.
constexpr uint32 kShift = B_SHIFT_KEY;
constexpr uint32 kCommand = B_COMMAND_KEY;

// A marked string taken apart. Both offsets count bytes, not characters: "a€|" has its caret at 4,
// because the euro sign takes three bytes.
struct Marked {
	std::string text;
	int32 anchor = 0;
	int32 caret = 0;
};

// Reads the notation of the table: "a|bc[d" gives the text "abcd", caret 1 and anchor 3. There is
// no escape, so a tested text cannot itself contain '|' or '['. Without a '|' the caret stays 0.
Marked
parse(const char* marked)
{
	Marked result;
	// -1 stands for "no '[' seen"; 0 would not do, since "[abc|" has a real anchor at 0.
	int32 anchor = -1;
	for (const char* at = marked; *at != '\0'; at++) {
		// Marks are not copied to the text, so its size so far is the mark's offset in the
		// unmarked text.
		if (*at == '|')
			result.caret = (int32)result.text.size();
		else if (*at == '[')
			anchor = (int32)result.text.size();
		else
			result.text += *at;
	}
	// This has to wait for the end of the loop, because only then is the caret known that a
	// missing anchor falls back to.
	result.anchor = anchor >= 0 ? anchor : result.caret;
	return result;
}

// The reverse of parse: it writes text, caret and anchor into one string, so a single comparison
// checks all three and a failure shows where the selection was.
std::string
format(const TextBuffer& buffer)
{
	std::string text = buffer.Text();
	int32 caret = buffer.Caret(), anchor = buffer.Anchor();
	std::string result;
	// Runs one step past the last byte, so that a caret or anchor at the end is written too: in
	// "ab|" the caret is 2, the size of the text. The last test in the loop keeps that extra step
	// from adding a byte.
	for (int32 i = 0; i <= (int32)text.size(); i++) {
		// An anchor at the caret is left out, so a case has to be written "a|b". Written as "a[|b"
		// it would come back as "a|b" and fail the set-up check.
		if (i == anchor && anchor != caret)
			result += '[';
		if (i == caret)
			result += '|';
		if (i < (int32)text.size())
			result += text[i];
	}
	return result;
}

// One call of KeyDown. A character of several bytes is still one step, and the default of no
// modifiers lets a plain key be written {"X"}.
struct Step {
	const char* bytes;
	uint32 modifiers = 0;
};

// One row of the table. The rows name their members in designated initializers, which must follow
// the order of declaration, so moving a member here stops rows that use it from compiling.
struct EditCase {
	// Becomes part of the test's name, so it must be unique in the table and hold only letters,
	// digits and underscores.
	const char* name;
	const char* before;
	std::vector<Step> steps;
	const char* after;
	// Set-up.
	int32 maxBytes = -1;
	// The defaults describe an ordinary editable field of several lines, so a row names only what
	// differs from that.
	bool editable = true;
	bool selectable = true;
	bool singleLine = false;
	// With nullptr the clipboard is left as constructed, which is how PasteEmptyClipboard gets its
	// empty one.
	const char* clipboardBefore = nullptr;
	// Checks.
	const char* clipboardAfter = nullptr;  // nullptr: not checked
	// Both flags are compared with the result of the last step only. They are independent: a key
	// refused by the limit still counts as handled, and so does a Backspace at the start that
	// changes nothing.
	bool lastHandled = true;
	bool lastRefused = false;
};

// googletest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream&
operator<<(std::ostream& out, const EditCase& c)
{
	return out << c.name;
}

// Limits count the bytes left after the edit. TypingIntoSelectionCountsItOut has 4 bytes, loses 2
// and gains 3, which just meets 5. RefusedTypingKeepsSelection would reach 4 - 1 + 3 = 6 over a
// limit of 4, so even its selection stays. Typing is taken whole or not at all, while a paste
// keeps the leading characters that fit: "é€" after "a" stops at 3 bytes, as the euro sign would
// make 6.
const EditCase kCases[] = {
	// Typing.
	{.name = "InsertAtCaret", .before = "ab|cd", .steps = {{"X"}},
		.after = "abX|cd"},
	{.name = "InsertAtStart", .before = "|ab", .steps = {{"X"}, {"Y"}},
		.after = "XY|ab"},
	{.name = "InsertReplacesSelection", .before = "a[bc|d", .steps = {{"X"}},
		.after = "aX|d"},
	{.name = "InsertReplacesBackwardSelection", .before = "a|bc[d",
		.steps = {{"X"}}, .after = "aX|d"},
	{.name = "InsertMultiByte", .before = "a|b", .steps = {{"é"}, {"€"}, {"😀"}},
		.after = "aé€😀|b"},
	{.name = "ShiftedCharacterIsText", .before = "|", .steps = {{"A", kShift}},
		.after = "A|"},
	{.name = "CommandLetterIsNoText", .before = "a|", .steps = {{"b", kCommand}},
		.after = "a|", .lastHandled = false},
	{.name = "OptionLetterIsNoText", .before = "a|",
		.steps = {{"b", B_OPTION_KEY}}, .after = "a|", .lastHandled = false},
	{.name = "EscapeIsNoText", .before = "a|", .steps = {{kEscape}},
		.after = "a|", .lastHandled = false},
	{.name = "ReturnInsertsLineFeed", .before = "a|b", .steps = {{kReturn}},
		.after = "a\n|b"},
	{.name = "TabInsertsTab", .before = "a|b", .steps = {{kTab}},
		.after = "a\t|b"},
	{.name = "SingleLineLeavesReturn", .before = "a|b", .steps = {{kReturn}},
		.after = "a|b", .singleLine = true, .lastHandled = false},
	{.name = "SingleLineLeavesTab", .before = "a|b", .steps = {{kTab}},
		.after = "a|b", .singleLine = true, .lastHandled = false},
	{.name = "InvalidBytesBecomeReplacement", .before = "|", .steps = {{"\xff"}},
		.after = "\xef\xbf\xbd|"},

	// Backspace and Delete.
	{.name = "BackspaceAtStart", .before = "|abc", .steps = {{kBackspace}},
		.after = "|abc"},
	{.name = "BackspaceAtEnd", .before = "abc|", .steps = {{kBackspace}},
		.after = "ab|"},
	{.name = "BackspaceInMiddle", .before = "a|bc", .steps = {{kBackspace}},
		.after = "|bc"},
	{.name = "BackspaceEmpty", .before = "|", .steps = {{kBackspace}},
		.after = "|"},
	{.name = "BackspaceSelection", .before = "a[bc|d", .steps = {{kBackspace}},
		.after = "a|d"},
	{.name = "BackspaceWholeEmoji", .before = "a😀|", .steps = {{kBackspace}},
		.after = "a|"},
	{.name = "BackspaceWholeEuro", .before = "€|€", .steps = {{kBackspace}},
		.after = "|€"},
	{.name = "DeleteAtEnd", .before = "abc|", .steps = {{kDelete}},
		.after = "abc|"},
	{.name = "DeleteAtStart", .before = "|abc", .steps = {{kDelete}},
		.after = "|bc"},
	{.name = "DeleteInMiddle", .before = "a|bc", .steps = {{kDelete}},
		.after = "a|c"},
	{.name = "DeleteBackwardSelection", .before = "a|bc[d", .steps = {{kDelete}},
		.after = "a|d"},
	{.name = "DeleteWholeE", .before = "|éa", .steps = {{kDelete}},
		.after = "|a"},

	// Caret moves.
	{.name = "LeftAtStart", .before = "|ab", .steps = {{kLeft}},
		.after = "|ab"},
	{.name = "RightAtEnd", .before = "ab|", .steps = {{kRight}},
		.after = "ab|"},
	{.name = "RightOverMultiByte", .before = "|é€😀x",
		.steps = {{kRight}, {kRight}, {kRight}}, .after = "é€😀|x"},
	{.name = "LeftOverMultiByte", .before = "xé€😀|",
		.steps = {{kLeft}, {kLeft}}, .after = "xé|€😀"},
	{.name = "LeftCollapsesSelection", .before = "a[bc|d", .steps = {{kLeft}},
		.after = "a|bcd"},
	{.name = "RightCollapsesSelection", .before = "a|bc[d", .steps = {{kRight}},
		.after = "abc|d"},
	{.name = "HomeEndSingleLine", .before = "ab|c", .steps = {{kHome}},
		.after = "|abc"},
	{.name = "EndSingleLine", .before = "a|bc", .steps = {{kEnd}},
		.after = "abc|"},
	{.name = "HomeOfSecondLine", .before = "ab\nc|d", .steps = {{kHome}},
		.after = "ab\n|cd"},
	{.name = "EndOfFirstLine", .before = "a|b\ncd", .steps = {{kEnd}},
		.after = "ab|\ncd"},
	{.name = "CommandHomeEnd", .before = "ab\nc|d", .steps = {{kHome, kCommand}},
		.after = "|ab\ncd"},
	{.name = "CommandEnd", .before = "a|b\ncd", .steps = {{kEnd, kCommand}},
		.after = "ab\ncd|"},
	{.name = "SingleLineHomeIsStart", .before = "ab\nc|d", .steps = {{kHome}},
		.after = "|ab\ncd", .singleLine = true},
	{.name = "DownKeepsColumn", .before = "a|bc\ndef", .steps = {{kDown}},
		.after = "abc\nd|ef"},
	{.name = "DownToShortLineAndBack", .before = "abc|d\na\nabcd",
		.steps = {{kDown}, {kDown}}, .after = "abcd\na\nabc|d"},
	{.name = "UpOnFirstLineGoesToStart", .before = "ab|c\nd", .steps = {{kUp}},
		.after = "|abc\nd"},
	{.name = "DownOnLastLineGoesToEnd", .before = "a\nb|cd", .steps = {{kDown}},
		.after = "a\nbcd|"},
	{.name = "SingleLineLeavesUp", .before = "ab|", .steps = {{kUp}},
		.after = "ab|", .singleLine = true, .lastHandled = false},
	{.name = "CommandRightByWord", .before = "|foo bar",
		.steps = {{kRight, kCommand}}, .after = "foo| bar"},
	{.name = "CommandLeftByWord", .before = "foo bar|",
		.steps = {{kLeft, kCommand}, {kLeft, kCommand}}, .after = "|foo bar"},

	// Selection.
	{.name = "ShiftLeftSelects", .before = "ab|c", .steps = {{kLeft, kShift}},
		.after = "a|b[c"},
	{.name = "ShiftRightTwice", .before = "|abc",
		.steps = {{kRight, kShift}, {kRight, kShift}}, .after = "[ab|c"},
	{.name = "ShiftBackOverAnchor", .before = "a|bc",
		.steps = {{kRight, kShift}, {kLeft, kShift}, {kLeft, kShift}},
		.after = "|a[bc"},
	{.name = "ShiftEnd", .before = "a|bc", .steps = {{kEnd, kShift}},
		.after = "a[bc|"},
	{.name = "ShiftLeftOverMultiByte", .before = "a€|",
		.steps = {{kLeft, kShift}}, .after = "a|€["},
	{.name = "ShiftDown", .before = "a|b\ncd", .steps = {{kDown, kShift}},
		.after = "a[b\nc|d"},
	{.name = "SelectAll", .before = "ab|c", .steps = {{"a", kCommand}},
		.after = "[abc|"},
	{.name = "SelectAllUpperCase", .before = "ab|c",
		.steps = {{"A", kCommand | kShift}}, .after = "[abc|"},

	// Clipboard.
	{.name = "CopyThenPasteAtEnd", .before = "[abc|",
		.steps = {{"c", kCommand}, {kEnd}, {"v", kCommand}},
		.after = "abcabc|", .clipboardAfter = "abc"},
	{.name = "CutThenPaste", .before = "a[bc|d",
		.steps = {{"x", kCommand}, {kEnd}, {"v", kCommand}},
		.after = "adbc|", .clipboardAfter = "bc"},
	{.name = "PasteReplacesSelection", .before = "a[bc|d",
		.steps = {{"v", kCommand}}, .after = "aé€|d", .clipboardBefore = "é€"},
	{.name = "CopyWithoutSelectionKeepsClipboard", .before = "ab|",
		.steps = {{"c", kCommand}}, .after = "ab|", .clipboardBefore = "old",
		.clipboardAfter = "old"},
	{.name = "PasteEmptyClipboard", .before = "ab|",
		.steps = {{"v", kCommand}}, .after = "ab|"},
	{.name = "SingleLinePasteFlattensLines", .before = "|",
		.steps = {{"v", kCommand}}, .after = "a b c d|", .singleLine = true,
		.clipboardBefore = "a\nb\r\nc\rd"},
	{.name = "MultiLinePasteKeepsLines", .before = "|",
		.steps = {{"v", kCommand}}, .after = "a\nb|",
		.clipboardBefore = "a\nb"},

	// The byte limit.
	{.name = "FifthByteRefused", .before = "abcd|", .steps = {{"e"}},
		.after = "abcd|", .maxBytes = 4, .lastRefused = true},
	{.name = "CharacterCrossingLimitRefused", .before = "abc|", .steps = {{"é"}},
		.after = "abc|", .maxBytes = 4, .lastRefused = true},
	{.name = "CharacterReachingLimitTaken", .before = "ab|", .steps = {{"é"}},
		.after = "abé|", .maxBytes = 4},
	{.name = "EmojiAtFourBytes", .before = "|", .steps = {{"😀"}, {"a"}},
		.after = "😀|", .maxBytes = 4, .lastRefused = true},
	{.name = "RefusedTypingKeepsSelection", .before = "a[b|cd",
		.steps = {{"€"}}, .after = "a[b|cd", .maxBytes = 4,
		.lastRefused = true},
	{.name = "TypingIntoSelectionCountsItOut", .before = "a[bc|d",
		.steps = {{"€"}}, .after = "a€|d", .maxBytes = 5},
	{.name = "PasteTakesWhatFits", .before = "ab|", .steps = {{"v", kCommand}},
		.after = "abxy|", .maxBytes = 4, .clipboardBefore = "xyz",
		.lastRefused = true},
	{.name = "PasteStopsBeforeCrossingCharacter", .before = "a|",
		.steps = {{"v", kCommand}}, .after = "aé|", .maxBytes = 4,
		.clipboardBefore = "é€", .lastRefused = true},
	{.name = "PasteNothingFits", .before = "abcd|", .steps = {{"v", kCommand}},
		.after = "abcd|", .maxBytes = 4, .clipboardBefore = "x",
		.lastRefused = true},
	{.name = "DeletingMakesRoom", .before = "abcd|",
		.steps = {{kBackspace}, {"e"}}, .after = "abce|", .maxBytes = 4},

	// Undo (Command+Z): the last edit, a run of typing or deleting as one;
	// again brings it back.
	{.name = "UndoNothingYet", .before = "ab|", .steps = {{"z", kCommand}}, .after = "ab|"},
	{.name = "UndoTypedRun", .before = "ab|", .steps = {{"c"}, {"d"}, {"e"}, {"z", kCommand}},
		.after = "ab|"},
	{.name = "UndoTwiceRedoes", .before = "ab|",
		.steps = {{"c"}, {"d"}, {"z", kCommand}, {"z", kCommand}}, .after = "abcd|"},
	{.name = "UndoThriceUndoesAgain", .before = "ab|",
		.steps = {{"c"}, {"z", kCommand}, {"z", kCommand}, {"z", kCommand}}, .after = "ab|"},
	{.name = "UndoBackspaceRun", .before = "abcd|",
		.steps = {{kBackspace}, {kBackspace}, {"z", kCommand}}, .after = "abcd|"},
	{.name = "UndoDeleteRun", .before = "|abcd",
		.steps = {{kDelete}, {kDelete}, {"z", kCommand}}, .after = "|abcd"},
	{.name = "UndoOnlyAfterTheCaretMoved", .before = "|",
		.steps = {{"a"}, {"b"}, {kLeft}, {"X"}, {"Y"}, {"z", kCommand}}, .after = "a|b"},
	{.name = "UndoTypingThenBackspaceIsTwoEdits", .before = "|",
		.steps = {{"a"}, {"b"}, {kBackspace}, {"z", kCommand}}, .after = "ab|"},
	{.name = "UndoTypingOverSelection", .before = "a[bc|d",
		.steps = {{"X"}, {"Y"}, {"z", kCommand}}, .after = "a[bc|d"},
	{.name = "UndoCutBringsTheSelectionBack", .before = "a[bc|d",
		.steps = {{"x", kCommand}, {"z", kCommand}}, .after = "a[bc|d", .clipboardAfter = "bc"},
	{.name = "UndoPasteAlone", .before = "a|",
		.steps = {{"b"}, {"v", kCommand}, {"z", kCommand}}, .after = "ab|",
		.clipboardBefore = "XY"},
	{.name = "UndoReturnAndTab", .before = "a|",
		.steps = {{kReturn}, {kTab}, {"z", kCommand}}, .after = "a|"},
	{.name = "UndoInSingleLine", .before = "ab|", .steps = {{"c"}, {"z", kCommand}},
		.after = "ab|", .singleLine = true},
	{.name = "UndoWithShiftAndCommand", .before = "ab|",
		.steps = {{"c"}, {"Z", kCommand | kShift}}, .after = "ab|"},
	{.name = "UndoWithinTheLimit", .before = "ab|",
		.steps = {{"c"}, {"d"}, {"z", kCommand}}, .after = "ab|", .maxBytes = 3},

	// Read-only and not selectable.
	{.name = "ReadOnlyIgnoresTyping", .before = "ab|", .steps = {{"c"}},
		.after = "ab|", .editable = false, .lastHandled = false},
	{.name = "ReadOnlyIgnoresBackspace", .before = "ab|", .steps = {{kBackspace}},
		.after = "ab|", .editable = false, .lastHandled = false},
	{.name = "ReadOnlyIgnoresPaste", .before = "ab|", .steps = {{"v", kCommand}},
		.after = "ab|", .editable = false, .clipboardBefore = "x",
		.lastHandled = false},
	{.name = "ReadOnlyIgnoresCut", .before = "[ab|", .steps = {{"x", kCommand}},
		.after = "[ab|", .editable = false, .clipboardAfter = nullptr,
		.lastHandled = false},
	{.name = "ReadOnlyMovesAndCopies", .before = "ab|",
		.steps = {{kLeft, kShift}, {"c", kCommand}}, .after = "a|b[",
		.editable = false, .clipboardAfter = "b"},
	{.name = "ReadOnlyIgnoresUndo", .before = "ab|", .steps = {{"z", kCommand}},
		.after = "ab|", .editable = false, .lastHandled = false},
	{.name = "NotSelectableIgnoresArrows", .before = "ab|", .steps = {{kLeft}},
		.after = "ab|", .editable = false, .selectable = false,
		.lastHandled = false},
	{.name = "NotSelectableIgnoresSelectAll", .before = "ab|",
		.steps = {{"a", kCommand}}, .after = "ab|", .editable = false,
		.selectable = false, .lastHandled = false},
};

// The fixture holds no state; it only carries the parameter type. Buffer, clipboard and navigator
// are built anew in the test body, so no row can affect another.
class TextEditing : public testing::TestWithParam<EditCase> {};

// Builds the state before, proves that it was reached, sends the steps in order and then compares
// the result. The set-up checks use ASSERT, so a badly written row stops there instead of failing
// later with a misleading difference.
TEST_P(TextEditing, Steps)
{
	const EditCase& c = GetParam();
	Marked before = parse(c.before);
	TextBuffer buffer;
	// The limit is in force before the text is set, so a starting text longer than its limit is
	// cut and caught by the check below.
	buffer.SetMaxBytes(c.maxBytes);
	buffer.SetEditable(c.editable);
	buffer.SetSelectable(c.selectable);
	// Set before the text as well. SingleLineHomeIsStart starts with a line feed in its text, so
	// SetText has to keep line feeds even in this mode; it is the paste that turns them into
	// spaces.
	buffer.SetSingleLine(c.singleLine);
	buffer.SetText(before.text.c_str());
	ASSERT_EQ(before.text, buffer.Text());
	// Rows that are not selectable need this call to work too: their caret is at 2 in "ab|", and
	// the set-up check insists on it.
	buffer.Select(before.anchor, before.caret);
	// Select orders its ends; a backward selection needs the caret moved.
	if (before.caret < before.anchor) {
		// For "a|bc[d" this puts both ends at 3, and the move to 1 then leaves the anchor behind,
		// because its second argument asks to extend the selection.
		buffer.Select(before.anchor, before.anchor);
		buffer.MoveCaret(before.caret, true);
	}
	// A round trip through parse, the buffer and format. It also catches an offset inside a
	// character, which the buffer would have moved.
	ASSERT_EQ(c.before, format(buffer)) << "set-up";

	MemoryClipboard clipboard;
	if (c.clipboardBefore != nullptr)
		clipboard.SetText(c.clipboardBefore);
	// One navigator serves all steps of a row. DownToShortLineAndBack goes down twice and expects
	// column 3 again after passing a line of one character.
	TextNavigator navigator;
	EditResult last;
	// Each step overwrites the result, so what an earlier key returned is not checked.
	for (const Step& step : c.steps) {
		last = buffer.KeyDown(step.bytes, (int32)strlen(step.bytes),
			step.modifiers, navigator, clipboard);
	}
	EXPECT_EQ(c.after, format(buffer));
	EXPECT_EQ(c.lastHandled, last.handled);
	EXPECT_EQ(c.lastRefused, last.refused);
	if (c.clipboardAfter != nullptr) {
		std::string text;
		// Asserted first, so a clipboard that holds no text is reported as such and not as a wrong
		// text.
		ASSERT_TRUE(clipboard.GetText(&text));
		EXPECT_EQ(c.clipboardAfter, text);
	}
	// The limit is checked against the length in bytes. A row without one has -1 here, which no
	// length could meet.
	if (c.maxBytes >= 0) {
		EXPECT_LE(buffer.Length(), c.maxBytes);
	}
}

// Makes one test per row, named like Table/TextEditing.Steps/InsertAtCaret, so a single row can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, TextEditing, testing::ValuesIn(kCases),
	[](const testing::TestParamInfo<EditCase>& info) {
		return std::string(info.param.name);
	});

// #pragma mark - programmatic edits

TEST(TextBufferTest, ProgrammaticChangesForgetWhatCouldBeUndone)
{
	// Shared by the cases below, which neither copy nor paste. The buffer is created per case,
	// since it holds the undo state being tested.
	TextNavigator navigator;
	MemoryClipboard clipboard;
	struct Case {
		const char* what;
		std::function<void(TextBuffer&)> change;
		// True when the change must drop the undo record, so that Command+Z afterwards leaves the
		// text as the change made it.
		bool forgets;
		// For the limit of 2 the text is "ab|" whether it was cut or undone, so there only the
		// CanUndo check tells the two apart.
		const char* after;  // after Command+Z
	} const cases[] = {
		{"SetText", [](TextBuffer& b) { b.SetText("new"); }, true, "|new"},
		{"Insert", [](TextBuffer& b) { b.Insert("!", 1, 0); }, true, "!abc|"},
		{"Delete", [](TextBuffer& b) { b.Delete(0, 1); }, true, "bc|"},
		{"lower limit that cuts", [](TextBuffer& b) { b.SetMaxBytes(2); },
			true, "ab|"},
		{"limit the text still meets", [](TextBuffer& b) { b.SetMaxBytes(3); },
			false, "ab|"},
		{"Select", [](TextBuffer& b) { b.Select(0, 0); }, false, "ab|"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		TextBuffer buffer;
		buffer.SetText("ab");
		// SetText leaves the caret at 0; it goes to the end so that typing gives "abc|".
		buffer.Select(2, 2);
		buffer.KeyDown("c", 1, 0, navigator, clipboard);
		// Shows that typing can be undone at all, without which a false answer after the change
		// would prove nothing.
		ASSERT_TRUE(buffer.CanUndo());
		// Builds the same "abc|" again, this time in a buffer that already had something to undo,
		// and it is this state that the change meets.
		buffer.SetText("ab");
		buffer.Select(2, 2);
		buffer.KeyDown("c", 1, 0, navigator, clipboard);
		c.change(buffer);
		EXPECT_EQ(!c.forgets, buffer.CanUndo());
		EditResult undo = buffer.KeyDown("z", 1, B_COMMAND_KEY, navigator,
			clipboard);
		// Command+Z counts as handled even when there is nothing left to undo.
		EXPECT_TRUE(undo.handled);
		EXPECT_EQ(c.after, format(buffer));
	}

	// A limit lowered below the text before the edit refuses to bring it
	// back.
	TextBuffer buffer;
	buffer.SetText("abcd");
	buffer.SelectAll();
	buffer.KeyDown("x", 1, 0, navigator, clipboard);
	// The remaining "x" is one byte, so this limit cuts nothing and the undo record survives.
	// Undoing would need the 4 bytes of "abcd", more than the 2 allowed.
	buffer.SetMaxBytes(2);
	EditResult undo = buffer.KeyDown("z", 1, B_COMMAND_KEY, navigator,
		clipboard);
	EXPECT_TRUE(undo.refused);
	EXPECT_EQ("x|", format(buffer));
}

TEST(TextBufferTest, SetTextPutsCaretAtStartAndCleansInput)
{
	TextBuffer buffer;
	buffer.SetText("ab\xc3");  // cut short at the end: dropped
	EXPECT_EQ("ab", buffer.Text());
	buffer.SetText("a\xffz");
	// 0xff never occurs in UTF-8, so it becomes the three-byte replacement character and the text
	// grows from 3 bytes to 5. Only an unfinished character at the very end is dropped.
	EXPECT_EQ("a\xef\xbf\xbdz", buffer.Text());
	EXPECT_EQ(0, buffer.Caret());
	// The second argument is a length in bytes; without it the text runs to its terminating zero.
	buffer.SetText("abcdef", 3);
	EXPECT_EQ("abc", buffer.Text());
	buffer.SetText(nullptr);
	EXPECT_EQ("", buffer.Text());
}

TEST(TextBufferTest, InsertMovesSelectionAtOrAfterOffset)
{
	TextBuffer buffer;
	buffer.SetText("abcd");
	buffer.Select(1, 3);
	// The arguments are text, length and offset, where length -1 means up to the terminating zero.
	// The result is the number of bytes inserted, and the selection 1..3 moves by those 2 to 3..5.
	EXPECT_EQ(2, buffer.Insert("XY", -1, 0));
	EXPECT_EQ("XYabcd", buffer.Text());
	EXPECT_EQ(3, buffer.SelectionStart());
	EXPECT_EQ(5, buffer.SelectionEnd());
	EXPECT_EQ(1, buffer.Insert("Z", -1, 100));  // clamped to the end
	EXPECT_EQ("XYabcdZ", buffer.Text());
	EXPECT_EQ(5, buffer.SelectionEnd());
}

TEST(TextBufferTest, InsertInsideCharacterGoesBeforeIt)
{
	TextBuffer buffer;
	buffer.SetText("a€b");
	// The euro sign covers bytes 1 to 3, so offset 2 is moved back to 1 rather than splitting it.
	buffer.Insert("X", 1, 2);  // byte 2 is inside the euro sign
	EXPECT_EQ("aX€b", buffer.Text());
}

TEST(TextBufferTest, DeleteWidensToCharactersAndMovesSelection)
{
	TextBuffer buffer;
	buffer.SetText("a€bc");  // € is bytes 1..3
	buffer.Select(5, 6);
	// The end offset is exclusive. The range 2..3 lies inside the euro sign and widens to 1..4, so
	// 3 bytes go, and the selection of "c" moves from 5..6 to 2..3.
	EXPECT_EQ(3, buffer.Delete(2, 3));
	EXPECT_EQ("abc", buffer.Text());
	EXPECT_EQ(2, buffer.SelectionStart());
	EXPECT_EQ(3, buffer.SelectionEnd());
	buffer.Select(1, 3);
	// The selection 1..3 starts inside the deleted 0..2, so its start drops to 0, while its end
	// moves back by 2 to 1.
	buffer.Delete(0, 2);
	EXPECT_EQ("c", buffer.Text());
	EXPECT_EQ(0, buffer.SelectionStart());
	EXPECT_EQ(1, buffer.SelectionEnd());
	// An empty range removes nothing, even with text on both sides of it.
	EXPECT_EQ(0, buffer.Delete(1, 1));
}

TEST(TextBufferTest, SelectStaysOnCharacterBoundaries)
{
	TextBuffer buffer;
	buffer.SetText("a😀b");
	// The emoji covers bytes 1 to 4, so 3 moves back to 1, and 100 is clamped to the length, 6.
	buffer.Select(3, 100);
	EXPECT_EQ(1, buffer.SelectionStart());
	EXPECT_EQ(6, buffer.SelectionEnd());
	EXPECT_EQ("😀b", buffer.SelectedText());
	// Ends given in reverse are put in order: 4 moves back to 1 and -5 is clamped to 0, giving
	// 0..1.
	buffer.Select(4, -5);
	EXPECT_EQ(0, buffer.SelectionStart());
	EXPECT_EQ(1, buffer.SelectionEnd());
}

TEST(TextBufferTest, LimitHoldsForProgrammaticChanges)
{
	TextBuffer buffer;
	buffer.SetMaxBytes(4);
	buffer.SetText("abc€");  // the euro sign would cross the limit
	EXPECT_EQ("abc", buffer.Text());
	// One byte is free. "x" fills it and "é" no longer fits, so the result counts only what went
	// in.
	EXPECT_EQ(1, buffer.Insert("xé", -1, 0));
	EXPECT_EQ("xabc", buffer.Text());
	EXPECT_EQ(0, buffer.Insert("y", -1, 0));
}

TEST(TextBufferTest, LoweringLimitCutsAtCharacterBoundary)
{
	TextBuffer buffer;
	buffer.SetText("aé€");
	buffer.SelectAll();
	// The text is 1 + 2 + 3 = 6 bytes. A cut at 5 would split the euro sign, so it falls back to
	// 3, and the selection end is pulled from 6 to 3 with it.
	buffer.SetMaxBytes(5);  // inside the euro sign
	EXPECT_EQ("aé", buffer.Text());
	EXPECT_EQ(3, buffer.SelectionEnd());
	buffer.SetMaxBytes(2);
	EXPECT_EQ("a", buffer.Text());
	// Lifting the limit does not bring back what was cut: the text is still "a", so offset 1 is
	// its end.
	buffer.SetMaxBytes(-1);
	EXPECT_EQ(9, buffer.Insert("long text", -1, 1));  // no limit again
}

TEST(TextBufferTest, ChangeCountFollowsTextChangesOnly)
{
	TextBuffer buffer;
	buffer.SetText("ab");
	// Taken as a starting value, since the test relies only on differences and not on how SetText
	// counts.
	uint32 count = buffer.ChangeCount();
	TextNavigator navigator;
	MemoryClipboard clipboard;
	buffer.KeyDown("\x1c", 1, 0, navigator, clipboard);
	buffer.SelectAll();
	EXPECT_EQ(count, buffer.ChangeCount());
	// Replaces the selected "ab". Removing and inserting together count as one change.
	buffer.Type("x");
	EXPECT_EQ(count + 1, buffer.ChangeCount());
	buffer.SetMaxBytes(1);
	EXPECT_EQ(count + 1, buffer.ChangeCount());  // already within it
	buffer.Type("y");  // refused
	EXPECT_EQ(count + 1, buffer.ChangeCount());
}

// #pragma mark - mouse

TEST(TextBufferTest, PressPlacesCaretAndDragSelects)
{
	TextBuffer buffer;
	buffer.SetText("hello world");
	TextNavigator navigator;
	// The arguments are byte offset, click count and whether to extend the selection.
	buffer.MousePress(2, 1, false, navigator);
	EXPECT_EQ(2, buffer.Caret());
	EXPECT_FALSE(buffer.HasSelection());
	buffer.MouseDrag(7, navigator);
	EXPECT_EQ("llo w", buffer.SelectedText());
	// The anchor stays at the press, 2, while the caret moves to 0, so the selection turns round
	// to 0..2.
	buffer.MouseDrag(0, navigator);  // back past the press
	EXPECT_EQ("he", buffer.SelectedText());
	EXPECT_EQ(0, buffer.Caret());
}

TEST(TextBufferTest, ShiftPressExtendsFromAnchor)
{
	TextBuffer buffer;
	buffer.SetText("hello world");
	TextNavigator navigator;
	buffer.MousePress(3, 1, false, navigator);
	buffer.MousePress(8, 1, true, navigator);
	EXPECT_EQ("lo wo", buffer.SelectedText());
	// The anchor is still the 3 of the first press, not the 8 of the extending one, so the drag
	// selects 1..3.
	buffer.MouseDrag(1, navigator);
	EXPECT_EQ("el", buffer.SelectedText());
}

TEST(TextBufferTest, DoubleClickSelectsWordAndDragExtendsByWords)
{
	TextBuffer buffer;
	buffer.SetText("one two three");
	TextNavigator navigator;
	buffer.MousePress(5, 2, false, navigator);
	EXPECT_EQ("two", buffer.SelectedText());
	buffer.MouseDrag(9, navigator);
	EXPECT_EQ("two three", buffer.SelectedText());
	// The word first clicked, 4..7, stays selected whichever way the drag goes; towards byte 1 the
	// selection grows to 0..7.
	buffer.MouseDrag(1, navigator);
	EXPECT_EQ("one two", buffer.SelectedText());
}

TEST(TextBufferTest, TripleClickSelectsLine)
{
	TextBuffer buffer;
	buffer.SetText("first\nsecond line\nthird");
	TextNavigator navigator;
	buffer.MousePress(9, 3, false, navigator);
	// Byte 9 is in the line at 6..17, and the line feed that ends it is not selected.
	EXPECT_EQ("second line", buffer.SelectedText());
}

TEST(TextBufferTest, NotSelectableIgnoresMouse)
{
	TextBuffer buffer;
	buffer.SetText("hello");
	buffer.SetSelectable(false);
	TextNavigator navigator;
	// An ignored press reports that it was not handled and leaves the caret at 0, where SetText
	// put it.
	EXPECT_FALSE(buffer.MousePress(2, 1, false, navigator).handled);
	EXPECT_FALSE(buffer.MouseDrag(4, navigator).handled);
	EXPECT_EQ(0, buffer.Caret());
	EXPECT_FALSE(buffer.HasSelection());
}

}  // namespace
