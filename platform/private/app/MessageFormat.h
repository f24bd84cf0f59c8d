// Internals of the flattened message format (docs/message-format.md): the
// constants, the table of known type codes and the little-endian helpers
// of the reader and writer (MessageFormat.cpp, MessageField.h).
#pragma once

#include <SupportDefs.h>
#include <TypeConstants.h>

#include <bit>
#include <cstring>

namespace bekit {

// "BKMG" as the first four bytes.
inline constexpr uint8 kMessageMagic[4] = {'B', 'K', 'M', 'G'};
inline constexpr uint16 kMessageFormatVersion = 1;

// magic 4, version 2, header flags 2, total size 4, what 4, field count 4
inline constexpr size_t kMessageHeaderSize = 20;
// CRC-32 of every byte before it.
inline constexpr size_t kMessageChecksumSize = 4;
// name length 4, type 4, field flags 4, count 4 (the name follows the
// length)
inline constexpr size_t kFieldHeaderSize = 16;
// The smallest possible field: a header, an empty name, one 1-byte value.
inline constexpr size_t kMinFieldSize = kFieldHeaderSize + 1;

// Field flag: every value of the field has the same size.
inline constexpr uint32 kFieldFixedSize = 0x1;

// The outermost message is at depth 1; a message nested in it at depth 2.
inline constexpr int kMaxMessageDepth = 64;

enum class ValueKind {
	kFixed,		// numbers, bools, points, rects and pointers: packed, `size`
				// bytes each
	kString,	// UTF-8 text ending in its one NUL
	kRef,		// an entry_ref: its absolute path (empty for the default
				// entry_ref), ending in its one NUL
	kMessage,	// a nested flattened message
	kRaw,		// any bytes; also every type code of an application's own
	kMessenger,	// a BMessenger: the process, the looper and handler there,
				// and the application's signature ending in its one NUL
};

// A messenger value: team i32, looper token i32, handler token i32, looper
// address u64, handler address u64, then the signature and its NUL.
inline constexpr size_t kMessengerFixedSize = 28;

struct TypeInfo {
	type_code code;
	const char* name;
	ValueKind kind;
	uint32 size;	// bytes of one value for kFixed, else 0
	// For kFixed values made of several numbers (a rect is four floats):
	// the bytes of each number, which is what changes byte order. 0 when
	// the value is one number.
	uint32 unit = 0;

	uint32 SwapUnit() const { return unit != 0 ? unit : size; }
};

// The entry for a type code a message may hold: one of the table, or for
// any other code (an application's own type) an entry of kind kRaw whose
// `code` is 0. nullptr for B_ANY_TYPE, which names no type of value.
const TypeInfo* find_type_info(type_code code);

// CRC-32 (the reflected 0xEDB88320 polynomial, as in zlib and PNG).
uint32 crc32(const void* data, size_t size);

// Little-endian numbers: one load or store each where the processor is
// little-endian, byte by byte elsewhere.
inline uint16
read_le16(const uint8* p)
{
	if constexpr (std::endian::native == std::endian::little) {
		uint16 value;
		memcpy(&value, p, sizeof(value));
		return value;
	}
	return static_cast<uint16>(p[0] | (p[1] << 8));
}

inline uint32
read_le32(const uint8* p)
{
	if constexpr (std::endian::native == std::endian::little) {
		uint32 value;
		memcpy(&value, p, sizeof(value));
		return value;
	}
	return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8)
		| (static_cast<uint32>(p[2]) << 16) | (static_cast<uint32>(p[3]) << 24);
}

inline void
write_le16(uint8* p, uint16 value)
{
	if constexpr (std::endian::native == std::endian::little) {
		memcpy(p, &value, sizeof(value));
		return;
	}
	p[0] = static_cast<uint8>(value);
	p[1] = static_cast<uint8>(value >> 8);
}

inline void
write_le32(uint8* p, uint32 value)
{
	if constexpr (std::endian::native == std::endian::little) {
		memcpy(p, &value, sizeof(value));
		return;
	}
	p[0] = static_cast<uint8>(value);
	p[1] = static_cast<uint8>(value >> 8);
	p[2] = static_cast<uint8>(value >> 16);
	p[3] = static_cast<uint8>(value >> 24);
}

// Copies `count` values of `size` bytes each between host order and
// little-endian order (the same operation both ways).
void copy_swapped_to_le(uint8* out, const uint8* in, size_t count, size_t size);
// The same for `count` packed values of the type `info`.
void copy_swapped_to_le(uint8* out, const uint8* in, size_t count,
	const TypeInfo& info);

}	// namespace bekit
