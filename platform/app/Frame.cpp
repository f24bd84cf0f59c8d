/*
 * Packs a message, with an optional envelope in front, into one length-prefixed frame, and cuts a
 * stream of received bytes back into such frames. A receiver asks FrameReader for room, reads into
 * it, commits what arrived, and calls Next until no whole frame is left; DecodeEnvelope then
 * splits each payload into envelope and message. The reader's held bytes lie between fStart and
 * fEnd of one buffer. Next only moves fStart forward, so payload pointers hold until Reserve
 * moves, frees or regrows the buffer.
 */
#include "Frame.h"

#include <Message.h>
#include <MessageAccess.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace bekit {

namespace {

const char kEnvelopeMagic[4] = {'B', 'K', 'A', 'D'};
constexpr uint16 kEnvelopeVersion = 1;
// kEnvelopeKnown is the union of the other bits (1 + 2 + 4 = 7). A new flag must be added to it
// too, or DecodeEnvelope refuses every frame that carries it.
enum : uint16 {
	kEnvelopeReturn = 0x1,
	kEnvelopeWaiting = 0x2,
	kEnvelopeReply = 0x4,
	kEnvelopeKnown = 0x7
};
// magic, version, flags, looper, handler, reply id
constexpr size_t kEnvelopeFixed = 4 + 2 + 2 + 4 + 4 + 8;
// pid, start, looper, handler, reply id, name length
constexpr size_t kReturnFixed = 4 + 8 + 4 + 4 + 8 + 1;
// The encoder and the decoder both enforce this limit; the length travels in a single byte.
constexpr size_t kMaxSocketName = 63;

// Little-endian numbers of a fixed width: one load or store each on a
// little-endian processor.
template<typename Number>
void
Put(char* at, Number value)
{
	if constexpr (std::endian::native == std::endian::little)
		memcpy(at, &value, sizeof(value));
	else {
		for (size_t i = 0; i < sizeof(value); i++)
			at[i] = static_cast<char>((uint64(value) >> (8 * i)) & 0xff);
	}
}

// Copies bytes instead of casting the pointer, since a field may lie at any alignment in the
// buffer. The caller must have checked that sizeof(Number) bytes are there.
template<typename Number>
Number
Get(const char* data)
{
	Number value;
	if constexpr (std::endian::native == std::endian::little)
		memcpy(&value, data, sizeof(value));
	else {
		uint64 bytes = 0;
		for (size_t i = 0; i < sizeof(value); i++)
			bytes |= uint64(static_cast<unsigned char>(data[i])) << (8 * i);
		value = static_cast<Number>(bytes);
	}
	return value;
}

}  // namespace

// The frame is header, envelope, return address, message. With a return address whose socket name
// has 10 bytes, head is 24 + 29 + 10 = 63, and the length field holds 63 plus the message's size.
// On an error `out` is left as it was.
status_t
EncodeFrame(const BMessage& message, std::vector<char>& out,
	const Envelope* envelope)
{
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	// A plain envelope is not written at all: the payload is then the bare message, which
	// DecodeEnvelope tells by the missing magic.
	if (envelope != nullptr && envelope->IsPlain())
		envelope = nullptr;
	size_t head = 0;
	if (envelope != nullptr) {
		head = kEnvelopeFixed;
		if (envelope->hasReturn) {
			if (envelope->returnAddress.socketName.size() > kMaxSocketName)
				return B_BAD_VALUE;
			head += kReturnFixed + envelope->returnAddress.socketName.size();
		}
	}
	// The limit covers envelope and message but not the 4-byte header, the same quantity
	// FrameReader::Next checks.
	if (static_cast<size_t>(size) + head > kMaxFrameSize)
		return B_BAD_VALUE;
	out.resize(kFrameHeaderSize + head + size);
	char* frame = out.data();
	Put(frame, uint32(head + size));
	if (envelope != nullptr) {
		char* at = frame + kFrameHeaderSize;
		memcpy(at, kEnvelopeMagic, 4);
		// Waiting is set only along with a return address, because DecodeEnvelope refuses the one
		// without the other.
		uint16 flags = (envelope->hasReturn ? kEnvelopeReturn : 0)
			| (envelope->hasReturn && envelope->waiting ? kEnvelopeWaiting : 0)
			| (envelope->isReply ? kEnvelopeReply : 0);
		// Put writes as many bytes as its argument's type has, so the casts fix the field widths.
		// These offsets must match those in DecodeEnvelope.
		Put(at + 4, kEnvelopeVersion);
		Put(at + 6, flags);
		Put(at + 8, uint32(envelope->looperToken));
		Put(at + 12, uint32(envelope->handlerToken));
		Put(at + 16, uint64(envelope->replyId));
		at += kEnvelopeFixed;
		if (envelope->hasReturn) {
			const Address& back = envelope->returnAddress;
			Put(at, uint32(back.pid));
			Put(at + 4, uint64(back.startTime));
			Put(at + 12, uint32(back.looperToken));
			Put(at + 16, uint32(back.handlerToken));
			Put(at + 20, uint64(back.replyId));
			Put(at + 28, uint8(back.socketName.size()));
			memcpy(at + kReturnFixed, back.socketName.data(),
				back.socketName.size());
		}
	}
	MessageAccess::WriteFlattened(message, out.data() + kFrameHeaderSize + head,
		size);
	return B_OK;
}

