// listener_memory_bench: a receiver's resident memory under connections
// that each send the start of a frame and never finish it.
//
//   listener_memory_bench [CONNECTIONS...]   (3000 and 12000 by default)
//
// For each count, in a private runtime folder, it starts a `bekit catch`,
// opens that many connections to its socket (as its own user), and on each
// declares a 1 MiB frame and writes 200 KiB of it, in rounds until no
// socket takes more. It prints the receiver's resident memory before, at
// that point, and once every connection is closed again.
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Measures, one connection count at a time, how a receiver process's memory grows while its peers
// hold unfinished frames, and how much it gives back afterwards. The main function raises the
// descriptor limit first, because both this process and the receivers it starts depend on it. Each
// run then spawns a receiver, polls for its socket, fills the connections, and samples memory at
// three moments. The runtime folder travels to the child through the environment, so it has to be
// set before the spawn.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Scans the kernel's status text for the VmRSS line. The result is 0 when the process is gone or
// no such line is found.
size_t
ResidentKiB(pid_t pid)
{
	FILE* file = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
	if (file == nullptr)
		return 0;
	char line[256];
	size_t kilobytes = 0;
	while (fgets(line, sizeof(line), file) != nullptr) {
		if (sscanf(line, "VmRSS: %zu kB", &kilobytes) == 1)
			break;
	}
	fclose(file);
	return kilobytes;
}

// Matches on the pid, so only this receiver's socket is taken. A folder that doesn't exist yet
// sets the error code instead of throwing and gives an empty string, which lets the caller poll.
std::string
SocketOf(const fs::path& folder, pid_t pid)
{
	std::string prefix = "app-" + std::to_string(pid) + "-";
	std::error_code error;
	for (const auto& item : fs::directory_iterator(folder, error)) {
		std::string name = item.path().filename().string();
		if (name.compare(0, prefix.size(), prefix) == 0
			&& name.size() > 5 && name.substr(name.size() - 5) == ".sock")
			return item.path().string();
	}
	return std::string();
}

// Returns a non-blocking descriptor that the caller must close, or -1. A full backlog is retried
// for about a second (200 tries, 5 ms apart); other errors end it at once.
int
Connect(const std::string& path)
{
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	memcpy(address.sun_path, path.c_str(), path.size() + 1);
	if (fd < 0)
		return -1;
	for (int attempt = 0; attempt < 200; attempt++) {
		if (connect(fd, reinterpret_cast<struct sockaddr*>(&address),
				sizeof(address)) == 0)
			return fd;
		if (errno != EAGAIN)
			break;
		// The backlog is full: let the receiver accept.
		std::this_thread::sleep_for(5ms);
	}
	close(fd);
	return -1;
}

