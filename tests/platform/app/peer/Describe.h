// One line describing a message exactly: its command and every value of
// every field as hexadecimal bytes (long ones by size and hash), in field
// order. The peer prints it for
// each message it receives; tests compute it for the message they sent.
#pragma once

#include <Message.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace ipc {

inline std::string
Hex(const void* data, size_t size)
{
	static const char kDigits[] = "0123456789abcdef";
	std::string text;
	const unsigned char* bytes = static_cast<const unsigned char*>(data);
	for (size_t i = 0; i < size; i++) {
		text += kDigits[bytes[i] >> 4];
		text += kDigits[bytes[i] & 0xf];
	}
	return text;
}

// Values longer than this are shown by size and FNV-1a hash, which keeps
// the lines short and still tells any change apart.
constexpr size_t kLongValue = 256;

inline std::string
Value(const void* data, size_t size)
{
	if (size <= kLongValue)
		return Hex(data, size);
	uint64_t hash = 0xcbf29ce484222325ULL;
	const unsigned char* bytes = static_cast<const unsigned char*>(data);
	for (size_t i = 0; i < size; i++)
		hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
	char text[48];
	snprintf(text, sizeof(text), "#%zu:%016llx", size,
		static_cast<unsigned long long>(hash));
	return text;
}

inline std::string
Describe(const BMessage& message)
{
	std::string text = "what=" + std::to_string(message.what);
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		text += " " + Hex(name, strlen(name)) + ":" + std::to_string(type) + ":";
		for (int32 j = 0; j < count; j++) {
			const void* data;
			ssize_t size;
			if (message.FindData(name, type, j, &data, &size) != B_OK)
				text += "?";
			else
				text += Value(data, size);
			if (j + 1 < count)
				text += ",";
		}
	}
	return text;
}

}  // namespace ipc
