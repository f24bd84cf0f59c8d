// Building an entry's message: the command code packed from its text, and
// one field per data item converted by its type code. One table: each row
// is an entry (command text and data items) and the message it must give,
// or the Bool failure.
#include "MessageText.h"

#include "delivery/MessageBuilder.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <List.h>
#include <Message.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Item {
	int32 type;
	const char* name;
	const char* value;
};

const char* const kFails = "(Bool item failed)";

struct BuildCase {
	const char* label;
	const char* command;
	std::vector<Item> items;
	uint32 what;         // expected when built
	const char* fields;  // FieldsText of the message, or kFails
};

void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.label; }

const uint32 kSQRL = 0x5351524C;

const BuildCase kCases[] = {
	// The command code.
	{"command_SQRL", "SQRL", {}, kSQRL, ""},
	{"command_longer_than_four", "SQRLextra", {}, kSQRL, ""},
	{"command_three_chars", "abc", {}, 0x61626300, ""},
	{"command_two_chars", "ab", {}, 0x61620000, ""},
	{"command_one_char", "a", {}, 0x61000000, ""},
	{"command_empty", "", {}, 0, ""},
	{"command_high_bits_dropped", "\xc3\xa9" "ab", {}, 0x43296162, ""},

	// Bool: false wins, case does not matter, neither fails.
	{"bool_False", "SQRL", {{0, "b", "False"}}, kSQRL, "b:BOOL=false"},
	{"bool_not_false", "SQRL", {{0, "b", "not false"}}, kSQRL, "b:BOOL=false"},
	{"bool_TRUE", "SQRL", {{0, "b", "TRUE"}}, kSQRL, "b:BOOL=true"},
	{"bool_untrue", "SQRL", {{0, "b", "untrue"}}, kSQRL, "b:BOOL=true"},
	{"bool_both_words", "SQRL", {{0, "b", "true, not FaLsE"}}, kSQRL,
		"b:BOOL=false"},
	{"bool_yes", "SQRL", {{0, "b", "yes"}}, 0, kFails},
	{"bool_one", "SQRL", {{0, "b", "1"}}, 0, kFails},
	{"bool_empty", "SQRL", {{0, "b", ""}}, 0, kFails},
	{"bool_split_word", "SQRL", {{0, "b", "tr ue"}}, 0, kFails},

	// Integers: the C library's reading, then the low bits.
	{"int8_200", "SQRL", {{1, "n", "200"}}, kSQRL, "n:BYTE=-56"},
	{"int16_70000", "SQRL", {{2, "n", "70000"}}, kSQRL, "n:SHRT=4464"},
	{"int32_12abc", "SQRL", {{3, "n", "12abc"}}, kSQRL, "n:LONG=12"},
	{"int8_abc", "SQRL", {{1, "n", "abc"}}, kSQRL, "n:BYTE=0"},
	{"int16_abc", "SQRL", {{2, "n", "abc"}}, kSQRL, "n:SHRT=0"},
	{"int32_abc", "SQRL", {{3, "n", "abc"}}, kSQRL, "n:LONG=0"},
	{"int64_abc", "SQRL", {{4, "n", "abc"}}, kSQRL, "n:LLNG=0"},
	{"int64_9000000000", "SQRL", {{4, "n", "9000000000"}}, kSQRL,
		"n:LLNG=9000000000"},
	{"int8_blank_and_sign", "SQRL", {{1, "n", " \t+7x"}}, kSQRL, "n:BYTE=7"},
	{"int32_hex_text_is_decimal", "SQRL", {{3, "n", "0x10"}}, kSQRL,
		"n:LONG=0"},
	{"int8_minus_129", "SQRL", {{1, "n", "-129"}}, kSQRL, "n:BYTE=127"},
	{"int16_minus_32769", "SQRL", {{2, "n", "-32769"}}, kSQRL,
		"n:SHRT=32767"},
	{"int32_2147483648", "SQRL", {{3, "n", "2147483648"}}, kSQRL,
		"n:LONG=-2147483648"},
	{"int32_4294967297", "SQRL", {{3, "n", "4294967297"}}, kSQRL,
		"n:LONG=1"},
	// Beyond 64 bits the reading saturates, then the low bits are taken.
	{"int64_above_range", "SQRL", {{4, "n", "99999999999999999999"}}, kSQRL,
		"n:LLNG=9223372036854775807"},
	{"int64_below_range", "SQRL", {{4, "n", "-99999999999999999999"}}, kSQRL,
		"n:LLNG=-9223372036854775808"},
	{"int32_above_range", "SQRL", {{3, "n", "99999999999999999999"}}, kSQRL,
		"n:LONG=-1"},
	{"int32_below_range", "SQRL", {{3, "n", "-99999999999999999999"}}, kSQRL,
		"n:LONG=0"},
	{"int16_above_range", "SQRL", {{2, "n", "99999999999999999999"}}, kSQRL,
		"n:SHRT=-1"},
	{"int8_above_range", "SQRL", {{1, "n", "99999999999999999999"}}, kSQRL,
		"n:BYTE=-1"},
	{"int8_below_range", "SQRL", {{1, "n", "-99999999999999999999"}}, kSQRL,
		"n:BYTE=0"},

	// Floating point.
	{"float_0.1", "SQRL", {{5, "x", "0.1"}}, kSQRL, "x:FLOT=0x1.99999ap-4"},
	{"double_0.1", "SQRL", {{6, "x", "0.1"}}, kSQRL,
		"x:DBLE=0x1.999999999999ap-4"},
	{"float_abc", "SQRL", {{5, "x", "abc"}}, kSQRL, "x:FLOT=0x0p+0"},
	{"float_above_range", "SQRL", {{5, "x", "1e39"}}, kSQRL, "x:FLOT=inf"},
	{"float_below_range", "SQRL", {{5, "x", "-1e39"}}, kSQRL, "x:FLOT=-inf"},
	{"double_above_range", "SQRL", {{6, "x", "1e400"}}, kSQRL, "x:DBLE=inf"},

	// Strings and unknown codes.
	{"string_empty", "SQRL", {{7, "s", ""}}, kSQRL, "s:CSTR=\"\""},
	{"string_as_is", "SQRL", {{7, "s", " 12 true "}}, kSQRL,
		"s:CSTR=\" 12 true \""},
	{"type_8_adds_nothing", "SQRL", {{8, "u", "1"}}, kSQRL, ""},
	{"type_minus_1_adds_nothing", "SQRL", {{-1, "u", "1"}}, kSQRL, ""},

	// Several items.
	{"items_in_list_order", "SQRL",
		{{7, "s", "a"}, {3, "n", "5"}, {0, "b", "true"}}, kSQRL,
		"s:CSTR=\"a\" n:LONG=5 b:BOOL=true"},
	{"same_name_and_type_one_field", "SQRL",
		{{3, "n", "1"}, {7, "s", "x"}, {3, "n", "2"}}, kSQRL,
		"n:LONG=1,2 s:CSTR=\"x\""},
	{"same_name_other_type_left_out", "SQRL",
		{{3, "n", "1"}, {7, "n", "x"}}, kSQRL, "n:LONG=1"},
	{"bool_failure_after_good_items", "SQRL",
		{{7, "s", "a"}, {0, "b", "maybe"}, {3, "n", "1"}}, 0, kFails},
	{"unknown_code_before_bool_failure", "SQRL",
		{{9, "u", ""}, {0, "b", "?"}}, 0, kFails},
};

class BuildTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildTest, GivesTheMessage)
{
	const BuildCase& c = GetParam();
	MsgListItem* entry = new MsgListItem("application/x-vnd.Test",
		BPath("/opt/App"), "", true, true, true);
	entry->msgCmd = c.command;
	for (const Item& item : c.items) {
		entry->dataItems->AddItem(new DataListItem(item.type, item.name,
			item.value, true, true));
	}

	BMessage message('none');
	message.AddString("left over", "from before");
	const BuildResult result = buildEntryMessage(*entry, &message);
	if (c.fields == kFails)
		EXPECT_EQ(BuildResult::kBoolItemFailed, result);
	else {
		EXPECT_EQ(BuildResult::kBuilt, result);
		EXPECT_EQ(c.what, message.what);
		EXPECT_EQ(c.fields, FieldsText(message));
	}
	destroyEntry(entry);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildTest, ::testing::ValuesIn(kCases),
	[](const ::testing::TestParamInfo<BuildCase>& info) {
		std::string name;
		for (const char* p = info.param.label; *p != '\0'; p++)
			name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
		return name;
	});

// A text of four positions read past its end would show whatever follows
// it in memory; a short text packs zeros however it is stored.
TEST(PackCommandCode, NeverReadsPastTheText)
{
	const char bytes[] = {'a', 'b', '\0', 'x', 'y'};
	EXPECT_EQ(0x61620000u, packCommandCode(bytes));
	EXPECT_EQ(0u, packCommandCode(nullptr));
}

}  // namespace
