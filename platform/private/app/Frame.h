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
#include <string>
#include <sys/types.h>
#include <vector>

class BMessage;

namespace bekit {

static constexpr size_t kFrameHeaderSize = 4;
static constexpr uint32 kMaxFrameSize = 16 * 1024 * 1024;

// Where a message goes in a process, and which process: the return
// address of a message whose sender wants replies. `socketName` is that
// process's reply socket in the runtime folder (empty while the address is
// only used inside the process).
struct Address {
	pid_t pid = -1;
	uint64 startTime = 0;
	std::string socketName;
	int32 looperToken = 0;		// 0: the looper the socket serves
	int32 handlerToken = 0;		// 0: that looper's preferred handler
	uint64 replyId = 0;			// else a SendMessage waiting for its reply
};

// What an addressed frame says besides the message: where in the receiving
// process it goes, and where replies go (docs/delivery.md).
struct Envelope {
	int32 looperToken = 0;
	int32 handlerToken = 0;
	uint64 replyId = 0;
	bool isReply = false;
	bool hasReturn = false;
	bool waiting = false;		// the sender waits for a reply
	Address returnAddress;

	bool IsPlain() const
	{
		return looperToken == 0 && handlerToken == 0 && replyId == 0
			&& !isReply && !hasReturn;
	}
};

// Writes the frame of `message` (header and flattened bytes, after the
// envelope unless it is null or plain) into `out`, replacing its contents.
// B_BAD_VALUE when the frame would be too large.
status_t EncodeFrame(const BMessage& message, std::vector<char>& out,
	const Envelope* envelope = nullptr);

// Splits a frame's payload into its envelope (a plain one for a frame that
// holds only a message) and the message's bytes; false for an envelope
// that does not parse.
bool DecodeEnvelope(const char* data, size_t size, Envelope* envelope,
	const char** message, size_t* messageSize);

// The payload length a frame's header declares (little-endian).
inline size_t FrameLength(const unsigned char* header)
{
	return size_t(header[0]) | size_t(header[1]) << 8 | size_t(header[2]) << 16
		| size_t(header[3]) << 24;
}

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
	// Takes back the frame the last Next returned (its payload of `size`
	// bytes), so that the next Next returns it again. Only before the next
	// Reserve.
	void PutBack(size_t size);

	// Bytes held that do not yet form a frame.
	size_t Pending() const { return fEnd - fStart; }
	// The memory the buffer takes now, and what it would take after
	// Reserve(size).
	size_t Capacity() const { return fBuffer.capacity(); }
	size_t CapacityFor(size_t size) const;
	// How many more bytes the frame begun needs at least to be whole (1
	// while its length is not known yet; 0 with nothing held).
	size_t Missing() const;
	// Gives the buffer's memory back when it holds nothing.
	void Release();

private:
	static size_t _Grown(size_t needed);

	std::vector<char> fBuffer;
	size_t fStart = 0;
	size_t fEnd = 0;
};

}  // namespace bekit
