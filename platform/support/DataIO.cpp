#include <DataIO.h>

#include <Errors.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The position `position` means for `seekMode`, from the current position
// and the end; -1 when it is before the start, the mode is unknown or the
// sum does not fit.
off_t
seek_target(off_t position, uint32 seekMode, off_t current, off_t end)
{
	off_t base;
	switch (seekMode) {
		case SEEK_SET: base = 0; break;
		case SEEK_CUR: base = current; break;
		case SEEK_END: base = end; break;
		default: return -1;
	}
	off_t target;
	if (__builtin_add_overflow(base, position, &target) || target < 0)
		return -1;
	return target;
}

// Seeks `*current` in a stream of `length` bytes: the new position, or
// B_BAD_VALUE (and `*current` unchanged).
off_t
seek_in(off_t* current, off_t position, uint32 seekMode, size_t length)
{
	off_t target = seek_target(position, seekMode, *current,
		static_cast<off_t>(length));
	if (target < 0)
		return B_BAD_VALUE;
	*current = target;
	return target;
}

// Reads from `length` bytes of `data` at `position`: what is there, 0 at
// or past the end.
ssize_t
read_in(const char* data, size_t length, off_t position, void* buffer,
	size_t size)
{
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	if (static_cast<uint64>(position) >= length)
		return 0;
	size = std::min(size, length - static_cast<size_t>(position));
	memcpy(buffer, data + position, size);
	return static_cast<ssize_t>(size);
}

// Moves `size` bytes in steps (`step(done)` moves some of what is left
// and answers how many, or an error); `partial` when a step moves none.
// *moved: what was moved, also on failure.
template<typename Step>
status_t
move_exactly(size_t size, size_t* moved, status_t partial, Step step)
{
	size_t done = 0;
	status_t status = B_OK;
	while (done < size) {
		ssize_t got = step(done);
		if (got <= 0) {
			status = got < 0 ? static_cast<status_t>(got) : partial;
			break;
		}
		done += static_cast<size_t>(got);
	}
	if (moved != nullptr)
		*moved = done;
	return status;
}

}	// namespace

// #pragma mark - BDataIO

BDataIO::BDataIO() = default;

BDataIO::~BDataIO() = default;

ssize_t
BDataIO::Read(void*, size_t)
{
	return B_NOT_SUPPORTED;
}

ssize_t
BDataIO::Write(const void*, size_t)
{
	return B_NOT_SUPPORTED;
}

status_t
BDataIO::Flush()
{
	return B_OK;
}

status_t
BDataIO::ReadExactly(void* buffer, size_t size, size_t* bytesRead)
{
	char* at = static_cast<char*>(buffer);
	return move_exactly(size, bytesRead, B_PARTIAL_READ, [&](size_t done) {
		return Read(at + done, size - done);
	});
}

status_t
BDataIO::WriteExactly(const void* buffer, size_t size, size_t* bytesWritten)
{
	const char* at = static_cast<const char*>(buffer);
	return move_exactly(size, bytesWritten, B_PARTIAL_WRITE, [&](size_t done) {
		return Write(at + done, size - done);
	});
}

// #pragma mark - BPositionIO

BPositionIO::BPositionIO() = default;

BPositionIO::~BPositionIO() = default;

ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return static_cast<ssize_t>(position);
	ssize_t got = ReadAt(position, buffer, size);
	if (got > 0)
		Seek(got, SEEK_CUR);
	return got;
}

ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return static_cast<ssize_t>(position);
	ssize_t put = WriteAt(position, buffer, size);
	if (put > 0)
		Seek(put, SEEK_CUR);
	return put;
}

status_t
BPositionIO::ReadAtExactly(off_t position, void* buffer, size_t size,
	size_t* bytesRead)
{
	char* at = static_cast<char*>(buffer);
	return move_exactly(size, bytesRead, B_PARTIAL_READ, [&](size_t done) {
		return ReadAt(position + static_cast<off_t>(done), at + done,
			size - done);
	});
}

status_t
BPositionIO::WriteAtExactly(off_t position, const void* buffer, size_t size,
	size_t* bytesWritten)
{
	const char* at = static_cast<const char*>(buffer);
	return move_exactly(size, bytesWritten, B_PARTIAL_WRITE, [&](size_t done) {
		return WriteAt(position + static_cast<off_t>(done), at + done,
			size - done);
	});
}

status_t
BPositionIO::SetSize(off_t)
{
	return B_ERROR;
}

