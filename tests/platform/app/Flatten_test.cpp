// The flattened format: round trips of every type, the exact bytes of a
// small message, and refusal of malformed input of every kind.
#include "FormatWriter.h"

#include <EntryRef.h>
#include <Message.h>
#include <String.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

BMessage
round_trip(const BMessage& message)
{
	std::vector<char> flat = message.Flatten();
	EXPECT_EQ(static_cast<ssize_t>(flat.size()), message.FlattenedSize());
	BMessage copy;
	EXPECT_EQ(copy.Unflatten(flat.data(), static_cast<ssize_t>(flat.size())),
		B_OK);
	// A message that came back flattens to the same bytes again.
	EXPECT_EQ(copy.Flatten(), flat);
	return copy;
}

struct RoundTripCase {
	const char* label;
	std::function<void(BMessage&)> add;
	std::function<void(const BMessage&)> check;
};

float
float_bits(uint32_t bits)
{
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

const RoundTripCase kRoundTrips[] = {
	{"bool",
		[](BMessage& m) { m.AddBool("v", true); m.AddBool("v", false); },
		[](const BMessage& m) {
			bool a = false, b = true;
			EXPECT_EQ(m.FindBool("v", 0, &a), B_OK);
			EXPECT_EQ(m.FindBool("v", 1, &b), B_OK);
			EXPECT_TRUE(a);
			EXPECT_FALSE(b);
		}},
	{"int8",
		[](BMessage& m) { m.AddInt8("v", -128); m.AddInt8("v", 127); },
		[](const BMessage& m) {
			int8 a = 0, b = 0;
			EXPECT_EQ(m.FindInt8("v", 0, &a), B_OK);
			EXPECT_EQ(m.FindInt8("v", 1, &b), B_OK);
			EXPECT_EQ(a, -128);
			EXPECT_EQ(b, 127);
		}},
	{"int16",
		[](BMessage& m) { m.AddInt16("v", -32768); m.AddInt16("v", 0x1234); },
		[](const BMessage& m) {
			int16 a = 0, b = 0;
			EXPECT_EQ(m.FindInt16("v", 0, &a), B_OK);
			EXPECT_EQ(m.FindInt16("v", 1, &b), B_OK);
			EXPECT_EQ(a, -32768);
			EXPECT_EQ(b, 0x1234);
		}},
	{"int32",
		[](BMessage& m) {
			m.AddInt32("v", std::numeric_limits<int32>::min());
			m.AddInt32("v", 0x12345678);
		},
		[](const BMessage& m) {
			int32 a = 0, b = 0;
			EXPECT_EQ(m.FindInt32("v", 0, &a), B_OK);
			EXPECT_EQ(m.FindInt32("v", 1, &b), B_OK);
			EXPECT_EQ(a, std::numeric_limits<int32>::min());
			EXPECT_EQ(b, 0x12345678);
		}},
	{"int64",
		[](BMessage& m) {
			m.AddInt64("v", std::numeric_limits<int64>::min());
			m.AddInt64("v", 0x0123456789ABCDEFLL);
		},
		[](const BMessage& m) {
			int64 a = 0, b = 0;
			EXPECT_EQ(m.FindInt64("v", 0, &a), B_OK);
			EXPECT_EQ(m.FindInt64("v", 1, &b), B_OK);
			EXPECT_EQ(a, std::numeric_limits<int64>::min());
			EXPECT_EQ(b, 0x0123456789ABCDEFLL);
		}},
	{"float with NaN and infinities",
		[](BMessage& m) {
			m.AddFloat("v", 1.25f);
			m.AddFloat("v", float_bits(0x7FC00123));	// NaN with a payload
			m.AddFloat("v", std::numeric_limits<float>::infinity());
			m.AddFloat("v", -std::numeric_limits<float>::infinity());
			m.AddFloat("v", -0.0f);
		},
		[](const BMessage& m) {
			float v[5] = {};
			for (int32 i = 0; i < 5; i++)
				EXPECT_EQ(m.FindFloat("v", i, &v[i]), B_OK);
			EXPECT_EQ(v[0], 1.25f);
			uint32_t bits;
			memcpy(&bits, &v[1], 4);
			EXPECT_EQ(bits, 0x7FC00123u);
			EXPECT_EQ(v[2], std::numeric_limits<float>::infinity());
			EXPECT_EQ(v[3], -std::numeric_limits<float>::infinity());
			EXPECT_TRUE(std::signbit(v[4]));
		}},
	{"double with NaN and infinities",
		[](BMessage& m) {
			m.AddDouble("v", 0.1);
			m.AddDouble("v", std::nan(""));
			m.AddDouble("v", -std::numeric_limits<double>::infinity());
			m.AddDouble("v", std::numeric_limits<double>::denorm_min());
		},
		[](const BMessage& m) {
			double v[4] = {};
			for (int32 i = 0; i < 4; i++)
				EXPECT_EQ(m.FindDouble("v", i, &v[i]), B_OK);
			EXPECT_EQ(v[0], 0.1);
			EXPECT_TRUE(std::isnan(v[1]));
			EXPECT_EQ(v[2], -std::numeric_limits<double>::infinity());
			EXPECT_EQ(v[3], std::numeric_limits<double>::denorm_min());
		}},
	{"strings, empty and unicode",
		[](BMessage& m) {
			m.AddString("v", "");
			m.AddString("v", "gr\xC3\xBC\xC3\x9F dich \xE2\x9C\x93");
			m.AddString("v", BString("third"));
		},
		[](const BMessage& m) {
			const char* a = nullptr;
			BString b;
			BString c;
			EXPECT_EQ(m.FindString("v", 0, &a), B_OK);
			EXPECT_EQ(m.FindString("v", 1, &b), B_OK);
			EXPECT_EQ(m.FindString("v", 2, &c), B_OK);
			EXPECT_STREQ(a, "");
			EXPECT_STREQ(b.String(), "gr\xC3\xBC\xC3\x9F dich \xE2\x9C\x93");
			EXPECT_STREQ(c.String(), "third");
		}},
	{"entry_ref with a unicode path",
		[](BMessage& m) {
			entry_ref ref;
			ASSERT_EQ(ref.set_path("/tmp/\xE6\x97\xA5\xE6\x9C\xAC/caf\xC3\xA9.txt"), B_OK);
			m.AddRef("v", &ref);
		},
		[](const BMessage& m) {
			entry_ref ref;
			EXPECT_EQ(m.FindRef("v", &ref), B_OK);
			EXPECT_STREQ(ref.path(), "/tmp/\xE6\x97\xA5\xE6\x9C\xAC/caf\xC3\xA9.txt");
			EXPECT_STREQ(ref.name, "caf\xC3\xA9.txt");
		}},
	{"raw data, empty and with NUL bytes",
		[](BMessage& m) {
			m.AddDataAllowingEmpty("v", B_RAW_TYPE, "", 0, false);
			m.AddData("v", B_RAW_TYPE, "a\0b\0", 4, false);
		},
		[](const BMessage& m) {
			const void* data = nullptr;
			ssize_t size = -1;
			EXPECT_EQ(m.FindData("v", B_RAW_TYPE, 0, &data, &size), B_OK);
			EXPECT_EQ(size, 0);
			EXPECT_EQ(m.FindData("v", B_RAW_TYPE, 1, &data, &size), B_OK);
			ASSERT_EQ(size, 4);
			EXPECT_EQ(memcmp(data, "a\0b\0", 4), 0);
		}},
	{"fixed-size raw data and other fixed types",
		[](BMessage& m) {
			m.AddData("raw", B_RAW_TYPE, "abc", 3, true);
			m.AddData("raw", B_RAW_TYPE, "def", 3, true);
			uint64 big = 0xFEDCBA9876543210ULL;
			m.AddData("u64", B_UINT64_TYPE, &big, 8);
			m.AddData("mime", B_MIME_STRING_TYPE, "text/plain", 11, false);
		},
		[](const BMessage& m) {
			type_code type;
			bool fixed = false;
			EXPECT_EQ(m.GetInfo("raw", &type, &fixed), B_OK);
			EXPECT_TRUE(fixed);
			const void* data;
			ssize_t size;
			EXPECT_EQ(m.FindData("raw", B_RAW_TYPE, 1, &data, &size), B_OK);
			EXPECT_EQ(std::string(static_cast<const char*>(data), size), "def");
			EXPECT_EQ(m.FindData("u64", B_UINT64_TYPE, &data, &size), B_OK);
			uint64 big;
			memcpy(&big, data, 8);
			EXPECT_EQ(big, 0xFEDCBA9876543210ULL);
			EXPECT_EQ(m.FindData("mime", B_MIME_STRING_TYPE, &data, &size), B_OK);
			EXPECT_STREQ(static_cast<const char*>(data), "text/plain");
		}},
	{"messages nested two deep",
		[](BMessage& m) {
			BMessage inner('innr');
			inner.AddString("leaf", "deep");
			BMessage middle('midl');
			middle.AddInt32("n", 2);
			middle.AddMessage("inner", &inner);
			m.AddMessage("v", &middle);
			BMessage empty;
			m.AddMessage("v", &empty);
		},
		[](const BMessage& m) {
			BMessage middle;
			BMessage inner;
			BMessage empty(1);
			ASSERT_EQ(m.FindMessage("v", 0, &middle), B_OK);
			EXPECT_EQ(middle.what, static_cast<uint32>('midl'));
			EXPECT_EQ(middle.GetInt32("n", 0), 2);
			ASSERT_EQ(middle.FindMessage("inner", &inner), B_OK);
			EXPECT_EQ(inner.what, static_cast<uint32>('innr'));
			EXPECT_STREQ(inner.GetString("leaf", ""), "deep");
			ASSERT_EQ(m.FindMessage("v", 1, &empty), B_OK);
			EXPECT_EQ(empty.what, 0u);
			EXPECT_TRUE(empty.IsEmpty());
		}},
};

}	// namespace

