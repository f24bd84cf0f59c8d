#include "MessageFormat.h"

#include <array>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

// The table-driven CRC from `crc` (the running value, before the final
// inversion) over `size` bytes.
uint32
crc32_tables(uint32 crc, const uint8* bytes, size_t size)
{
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
	return crc;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BEKIT_CRC_FOLDING 1

__attribute__((target("pclmul,sse4.1"))) inline __m128i
load(const uint8* at)
{
	return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// `lane` times the two halves of `by`, plus `next`: one fold step.
__attribute__((target("pclmul,sse4.1"))) inline __m128i
fold(__m128i lane, __m128i by, __m128i next)
{
	__m128i low = _mm_clmulepi64_si128(lane, by, 0x00);
	__m128i high = _mm_clmulepi64_si128(lane, by, 0x11);
	return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The same CRC by carry-less multiplication: the data is folded 64 bytes
// at a time into four 128-bit lanes, the lanes into one, and that is
// reduced to 32 bits (Barrett). The constants are powers of x modulo the
// polynomial, in the bit-reflected domain. `size` is a multiple of 16, at
// least 64; `crc` the running value as above.
__attribute__((target("pclmul,sse4.1"))) uint32
crc32_folding(uint32 crc, const uint8* bytes, size_t size)
{
	alignas(16) static const uint64 kFold4[2] = {0x0154442bd4, 0x01c6e41596};
	alignas(16) static const uint64 kFold1[2] = {0x01751997d0, 0x00ccaa009e};
	alignas(16) static const uint64 kFold64[2] = {0x0163cd6124, 0};
	alignas(16) static const uint64 kBarrett[2] = {0x01db710641, 0x01f7011641};

	__m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(int(crc)));
	__m128i x2 = load(bytes + 16);
	__m128i x3 = load(bytes + 32);
	__m128i x4 = load(bytes + 48);
	bytes += 64;
	size -= 64;

	__m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold4));
	for (; size >= 64; bytes += 64, size -= 64) {
		x1 = fold(x1, k, load(bytes));
		x2 = fold(x2, k, load(bytes + 16));
		x3 = fold(x3, k, load(bytes + 32));
		x4 = fold(x4, k, load(bytes + 48));
	}

	k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold1));
	x1 = fold(x1, k, x2);
	x1 = fold(x1, k, x3);
	x1 = fold(x1, k, x4);
	for (; size >= 16; bytes += 16, size -= 16)
		x1 = fold(x1, k, load(bytes));

	// 128 bits to 64.
	__m128i mask32 = _mm_setr_epi32(-1, 0, -1, 0);
	x2 = _mm_clmulepi64_si128(x1, k, 0x10);
	x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
	k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
	x2 = _mm_srli_si128(x1, 4);
	x1 = _mm_and_si128(x1, mask32);
	x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x00), x2);

	// 64 bits to 32.
	k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
	x2 = _mm_and_si128(x1, mask32);
	x2 = _mm_clmulepi64_si128(x2, k, 0x10);
	x2 = _mm_and_si128(x2, mask32);
	x2 = _mm_clmulepi64_si128(x2, k, 0x00);
	x1 = _mm_xor_si128(x1, x2);
	return uint32(_mm_extract_epi32(x1, 1));
}

const bool kHasFolding = __builtin_cpu_supports("pclmul")
	&& __builtin_cpu_supports("sse4.1");
#endif

}	// namespace

uint32
crc32(const void* data, size_t size)
{
	const uint8* bytes = static_cast<const uint8*>(data);
	uint32 crc = 0xFFFFFFFFu;
#ifdef BEKIT_CRC_FOLDING
	// Folding needs no tables, so it also spares the cache the 9 KiB of
	// them that a message's checksum would otherwise pull in.
	if (size >= 64 && kHasFolding) {
		size_t folded = size & ~size_t(15);
		crc = crc32_folding(crc, bytes, folded);
		bytes += folded;
		size -= folded;
	}
#endif
	return crc32_tables(crc, bytes, size) ^ 0xFFFFFFFFu;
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
