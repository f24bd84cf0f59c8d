// The basic names a BeOS program writes: printf conversions for the kit's
// integer types, uchar, the UTF-8 characters of labels, and the type and
// message codes as the API defines them.
#include <AppDefs.h>
#include <SupportDefs.h>
#include <TypeConstants.h>
#include <UTF8.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Checks the kit's names against literal values: conversions by printing a number through each
// macro, type sizes at compile time, label characters against Unicode escapes, and codes by
// unpacking them into letters. Three of the tests walk a local table with EXPECT checks, so one
// mismatch does not hide the rows after it. Format serves the first table and returns one printed
// value as a string.
template <typename... Args>
std::string
Format(const char* format, Args... args)
{
	// The longest row prints 20 characters, so 128 is ample; snprintf would cut longer text
	// instead of writing past the end.
	char buffer[128];
	std::snprintf(buffer, sizeof(buffer), format, args...);
	return buffer;
}

}  // namespace

TEST(SupportDefs, PrintfConversionsFitTheKitsTypes)
{
	// The lowest value is reached by subtraction because 2147483648 does not fit an int; i64 below
	// does the same for its width.
	int32 i32 = -2147483647 - 1;
	uint32 u32 = 4294967295u;
	int64 i64 = -9223372036854775807LL - 1;
	uint64 u64 = 18446744073709551615ULL;
	// This is 1099511627776, whose low 32 bits are all zero, so a conversion that took only 32
	// bits could not print it.
	off_t offset = 1LL << 40;
	size_t size = 4096;
	ssize_t signedSize = -1;
	bigtime_t time = 1234567890123LL;
	int8 i8 = -128;
	uint16 u16 = 65535;
	struct Case {
		std::string got;
		const char* expected;
	} cases[] = {
		{Format("%" B_PRId32, i32), "-2147483648"},
		{Format("%" B_PRIu32, u32), "4294967295"},
		{Format("%" B_PRIx32, u32), "ffffffff"},
		{Format("%" B_PRIX32, uint32(0xabc)), "ABC"},
		{Format("%" B_PRId64, i64), "-9223372036854775808"},
		{Format("%" B_PRIu64, u64), "18446744073709551615"},
		{Format("%" B_PRIx64, uint64(0x1f)), "1f"},
		{Format("%" B_PRIdOFF, offset), "1099511627776"},
		{Format("%" B_PRIuSIZE, size), "4096"},
		{Format("%" B_PRIdSSIZE, signedSize), "-1"},
		{Format("%" B_PRIdBIGTIME, time), "1234567890123"},
		{Format("%" B_PRId8, i8), "-128"},
		{Format("%" B_PRIu16, u16), "65535"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.got, c.expected);

	int32 scanned = 0;
	ASSERT_EQ(std::sscanf("-42", "%" B_SCNd32, &scanned), 1);
	EXPECT_EQ(scanned, -42);
}

TEST(SupportDefs, TypesHaveTheirSizes)
{
	// The second half proves uchar unsigned: in a signed byte 255 would become -1.
	static_assert(sizeof(uchar) == 1 && uchar(255) > 0);
	static_assert(sizeof(int8) == 1 && sizeof(int16) == 2);
	static_assert(sizeof(int32) == 4 && sizeof(int64) == 8);
	static_assert(sizeof(bigtime_t) == 8 && sizeof(status_t) == 4);
	static_assert(sizeof(unichar) == 2);
	EXPECT_EQ(min_c(3, 5), 3);
	EXPECT_EQ(max_c(3, 5), 5);
	EXPECT_STREQ(B_EMPTY_STRING, "");
}

TEST(SupportDefs, Utf8CharactersAreTheirUnicodeCharacters)
{
	struct Case {
		const char* text;
		const char* bytes;
	} cases[] = {
		{B_UTF8_ELLIPSIS, "\u2026"},
		{B_UTF8_OPEN_QUOTE, "\u201C"},
		{B_UTF8_CLOSE_QUOTE, "\u201D"},
		{B_UTF8_COPYRIGHT, "\u00A9"},
		{B_UTF8_REGISTERED, "\u00AE"},
		{B_UTF8_TRADEMARK, "\u2122"},
		{B_UTF8_SMILING_FACE, "\u263B"},
		{B_UTF8_HIROSHI, "\u5F18"},
	};
	for (const Case& c : cases)
		EXPECT_STREQ(c.text, c.bytes);
	// As menu labels are written.
	EXPECT_STREQ("Open" B_UTF8_ELLIPSIS, "Open\xE2\x80\xA6");
}

TEST(SupportDefs, TypeAndMessageCodesAreTheApisFourCharacterCodes)
{
	struct Case {
		uint32 code;
		const char* text;
	} cases[] = {
		{B_TIME_TYPE, "TIME"}, {B_OFF_T_TYPE, "OFFT"},
		{B_SIZE_T_TYPE, "SIZT"}, {B_SSIZE_T_TYPE, "SSZT"},
		{B_ASCII_TYPE, "TEXT"}, {B_RGB_COLOR_TYPE, "RGBC"},
		{B_PATTERN_TYPE, "PATN"}, {B_OBJECT_TYPE, "OPTR"},
		{B_LARGE_ICON_TYPE, "ICON"}, {B_MINI_ICON_TYPE, "MICN"},
		{B_VECTOR_ICON_TYPE, "VICN"}, {B_STRING_TYPE, "CSTR"},
		{B_INT32_TYPE, "LONG"}, {B_MIME_STRING_TYPE, "MIMS"},
		{B_SAVE_REQUESTED, "SAVE"}, {B_UNDO, "UNDO"}, {B_REDO, "REDO"},
		{B_CUT, "CCUT"}, {B_COPY, "COPY"}, {B_PASTE, "PSTE"},
		{B_SELECT_ALL, "SALL"}, {B_SIMPLE_DATA, "DATA"},
		{B_QUIT_REQUESTED, "_QRQ"}, {B_REFS_RECEIVED, "_RRC"},
		{B_ARGV_RECEIVED, "_ARG"}, {B_READY_TO_RUN, "_RTR"},
		{B_OBSERVER_NOTICE_CHANGE, "NTCH"}, {B_MIME_DATA, "MIME"},
	};
	for (const Case& c : cases) {
		// Highest byte first: for 0x54494D45 the shifts leave 0x54, 0x5449 and so on, and the cast
		// keeps the low byte, giving "TIME". The final 0 ends the string for the comparison.
		char text[5] = {char(c.code >> 24), char(c.code >> 16),
			char(c.code >> 8), char(c.code), 0};
		EXPECT_STREQ(text, c.text);
	}
}
