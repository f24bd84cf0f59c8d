// Writes a dozen small flattened messages, together covering every type a
// message can hold, as the seed corpus of unflatten_fuzzer.
#include <EntryRef.h>
#include <Message.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// fill adds the fields to a message that main has created with its what code already set.
struct Seed {
	const char* file;
	std::function<void(BMessage&)> fill;
};

const Seed kSeeds[] = {
	{"empty", [](BMessage&) {}},
	{"bool", [](BMessage& m) {
		// Adding twice under one name makes one field with two values, not two fields.
		m.AddBool("enabled", true);
		m.AddBool("enabled", false);
	}},
	{"integers", [](BMessage& m) {
		m.AddInt8("i8", -8);
		m.AddInt16("i16", -1600);
		m.AddInt32("i32", 320000);
		m.AddInt32("i32", -1);
		m.AddInt64("i64", std::numeric_limits<int64>::min());
	}},
	{"unsigned", [](BMessage& m) {
		// Each value is too large for the signed type of its width, such as 200 against 127 or
		// 60000 against 32767. AddData reads raw bytes from the address, so the size passed must
		// match the variable.
		uint8 u8 = 200;
		uint16 u16 = 60000;
		uint32 u32 = 4000000000u;
		uint64 u64 = 18000000000000000000ull;
		char c = 'c';
		m.AddData("u8", B_UINT8_TYPE, &u8, 1);
		m.AddData("u16", B_UINT16_TYPE, &u16, 2);
		m.AddData("u32", B_UINT32_TYPE, &u32, 4);
		m.AddData("u64", B_UINT64_TYPE, &u64, 8);
		m.AddData("char", B_CHAR_TYPE, &c, 1);
	}},
	{"float", [](BMessage& m) {
		m.AddFloat("f", 1.5f);
		// NaN is not equal even to itself, so a round trip of this field can only be judged by its
		// bytes.
		m.AddFloat("f", std::nanf(""));
		m.AddFloat("f", -std::numeric_limits<float>::infinity());
	}},
	{"double", [](BMessage& m) {
		m.AddDouble("d", 0.1);
		m.AddDouble("d", std::numeric_limits<double>::infinity());
		// Negative zero compares equal to 0.0 and differs in the sign bit alone.
		m.AddDouble("d", -0.0);
	}},
	{"strings", [](BMessage& m) {
		m.AddString("s", "");
		m.AddString("s", "plain");
		// UTF-8 with characters of one, two and three bytes: six characters in ten bytes, before
		// the terminator.
		m.AddString("s", "gr\xC3\xBC\xC3\x9F \xE2\x9C\x93");
		// The sizes count the terminating zero: 10 characters and 1 make 11, and 21 and 1 make 22
		// on the next line.
		m.AddData("mime", B_MIME_STRING_TYPE, "text/plain", 11, false);
		m.AddData("type", B_MIME_TYPE, "application/x-vnd.Foo", 22, false);
	}},
	{"ref", [](BMessage& m) {
		entry_ref ref;
		ref.set_path("/boot/home/caf\xC3\xA9/notes.txt");
		m.AddRef("refs", &ref);
		ref.set_path("/tmp");
		m.AddRef("refs", &ref);
	}},
	{"raw", [](BMessage& m) {
		// The last argument says whether the values have a fixed size. It is false here because
		// the values of "loose" are 0 and 3 bytes long; both values of "fixed" are 4.
		m.AddData("loose", B_RAW_TYPE, "", 0, false);
		m.AddData("loose", B_RAW_TYPE, "a\0b", 3, false);
		m.AddData("fixed", B_RAW_TYPE, "wxyz", 4, true);
		m.AddData("fixed", B_RAW_TYPE, "1234", 4, true);
	}},
	{"nested", [](BMessage& m) {
		BMessage inner('innr');
		inner.AddString("leaf", "deep");
		BMessage middle('midl');
		middle.AddInt32("level", 2);
		// inner must be complete before it is added, and middle likewise, since later changes
		// would not reach the stored message.
		middle.AddMessage("inner", &inner);
		m.AddMessage("middle", &middle);
		// The same field now holds one value with a further message inside it and one without.
		m.AddMessage("middle", &inner);
	}},
	{"entry", [](BMessage& m) {
		// Shaped like one of the program's saved entries.
		BMessage payload('SQRL');
		payload.AddBool("enabled", true);
		payload.AddString("label", "Squirrel");
		m.AddString("signature", "application/x-vnd.Be-TRAK");
		m.AddInt32("what", 'SQRL');
		m.AddMessage("message", &payload);
	}},
	{"everything", [](BMessage& m) {
		entry_ref ref;
		ref.set_path("/tmp/file");
		BMessage inner(7);
		inner.AddFloat("x", 2.0f);
		m.AddBool("b", true);
		m.AddInt8("i8", 1);
		m.AddInt16("i16", 2);
		m.AddInt32("i32", 3);
		m.AddInt64("i64", 4);
		m.AddFloat("f", 5.5f);
		m.AddDouble("d", 6.25);
		m.AddString("s", "seven");
		m.AddRef("r", &ref);
		m.AddMessage("m", &inner);
		m.AddData("raw", B_RAW_TYPE, "\x00\xFF", 2, false);
	}},
};

}	// namespace

int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
		return 2;
	}
	// Each message gets its own what code, counting up from 'seed' to 'seee' and on. Inserting a
	// seed shifts the codes of those after it.
	int what = 'seed';
	for (const Seed& seed : kSeeds) {
		BMessage message(static_cast<uint32>(what++));
		seed.fill(message);
		std::vector<char> flat = message.Flatten();
		std::string path = std::string(argv[1]) + "/" + seed.file;
		FILE* file = fopen(path.c_str(), "wb");
		// fclose is checked too, because buffered bytes may fail to reach the disk until then.
		if (file == nullptr || fwrite(flat.data(), 1, flat.size(), file)
				!= flat.size() || fclose(file) != 0) {
			perror(path.c_str());
			return 1;
		}
	}
	return 0;
}
