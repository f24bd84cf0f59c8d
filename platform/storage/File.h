// BFile: a regular file opened for reading and/or writing. Opening follows
// links (the file is what the path finally leads to), and the node's
// attributes are then those of that file.
#pragma once

#include <Entry.h>
#include <Node.h>
#include <StorageDefs.h>

class BDirectory;

class BFile : public BNode {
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
	ssize_t Read(void* buffer, size_t size);
	ssize_t Write(const void* buffer, size_t size);
	ssize_t ReadAt(off_t position, void* buffer, size_t size);
	ssize_t WriteAt(off_t position, const void* buffer, size_t size);
	// seekMode: SEEK_SET, SEEK_CUR or SEEK_END. The new position, or an error.
	off_t Seek(off_t position, uint32 seekMode);
	off_t Position() const;
	status_t SetSize(off_t size);

	status_t GetStat(struct stat* st) const override;

private:
	int fFD;
	uint32 fMode;
};