TEST(FlattenTest, EveryTypeRoundTrips)
{
	for (const RoundTripCase& test : kRoundTrips) {
		SCOPED_TRACE(test.label);
		BMessage message('rtrp');
		test.add(message);
		BMessage copy = round_trip(message);
		EXPECT_EQ(copy.what, static_cast<uint32>('rtrp'));
		test.check(copy);
	}
}

TEST(FlattenTest, AllTypesTogetherKeepFieldOrder)
{
	BMessage message('all!');
	std::vector<std::string> expected;
	for (const RoundTripCase& test : kRoundTrips) {
		BMessage single;
		test.add(single);
		// Re-add each case's fields under its own label.
		char* name;
		type_code type;
		int32 count;
		for (int32 i = 0; single.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
				== B_OK; i++) {
			std::string label = std::string(test.label) + "/" + name;
			for (int32 j = 0; j < count; j++) {
				const void* data;
				ssize_t size;
				ASSERT_EQ(single.FindData(name, type, j, &data, &size), B_OK);
				bool fixed = false;
				single.GetInfo(name, &type, &fixed);
				ASSERT_EQ(message.AddDataAllowingEmpty(label.c_str(), type,
					data, size, fixed), B_OK);
			}
			expected.push_back(label);
		}
	}
	BMessage copy = round_trip(message);
	std::vector<std::string> names;
	char* name;
	type_code type;
	for (int32 i = 0; copy.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++)
		names.push_back(name);
	EXPECT_EQ(names, expected);
}

