/*
 * Prints flushed report lines only once a process-wide flag is set, and reads the monotonic clock.
 */
#include "Report.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

bool gReport = false;

}  // namespace

void
EnableReport()
{
	gReport = true;
}

void
Report(const char* format, ...)
{
	if (!gReport)
		return;
	va_list arguments;
	va_start(arguments, format);
	vprintf(format, arguments);
	va_end(arguments);
	putchar('\n');
	fflush(stdout);
}

int64_t
MonotonicNow()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	// Widened before multiplying: 2 s and 5 ns give 2000000005.
	return (int64_t)now.tv_sec * 1000000000LL + now.tv_nsec;
}
