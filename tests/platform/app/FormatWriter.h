// Writes flattened messages byte by byte, as docs/message-format.md lays
// them out, so tests can build well-formed and deliberately malformed input
// without going through BMessage. It carries its own CRC-32, written from
// the format's description rather than taken from the layer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class FormatWriter {
public:
	FormatWriter& U8(uint8_t value)
	{
		fBytes.push_back(static_cast<char>(value));
		return *this;
	}
	FormatWriter& U16(uint16_t value)
	{
		return U8(value & 0xFF).U8(value >> 8);
	}
	FormatWriter& U32(uint32_t value)
	{
		return U16(value & 0xFFFF).U16(value >> 16);
	}
	FormatWriter& Bytes(const void* data, size_t size)
	{
		const char* p = static_cast<const char*>(data);
		fBytes.insert(fBytes.end(), p, p + size);
		return *this;
	}
	FormatWriter& Text(const std::string& text)
	{
		return Bytes(text.data(), text.size());
	}
	FormatWriter& Header(uint32_t what, uint32_t fieldCount)
	{
		return Text("BKMG").U16(1).U16(0).U32(0).U32(what).U32(fieldCount);
	}
	FormatWriter& FieldHeader(const std::string& name, uint32_t type,
		uint32_t flags, uint32_t count)
	{
		return U32(static_cast<uint32_t>(name.size())).Text(name).U32(type)
			.U32(flags).U32(count);
	}
	// One variable-size value: its size, then its bytes.
	FormatWriter& Value(const std::string& bytes)
	{
		return U32(static_cast<uint32_t>(bytes.size())).Text(bytes);
	}

	// Fills in the total size and appends the checksum.
	std::vector<char> Finish(bool fillSize = true) const
	{
		std::vector<char> out = fBytes;
		if (fillSize && out.size() >= 12) {
			uint32_t total = static_cast<uint32_t>(out.size() + 4);
			for (int i = 0; i < 4; i++)
				out[8 + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
		}
		uint32_t crc = Crc32(out.data(), out.size());
		for (int i = 0; i < 4; i++)
			out.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
		return out;
	}

	static uint32_t Crc32(const char* data, size_t size)
	{
		uint32_t crc = 0xFFFFFFFFu;
		for (size_t i = 0; i < size; i++) {
			crc ^= static_cast<uint8_t>(data[i]);
			for (int bit = 0; bit < 8; bit++)
				crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
		}
		return ~crc;
	}

	// Rewrites the checksum of a finished message after its bytes were
	// edited.
	static void Reseal(std::vector<char>& bytes)
	{
		uint32_t crc = Crc32(bytes.data(), bytes.size() - 4);
		for (int i = 0; i < 4; i++)
			bytes[bytes.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
	}

private:
	std::vector<char> fBytes;
};
