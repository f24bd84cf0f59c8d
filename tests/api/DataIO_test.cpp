// Streams as programs use them: a message kept in a file or a memory
// buffer through Flatten(BDataIO*) and Unflatten(BDataIO*), several
// messages one after another in one stream, a stream that gives a few
// bytes at a time, and the buffers' own rules (positions, sizes, what a
// read-only buffer refuses).
#include <DataIO.h>
#include <File.h>
#include <Message.h>
#include <Path.h>

#include <TempEnv.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A stream that moves at most `step` bytes a call and ends (or fails)
// after `limit` bytes, as a pipe or a socket does.
class TrickleIO : public BDataIO {
public:
	TrickleIO(size_t step, size_t limit, status_t failure = B_OK)
		: fStep(step), fLimit(limit), fFailure(failure) {}

	ssize_t Read(void* buffer, size_t size) override
	{
		// The inner min keeps the unsigned subtraction from wrapping once fRead reaches fLimit.
		// With a step of 5 and a limit of 7, successive large reads get 5 bytes, then 2, then
		// nothing.
		size_t n = std::min({size, fStep, fLimit - std::min(fLimit, fRead)});
		// Reached at the limit, and also when asked for zero bytes. The stream then reports its
		// failure code if it has one, otherwise 0 for a plain end.
		if (n == 0)
			return fFailure != B_OK ? fFailure : 0;
		// The limit may lie far beyond the stored bytes (SIZE_MAX in one test), so the read is cut
		// to what is really there and returns 0 when nothing is left.
		size_t available = bytes.size() - std::min(bytes.size(), fRead);
		n = std::min(n, available);
		memcpy(buffer, bytes.data() + fRead, n);
		fRead += n;
		return static_cast<ssize_t>(n);
	}

	ssize_t Write(const void* buffer, size_t size) override
	{
		// Here the limit counts the bytes stored so far. With a step of 4 and a limit of 10,
		// writes take 4, 4 and 2 bytes, and the next one gets 0 or the failure code.
		size_t n = std::min({size, fStep, fLimit - std::min(fLimit, bytes.size())});
		if (n == 0)
			return fFailure != B_OK ? fFailure : 0;
		bytes.append(static_cast<const char*>(buffer), n);
		return static_cast<ssize_t>(n);
	}

	// Public so that a test can preload the stream. Write appends here while Read moves fRead
	// along, so one object can be written and then read back from the start without a seek.
	std::string bytes;

private:
	size_t fStep;
	size_t fLimit;
	status_t fFailure;
	size_t fRead = 0;
};

// Builds the message that expect_settings() checks field by field, nested message included; a
// change to one needs the same change in the other.
BMessage
settings()
{
	BMessage message('sett');
	message.AddString("name", "Pelbrook");
	message.AddInt32("count", 3);
	message.AddRect("frame", BRect(10, 20, 300, 200));
	BMessage inner('innr');
	inner.AddBool("on", true);
	message.AddMessage("inner", &inner);
	return message;
}

void
expect_settings(const BMessage& message)
{
	EXPECT_EQ(message.what, static_cast<uint32>('sett'));
	EXPECT_STREQ(message.GetString("name", ""), "Pelbrook");
	EXPECT_EQ(message.GetInt32("count", 0), 3);
	EXPECT_EQ(message.GetRect("frame", BRect()), BRect(10, 20, 300, 200));
	BMessage inner;
	EXPECT_EQ(message.FindMessage("inner", &inner), B_OK);
	EXPECT_TRUE(inner.GetBool("on", false));
}

}	// namespace

