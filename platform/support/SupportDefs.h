// Basic types of the bekit layer: fixed-size integers, status_t and the
// handful of constants that every kit shares.
#pragma once

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include <Errors.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef unsigned char uchar;
typedef unsigned short ushort;
typedef unsigned int uint;
typedef unsigned long ulong;
typedef uint16 unichar;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef int32 thread_id;
typedef int32 team_id;
typedef int32 port_id;
typedef uint32 perform_code;
typedef uintptr_t addr_t;

// printf and scanf conversions for the kit's types: printf("%" B_PRId32, n).
#define B_PRId8 PRId8
#define B_PRIi8 PRIi8
#define B_PRIo8 PRIo8
#define B_PRIu8 PRIu8
#define B_PRIx8 PRIx8
#define B_PRIX8 PRIX8
#define B_PRId16 PRId16
#define B_PRIi16 PRIi16
#define B_PRIo16 PRIo16
#define B_PRIu16 PRIu16
#define B_PRIx16 PRIx16
#define B_PRIX16 PRIX16
#define B_PRId32 PRId32
#define B_PRIi32 PRIi32
#define B_PRIo32 PRIo32
#define B_PRIu32 PRIu32
#define B_PRIx32 PRIx32
#define B_PRIX32 PRIX32
#define B_PRId64 PRId64
#define B_PRIi64 PRIi64
#define B_PRIo64 PRIo64
#define B_PRIu64 PRIu64
#define B_PRIx64 PRIx64
#define B_PRIX64 PRIX64
#define B_SCNd32 SCNd32
#define B_SCNi32 SCNi32
#define B_SCNu32 SCNu32
#define B_SCNx32 SCNx32
#define B_SCNd64 SCNd64
#define B_SCNi64 SCNi64
#define B_SCNu64 SCNu64
#define B_SCNx64 SCNx64
#define B_PRIuSIZE "zu"
#define B_PRIxSIZE "zx"
#define B_PRIdSSIZE "zd"
#define B_PRIuADDR PRIuPTR
#define B_PRIxADDR PRIxPTR
#define B_PRIXADDR PRIXPTR
#define B_PRIdOFF PRId64
#define B_PRIdINO PRIu64
#define B_PRIdDEV PRIu64
#define B_PRIdTIME "ld"
#define B_PRIdBIGTIME PRId64

// The empty string, for calls that want a string and are given none.
#define B_EMPTY_STRING ""

#define B_INFINITE_TIMEOUT (9223372036854775807LL)
#define B_TIMEOUT 0x8
#define B_RELATIVE_TIMEOUT 0x8

#ifndef min_c
#define min_c(a, b) ((a) > (b) ? (b) : (a))
#endif
#ifndef max_c
#define max_c(a, b) ((a) > (b) ? (a) : (b))
#endif

// Current time in microseconds on the monotonic clock.
bigtime_t system_time();
