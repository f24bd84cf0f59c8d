// The frame of a message as it goes on a delivery connection when it has
// no envelope (docs/delivery.md, "Frames"): a little-endian uint32 length,
// then the flattened message (docs/message-format.md). The benchmarks write
// such frames on raw sockets to measure the transport without the layer.
#pragma once

#include <Message.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

// Replaces `out` with the frame of `message`; a message that cannot be
// flattened ends the benchmark.
inline void
EncodeFrame(const BMessage& message, std::vector<char>& out)
{
	ssize_t size = message.FlattenedSize();
	if (size < 0) {
		std::fprintf(stderr, "bench: the message cannot be flattened\n");
		std::exit(1);
	}
	out.assign(4 + size_t(size), 0);
	for (int i = 0; i < 4; i++)
		out[i] = char((uint32(size) >> (8 * i)) & 0xff);
	if (message.Flatten(out.data() + 4, size) != B_OK) {
		std::fprintf(stderr, "bench: the message cannot be flattened\n");
		std::exit(1);
	}
}

}  // namespace bench
