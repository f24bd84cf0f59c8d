// Constants and small types of the storage kit: name and path limits, the
// open modes of BFile and the description of one attribute.
#pragma once

#include <SupportDefs.h>

#include <sys/types.h>

#define B_FILE_NAME_LENGTH 256
#define B_PATH_NAME_LENGTH 1024
#define B_ATTR_NAME_LENGTH 256
#ifndef B_MIME_TYPE_LENGTH
#define B_MIME_TYPE_LENGTH 256
#endif

// BFile open modes. The access part is one of the first three; the others
// are flags added to it.
enum {
	B_READ_ONLY = 0x0000,
	B_WRITE_ONLY = 0x0001,
	B_READ_WRITE = 0x0002,
	B_FAIL_IF_EXISTS = 0x0100,
	B_CREATE_FILE = 0x0200,
	B_ERASE_FILE = 0x0400,
	B_OPEN_AT_END = 0x0800,
};

// Node flavors, as file panels and directory walks name them.
enum {
	B_FILE_NODE = 0x01,
	B_SYMLINK_NODE = 0x02,
	B_DIRECTORY_NODE = 0x04,
	B_ANY_NODE = 0x07,
};

// One attribute of a node. Extended attributes carry no type of their
// own, so `type` is inferred from the name and the bytes (see Node.h).
struct attr_info {
	type_code type;
	off_t size;
};
