// The checksum that closes every flattened message: the standard CRC-32
// for every length and alignment, whichever way this machine computes it
// (tables for short tails, carry-less multiplication for long runs where
// the processor has it).
#include "MessageFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Bit by bit, straight from the polynomial.
uint32_t
reference_crc(const uint8_t* data, size_t size)
{
	uint32_t crc = 0xFFFFFFFFu;
	for (size_t i = 0; i < size; i++) {
		crc ^= data[i];
		for (int bit = 0; bit < 8; bit++)
			crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
	}
	return ~crc;
}

TEST(Checksum, KnownValues)
{
	EXPECT_EQ(bekit::crc32("", 0), 0u);
	EXPECT_EQ(bekit::crc32("123456789", 9), 0xCBF43926u);
	const char* fox = "The quick brown fox jumps over the lazy dog";
	EXPECT_EQ(bekit::crc32(fox, strlen(fox)), 0x414FA339u);
	std::vector<uint8_t> zeros(4096, 0);
	EXPECT_EQ(bekit::crc32(zeros.data(), zeros.size()),
		reference_crc(zeros.data(), zeros.size()));
}

TEST(Checksum, EveryLengthAndAlignmentMatchesThePolynomial)
{
	std::mt19937 random(20261221);
	std::vector<uint8_t> buffer(1100 + 16);
	for (uint8_t& byte : buffer)
		byte = uint8_t(random());
	// Lengths around every boundary of the long-run path (16, 64) and
	// well past them; each from every offset within 16 bytes.
	for (size_t size = 0; size <= 1100; size += size < 300 ? 1 : 37) {
		for (size_t offset = 0; offset < 16; offset++) {
			const uint8_t* data = buffer.data() + offset;
			ASSERT_EQ(bekit::crc32(data, size), reference_crc(data, size))
				<< size << " bytes at offset " << offset;
		}
	}
	// All ones, where a missed inversion of the running value shows.
	std::vector<uint8_t> ones(200, 0xFF);
	EXPECT_EQ(bekit::crc32(ones.data(), ones.size()),
		reference_crc(ones.data(), ones.size()));
}

}  // namespace
