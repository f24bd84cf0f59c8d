// The C interface to queries: a query of one volume, read entry by entry
// like a folder. fs_open_query runs the predicate (Query.h's language) on
// the volume whose device is `device` (BVolume(device)); each
// fs_read_query then gives the next hit as a dirent whose d_name is the
// entry's name and d_ino its node, NULL after the last (errno left alone)
// or on failure (errno set). get_path_for_dirent gives the hit's whole
// path. The DIR handed out is the query's own: give it to fs_read_query
// and fs_close_query only, never to readdir. Live queries (B_LIVE_QUERY)
// are not offered: fs_open_query refuses them with EINVAL. The calls
// answer as POSIX calls do: NULL or -1 with errno set on failure.
#pragma once

#include <SupportDefs.h>

#include <dirent.h>
#include <sys/types.h>

#define B_LIVE_QUERY 0x00000001
#define B_QUERY_NON_INDEXED 0x00000002

#ifdef __cplusplus
extern "C" {
#endif

DIR* fs_open_query(dev_t device, const char* query, uint32 flags);
int fs_close_query(DIR* dir);
struct dirent* fs_read_query(DIR* dir);
// The path of a hit fs_read_query gave (`length` bytes at `buffer`,
// B_BUFFER_OVERFLOW-like B_NAME_TOO_LONG when it does not fit).
status_t get_path_for_dirent(struct dirent* entry, char* buffer,
	size_t length);

#ifdef __cplusplus
}
#endif
