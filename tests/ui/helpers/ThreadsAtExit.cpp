// Preloaded into a program by a test: as the process ends (its libraries'
// destructors run, just before the leak checker's own end-of-process
// check), writes how many threads it still has to the file named by
// BEKIT_THREADS_AT_EXIT followed by "." and the process id.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

__attribute__((destructor)) void
write_threads_at_exit()
{
	const char* prefix = getenv("BEKIT_THREADS_AT_EXIT");
	if (prefix == nullptr || prefix[0] == '\0')
		return;
	DIR* tasks = opendir("/proc/self/task");
	if (tasks == nullptr)
		return;
	int count = 0;
	while (dirent* entry = readdir(tasks)) {
		if (entry->d_name[0] != '.')
			count++;
	}
	closedir(tasks);
	char path[4096];
	snprintf(path, sizeof(path), "%s.%d", prefix, (int)getpid());
	if (FILE* out = fopen(path, "w")) {
		fprintf(out, "%d\n", count);
		fclose(out);
	}
}

}  // namespace