TEST(DataIOProgram, MessagesThroughAFileAndMemory)
{
	TempEnv env;
	BPath path(getenv("HOME"), "settings");
	BMessage first = settings();
	BMessage second('2nd ');
	second.AddString("after", "the first");
	{
		// The inner block closes this file before the same path is opened again for reading.
		BFile file(path.Path(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		ssize_t size = 0;
		ASSERT_EQ(first.Flatten(&file, &size), B_OK);
		EXPECT_EQ(size, first.FlattenedSize());
		ASSERT_EQ(second.Flatten(&file), B_OK);
		off_t fileSize = 0;
		ASSERT_EQ(file.GetSize(&fileSize), B_OK);
		EXPECT_EQ(fileSize, first.FlattenedSize() + second.FlattenedSize());
	}
	BFile file(path.Path(), B_READ_ONLY);
	BMessage read;
	ASSERT_EQ(read.Unflatten(&file), B_OK);
	expect_settings(read);
	// If Unflatten read ahead, the next call would start in the middle of the second message.
	EXPECT_EQ(file.Position(), first.FlattenedSize());	// no byte more
	ASSERT_EQ(read.Unflatten(&file), B_OK);
	EXPECT_STREQ(read.GetString("after", ""), "the first");
	EXPECT_EQ(read.Unflatten(&file), B_BAD_VALUE);	// the end
	// The failed read also removes the "after" field that the previous read had put in the same
	// object.
	EXPECT_TRUE(read.IsEmpty());

	// Into a growing buffer, and read back from the bytes as memory.
	BMallocIO buffer;
	ASSERT_EQ(first.Flatten(&buffer), B_OK);
	ASSERT_EQ(buffer.BufferLength(), static_cast<size_t>(first.FlattenedSize()));
	// Reads straight from the memory of buffer, which has to stay alive and unchanged meanwhile.
	BMemoryIO memory(buffer.Buffer(), buffer.BufferLength());
	BMessage fromMemory;
	ASSERT_EQ(fromMemory.Unflatten(&memory), B_OK);
	expect_settings(fromMemory);

	// A stream that moves three bytes at a time.
	TrickleIO trickle(3, SIZE_MAX);
	// Each Write takes 3 bytes at most, so Flatten has to go on after short writes, and Unflatten
	// below after short reads.
	ASSERT_EQ(first.Flatten(&trickle), B_OK);
	BMessage fromTrickle;
	ASSERT_EQ(fromTrickle.Unflatten(&trickle), B_OK);
	expect_settings(fromTrickle);
}

TEST(DataIOProgram, StreamsThatEndOrFail)
{
	BMessage message = settings();
	const ssize_t whole = message.FlattenedSize();

	const struct {
		const char* label;
		size_t limit;
		status_t failure;
		status_t flatten;
	} writes[] = {
		{"ends part way", 10, B_OK, B_PARTIAL_WRITE},
		{"fails part way", 10, B_DEVICE_FULL, B_DEVICE_FULL},
		{"takes it all", SIZE_MAX, B_OK, B_OK},
	};
	for (const auto& test : writes) {
		SCOPED_TRACE(test.label);
		TrickleIO stream(4, test.limit, test.failure);
		// Starts at a value no case expects, so a size that was never filled in shows up.
		ssize_t size = -1;
		EXPECT_EQ(message.Flatten(&stream, &size), test.flatten);
		// The size reports what was really written, on failure too: 10 for the two streams that
		// stop at 10 bytes, the whole message for the last.
		EXPECT_EQ(size, static_cast<ssize_t>(std::min<size_t>(whole, test.limit)));
	}

	std::vector<char> bytes = message.Flatten();
	const struct {
		const char* label;
		std::string bytes;
		status_t failure;
		status_t unflatten;
	} reads[] = {
		{"empty", "", B_OK, B_BAD_VALUE},
		{"part of the header", std::string(bytes.data(), 7), B_OK, B_BAD_VALUE},
		{"all but the last byte", std::string(bytes.data(), bytes.size() - 1),
			B_OK, B_BAD_VALUE},
		{"fails part way", std::string(bytes.data(), 30), B_IO_ERROR,
			B_IO_ERROR},
		{"not a message", std::string(64, 'x'), B_OK, B_BAD_VALUE},
	};
	for (const auto& test : reads) {
		SCOPED_TRACE(test.label);
		// The limit equals the number of bytes given, so the stream ends or fails right after
		// them. The 7 byte case gives 5, then 2, then the end.
		TrickleIO stream(5, test.bytes.size(), test.failure);
		stream.bytes = test.bytes;
		// Starts out filled, so the checks below show that a failed Unflatten clears the old
		// fields and the what code instead of leaving them.
		BMessage read = settings();
		EXPECT_EQ(read.Unflatten(&stream), test.unflatten);
		EXPECT_TRUE(read.IsEmpty());
		EXPECT_EQ(read.what, 0u);
	}

	// A header claiming two gigabytes from a stream of a hundred bytes.
	std::string lying(bytes.data(), 20);
	// Bytes 8 to 11 become FF FF FF 7F, which read lowest byte first is 0x7FFFFFFF, or 2147483647.
	lying[8] = lying[9] = lying[10] = '\xFF';
	lying[11] = '\x7F';
	// 20 bytes of header and 80 zeros make the hundred. The step of 4096 is larger than that, so
	// only the end of the stream cuts reads short.
	lying += std::string(80, '\0');
	TrickleIO stream(4096, lying.size());
	stream.bytes = lying;
	BMessage read;
	EXPECT_EQ(read.Unflatten(&stream), B_BAD_VALUE);

	// The casts choose the stream overloads explicitly instead of leaving the choice to a bare
	// nullptr.
	EXPECT_EQ(message.Flatten(static_cast<BDataIO*>(nullptr)), B_BAD_VALUE);
	EXPECT_EQ(read.Unflatten(static_cast<BDataIO*>(nullptr)), B_BAD_VALUE);
}

TEST(DataIOProgram, MemoryAndMallocBuffers)
{
	char data[8] = "abcdef";
	BMemoryIO memory(data, 6);
	char got[16] = {};
	EXPECT_EQ(memory.Read(got, 4), 4);
	EXPECT_EQ(memory.Position(), 4);
	// Position 4 of 6 leaves two bytes; the read after that returns 0, an end and not an error.
	EXPECT_EQ(memory.Read(got, 16), 2);
	EXPECT_EQ(memory.Read(got, 16), 0);
	EXPECT_EQ(memory.ReadAt(1, got, 3), 3);
	EXPECT_EQ(std::string(got, 3), "bcd");

	const struct {
		off_t position;
		uint32 mode;
		off_t result;
	} seeks[] = {
		{2, SEEK_SET, 2}, {3, SEEK_CUR, 8}, {-1, SEEK_END, 5}, {-6, SEEK_CUR, B_BAD_VALUE},
		{-7, SEEK_END, B_BAD_VALUE}, {10, SEEK_SET, 10}, {0, 99, B_BAD_VALUE},
	};
	for (const auto& test : seeks) {
		SCOPED_TRACE(testing::Message() << test.position << " mode " << test.mode);
		// Every case starts from position 5 in a buffer of 6 bytes. So 3 from the current position
		// gives 8, which is allowed although it is past the end, while -6 from there and -7 from
		// the end both give -1 and are refused.
		memory.Seek(5, SEEK_SET);
		off_t result = memory.Seek(test.position, test.mode);
		EXPECT_EQ(result, test.result);
		// A refused seek leaves the position at 5.
		EXPECT_EQ(memory.Position(), result >= 0 ? result : 5);
	}

	// Writes stay in the buffer; the length grows with them.
	EXPECT_EQ(memory.WriteAt(5, "XYZ", 3), 1);	// one byte left of six
	EXPECT_EQ(memory.WriteAt(6, "Q", 1), 0);
	off_t size = 0;
	ASSERT_EQ(memory.GetSize(&size), B_OK);
	EXPECT_EQ(size, 6);
	// Shrinking changes the length but not the room: 5 is accepted afterwards, and 7 is refused
	// because the buffer was given as 6 bytes, even though the array behind it has 8.
	EXPECT_EQ(memory.SetSize(3), B_OK);
	EXPECT_EQ(memory.ReadAt(0, got, 16), 3);
	EXPECT_EQ(memory.SetSize(5), B_OK);	// grows over zeros
	EXPECT_EQ(memory.ReadAt(0, got, 16), 5);
	EXPECT_EQ(std::string(got, 5), std::string("abc\0\0", 5));
	EXPECT_EQ(memory.SetSize(7), B_ERROR);
	EXPECT_EQ(memory.ReadAt(-1, got, 1), B_BAD_VALUE);

	const char constant[] = "read only";
	// The const pointer selects the read-only constructor; with it, writes and even shrinking are
	// refused.
	BMemoryIO readOnly(static_cast<const void*>(constant), sizeof(constant));
	EXPECT_EQ(readOnly.WriteAt(0, "x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(readOnly.Write("x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(readOnly.SetSize(1), B_NOT_ALLOWED);
	EXPECT_STREQ(constant, "read only");

	BMallocIO malloced;
	// Smaller than the first write of 5 bytes, so the buffer has to grow by more than one block at
	// once.
	malloced.SetBlockSize(4);
	EXPECT_EQ(malloced.Write("hello", 5), 5);
	EXPECT_EQ(malloced.WriteAt(8, "!", 1), 1);	// a gap of zeros
	ASSERT_EQ(malloced.BufferLength(), 9u);
	EXPECT_EQ(std::string(static_cast<const char*>(malloced.Buffer()), 9),
		std::string("hello\0\0\0!", 9));
	// WriteAt at 8 did not move the position, which still stands after the 5 bytes of "hello".
	EXPECT_EQ(malloced.Position(), 5);
	EXPECT_EQ(malloced.Seek(0, SEEK_END), 9);
	// Writing part of its own buffer onto its end, through a growth.
	const char* own = static_cast<const char*>(malloced.Buffer());
	// The position is 9, so this grows the buffer to 14 bytes and may move it while the source
	// lies inside it. The pointer own may dangle afterwards, hence the fresh Buffer() call below.
	EXPECT_EQ(malloced.Write(own, 5), 5);
	EXPECT_EQ(std::string(static_cast<const char*>(malloced.Buffer()), 14),
		std::string("hello\0\0\0!hello", 14));
	// Shrinking to 2 and growing to 4 must give zeros, not the old "ll".
	EXPECT_EQ(malloced.SetSize(2), B_OK);
	EXPECT_EQ(malloced.SetSize(4), B_OK);
	EXPECT_EQ(std::string(static_cast<const char*>(malloced.Buffer()), 4),
		std::string("he\0\0", 4));
	ASSERT_EQ(malloced.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4);
	EXPECT_EQ(malloced.SetSize(-1), B_BAD_VALUE);

	size_t moved = 0;
	// Only 2 of the 4 bytes wanted lie after position 2; the call reports a partial read and still
	// tells how many it moved.
	EXPECT_EQ(malloced.ReadAtExactly(2, got, 4, &moved), B_PARTIAL_READ);
	EXPECT_EQ(moved, 2u);
	EXPECT_EQ(malloced.ReadAtExactly(0, got, 4), B_OK);

	BDataIO nothing;
	EXPECT_EQ(nothing.Read(got, 1), B_NOT_SUPPORTED);
	EXPECT_EQ(nothing.Write(got, 1), B_NOT_SUPPORTED);
	EXPECT_EQ(nothing.Flush(), B_OK);
}