void
Run(int count)
{
	char folder[] = "/tmp/listener-memory-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return;
	setenv("XDG_RUNTIME_DIR", folder, 1);
	fs::path runtime = fs::path(folder) / "bekit";

	const char* signature = "application/x-vnd.bench-listener-memory";
	std::vector<char*> argv = {const_cast<char*>(BEKIT_TOOL_PATH),
		const_cast<char*>("catch"), const_cast<char*>(signature),
		const_cast<char*>("--idle"), const_cast<char*>("600"), nullptr};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// Keeps the receiver's standard output out of the printed results; its standard error still
	// shows.
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
		O_WRONLY, 0);
	pid_t pid;
	if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ)
			!= 0) {
		fprintf(stderr, "cannot start %s\n", argv[0]);
		return;
	}
	posix_spawn_file_actions_destroy(&actions);
	std::string path;
	// Waits up to about 10 s (1000 polls, 10 ms apart).
	for (int i = 0; i < 1000 && path.empty(); i++) {
		std::this_thread::sleep_for(10ms);
		path = SocketOf(runtime, pid);
	}
	if (path.empty()) {
		fprintf(stderr, "the receiver never listened\n");
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
		return;
	}
	std::this_thread::sleep_for(200ms);
	size_t before = ResidentKiB(pid);

	const size_t kDeclared = 1024 * 1024;
	const size_t kEach = 200 * 1024;
	std::string chunk(kEach, 'u');
	std::vector<int> peers;
	std::vector<size_t> sent;
	auto start = std::chrono::steady_clock::now();
	for (int i = 0; i < count; i++) {
		int fd = Connect(path);
		if (fd < 0)
			break;
		char header[4];
		// Lowest byte first: 1 MiB is 0x100000, so the bytes sent are 00 00 10 00.
		for (int b = 0; b < 4; b++)
			header[b] = static_cast<char>((kDeclared >> (8 * b)) & 0xff);
		// MSG_NOSIGNAL turns a closed peer into a failed send, where SIGPIPE would end the
		// benchmark.
		if (send(fd, header, 4, MSG_NOSIGNAL) != 4) {
			close(fd);
			break;
		}
		peers.push_back(fd);
		sent.push_back(0);
	}
	size_t total = 0;
	// Ends after three rounds in a row without a byte written, 300 ms apart, so a receiver that is
	// slow to drain gets time to make room. Those pauses count in the printed seconds.
	for (int quiet = 0; quiet < 3;) {
		bool progress = false;
		for (size_t i = 0; i < peers.size(); i++) {
			if (sent[i] >= kEach)
				continue;
			ssize_t written = send(peers[i], chunk.data(), kEach - sent[i],
				MSG_NOSIGNAL | MSG_DONTWAIT);
			if (written > 0) {
				sent[i] += written;
				total += written;
				progress = true;
			}
		}
		if (progress)
			quiet = 0;
		else {
			quiet++;
			std::this_thread::sleep_for(300ms);
		}
	}
	// Must be read before the descriptors are closed, while the receiver still holds the partial
	// frames.
	size_t peak = ResidentKiB(pid);
	double seconds = std::chrono::duration<double>(
		std::chrono::steady_clock::now() - start).count();
	for (int fd : peers)
		close(fd);
	// Until the receiver has seen every connection end (30 s at most).
	auto closed = std::chrono::steady_clock::now();
	size_t open = 0;
	for (int i = 0; i < 300; i++) {
		open = 0;
		std::error_code error;
		for (const auto& item : fs::directory_iterator(
				"/proc/" + std::to_string(pid) + "/fd", error)) {
			(void)item;
			open++;
		}
		// The receiver keeps a few descriptors of its own, so the count isn't expected to reach
		// zero.
		if (open <= 16)
			break;
		std::this_thread::sleep_for(100ms);
	}
	double closing = std::chrono::duration<double>(
		std::chrono::steady_clock::now() - closed).count();
	size_t after = ResidentKiB(pid);
	printf("%6d connections (%zu open): %zu MiB offered in %.1f s; receiver"
		" resident %zu MiB before, %zu MiB while held, %zu MiB after they"
		" left (%zu descriptors open then, %.1f s after they closed)\n", count, peers.size(), total >> 20, seconds, before >> 10,
		peak >> 10, after >> 10, open, closing);
	fflush(stdout);
	kill(pid, SIGTERM);
	waitpid(pid, nullptr, 0);
	fs::remove_all(folder);
}

}  // namespace

int
main(int argc, char** argv)
{
	std::vector<int> counts;
	for (int i = 1; i < argc; i++)
		counts.push_back(atoi(argv[i]));
	if (counts.empty())
		counts = {3000, 12000};
	int most = 0;
	for (int count : counts)
		most = std::max(most, count);
	struct rlimit files;
	getrlimit(RLIMIT_NOFILE, &files);
	// The spare 256 cover descriptors other than the connections: 12000 connections ask for 12256.
	// Spawned receivers inherit the limit, and they need a descriptor per accepted connection too.
	rlim_t wanted = rlim_t(most) + 256;
	if (files.rlim_max < wanted) {
		fprintf(stderr, "needs %ju descriptors (the hard limit is %ju)\n",
			uintmax_t(wanted), uintmax_t(files.rlim_max));
		return 1;
	}
	files.rlim_cur = wanted;
	setrlimit(RLIMIT_NOFILE, &files);
	for (int count : counts)
		Run(count);
	return 0;
}
