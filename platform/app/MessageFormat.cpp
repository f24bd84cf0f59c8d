#include "MessageFormat.h"

#include <array>
#include <bit>

namespace bekit {

namespace {

const TypeInfo kTypes[] = {
	{B_BOOL_TYPE, "B_BOOL_TYPE", ValueKind::kFixed, 1},
	{B_CHAR_TYPE, "B_CHAR_TYPE", ValueKind::kFixed, 1},
	{B_INT8_TYPE, "B_INT8_TYPE", ValueKind::kFixed, 1},
	{B_UINT8_TYPE, "B_UINT8_TYPE", ValueKind::kFixed, 1},
	{B_INT16_TYPE, "B_INT16_TYPE", ValueKind::kFixed, 2},
	{B_UINT16_TYPE, "B_UINT16_TYPE", ValueKind::kFixed, 2},
	{B_INT32_TYPE, "B_INT32_TYPE", ValueKind::kFixed, 4},
	{B_UINT32_TYPE, "B_UINT32_TYPE", ValueKind::kFixed, 4},
	{B_INT64_TYPE, "B_INT64_TYPE", ValueKind::kFixed, 8},
	{B_UINT64_TYPE, "B_UINT64_TYPE", ValueKind::kFixed, 8},
	{B_FLOAT_TYPE, "B_FLOAT_TYPE", ValueKind::kFixed, 4},
	{B_DOUBLE_TYPE, "B_DOUBLE_TYPE", ValueKind::kFixed, 8},
	{B_STRING_TYPE, "B_STRING_TYPE", ValueKind::kString, 0},
	{B_MIME_STRING_TYPE, "B_MIME_STRING_TYPE", ValueKind::kString, 0},
	{B_MIME_TYPE, "B_MIME_TYPE", ValueKind::kString, 0},
	{B_REF_TYPE, "B_REF_TYPE", ValueKind::kRef, 0},
	{B_MESSAGE_TYPE, "B_MESSAGE_TYPE", ValueKind::kMessage, 0},
	{B_RAW_TYPE, "B_RAW_TYPE", ValueKind::kRaw, 0},
	// Four floats: left, top, right, bottom.
	{B_RECT_TYPE, "B_RECT_TYPE", ValueKind::kFixed, 16, 4},
	// Two floats: x, y.
	{B_POINT_TYPE, "B_POINT_TYPE", ValueKind::kFixed, 8, 4},
	// The address as a 64-bit number: meaningful only in the process that
	// added it.
	{B_POINTER_TYPE, "B_POINTER_TYPE", ValueKind::kFixed, 8},
	{B_MESSENGER_TYPE, "B_MESSENGER_TYPE", ValueKind::kMessenger, 0},
};

const TypeInfo kApplicationType = {0, "application type", ValueKind::kRaw, 0};

constexpr std::array<uint32, 256>
make_crc_table()
{
	std::array<uint32, 256> table{};
	for (uint32 i = 0; i < 256; i++) {
		uint32 c = i;
		for (int bit = 0; bit < 8; bit++)
			c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
		table[i] = c;
	}
	return table;
}

constexpr std::array<uint32, 256> kCrcTable = make_crc_table();

// Slices for eight bytes at a time: kCrcSlices[k][i] is the table entry of
// byte i followed by k zero bytes.
constexpr std::array<std::array<uint32, 256>, 8>
make_crc_slices()
{
	std::array<std::array<uint32, 256>, 8> slices{};
	slices[0] = make_crc_table();
	for (size_t k = 1; k < 8; k++) {
		for (uint32 i = 0; i < 256; i++) {
			uint32 previous = slices[k - 1][i];
			slices[k][i] = (previous >> 8) ^ slices[0][previous & 0xFF];
		}
	}
	return slices;
}

constexpr std::array<std::array<uint32, 256>, 8> kCrcSlices
	= make_crc_slices();

}	// namespace

const TypeInfo*
find_type_info(type_code code)
{
	for (const TypeInfo& info : kTypes) {
		if (info.code == code)
			return &info;
	}
	return code != B_ANY_TYPE ? &kApplicationType : nullptr;
}

uint32
crc32(const void* data, size_t size)
{
	const uint8* bytes = static_cast<const uint8*>(data);
	uint32 crc = 0xFFFFFFFFu;
	size_t i = 0;
	// Eight bytes per step, read as two little-endian words.
	for (; i + 8 <= size; i += 8) {
		uint32 low = (uint32(bytes[i]) | uint32(bytes[i + 1]) << 8
			| uint32(bytes[i + 2]) << 16 | uint32(bytes[i + 3]) << 24) ^ crc;
		uint32 high = uint32(bytes[i + 4]) | uint32(bytes[i + 5]) << 8
			| uint32(bytes[i + 6]) << 16 | uint32(bytes[i + 7]) << 24;
		crc = kCrcSlices[7][low & 0xFF] ^ kCrcSlices[6][(low >> 8) & 0xFF]
			^ kCrcSlices[5][(low >> 16) & 0xFF] ^ kCrcSlices[4][low >> 24]
			^ kCrcSlices[3][high & 0xFF] ^ kCrcSlices[2][(high >> 8) & 0xFF]
			^ kCrcSlices[1][(high >> 16) & 0xFF] ^ kCrcSlices[0][high >> 24];
	}
	for (; i < size; i++)
		crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
	return crc ^ 0xFFFFFFFFu;
}

void
copy_swapped_to_le(uint8* out, const uint8* in, size_t count, size_t size)
{
	if constexpr (std::endian::native == std::endian::little) {
		if (count * size > 0)
			memcpy(out, in, count * size);
	} else {
		for (size_t i = 0; i < count; i++) {
			for (size_t b = 0; b < size; b++)
				out[i * size + b] = in[i * size + size - 1 - b];
		}
	}
}

void
copy_swapped_to_le(uint8* out, const uint8* in, size_t count,
	const TypeInfo& info)
{
	size_t unit = info.SwapUnit();
	copy_swapped_to_le(out, in, count * (info.size / unit), unit);
}

}	// namespace bekit