status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	// Seeking is not const in the API, though it changes nothing here.
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t position = Position();
	if (position < 0)
		return static_cast<status_t>(position);
	off_t end = self->Seek(0, SEEK_END);
	self->Seek(position, SEEK_SET);
	if (end < 0)
		return static_cast<status_t>(end);
	*size = end;
	return B_OK;
}

// #pragma mark - BMemoryIO

BMemoryIO::BMemoryIO(void* data, size_t length)
	:
	fData(static_cast<char*>(data)),
	fReadOnly(false),
	fLength(data != nullptr ? length : 0),
	fBufferSize(fLength)
{
}

BMemoryIO::BMemoryIO(const void* data, size_t length)
	:
	fData(const_cast<char*>(static_cast<const char*>(data))),
	fReadOnly(true),
	fLength(data != nullptr ? length : 0),
	fBufferSize(fLength)
{
}

BMemoryIO::~BMemoryIO() = default;

ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	return read_in(fData, fLength, position, buffer, size);
}

ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	if (static_cast<uint64>(position) >= fBufferSize)
		return 0;
	size_t at = static_cast<size_t>(position);
	size = std::min(size, fBufferSize - at);
	memmove(fData + at, buffer, size);
	if (at > fLength)
		memset(fData + fLength, 0, at - fLength);
	fLength = std::max(fLength, at + size);
	return static_cast<ssize_t>(size);
}

off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	return seek_in(&fPosition, position, seekMode, fLength);
}

off_t
BMemoryIO::Position() const
{
	return fPosition;
}

status_t
BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0 || static_cast<uint64>(size) > fBufferSize)
		return B_ERROR;
	size_t length = static_cast<size_t>(size);
	if (length > fLength)
		memset(fData + fLength, 0, length - fLength);
	fLength = length;
	return B_OK;
}

// #pragma mark - BMallocIO

BMallocIO::BMallocIO() = default;

BMallocIO::~BMallocIO()
{
	free(fData);
}

status_t
BMallocIO::_Reserve(size_t size)
{
	// Room for `size` bytes and a NUL after them, so that Buffer() can be
	// read as text when what was written is text.
	if (size < fAllocated)
		return B_OK;
	if (size > std::numeric_limits<size_t>::max() - fBlockSize)
		return B_NO_MEMORY;
	size_t allocated = (size / fBlockSize + 1) * fBlockSize;
	char* data = static_cast<char*>(realloc(fData, allocated));
	if (data == nullptr)
		return B_NO_MEMORY;
	memset(data + fAllocated, 0, allocated - fAllocated);
	fData = data;
	fAllocated = allocated;
	return B_OK;
}

ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	return read_in(fData, fLength, position, buffer, size);
}

ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	if (static_cast<uint64>(position)
			> std::numeric_limits<size_t>::max() - size)
		return B_NO_MEMORY;
	size_t at = static_cast<size_t>(position);
	size_t end = at + size;
	// The buffer may be written from itself: keep where the bytes are.
	const char* source = static_cast<const char*>(buffer);
	bool fromSelf = fData != nullptr && source >= fData
		&& source < fData + fAllocated;
	size_t sourceOffset = fromSelf ? static_cast<size_t>(source - fData) : 0;
	status_t status = _Reserve(end);
	if (status != B_OK)
		return status;
	if (fromSelf)
		source = fData + sourceOffset;
	memmove(fData + at, source, size);
	fLength = std::max(fLength, end);
	return static_cast<ssize_t>(size);
}

off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	return seek_in(&fPosition, position, seekMode, fLength);
}

off_t
BMallocIO::Position() const
{
	return fPosition;
}

status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0)
		return B_BAD_VALUE;
	if (static_cast<uint64>(size) >= std::numeric_limits<size_t>::max())
		return B_NO_MEMORY;
	size_t length = static_cast<size_t>(size);
	if (length == 0) {
		free(fData);
		fData = nullptr;
		fAllocated = 0;
		fLength = 0;
		return B_OK;
	}
	status_t status = _Reserve(length);
	if (status != B_OK)
		return status;
	// What the buffer shrinks over reads as zeros if it grows again.
	if (length < fLength)
		memset(fData + length, 0, fLength - length);
	fLength = length;
	return B_OK;
}

void
BMallocIO::SetBlockSize(size_t blockSize)
{
	fBlockSize = std::max<size_t>(blockSize, 1);
}

const void*
BMallocIO::Buffer() const
{
	return fData;
}

size_t
BMallocIO::BufferLength() const
{
	return fLength;
}
