// BFile: a regular file opened for reading and/or writing. Opening follows
// links (the file is what the path finally leads to), and the node's
// attributes are then those of that file. A file is a BPositionIO: what
// reads or writes a stream (BMessage::Flatten, Unflatten) takes one.
#pragma once

#include <DataIO.h>
#include <Entry.h>
#include <Node.h>
#include <StorageDefs.h>

class BDirectory;

class BFile : public BNode, public BPositionIO {
public:
	BFile();
	BFile(const char* path, uint32 openMode);
	BFile(const entry_ref* ref, uint32 openMode);
	BFile(const BEntry* entry, uint32 openMode);
	BFile(const BDirectory* dir, const char* path, uint32 openMode);
	BFile(const BFile&) = delete;
	BFile& operator=(const BFile&) = delete;
	~BFile() override;

	// openMode: B_READ_ONLY, B_WRITE_ONLY or B_READ_WRITE, plus any of
	// B_CREATE_FILE, B_ERASE_FILE, B_FAIL_IF_EXISTS, B_OPEN_AT_END.
	status_t SetTo(const char* path, uint32 openMode);
	status_t SetTo(const entry_ref* ref, uint32 openMode);
	status_t SetTo(const BEntry* entry, uint32 openMode);
	status_t SetTo(const BDirectory* dir, const char* path, uint32 openMode);
	void Unset() override;

	bool IsReadable() const;
	bool IsWritable() const;

	// Byte counts, or an error. Read stops early only at the end of the file.
	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	// seekMode: SEEK_SET, SEEK_CUR or SEEK_END. The new position, or an error.
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;
	// The file's size (as BStatable gives it).
	status_t GetSize(off_t* size) const override;

	status_t GetStat(struct stat* st) const override;

private:
	int fFD;
	uint32 fMode;
};
