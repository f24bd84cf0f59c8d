// listattr: lists the attributes of files, with their types, sizes and
// values, as the classic command-line tool does:
//
//     $ listattr notes.txt
//     File: notes.txt
//       Type         Size  Name: value
//       Int-32          4  rating: 42
//       Text           12  META:title: "Quarterly"
//
// Written as a BeOS program is: the C calls of <fs_attr.h> and the type
// codes of <TypeConstants.h>, nothing else of the kit.
#include <TypeConstants.h>
#include <fs_attr.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// Returns nullptr for a type not listed here, which List takes as the cue to print the raw
// four-character code instead.
static const char*
TypeName(uint32 type)
{
	switch (type) {
		case B_INT8_TYPE: return "Int-8";
		case B_INT16_TYPE: return "Int-16";
		case B_INT32_TYPE: return "Int-32";
		case B_INT64_TYPE: return "Int-64";
		case B_UINT8_TYPE: return "Uint-8";
		case B_UINT16_TYPE: return "Uint-16";
		case B_UINT32_TYPE: return "Uint-32";
		case B_UINT64_TYPE: return "Uint-64";
		case B_FLOAT_TYPE: return "Float";
		case B_DOUBLE_TYPE: return "Double";
		case B_BOOL_TYPE: return "Bool";
		case B_STRING_TYPE: return "Text";
		case B_MIME_STRING_TYPE: return "MIME str";
		case B_RAW_TYPE: return "Raw";
		default: return nullptr;
	}
}

// Succeeds only if the attribute holds exactly sizeof(T) bytes, and leaves the value untouched
// otherwise. The bytes are taken in the machine's own order.
template<typename T>
static bool
Read(const std::vector<char>& data, T* value)
{
	if (data.size() != sizeof(T))
		return false;
	memcpy(value, data.data(), sizeof(T));
	return true;
}

// The value as the tool shows it: numbers as numbers, text quoted, other
// bytes as hex (the first 16).
static std::string
ValueText(uint32 type, const std::vector<char>& data)
{
	char text[64];
	int8 i8; int16 i16; int32 i32; int64 i64;
	uint8 u8; uint16 u16; uint32 u32; uint64 u64;
	float f; double d;
	// A numeric case whose size doesn't match breaks out to the hex dump below: an Int-32 holding
	// just the bytes 01 00 is shown as 0100.
	switch (type) {
		case B_INT8_TYPE: if (Read(data, &i8)) return std::to_string(i8); break;
		case B_INT16_TYPE: if (Read(data, &i16)) return std::to_string(i16); break;
		case B_INT32_TYPE: if (Read(data, &i32)) return std::to_string(i32); break;
		case B_INT64_TYPE: if (Read(data, &i64)) return std::to_string(i64); break;
		case B_UINT8_TYPE: if (Read(data, &u8)) return std::to_string(u8); break;
		case B_UINT16_TYPE: if (Read(data, &u16)) return std::to_string(u16); break;
		case B_UINT32_TYPE: if (Read(data, &u32)) return std::to_string(u32); break;
		case B_UINT64_TYPE: if (Read(data, &u64)) return std::to_string(u64); break;
		case B_BOOL_TYPE: if (Read(data, &u8)) return u8 ? "true" : "false"; break;
		case B_FLOAT_TYPE:
			if (Read(data, &f)) {
				snprintf(text, sizeof(text), "%g", f);
				return text;
			}
			break;
		case B_DOUBLE_TYPE:
			if (Read(data, &d)) {
				snprintf(text, sizeof(text), "%g", d);
				return text;
			}
			break;
		case B_STRING_TYPE:
		case B_MIME_STRING_TYPE:
			// The text ends at the first NUL or at the end of the data, so a value stored without
			// a terminator isn't read past its end.
			return "\"" + std::string(data.data(), strnlen(data.data(), data.size()))
				+ "\"";
	}
	std::string hex;
	for (size_t i = 0; i < data.size() && i < 16; i++) {
		// Without the cast, a byte such as 0xff could be sign-extended where char is signed and
		// print as ffffffff.
		snprintf(text, sizeof(text), "%02x", static_cast<unsigned char>(data[i]));
		hex += text;
	}
	// A 20-byte value gives 32 hex digits followed by the dots; one of exactly 16 bytes has no
	// dots.
	return data.size() > 16 ? hex + "..." : hex;
}

// Returns 0 if everything was listed, 1 if the file couldn't be opened or an attribute failed. A
// failing attribute is reported and skipped, and the rest are still listed.
static int
List(const char* path)
{
	int fd = open(path, O_RDONLY);
	if (fd < 0) {
		fprintf(stderr, "listattr: %s: %s\n", path, strerror(errno));
		return 1;
	}
	// The directory only yields names; fd must stay open beside it, because the stat and read
	// calls in the loop go through fd.
	DIR* dir = fs_fopen_attr_dir(fd);
	if (dir == nullptr) {
		fprintf(stderr, "listattr: %s: %s\n", path, strerror(errno));
		close(fd);
		return 1;
	}
	printf("File: %s\n", path);
	printf("  %-10s %6s  %s\n", "Type", "Size", "Name: value");
	int status = 0;
	while (struct dirent* entry = fs_read_attr_dir(dir)) {
		attr_info info;
		if (fs_stat_attr(fd, entry->d_name, &info) != 0) {
			fprintf(stderr, "listattr: %s: %s: %s\n", path, entry->d_name,
				strerror(errno));
			status = 1;
			continue;
		}
		std::vector<char> data(info.size);
		ssize_t read = fs_read_attr(fd, entry->d_name, info.type, 0, data.data(),
			data.size());
		if (read < 0) {
			fprintf(stderr, "listattr: %s: %s: %s\n", path, entry->d_name,
				strerror(errno));
			status = 1;
			continue;
		}
		// Keeps only the bytes actually read, so ValueText never formats the unread tail. The Size
		// column still shows the size from the stat call.
		data.resize(read);
		char code[16];
		const char* name = TypeName(info.type);
		if (name == nullptr) {
			// Highest byte first: 0x41424344 prints as 'ABCD', quotes included. The name then
			// points into this iteration's buffer, so it must be used before the iteration ends.
			snprintf(code, sizeof(code), "'%c%c%c%c'", char(info.type >> 24),
				char(info.type >> 16), char(info.type >> 8), char(info.type));
			name = code;
		}
		printf("  %-10s %6lld  %s: %s\n", name, static_cast<long long>(info.size),
			entry->d_name, ValueText(info.type, data).c_str());
	}
	fs_close_attr_dir(dir);
	close(fd);
	return status;
}

int
main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: listattr FILE...\n");
		return 2;
	}
	int status = 0;
	// OR-ing keeps a failure from any file in the exit status while the remaining files are still
	// listed.
	for (int i = 1; i < argc; i++)
		status |= List(argv[i]);
	return status;
}
