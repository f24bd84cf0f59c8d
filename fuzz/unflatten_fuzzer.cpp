// Feeds arbitrary bytes to BMessage::Unflatten. Refused input must leave
// the message empty; accepted input must be canonical (it flattens back to
// the very same bytes), unflatten again to the same bytes, and every value
// in it must be readable, nested messages included.
//
// A mutated input almost never carries a right checksum, so each input is
// tried twice: as it is, and "resealed": with the total size and checksum
// of the message and of every nested message it can find rewritten to
// match, so the checks past the checksum get fuzzed too.
#include <EntryRef.h>
#include <Message.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void
check(bool condition)
{
	if (!condition)
		abort();
}

void
read_everything(const BMessage& message)
{
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		check(count > 0);
		type_code foundType;
		int32 foundCount;
		check(message.GetInfo(name, &foundType, &foundCount) == B_OK);
		check(foundType == type && foundCount == count);
		for (int32 j = 0; j < count; j++) {
			const void* data;
			ssize_t size;
			check(message.FindData(name, type, j, &data, &size) == B_OK);
			if (type == B_MESSAGE_TYPE) {
				BMessage nested;
				check(message.FindMessage(name, j, &nested) == B_OK);
				std::vector<char> flat = nested.Flatten();
				check(static_cast<ssize_t>(flat.size()) == size
					&& memcmp(flat.data(), data, size) == 0);
			} else if (type == B_REF_TYPE) {
				entry_ref ref;
				check(message.FindRef(name, j, &ref) == B_OK);
			} else if (type == B_STRING_TYPE) {
				const char* text;
				check(message.FindString(name, j, &text) == B_OK);
				check(static_cast<ssize_t>(strlen(text)) + 1 == size);
			}
		}
		check(message.FindData(name, type, count, nullptr, nullptr) < 0);
	}
}

uint32_t
read32(const uint8_t* p)
{
	return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void
write32(uint8_t* p, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t
crc32(const uint8_t* data, size_t size)
{
	uint32_t crc = 0xFFFFFFFFu;
	for (size_t i = 0; i < size; i++) {
		crc ^= data[i];
		for (int bit = 0; bit < 8; bit++)
			crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
	}
	return ~crc;
}

size_t
fixed_size(uint32_t type)
{
	switch (type) {
		case 'BOOL': case 'CHAR': case 'BYTE': case 'UBYT': return 1;
		case 'SHRT': case 'USHT': return 2;
		case 'LONG': case 'ULNG': case 'FLOT': return 4;
		case 'LLNG': case 'ULLG': case 'DBLE': return 8;
		default: return 0;
	}
}

// Rewrites total size and checksum, inner messages first; walks only as far
// as the structure makes sense.
void
reseal(uint8_t* p, size_t size, int depth)
{
	if (size < 24 || depth > 80)
		return;
	write32(p + 8, static_cast<uint32_t>(size));
	size_t pos = 20;
	size_t end = size - 4;
	uint32_t fields = read32(p + 16);
	for (uint32_t f = 0; f < fields; f++) {
		if (end - pos < 4)
			break;
		uint32_t nameLength = read32(p + pos);
		pos += 4;
		if (end - pos < static_cast<size_t>(nameLength) + 12)
			break;
		pos += nameLength;
		uint32_t type = read32(p + pos);
		uint32_t count = read32(p + pos + 8);
		pos += 12;
		size_t fixed = fixed_size(type);
		if (fixed != 0) {
			if ((end - pos) / fixed < count)
				break;
			pos += count * fixed;
			continue;
		}
		bool stop = false;
		for (uint32_t v = 0; v < count && !stop; v++) {
			if (end - pos < 4) {
				stop = true;
				break;
			}
			uint32_t valueSize = read32(p + pos);
			pos += 4;
			if (end - pos < valueSize) {
				stop = true;
				break;
			}
			if (type == 'MSGG')
				reseal(p + pos, valueSize, depth + 1);
			pos += valueSize;
		}
		if (stop)
			break;
	}
	write32(p + end, crc32(p, end));
}

void
try_input(const uint8_t* data, size_t size)
{
	BMessage message;
	if (message.Unflatten(reinterpret_cast<const char*>(data),
			static_cast<ssize_t>(size)) != B_OK) {
		check(message.IsEmpty());
		return;
	}

	std::vector<char> first = message.Flatten();
	check(first.size() == size && memcmp(first.data(), data, size) == 0);

	BMessage again;
	check(again.Unflatten(first.data(), static_cast<ssize_t>(first.size()))
		== B_OK);
	check(again.Flatten() == first);

	read_everything(message);
	BMessage copy(message);
	check(copy.Flatten() == first);
}

}	// namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	try_input(data, size);
	std::vector<uint8_t> resealed(data, data + size);
	reseal(resealed.data(), resealed.size(), 1);
	try_input(resealed.data(), resealed.size());
	return 0;
}
