// Basic types of the bekit layer: fixed-size integers, status_t and the
// handful of constants that every kit shares.
#pragma once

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

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef int32 thread_id;
typedef int32 team_id;
typedef int32 port_id;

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
