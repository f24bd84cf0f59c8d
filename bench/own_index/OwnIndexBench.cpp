// own_index_bench: what an application's start pays for its own row in the
// attribute index of the volume its executable lies on.
//
// A copy of this program, carrying its signature, is put on a private
// volume and started as an application (a BApplication made and deleted,
// nothing else) again and again, in turns:
//   stamped   the row was found by an earlier start and nothing changed
//             since: the start only compares the stamp beside the index;
//   checked   the index's database was touched just before (its time set
//             to now, its content unchanged): the start opens the index to
//             check the row, and keeps no stamp so soon after a change.
// Printed: the median wall and processor time (user + system) of each,
// their difference and ratio, and the load average.
//
// Usage: own_index_bench [--rounds N]   (N starts of each side, default 200)
#include "../common/ProcessRun.h"

#include <Application.h>
#include <Node.h>
#include <TypeConstants.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kSignature[] = "application/x-vnd.Bench-OwnIndex";

int StartOnce()
{
	status_t error = B_ERROR;
	BApplication* app = new BApplication(kSignature, &error);
	delete app;
	return error == B_OK ? 0 : 1;
}

// The index's database files of the private data folder.
std::vector<std::string> IndexFiles(const std::string& data)
{
	std::vector<std::string> files;
	std::error_code error;
	for (const auto& item : fs::directory_iterator(data + "/bekit/index", error)) {
		if (item.path().extension() == ".sqlite")
			files.push_back(item.path().string());
	}
	return files;
}

// Sets the database's modification time `secondsAgo` before now.
bool SetIndexTime(const std::string& data, int secondsAgo)
{
	std::vector<std::string> files = IndexFiles(data);
	if (files.empty())
		return false;
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	struct timespec then = {now.tv_sec - secondsAgo, now.tv_nsec};
	struct timespec times[2] = {then, then};
	for (const std::string& file : files) {
		if (utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
			return false;
	}
	return true;
}

void PrintLoad()
{
	std::ifstream in("/proc/loadavg");
	std::string one, five, fifteen;
	in >> one >> five >> fifteen;
	printf("load average: %s %s %s\n", one.c_str(), five.c_str(),
		fifteen.c_str());
}

}  // namespace

int
main(int argc, char** argv)
{
	if (argc == 2 && strcmp(argv[1], "--start") == 0)
		return StartOnce();
	int rounds = 200;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
			rounds = std::max(1, atoi(argv[++i]));
		else {
			fprintf(stderr, "usage: own_index_bench [--rounds N]\n");
			return 2;
		}
	}

	char pattern[] = "/tmp/own-index-bench-XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		perror("own_index_bench");
		return 1;
	}
	const std::string root = pattern;
	for (const char* sub : {"run", "data", "home", "config/bekit", "volume"})
		fs::create_directories(root + "/" + sub);
	fs::permissions(root + "/run", fs::perms::owner_all,
		fs::perm_options::replace);
	const std::string data = root + "/data";
	const std::vector<std::string> world = {
		"XDG_RUNTIME_DIR=" + root + "/run", "XDG_DATA_HOME=" + data,
		"HOME=" + root + "/home", "XDG_CONFIG_HOME=" + root + "/config"};
	std::ofstream(root + "/config/bekit/volumes") << root << "/volume\n";
	const std::string program = root + "/volume/OwnIndexApp";
	fs::copy_file("/proc/self/exe", program);
	fs::permissions(program, fs::perms::owner_all);
	const std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY",
		"DBUS_SESSION_BUS_ADDRESS"};
	int failures = 0;
	{
		BNode node(program.c_str());
		if (node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0, kSignature,
				strlen(kSignature) + 1) <= 0) {
			fprintf(stderr, "own_index_bench: cannot sign %s\n", program.c_str());
			failures++;
		}
	}

	// The first start writes the row; one on a settled index keeps the stamp.
	auto start = [&]() { return bench::RunProcess({program, "--start"}, world, unset); };
	if (failures == 0 && (start().status != 0 || !SetIndexTime(data, 60)
			|| start().status != 0)) {
		fprintf(stderr, "own_index_bench: the application does not start\n");
		failures++;
	}

	std::vector<double> stampedMs, stampedCpu, checkedMs, checkedCpu;
	for (int i = 0; failures == 0 && i < rounds; i++) {
		bench::ProcessRun stamped = start();
		// Content unchanged, time now: the next start checks the row.
		SetIndexTime(data, 0);
		bench::ProcessRun checked = start();
		// Settled again for the next round's stamped start, which needs one
		// start to keep the stamp anew (not timed).
		SetIndexTime(data, 60);
		bench::ProcessRun keep = start();
		if (stamped.status != 0 || checked.status != 0 || keep.status != 0) {
			fprintf(stderr, "own_index_bench: a start failed\n");
			failures++;
			break;
		}
		stampedMs.push_back(stamped.ms);
		stampedCpu.push_back(stamped.cpuMs);
		checkedMs.push_back(checked.ms);
		checkedCpu.push_back(checked.cpuMs);
	}
	fs::remove_all(root);
	if (failures != 0)
		return 1;

	double sMs = bench::Median(stampedMs), sCpu = bench::Median(stampedCpu);
	double cMs = bench::Median(checkedMs), cCpu = bench::Median(checkedCpu);
	printf("An application's start on an indexed volume, %d starts of each, "
		"in turns (medians):\n", rounds);
	printf("  own row stamped:        %.3f ms wall, %.3f ms user+sys\n", sMs, sCpu);
	printf("  index opened to check:  %.3f ms wall, %.3f ms user+sys\n", cMs, cCpu);
	printf("  the check costs %.3f ms wall, %.3f ms user+sys (checked/stamped "
		"%.2fx wall, %.2fx processor)\n", cMs - sMs, cCpu - sCpu, cMs / sMs,
		cCpu / sCpu);
	PrintLoad();
	return 0;
}
