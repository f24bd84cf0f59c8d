// The table of type codes a message holds: each known code finds its own
// entry, with the kind and size its values are read and written with; any
// other code is an application's own raw type, and B_ANY_TYPE none.
#include "MessageFormat.h"

#include <gtest/gtest.h>

namespace {

using bekit::ValueKind;

struct Known {
	type_code code;
	ValueKind kind;
	uint32 size;
};

const Known kKnown[] = {
	{B_BOOL_TYPE, ValueKind::kFixed, 1},
	{B_CHAR_TYPE, ValueKind::kFixed, 1},
	{B_INT8_TYPE, ValueKind::kFixed, 1},
	{B_UINT8_TYPE, ValueKind::kFixed, 1},
	{B_INT16_TYPE, ValueKind::kFixed, 2},
	{B_UINT16_TYPE, ValueKind::kFixed, 2},
	{B_INT32_TYPE, ValueKind::kFixed, 4},
	{B_UINT32_TYPE, ValueKind::kFixed, 4},
	{B_INT64_TYPE, ValueKind::kFixed, 8},
	{B_UINT64_TYPE, ValueKind::kFixed, 8},
	{B_FLOAT_TYPE, ValueKind::kFixed, 4},
	{B_DOUBLE_TYPE, ValueKind::kFixed, 8},
	{B_STRING_TYPE, ValueKind::kString, 0},
	{B_MIME_STRING_TYPE, ValueKind::kString, 0},
	{B_MIME_TYPE, ValueKind::kString, 0},
	{B_REF_TYPE, ValueKind::kRef, 0},
	{B_MESSAGE_TYPE, ValueKind::kMessage, 0},
	{B_RAW_TYPE, ValueKind::kRaw, 0},
	{B_RECT_TYPE, ValueKind::kFixed, 16},
	{B_POINT_TYPE, ValueKind::kFixed, 8},
	{B_POINTER_TYPE, ValueKind::kFixed, 8},
	{B_MESSENGER_TYPE, ValueKind::kMessenger, 0},
};

}  // namespace

TEST(TypeTable, EveryKnownCodeFindsItsOwnEntry)
{
	for (const Known& known : kKnown) {
		const bekit::TypeInfo* info = bekit::find_type_info(known.code);
		ASSERT_NE(info, nullptr) << known.code;
		EXPECT_EQ(info->code, known.code);
		EXPECT_EQ(info->kind, known.kind) << info->name;
		EXPECT_EQ(info->size, known.size) << info->name;
	}
}

TEST(TypeTable, OtherCodesAreRawAndAnyTypeIsNone)
{
	EXPECT_EQ(bekit::find_type_info(B_ANY_TYPE), nullptr);
	for (type_code code : {type_code('ABCD'), type_code(0), type_code(1)}) {
		const bekit::TypeInfo* info = bekit::find_type_info(code);
		ASSERT_NE(info, nullptr);
		EXPECT_EQ(info->code, 0u);
		EXPECT_EQ(info->kind, ValueKind::kRaw);
	}
}
