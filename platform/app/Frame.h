// bekit frames: how messages travel on a delivery socket.
//
// A frame is a 4-byte little-endian length followed by that many bytes of a
// flattened BMessage. A frame longer than kMaxFrameSize is never written and,
// when a peer declares one, the receiver closes that connection (it cannot
// skip the bytes without reading them, and no honest sender writes one).
//
// FrameReader holds the bytes of one connection that have arrived but do not
// yet form a whole frame, so a receiver can read whatever the socket has
// without ever blocking on a peer that sends slowly.
#pragma once

#include <SupportDefs.h>

#include <cstddef>
#include <vector>

class BMessage;

namespace bekit {

static constexpr size_t kFrameHeaderSize = 4;
static constexpr uint32 kMaxFrameSize = 16 * 1024 * 1024;

// Writes the frame of `message` (header and flattened bytes) into `out`,
// replacing its contents. B_BAD_VALUE when the message is too large.
status_t EncodeFrame(const BMessage& message, std::vector<char>& out);

class FrameReader {
public:
	enum Result {
		kNeedMore,	// no whole frame buffered
		kFrame,		// *data, *size name the next frame's payload
		kTooLarge	// the peer declared a frame over the limit
	};

	// Room for at least `size` more bytes, to be filled by the caller and
	// then committed with Commit(). The pointer is valid until the next call.
	char* Reserve(size_t size);
	void Commit(size_t size);

	// The next whole frame. The payloads of all frames returned stay valid
	// until the next Reserve().
	Result Next(const char** data, size_t* size);

	// Bytes held that do not yet form a frame.
	size_t Pending() const { return fEnd - fStart; }

private:
	std::vector<char> fBuffer;
	size_t fStart = 0;
	size_t fEnd = 0;
};

}  // namespace bekit