// On success *message points into `data`, which must outlive its use. On false the message outputs
// are not set and the envelope may be partly filled.
bool
DecodeEnvelope(const char* data, size_t size, Envelope* envelope,
	const char** message, size_t* messageSize)
{
	*envelope = Envelope();
	if (size < 4 || memcmp(data, kEnvelopeMagic, 4) != 0) {
		*message = data;
		*messageSize = size;
		return true;
	}
	if (size < kEnvelopeFixed || Get<uint16>(data + 4) != kEnvelopeVersion)
		return false;
	uint16 flags = Get<uint16>(data + 6);
	if ((flags & ~kEnvelopeKnown) != 0
		|| ((flags & kEnvelopeWaiting) && !(flags & kEnvelopeReturn)))
		return false;
	envelope->looperToken = static_cast<int32>(Get<uint32>(data + 8));
	envelope->handlerToken = static_cast<int32>(Get<uint32>(data + 12));
	envelope->replyId = Get<uint64>(data + 16);
	envelope->isReply = (flags & kEnvelopeReply) != 0;
	size_t at = kEnvelopeFixed;
	if (flags & kEnvelopeReturn) {
		// Cannot wrap: `size` was found to be at least kEnvelopeFixed above, and `at` is exactly
		// that here.
		if (size - at < kReturnFixed)
			return false;
		Address& back = envelope->returnAddress;
		back.pid = static_cast<pid_t>(Get<uint32>(data + at));
		back.startTime = Get<uint64>(data + at + 4);
		back.looperToken = static_cast<int32>(Get<uint32>(data + at + 12));
		back.handlerToken = static_cast<int32>(Get<uint32>(data + at + 16));
		back.replyId = Get<uint64>(data + at + 20);
		// Read as unsigned, so that a length byte above 127 becomes a large number the limit below
		// refuses, not a negative one.
		size_t nameLength = static_cast<unsigned char>(data[at + 28]);
		at += kReturnFixed;
		if (nameLength > kMaxSocketName || size - at < nameLength
			|| back.pid <= 0)
			return false;
		back.socketName.assign(data + at, nameLength);
		at += nameLength;
		envelope->hasReturn = true;
		envelope->waiting = (flags & kEnvelopeWaiting) != 0;
	}
	*message = data + at;
	*messageSize = size - at;
	return true;
}

// Only makes room: fEnd stays put until Commit, so a read that fails needs no undoing.
char*
FrameReader::Reserve(size_t size)
{
	if (fStart == fEnd) {
		fStart = fEnd = 0;
		// A burst may have grown the buffer; give it back.
		if (fBuffer.capacity() > 256 * 1024)
			std::vector<char>().swap(fBuffer);
	}
	// Move what is held to the front when that makes enough room, so the
	// buffer does not grow past one frame plus one read.
	if (fStart > 0 && fBuffer.size() - fEnd < size) {
		std::memmove(fBuffer.data(), fBuffer.data() + fStart, fEnd - fStart);
		fEnd -= fStart;
		fStart = 0;
	}
	if (fBuffer.size() - fEnd < size) {
		// Grown by half again what is needed, so that a frame read chunk
		// by chunk is not copied at every chunk, and what it takes is
		// known beforehand (CapacityFor).
		if (fBuffer.capacity() < fEnd + size)
			fBuffer.reserve(_Grown(fEnd + size));
		fBuffer.resize(fEnd + size);
	}
	return fBuffer.data() + fEnd;
}

size_t
FrameReader::_Grown(size_t needed)
{
	return needed + needed / 2;
}

// Foretells the capacity Reserve(size) will leave, without changing anything; ConnectionFeed
// charges it before it reserves. The two must make the same decisions, so change them together.
size_t
FrameReader::CapacityFor(size_t size) const
{
	size_t start = fStart, end = fEnd, capacity = fBuffer.capacity();
	if (start == end) {
		start = end = 0;
		if (capacity > 256 * 1024)
			capacity = 0;
	}
	// After the move to the front, `end - start` bytes are held.
	size_t held = end - start;
	// With start 100, end 300, a buffer of 400 and 200 asked for, only 100 are free at the end;
	// moving the 200 held bytes to the front makes 400 enough, where 500 would be needed without
	// the move.
	size_t needed = (start > 0 && fBuffer.size() - end < size ? held : end) + size;
	return capacity < needed ? _Grown(needed) : capacity;
}

// How many bytes the first held frame still lacks; 0 when it is whole or nothing is held. With an
// incomplete header the length is unknown, so 1 is only a lower bound. For 10 bytes held and a
// declared length of 20 it is 4 + 20 - 10 = 14.
size_t
FrameReader::Missing() const
{
	size_t held = fEnd - fStart;
	if (held == 0)
		return 0;
	if (held < kFrameHeaderSize)
		return 1;
	const unsigned char* head
		= reinterpret_cast<const unsigned char*>(fBuffer.data() + fStart);
	size_t length = FrameLength(head);
	return kFrameHeaderSize + length > held ? kFrameHeaderSize + length - held
		: 0;
}

void
FrameReader::Release()
{
	if (fStart != fEnd)
		return;
	fStart = fEnd = 0;
	// Swapped with an empty vector because clear() would keep the capacity.
	std::vector<char>().swap(fBuffer);
}

// `size` must not exceed what the last Reserve was asked for; it is not checked here.
void
FrameReader::Commit(size_t size)
{
	fEnd += size;
}

// Undoes the latest Next, given the size it returned: a 50-byte payload moves fStart back by 54.
// It must come before the next Reserve, which may drop or overwrite the consumed bytes.
void
FrameReader::PutBack(size_t size)
{
	fStart -= kFrameHeaderSize + size;
}

FrameReader::Result
FrameReader::Next(const char** data, size_t* size)
{
	size_t held = fEnd - fStart;
	if (held < kFrameHeaderSize)
		return kNeedMore;
	const unsigned char* head
		= reinterpret_cast<const unsigned char*>(fBuffer.data() + fStart);
	size_t length = FrameLength(head);
	// Tested before asking whether the payload is complete, so an oversized frame is reported from
	// its header alone. fStart does not move, so later calls report it again.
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