TEST(FlattenTest, BytesFollowTheDocumentedLayout)
{
	BMessage message('test');
	message.AddInt32("n", 7);
	message.AddString("s", "ab");
	message.AddString("s", "");

	FormatWriter expected;
	expected.Header('test', 2)
		.FieldHeader("n", 'LONG', 1, 1).U32(7)
		.FieldHeader("s", 'CSTR', 0, 2).Value(std::string("ab\0", 3))
			.Value(std::string("\0", 1));
	EXPECT_EQ(message.Flatten(), expected.Finish());
}

// Points and rects are packed floats in field order, pointers 64-bit
// numbers; an application's own type code is sized like raw data, and the
// default entry_ref is the empty path.
TEST(FlattenTest, NewerTypesFollowTheDocumentedLayout)
{
	BMessage message('geom');
	message.AddPoint("p", BPoint(1.0f, 2.0f));
	message.AddRect("r", BRect(1.0f, 2.0f, 3.0f, 4.0f));
	message.AddPointer("q", reinterpret_cast<const void*>(uintptr_t(0x12345678)));
	message.AddData("c", 'RGBC', "\x01\x02", 2, false);
	entry_ref unset;
	message.AddRef("e", &unset);

	// The binary32 bits of 1, 2, 3 and 4.
	const uint32_t one = 0x3F800000, two = 0x40000000, three = 0x40400000,
		four = 0x40800000;
	FormatWriter expected;
	expected.Header('geom', 5)
		.FieldHeader("p", 'BPNT', 1, 1).U32(one).U32(two)
		.FieldHeader("r", 'RECT', 1, 1).U32(one).U32(two).U32(three).U32(four)
		.FieldHeader("q", 'PNTR', 1, 1).U32(0x12345678).U32(0)
		.FieldHeader("c", 'RGBC', 0, 1).Value(std::string("\x01\x02", 2))
		.FieldHeader("e", 'RREF', 0, 1).Value(std::string("\0", 1));
	EXPECT_EQ(message.Flatten(), expected.Finish());
}

