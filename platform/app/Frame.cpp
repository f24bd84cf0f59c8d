#include "Frame.h"

#include <Message.h>

#include <cstring>

namespace bekit {

status_t
EncodeFrame(const BMessage& message, std::vector<char>& out)
{
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	if (static_cast<size_t>(size) > kMaxFrameSize)
		return B_BAD_VALUE;
	out.resize(kFrameHeaderSize + size);
	uint32 length = static_cast<uint32>(size);
	for (size_t i = 0; i < kFrameHeaderSize; i++)
		out[i] = static_cast<char>((length >> (8 * i)) & 0xff);
	return message.Flatten(out.data() + kFrameHeaderSize, size);
}

char*
FrameReader::Reserve(size_t size)
{
	if (fStart == fEnd) {
		fStart = fEnd = 0;
		// A burst may have grown the buffer; give it back.
		if (fBuffer.size() > 256 * 1024)
			std::vector<char>().swap(fBuffer);
	}
	// Move what is held to the front when that makes enough room, so the
	// buffer does not grow past one frame plus one read.
	if (fStart > 0 && fBuffer.size() - fEnd < size) {
		std::memmove(fBuffer.data(), fBuffer.data() + fStart, fEnd - fStart);
		fEnd -= fStart;
		fStart = 0;
	}
	if (fBuffer.size() - fEnd < size)
		fBuffer.resize(fEnd + size);
	return fBuffer.data() + fEnd;
}

void
FrameReader::Commit(size_t size)
{
	fEnd += size;
}

FrameReader::Result
FrameReader::Next(const char** data, size_t* size)
{
	size_t held = fEnd - fStart;
	if (held < kFrameHeaderSize)
		return kNeedMore;
	const unsigned char* head
		= reinterpret_cast<const unsigned char*>(fBuffer.data() + fStart);
	uint32 length = uint32(head[0]) | uint32(head[1]) << 8
		| uint32(head[2]) << 16 | uint32(head[3]) << 24;
	if (length > kMaxFrameSize)
		return kTooLarge;
	if (held - kFrameHeaderSize < length)
		return kNeedMore;
	*data = fBuffer.data() + fStart + kFrameHeaderSize;
	*size = length;
	fStart += kFrameHeaderSize + length;
	return kFrame;
}

}  // namespace bekit
