// Times "Pelbrook -r" on a saved list of one entry whose signature is 10 KB,
// 100 KB and 1 MB long. Its application is not found, so the run shows
// the alert "Application ... not found." (on standard error: no display)
// and writes the entry back. Prints the median of a few runs per size and
// the time per kilobyte, which stays about flat when the cost is linear.
//
// Usage: hostile_list_bench [RUNS]
#include "model/MsgListItem.h"
#include "settings/SettingsArchive.h"

#include <Message.h>
#include <Path.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

double
runOnce(const fs::path& root)
{
	auto start = std::chrono::steady_clock::now();
	pid_t pid = fork();
	if (pid == 0) {
		setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
		setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
		setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
		setenv("HOME", (root / "home").c_str(), 1);
		unsetenv("DISPLAY");
		unsetenv("WAYLAND_DISPLAY");
		if (freopen("/dev/null", "w", stderr) == nullptr)
			_exit(127);
		execl(PELBROOK_PATH, PELBROOK_PATH, "-r", nullptr);
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return std::chrono::duration<double>(std::chrono::steady_clock::now()
		- start).count();
}

}  // namespace

int
main(int argc, char** argv)
{
	const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
	char pattern[] = "/tmp/hostile-list-bench-XXXXXX";
	if (mkdtemp(pattern) == nullptr)
		return 1;
	const fs::path root = pattern;
	for (const char* sub : {"run", "config/Pelbrook", "config/bekit", "data",
			"home", "apps"})
		fs::create_directories(root / sub);
	fs::permissions(root / "run", fs::perms::owner_all,
		fs::perm_options::replace);
	std::ofstream(root / "config" / "bekit" / "volumes")
		<< (root / "apps").string() << "\n";

	printf("%-10s %12s %14s\n", "signature", "median (s)", "per KB (ms)");
	for (size_t size : {size_t(10) << 10, size_t(100) << 10, size_t(1) << 20}) {
		std::vector<double> times;
		for (int r = 0; r < runs; r++) {
			// Written afresh each run: the run writes the entry back.
			std::string signature = "application/x-vnd.Hostile-"
				+ std::string(size, 'x');
			BList entries;
			MsgListItem entry(signature.c_str(), BPath(), "", true, true,
				true);
			entries.AddItem(&entry);
			BMessage archive;
			storeMsgList(archive, entries);
			std::vector<char> flat = archive.Flatten();
			std::ofstream(root / "config" / "Pelbrook" / "startup",
				std::ios::binary).write(flat.data(), flat.size());
			times.push_back(runOnce(root));
		}
		std::sort(times.begin(), times.end());
		double median = times[times.size() / 2];
		printf("%-10zu %12.3f %14.4f\n", size, median,
			median * 1000 / (size / 1024.0));
	}
	fs::remove_all(root);
	return 0;
}