TEST(FlattenTest, FlattenIntoBuffer)
{
	BMessage message('buf!');
	message.AddString("s", "text");
	ssize_t size = message.FlattenedSize();
	ASSERT_GT(size, 0);
	std::vector<char> buffer(size + 8, 'x');
	EXPECT_EQ(message.Flatten(buffer.data(), size - 1), B_BAD_VALUE);
	EXPECT_EQ(message.Flatten(buffer.data(), size), B_OK);
	EXPECT_EQ(buffer[size], 'x');
	BMessage copy;
	EXPECT_EQ(copy.Unflatten(buffer.data(), size), B_OK);
	EXPECT_STREQ(copy.GetString("s", ""), "text");
}

// #pragma mark - refusing malformed input

namespace {

BMessage
real_message()
{
	BMessage inner('innr');
	inner.AddDouble("d", 2.5);
	BMessage message('real');
	message.AddBool("b", true);
	message.AddInt8("i8", 8);
	message.AddInt16("i16", 16);
	message.AddInt32("i32", 32);
	message.AddInt64("i64", 64);
	message.AddFloat("f", 1.5f);
	message.AddDouble("d", 3.25);
	message.AddString("s", "string");
	entry_ref ref;
	ref.set_path("/tmp/file");
	message.AddRef("r", &ref);
	message.AddMessage("m", &inner);
	message.AddData("raw", B_RAW_TYPE, "\x01\x02", 2, false);
	return message;
}

// Checks that unflattening fails with an error and leaves the message
// empty.
void
expect_refused(const std::vector<char>& bytes, ssize_t size)
{
	BMessage message('prev');
	message.AddInt32("previous", 1);
	status_t status = message.Unflatten(bytes.data(), size);
	EXPECT_LT(status, 0);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.what, 0u);
}

void
expect_refused(const std::vector<char>& bytes)
{
	expect_refused(bytes, static_cast<ssize_t>(bytes.size()));
}

}	// namespace

TEST(UnflattenTest, TruncationAtEveryByteIsRefused)
{
	std::vector<char> flat = real_message().Flatten();
	for (size_t size = 0; size < flat.size(); size++) {
		SCOPED_TRACE(size);
		// A copy of exactly `size` bytes, so ASan sees any read beyond.
		std::vector<char> truncated(flat.begin(), flat.begin() + size);
		expect_refused(truncated);
	}
}

TEST(UnflattenTest, EveryCorruptedByteIsRefused)
{
	std::vector<char> flat = real_message().Flatten();
	for (size_t i = 0; i < flat.size(); i++) {
		for (int mask : {0x01, 0x80, 0xFF}) {
			SCOPED_TRACE(testing::Message() << "byte " << i << " ^ " << mask);
			std::vector<char> corrupted = flat;
			corrupted[i] = static_cast<char>(corrupted[i] ^ mask);
			expect_refused(corrupted);
		}
	}
}

TEST(UnflattenTest, TrailingBytesAreRefused)
{
	std::vector<char> flat = real_message().Flatten();
	flat.push_back('\0');
	expect_refused(flat);
}

TEST(UnflattenTest, NoBufferIsRefused)
{
	std::vector<char> flat = real_message().Flatten();
	BMessage message;
	EXPECT_EQ(message.Unflatten(nullptr, 10), B_BAD_VALUE);
	EXPECT_EQ(message.Unflatten(flat.data(), -1), B_BAD_VALUE);
}

