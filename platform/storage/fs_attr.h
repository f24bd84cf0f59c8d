// The C interface to attributes, for programs that work with file
// descriptors and paths rather than BNode. Each call does what the BNode
// call of the same meaning does (Node.h): the same stored values, the same
// kept types, the same upkeep of the attribute index. An open descriptor
// stands for the file it was opened on (named through /proc/self/fd, so a
// file removed since cannot be reached). The calls answer as the POSIX
// ones do: -1 (NULL for the directory calls) with errno set on failure;
// ENOENT for a missing attribute.
//
// An attribute directory lists a node's attribute names, one dirent (only
// d_name is filled) per fs_read_attr_dir until NULL. fs_open_attr_dir
// follows a link in the path's last component, fs_lopen_attr_dir does not.
// The DIR it hands out is its own: give it to fs_read_attr_dir,
// fs_rewind_attr_dir and fs_close_attr_dir only, never to readdir.
#pragma once

#include <StorageDefs.h>
#include <SupportDefs.h>

#include <dirent.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

ssize_t fs_read_attr(int fd, const char* attribute, uint32 type, off_t pos,
	void* buffer, size_t readBytes);
ssize_t fs_write_attr(int fd, const char* attribute, uint32 type, off_t pos,
	const void* buffer, size_t writeBytes);
int fs_remove_attr(int fd, const char* attribute);
int fs_stat_attr(int fd, const char* attribute, struct attr_info* attrInfo);

DIR* fs_open_attr_dir(const char* path);
DIR* fs_lopen_attr_dir(const char* path);
DIR* fs_fopen_attr_dir(int fd);
int fs_close_attr_dir(DIR* dir);
struct dirent* fs_read_attr_dir(DIR* dir);
void fs_rewind_attr_dir(DIR* dir);

#ifdef __cplusplus
}
#endif
