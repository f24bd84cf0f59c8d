/*
 * Turns monotonic time into whole microseconds: 2 s 5999 ns gives 2000005.
 */
#include <SupportDefs.h>

#include <ctime>

bigtime_t
system_time()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<bigtime_t>(now.tv_sec) * 1000000
		+ now.tv_nsec / 1000;
}