namespace {

struct MalformedCase {
	const char* label;
	std::function<std::vector<char>()> build;
};

std::vector<char>
one_field(const std::string& name, uint32_t type, uint32_t flags,
	uint32_t count, const std::string& payload)
{
	FormatWriter writer;
	writer.Header('bad!', 1).FieldHeader(name, type, flags, count).Text(payload);
	return writer.Finish();
}

std::string
le32(uint32_t value)
{
	std::string out;
	for (int i = 0; i < 4; i++)
		out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
	return out;
}

std::string
sized(const std::string& bytes)
{
	return le32(static_cast<uint32_t>(bytes.size())) + bytes;
}

const std::string kNul(1, '\0');

std::vector<char>
nested(int depth)
{
	BMessage message('deep');
	for (int i = 1; i < depth; i++) {
		BMessage outer('deep');
		EXPECT_EQ(outer.AddMessage("m", &message), B_OK);
		message = outer;
	}
	return message.Flatten();
}

const MalformedCase kMalformed[] = {
	{"bad magic", [] {
		FormatWriter w;
		w.Text("BKMX").U16(1).U16(0).U32(0).U32(0).U32(0);
		return w.Finish();
	}},
	{"unknown version", [] {
		FormatWriter w;
		w.Text("BKMG").U16(2).U16(0).U32(0).U32(0).U32(0);
		return w.Finish();
	}},
	{"header flags set", [] {
		FormatWriter w;
		w.Text("BKMG").U16(1).U16(1).U32(0).U32(0).U32(0);
		return w.Finish();
	}},
	{"total size larger than the bytes", [] {
		FormatWriter w;
		w.Text("BKMG").U16(1).U16(0).U32(25).U32(0).U32(0);
		return w.Finish(false);
	}},
	{"total size smaller than the bytes", [] {
		FormatWriter w;
		w.Text("BKMG").U16(1).U16(0).U32(23).U32(0).U32(0);
		return w.Finish(false);
	}},
	{"field count beyond the bytes", [] {
		FormatWriter w;
		w.Header(0, 0xFFFFFFFF).FieldHeader("a", 'LONG', 1, 1).U32(1);
		return w.Finish();
	}},
	{"one field more than present", [] {
		FormatWriter w;
		w.Header(0, 2).FieldHeader("a", 'LONG', 1, 1).U32(1);
		return w.Finish();
	}},
	{"bytes left after the last field", [] {
		FormatWriter w;
		w.Header(0, 1).FieldHeader("a", 'LONG', 1, 1).U32(1).U32(0);
		return w.Finish();
	}},
	{"huge name length", [] {
		FormatWriter w;
		w.Header(0, 1).U32(0xFFFFFFF0).Text("a").U32('LONG').U32(1).U32(1).U32(1);
		return w.Finish();
	}},
	{"name with a NUL", [] {
		return one_field(std::string("a\0b", 3), 'LONG', 1, 1, le32(1));
	}},
	{"rect that is not fixed-size", [] {
		return one_field("a", 'RECT', 0, 1, sized(std::string(16, '\0')));
	}},
	{"rect of 8 bytes", [] {
		return one_field("a", 'RECT', 1, 1, std::string(8, '\0'));
	}},
	{"ref that is only a NUL and more", [] {
		return one_field("a", 'RREF', 0, 1, sized(kNul + kNul));
	}},
	{"any-type as a field type", [] {
		return one_field("a", B_ANY_TYPE, 0, 1, sized("x"));
	}},
	{"zero count", [] { return one_field("a", 'LONG', 1, 0, ""); }},
	{"huge count of int32", [] {
		return one_field("a", 'LONG', 1, 0x40000000, le32(1));
	}},
	{"count over int32 range", [] {
		return one_field("a", 'BOOL', 1, 0x80000000u, std::string(1, '\1'));
	}},
	{"huge count of strings", [] {
		return one_field("a", 'CSTR', 0, 0xFFFFFFFF, sized("x" + kNul));
	}},
	{"huge value size", [] {
		return one_field("a", 'RAWT', 0, 1, le32(0xFFFFFFF0) + "abc");
	}},
	{"int32 short of its 4 bytes", [] {
		return one_field("a", 'LONG', 1, 1, std::string(3, '\0'));
	}},
	{"int32 not marked fixed-size", [] {
		return one_field("a", 'LONG', 0, 1, le32(1));
	}},
	{"unknown field flag", [] {
		return one_field("a", 'RAWT', 2, 1, sized("x"));
	}},
	{"bool that is neither 0 nor 1", [] {
		return one_field("a", 'BOOL', 1, 1, std::string(1, '\2'));
	}},
	{"string without its NUL", [] {
		return one_field("a", 'CSTR', 0, 1, sized("abc"));
	}},
	{"string with an embedded NUL", [] {
		return one_field("a", 'CSTR', 0, 1, sized(std::string("a\0b\0", 4)));
	}},
	{"string of zero bytes", [] { return one_field("a", 'CSTR', 0, 1, sized("")); }},
	{"string marked fixed-size", [] {
		return one_field("a", 'CSTR', 1, 1, sized("a" + kNul));
	}},
	{"relative path as a ref", [] {
		return one_field("a", 'RREF', 0, 1, sized("tmp/x" + kNul));
	}},
	{"fixed-size raw values of two sizes", [] {
		return one_field("a", 'RAWT', 1, 2, sized("ab") + sized("abc"));
	}},
	{"duplicate field names", [] {
		FormatWriter w;
		w.Header(0, 2).FieldHeader("a", 'LONG', 1, 1).U32(1)
			.FieldHeader("a", 'LONG', 1, 1).U32(2);
		return w.Finish();
	}},
	{"nested message with a bad checksum", [] {
		BMessage inner('innr');
		inner.AddInt32("x", 1);
		std::vector<char> flat = inner.Flatten();
		flat.back() ^= 1;
		return one_field("m", 'MSGG', 0, 1,
			sized(std::string(flat.begin(), flat.end())));
	}},
	{"nested message with trailing bytes", [] {
		std::vector<char> flat = BMessage('innr').Flatten();
		return one_field("m", 'MSGG', 0, 1,
			sized(std::string(flat.begin(), flat.end()) + "x"));
	}},
	{"nested 65 deep", [] {
		// 64 levels are the limit; wrap one more level by hand.
		std::vector<char> flat = nested(64);
		FormatWriter w;
		w.Header('deep', 1).FieldHeader("m", 'MSGG', 0, 1)
			.Value(std::string(flat.begin(), flat.end()));
		return w.Finish();
	}},
};

}	// namespace

