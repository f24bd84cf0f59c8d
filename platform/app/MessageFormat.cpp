// The flattened message format (docs/message-format.md): the table of type
// codes, the checksum (CRC-32, by tables or by carry-less multiplication
// where the processor has it), byte order, and the reader and writer of
// whole messages. The reader checks every length and count against the
// bytes that remain before anything is read or allocated, and bounds
// nesting by kMaxMessageDepth.
#include "MessageFormat.h"
#include "MessageField.h"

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
	// A switch rather than a walk through the table: this runs for every
	// field read or added. The cases follow the table's order.
	switch (code) {
		case B_BOOL_TYPE:
			return &kTypes[0];
		case B_CHAR_TYPE:
			return &kTypes[1];
		case B_INT8_TYPE:
			return &kTypes[2];
		case B_UINT8_TYPE:
			return &kTypes[3];
		case B_INT16_TYPE:
			return &kTypes[4];
		case B_UINT16_TYPE:
			return &kTypes[5];
		case B_INT32_TYPE:
			return &kTypes[6];
		case B_UINT32_TYPE:
			return &kTypes[7];
		case B_INT64_TYPE:
			return &kTypes[8];
		case B_UINT64_TYPE:
			return &kTypes[9];
		case B_FLOAT_TYPE:
			return &kTypes[10];
		case B_DOUBLE_TYPE:
			return &kTypes[11];
		case B_STRING_TYPE:
			return &kTypes[12];
		case B_MIME_STRING_TYPE:
			return &kTypes[13];
		case B_MIME_TYPE:
			return &kTypes[14];
		case B_REF_TYPE:
			return &kTypes[15];
		case B_MESSAGE_TYPE:
			return &kTypes[16];
		case B_RAW_TYPE:
			return &kTypes[17];
		case B_RECT_TYPE:
			return &kTypes[18];
		case B_POINT_TYPE:
			return &kTypes[19];
		case B_POINTER_TYPE:
			return &kTypes[20];
		case B_MESSENGER_TYPE:
			return &kTypes[21];
		case B_ANY_TYPE:
			return nullptr;
		default:
			return &kApplicationType;
	}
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
// at a time into four 128-bit lanes, the lanes into one (a short buffer
// starts with that one lane), then 16 bytes at a time into it, and that is
// reduced to 32 bits (Barrett). The constants are powers of x modulo the
// polynomial, in the bit-reflected domain. `size` is a multiple of 16, at
// least 16; `crc` the running value as above.
__attribute__((target("pclmul,sse4.1"))) uint32
crc32_folding(uint32 crc, const uint8* bytes, size_t size)
{
	alignas(16) static const uint64 kFold4[2] = {0x0154442bd4, 0x01c6e41596};
	alignas(16) static const uint64 kFold1[2] = {0x01751997d0, 0x00ccaa009e};
	alignas(16) static const uint64 kFold64[2] = {0x0163cd6124, 0};
	alignas(16) static const uint64 kBarrett[2] = {0x01db710641, 0x01f7011641};

	__m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(int(crc)));
	__m128i x2;
	__m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold1));
	if (size >= 64) {
		x2 = load(bytes + 16);
		__m128i x3 = load(bytes + 32);
		__m128i x4 = load(bytes + 48);
		bytes += 64;
		size -= 64;

		__m128i k4 = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold4));
		for (; size >= 64; bytes += 64, size -= 64) {
			x1 = fold(x1, k4, load(bytes));
			x2 = fold(x2, k4, load(bytes + 16));
			x3 = fold(x3, k4, load(bytes + 32));
			x4 = fold(x4, k4, load(bytes + 48));
		}

		x1 = fold(x1, k, x2);
		x1 = fold(x1, k, x3);
		x1 = fold(x1, k, x4);
	} else {
		bytes += 16;
		size -= 16;
	}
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
	// them that a message's checksum would otherwise pull in: only the
	// last bytes past a multiple of 16 go through them.
	if (size >= 16 && kHasFolding) {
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

// #pragma mark - reading and writing messages

namespace bekit {

status_t
check_value(const TypeInfo& info, const uint8* value, size_t size, int depth)
{
	switch (info.kind) {
		case ValueKind::kFixed:
			if (size != info.size)
				return B_BAD_VALUE;
			if (info.code == B_BOOL_TYPE && value[0] > 1)
				return B_BAD_VALUE;
			return B_OK;
		case ValueKind::kString:
		case ValueKind::kRef:
			if (size == 0 || value[size - 1] != '\0'
				|| memchr(value, '\0', size - 1) != nullptr)
				return B_BAD_VALUE;
			// An empty path is the default entry_ref.
			if (info.kind == ValueKind::kRef && size > 1 && value[0] != '/')
				return B_BAD_VALUE;
			return B_OK;
		case ValueKind::kMessage:
			return parse_message(value, size, depth + 1, nullptr, nullptr);
		case ValueKind::kRaw:
			return B_OK;
		case ValueKind::kMessenger:
			if (size <= bekit::kMessengerFixedSize || value[size - 1] != '\0'
				|| memchr(value + bekit::kMessengerFixedSize, '\0',
					size - bekit::kMessengerFixedSize - 1) != nullptr)
				return B_BAD_VALUE;
			return B_OK;
	}
	return B_BAD_TYPE;
}

// Reads forward through a buffer; every read is checked against what is
// left.
struct Reader {
	const uint8* pos;
	size_t left;

	bool Take(size_t count, const uint8** out)
	{
		if (count > left)
			return false;
		*out = pos;
		pos += count;
		left -= count;
		return true;
	}

	bool U32(uint32* value)
	{
		const uint8* p;
		if (!Take(4, &p))
			return false;
		*value = bekit::read_le32(p);
		return true;
	}
};

// Parses (fieldsOut != nullptr) or only checks one flattened message of
// exactly `size` bytes.
status_t
parse_message(const uint8* buffer, size_t size, int depth, uint32* whatOut,
	FieldList* fieldsOut)
{
	using namespace bekit;

	if (depth > kMaxMessageDepth)
		return B_BAD_DATA;
	if (buffer == nullptr || size < kMessageHeaderSize + kMessageChecksumSize)
		return B_BAD_DATA;
	if (memcmp(buffer, kMessageMagic, sizeof(kMessageMagic)) != 0)
		return B_BAD_DATA;
	if (read_le16(buffer + 4) != kMessageFormatVersion)
		return B_BAD_DATA;
	if (read_le16(buffer + 6) != 0)
		return B_BAD_DATA;
	if (read_le32(buffer + 8) != size)
		return B_BAD_DATA;
	if (crc32(buffer, size - kMessageChecksumSize)
			!= read_le32(buffer + size - kMessageChecksumSize))
		return B_BAD_DATA;

	uint32 what = read_le32(buffer + 12);
	uint32 fieldCount = read_le32(buffer + 16);
	Reader reader{buffer + kMessageHeaderSize,
		size - kMessageHeaderSize - kMessageChecksumSize};
	if (fieldCount > reader.left / kMinFieldSize)
		return B_BAD_DATA;

	FieldList fields;
	if (fieldsOut != nullptr)
		fields.reserve(fieldCount);
	// Names are views into the buffer; a table finds a repeated one when
	// there are many. A message of a few fields keeps them on the stack.
	SmallBuffer<std::string_view, kIndexedFields> names;
	names.reserve(fieldCount);
	IndexTable table;
	auto nameOf = [&names](uint32 index) { return names[index]; };

	for (uint32 i = 0; i < fieldCount; i++) {
		uint32 nameLength;
		const uint8* name;
		uint32 type;
		uint32 flags;
		uint32 count;
		if (!reader.U32(&nameLength) || !reader.Take(nameLength, &name)
			|| !reader.U32(&type) || !reader.U32(&flags)
			|| !reader.U32(&count))
			return B_BAD_DATA;
		if (memchr(name, '\0', nameLength) != nullptr)
			return B_BAD_DATA;
		std::string_view nameView(reinterpret_cast<const char*>(name),
			nameLength);
		if (fieldCount > kIndexedFields) {
			if (table.Find(nameView, nameOf) != IndexTable::kNone)
				return B_BAD_DATA;
			names.push_back(nameView);
			table.Add(i, names.size(), nameOf);
		} else {
			for (size_t seen = 0; seen < names.size(); seen++) {
				if (names[seen] == nameView)
					return B_BAD_DATA;
			}
			names.push_back(nameView);
		}

		const TypeInfo* info = find_type_info(type);
		if (info == nullptr)
			return B_BAD_TYPE;
		if ((flags & ~kFieldFixedSize) != 0)
			return B_BAD_DATA;
		bool fixedSize = (flags & kFieldFixedSize) != 0;
		if (info->kind == ValueKind::kFixed ? !fixedSize
				: (fixedSize && info->kind != ValueKind::kRaw))
			return B_BAD_DATA;
		if (count == 0 || count > static_cast<uint32>(INT32_MAX))
			return B_BAD_DATA;

		// Room for every field was reserved: the pointer stays valid.
		BMessage::Field* field = nullptr;
		if (fieldsOut != nullptr) {
			field = &fields.emplace_back();
			field->name.assign(nameView);
			field->type = type;
			field->info = info;
			field->fixedSize = fixedSize;
		}

		if (info->kind == ValueKind::kFixed) {
			const uint8* values;
			if (static_cast<uint64>(count) * info->size > reader.left
				|| !reader.Take(static_cast<size_t>(count) * info->size, &values))
				return B_BAD_DATA;
			if (info->code == B_BOOL_TYPE) {
				for (uint32 v = 0; v < count; v++) {
					if (values[v] > 1)
						return B_BAD_DATA;
				}
			}
			if (field) {
				field->itemSize = info->size;
				field->data.resize(static_cast<size_t>(count) * info->size);
				copy_swapped_to_le(field->data.data(), values, count,
					*info);
			}
		} else {
			// Each value costs at least its 4-byte size.
			if (count > reader.left / 4)
				return B_BAD_DATA;
			if (field)
				field->offsets.reserve(count);
			uint32 firstSize = 0;
			for (uint32 v = 0; v < count; v++) {
				uint32 valueSize;
				const uint8* value;
				if (!reader.U32(&valueSize) || !reader.Take(valueSize, &value))
					return B_BAD_DATA;
				// A fixed-size raw field: every value as long as the first.
				if (v == 0)
					firstSize = valueSize;
				else if (fixedSize && valueSize != firstSize)
					return B_BAD_DATA;
				if (v == 0 && field)
					field->itemSize = valueSize;
				status_t status = check_value(*info, value, valueSize, depth);
				if (status != B_OK)
					return B_BAD_DATA;
				if (field)
					field->Append(value, valueSize);
			}
		}
	}
	if (reader.left != 0)
		return B_BAD_DATA;

	if (whatOut != nullptr)
		*whatOut = what;
	if (fieldsOut != nullptr)
		fieldsOut->swap(fields);
	return B_OK;
}

uint64
flattened_size(const FieldList& fields)
{
	uint64 size = bekit::kMessageHeaderSize + bekit::kMessageChecksumSize;
	for (const BMessage::Field& field : fields)
		size += field.FlattenedSize();
	return size;
}

void
write_message(uint8* out, uint32 what, const FieldList& fields, uint32 total)
{
	using namespace bekit;

	memcpy(out, kMessageMagic, sizeof(kMessageMagic));
	write_le16(out + 4, kMessageFormatVersion);
	write_le16(out + 6, 0);
	write_le32(out + 8, total);
	write_le32(out + 12, what);
	write_le32(out + 16, static_cast<uint32>(fields.size()));
	uint8* p = out + kMessageHeaderSize;
	for (const BMessage::Field& entry : fields) {
		const BMessage::Field* field = &entry;
		write_le32(p, static_cast<uint32>(field->name.size()));
		p += 4;
		if (!field->name.empty())
			memcpy(p, field->name.data(), field->name.size());
		p += field->name.size();
		write_le32(p, field->type);
		write_le32(p + 4, field->fixedSize ? kFieldFixedSize : 0);
		write_le32(p + 8, static_cast<uint32>(field->Count()));
		p += 12;
		if (field->Packed()) {
			copy_swapped_to_le(p, field->data.data(), field->Count(),
				*field->info);
			p += field->data.size();
		} else {
			for (int32 i = 0; i < field->Count(); i++) {
				const uint8* value;
				size_t size;
				field->ValueAt(i, &value, &size);
				write_le32(p, static_cast<uint32>(size));
				p += 4;
				if (size > 0)
					memcpy(p, value, size);
				p += size;
			}
		}
	}
	write_le32(p, crc32(out, static_cast<size_t>(p - out)));
}

}	// namespace bekit
