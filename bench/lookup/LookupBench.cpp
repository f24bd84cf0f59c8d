// Application lookup by signature on a volume of 10,000 and of 200,000
// files, 100 of which carry signatures, beside the walk that the index
// saves: reading every file's signature attribute.
//
//   Lookup/N         lookups after the first in a process (connection open)
//   LookupMiss/N     a signature that no file carries
//   FirstLookup/N    the first lookup of a fresh process, opening the index
//                    included (each iteration runs a new process; the time
//                    is what that process measured around its one lookup)
//   Walk/N           walking the tree and reading each file's attribute
//   PatternQuery/N   a query with a wildcard ("...Bench-5*"), which scans
//                    the rows of the attribute rather than looking one up
//   FullCheck/N      SQLite's full integrity check of the volume's index,
//                    which `bekit query` runs before it answers
//
// The trees are made once per size under /tmp, indexed with the reindex
// walk (its time is printed), and removed at the end.
#include "delivery/AppLookup.h"

#include <Entry.h>
#include <IndexMaintenance.h>
#include <Query.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const int kSignedFiles = 100;
const int kFilesPerFolder = 100;

std::string SignatureOf(int index)
{
	return "application/x-vnd.Bench-" + std::to_string(index);
}

struct Tree {
	fs::path root;    // holds config/, data/ and vol/
	fs::path volume;
};

std::map<int, Tree> sTrees;

void UseTree(const Tree& tree)
{
	setenv("XDG_CONFIG_HOME", (tree.root / "config").c_str(), 1);
	setenv("XDG_DATA_HOME", (tree.root / "data").c_str(), 1);
}

const Tree& TreeFor(int files)
{
	auto found = sTrees.find(files);
	if (found != sTrees.end()) {
		UseTree(found->second);
		return found->second;
	}
	char pattern[] = "/tmp/bekit-bench-XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		perror("mkdtemp");
		exit(1);
	}
	Tree tree;
	tree.root = pattern;
	tree.volume = tree.root / "vol";
	fs::create_directories(tree.root / "config" / "bekit");
	fs::create_directories(tree.root / "data");
	fs::path volumesFile = tree.root / "config" / "bekit" / "volumes";
	std::ofstream(volumesFile) << tree.volume.string() << "\n";
	// As a volumes file written some time ago: one changed in the last
	// seconds is read again on every lookup (timestamps are too coarse to
	// tell two quick writes apart).
	fs::last_write_time(volumesFile,
		fs::last_write_time(volumesFile) - std::chrono::seconds(60));

	auto start = std::chrono::steady_clock::now();
	int step = files / kSignedFiles;
	for (int i = 0; i < files; i++) {
		fs::path folder = tree.volume / ("d" + std::to_string(i / kFilesPerFolder));
		if (i % kFilesPerFolder == 0)
			fs::create_directories(folder);
		fs::path file = folder / ("f" + std::to_string(i));
		int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
		if (fd < 0) {
			perror(file.c_str());
			exit(1);
		}
		close(fd);
		// Set behind the layer's back, as an installer would.
		if (i % step == step / 2 && i / step < kSignedFiles) {
			std::string sig = SignatureOf(i / step);
			lsetxattr(file.c_str(), "user.BEOS:APP_SIG", sig.data(), sig.size(), 0);
		}
	}
	auto made = std::chrono::steady_clock::now();

	UseTree(tree);
	bekit::IndexMaintenance volumes;
	bekit::IndexProgress progress;
	if (volumes.CountVolumes() != 1 || volumes.Reindex(0,
			volumes.VolumeRootAt(0), nullptr, &progress) != B_OK
		|| progress.attributes != kSignedFiles) {
		fprintf(stderr, "reindex of %s failed\n", tree.volume.c_str());
		exit(1);
	}
	auto indexed = std::chrono::steady_clock::now();
	fprintf(stderr, "tree of %d files: made in %.0f ms, reindexed (%llu nodes) in "
		"%.0f ms\n", files,
		std::chrono::duration<double, std::milli>(made - start).count(),
		static_cast<unsigned long long>(progress.files),
		std::chrono::duration<double, std::milli>(indexed - made).count());
	return sTrees[files] = tree;
}

void Lookup(benchmark::State& state)
{
	TreeFor(static_cast<int>(state.range(0)));
	std::vector<std::string> signatures;
	for (int i = 0; i < kSignedFiles; i++)
		signatures.push_back(SignatureOf(i));
	bekit::IndexMaintenance::CloseConnections();
	if (!lookupEntryFromSig(signatures[0].c_str()).Exists()) {
		state.SkipWithError("signature not found");
		return;
	}
	size_t next = 0;
	for (auto _ : state) {
		BEntry entry = lookupEntryFromSig(signatures[next].c_str());
		benchmark::DoNotOptimize(entry);
		next = (next + 1) % signatures.size();
	}
}