TEST(UnflattenTest, MalformedInputIsRefused)
{
	for (const MalformedCase& test : kMalformed) {
		SCOPED_TRACE(test.label);
		expect_refused(test.build());
	}
}

TEST(UnflattenTest, WriterBuildsAcceptedMessages)
{
	// The same writer makes messages that are accepted, so the refusals
	// above are due to the one thing each case breaks.
	std::vector<char> good = one_field("a", 'LONG', 1, 2, le32(1) + le32(2));
	BMessage message;
	ASSERT_EQ(message.Unflatten(good.data(), good.size()), B_OK);
	EXPECT_EQ(message.what, static_cast<uint32>('bad!'));
	int32 second = 0;
	EXPECT_EQ(message.FindInt32("a", 1, &second), B_OK);
	EXPECT_EQ(second, 2);

	std::vector<char> raw = one_field("a", 'RAWT', 1, 2, sized("ab") + sized("cd"));
	EXPECT_EQ(message.Unflatten(raw.data(), raw.size()), B_OK);
	std::vector<char> ref = one_field("a", 'RREF', 0, 1, sized("/x" + kNul));
	EXPECT_EQ(message.Unflatten(ref.data(), ref.size()), B_OK);
	// The default entry_ref: an empty path.
	std::vector<char> unset = one_field("a", 'RREF', 0, 1, sized(kNul));
	EXPECT_EQ(message.Unflatten(unset.data(), unset.size()), B_OK);
	// Any type code but B_ANY_TYPE, stored as sized values, fixed-size or
	// not.
	std::vector<char> own = one_field("a", 'ZZZZ', 0, 2, sized("x") + sized(""));
	ASSERT_EQ(message.Unflatten(own.data(), own.size()), B_OK);
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("a", 'ZZZZ', 1, &data, &size), B_OK);
	EXPECT_EQ(size, 0);
	std::vector<char> fixed = one_field("a", 'ZZZZ', 1, 2, sized("x") + sized("y"));
	EXPECT_EQ(message.Unflatten(fixed.data(), fixed.size()), B_OK);
	std::vector<char> rect = one_field("a", 'RECT', 1, 2,
		le32(0x3F800000) + le32(0) + le32(0) + le32(0) + std::string(16, '\0'));
	ASSERT_EQ(message.Unflatten(rect.data(), rect.size()), B_OK);
	EXPECT_EQ(message.GetRect("a", BRect()), BRect(1, 0, 0, 0));
	EXPECT_EQ(message.GetRect("a", 1, BRect()), BRect(0, 0, 0, 0));
}

TEST(UnflattenTest, NestingIsLimitedTo64Levels)
{
	std::vector<char> flat = nested(64);
	BMessage message;
	EXPECT_EQ(message.Unflatten(flat.data(), flat.size()), B_OK);

	// Adding one more level through the API is refused too.
	BMessage outer('deep');
	EXPECT_EQ(outer.AddMessage("m", &message), B_BAD_VALUE);
	EXPECT_TRUE(outer.IsEmpty());
}
