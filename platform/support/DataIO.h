// Streams of bytes. BDataIO reads and writes at its own pace: Read and
// Write answer how many bytes they moved (fewer than asked is no error; 0
// from Read is the end) or a negative status. ReadExactly and WriteExactly
// go on until all is moved, and say B_PARTIAL_READ / B_PARTIAL_WRITE when
// the stream ends first. A stream that cannot read or write answers
// B_NOT_SUPPORTED.
//
// BPositionIO adds a position: ReadAt and WriteAt work at any position
// without moving it; Read and Write work at the position and move it on.
// Seek takes SEEK_SET, SEEK_CUR or SEEK_END and answers the new position,
// B_BAD_VALUE for a position before the start (which leaves it as it
// was). BMemoryIO works in a buffer of the caller's, never beyond its
// size (a const buffer is read only: writes give B_NOT_ALLOWED); BMallocIO
// in a buffer of its own that grows as it is written, a gap written past
// the end reading as zeros.
#pragma once

#include <SupportDefs.h>

#include <stdio.h>
#include <sys/types.h>
#include <unistd.h>

class BDataIO {
public:
	BDataIO();
	virtual ~BDataIO();

	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);
	virtual status_t Flush();

	// *bytesRead / *bytesWritten: what was moved, also on failure.
	status_t ReadExactly(void* buffer, size_t size,
		size_t* bytesRead = nullptr);
	status_t WriteExactly(const void* buffer, size_t size,
		size_t* bytesWritten = nullptr);

private:
	BDataIO(const BDataIO&) = delete;
	BDataIO& operator=(const BDataIO&) = delete;
};

class BPositionIO : public BDataIO {
public:
	BPositionIO();
	~BPositionIO() override;

	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer,
		size_t size) = 0;
	status_t ReadAtExactly(off_t position, void* buffer, size_t size,
		size_t* bytesRead = nullptr);
	status_t WriteAtExactly(off_t position, const void* buffer, size_t size,
		size_t* bytesWritten = nullptr);

	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;

	// B_ERROR unless the stream can change its size.
	virtual status_t SetSize(off_t size);
	// The position SEEK_END goes to, found by seeking there and back.
	virtual status_t GetSize(off_t* size) const;
};

class BMemoryIO : public BPositionIO {
public:
	BMemoryIO(void* data, size_t length);
	BMemoryIO(const void* data, size_t length);
	~BMemoryIO() override;

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	// Writes what fits in the buffer (B_NOT_ALLOWED for a const one); the
	// length grows to the end of what was written.
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	// Up to the buffer's size (B_ERROR beyond, B_NOT_ALLOWED when read
	// only); the bytes it grows over are zeroed.
	status_t SetSize(off_t size) override;

private:
	char* fData;
	bool fReadOnly;
	size_t fLength;
	size_t fBufferSize;
	off_t fPosition = 0;
};

class BMallocIO : public BPositionIO {
public:
	BMallocIO();
	~BMallocIO() override;

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	// B_NO_MEMORY when the buffer cannot grow so far.
	status_t SetSize(off_t size) override;

	// The buffer grows in steps of this many bytes (at least 1).
	void SetBlockSize(size_t blockSize);
	const void* Buffer() const;
	size_t BufferLength() const;

private:
	status_t _Reserve(size_t size);

	char* fData = nullptr;
	size_t fLength = 0;
	size_t fAllocated = 0;
	size_t fBlockSize = 256;
	off_t fPosition = 0;
};