void LookupMiss(benchmark::State& state)
{
	TreeFor(static_cast<int>(state.range(0)));
	bekit::IndexMaintenance::CloseConnections();
	lookupEntryFromSig("application/x-vnd.Bench-none");
	for (auto _ : state) {
		BEntry entry = lookupEntryFromSig("application/x-vnd.Bench-none");
		if (entry.Exists())
			state.SkipWithError("found a signature no file carries");
		benchmark::DoNotOptimize(entry);
	}
}

// Runs this program with --one-lookup in a new process and returns the
// seconds it measured, or a negative value.
double FreshProcessLookup(const std::string& signature)
{
	int out[2];
	if (pipe(out) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, out[0]);
	std::string self = fs::read_symlink("/proc/self/exe");
	std::string flag = "--one-lookup";
	std::string sig = signature;
	char* argv[] = {self.data(), flag.data(), sig.data(), nullptr};
	pid_t pid;
	int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
	posix_spawn_file_actions_destroy(&actions);
	close(out[1]);
	std::string text;
	char buffer[128];
	ssize_t got;
	while (spawned == 0 && (got = read(out[0], buffer, sizeof(buffer))) > 0)
		text.append(buffer, got);
	close(out[0]);
	int status = 0;
	if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)
		|| WEXITSTATUS(status) != 0)
		return -1;
	return atof(text.c_str());
}

void FirstLookup(benchmark::State& state)
{
	TreeFor(static_cast<int>(state.range(0)));
	int next = 0;
	for (auto _ : state) {
		double seconds = FreshProcessLookup(SignatureOf(next));
		if (seconds < 0) {
			state.SkipWithError("the lookup process failed");
			return;
		}
		state.SetIterationTime(seconds);
		next = (next + 1) % kSignedFiles;
	}
}

void Walk(benchmark::State& state)
{
	const Tree& tree = TreeFor(static_cast<int>(state.range(0)));
	const std::string wanted = SignatureOf(kSignedFiles / 2);
	for (auto _ : state) {
		int found = 0;
		std::vector<std::string> folders{tree.volume.string()};
		while (!folders.empty()) {
			std::string folder = folders.back();
			folders.pop_back();
			DIR* dir = opendir(folder.c_str());
			if (dir == nullptr)
				continue;
			while (struct dirent* item = readdir(dir)) {
				if (item->d_name[0] == '.')
					continue;
				std::string path = folder + "/" + item->d_name;
				if (item->d_type == DT_DIR) {
					folders.push_back(path);
					continue;
				}
				char value[256];
				ssize_t length = lgetxattr(path.c_str(), "user.BEOS:APP_SIG", value,
					sizeof(value));
				if (length == ssize_t(wanted.size())
					&& memcmp(value, wanted.data(), length) == 0)
					found++;
			}
			closedir(dir);
		}
		if (found != 1)
			state.SkipWithError("the walk did not find the signature once");
	}
}

void PatternQuery(benchmark::State& state)
{
	TreeFor(static_cast<int>(state.range(0)));
	bekit::IndexMaintenance::CloseConnections();
	BVolumeRoster roster;
	BVolume volume;
	if (roster.GetNextVolume(&volume) != B_OK) {
		state.SkipWithError("no volume");
		return;
	}
	for (auto _ : state) {
		BQuery query;
		query.SetPredicate("BEOS:APP_SIG==application/x-vnd.Bench-5*");
		query.SetVolume(&volume);
		int found = 0;
		BEntry entry;
		if (query.Fetch() == B_OK) {
			while (query.GetNextEntry(&entry) == B_OK)
				found++;
		}
		// Bench-5 and Bench-50 to Bench-59.
		if (found != 11)
			state.SkipWithError("the pattern did not find its 11 files");
	}
}

void FullCheck(benchmark::State& state)
{
	const Tree& tree = TreeFor(static_cast<int>(state.range(0)));
	const std::string root = fs::canonical(tree.volume).string();
	// The first check opens the index; the rounds use the open connection.
	if (bekit::IndexMaintenance::CheckIndex(root) != B_OK) {
		state.SkipWithError("no index");
		return;
	}
	for (auto _ : state) {
		if (bekit::IndexMaintenance::CheckIndex(root) != B_OK)
			state.SkipWithError("the index is damaged");
	}
}

BENCHMARK(Lookup)->Arg(10000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupMiss)->Arg(10000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstLookup)->Arg(10000)->Arg(200000)->UseManualTime()->Iterations(50)
	->Unit(benchmark::kMicrosecond);
BENCHMARK(Walk)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(PatternQuery)->Arg(10000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullCheck)->Arg(10000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "--one-lookup") == 0) {
		auto start = std::chrono::steady_clock::now();
		BEntry entry = lookupEntryFromSig(argv[2]);
		auto end = std::chrono::steady_clock::now();
		if (!entry.Exists())
			return 1;
		printf("%.9f\n", std::chrono::duration<double>(end - start).count());
		return 0;
	}
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	for (auto& [files, tree] : sTrees) {
		std::error_code ignored;
		fs::remove_all(tree.root, ignored);
	}
	return 0;
}
