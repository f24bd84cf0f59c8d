// A private world for runs of the real program: the user folders of
// TempEnv, applications installed as small files that carry their
// signature in BEOS:APP_SIG (on a volume of their own, listed in the
// volumes file), startup files written and read back, and the program run
// with a watchdog, its output collected.
#pragma once

#include "SettingsFixture.h"
#include "TempEnv.h"

#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"

#include <Node.h>
#include <StorageInternal.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace settings_test {

namespace fs = std::filesystem;

const char kBeAIM[] = "application/x-vnd.FifthAce-BeAIM";
const char kGimICQ[] = "application/x-vnd.Gimmick-GimICQ2";
const char kICBM[] = "application/x-vnd.ICBM";

struct RunResult {
	bool finished = false;  // false: killed by the watchdog
	bool exited = false;
	int status = -1;
	std::string out;
	std::string err;
};

// Starts the program with `args`, the current environment minus `unset`
// plus `set` ("NAME=value"), standard output and error to pipes.
inline pid_t
spawnPelbrook(const std::vector<std::string>& args, int* outFd, int* errFd,
	const std::vector<std::string>& unset = {"DISPLAY", "WAYLAND_DISPLAY"},
	const std::vector<std::string>& set = {})
{
	std::vector<std::string> envText;
	for (char** e = environ; *e != nullptr; e++) {
		std::string entry(*e);
		std::string name = entry.substr(0, entry.find('='));
		bool drop = false;
		for (const std::string& u : unset)
			drop = drop || name == u;
		for (const std::string& s : set)
			drop = drop || name == s.substr(0, s.find('='));
		if (!drop)
			envText.push_back(entry);
	}
	envText.insert(envText.end(), set.begin(), set.end());
	std::vector<char*> envp;
	for (std::string& e : envText)
		envp.push_back(e.data());
	envp.push_back(nullptr);
	std::vector<std::string> argText = {PELBROOK_PATH};
	argText.insert(argText.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (std::string& a : argText)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	int outPipe[2], errPipe[2];
	if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
	posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
	pid_t pid = -1;
	int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
		envp.data());
	posix_spawn_file_actions_destroy(&actions);
	close(outPipe[1]);
	close(errPipe[1]);
	if (spawned != 0) {
		close(outPipe[0]);
		close(errPipe[0]);
		return -1;
	}
	*outFd = outPipe[0];
	*errFd = errPipe[0];
	return pid;
}

// Collects the output of a spawned program until it exits; kills it at
// the watchdog's limit.
inline RunResult
collect(pid_t pid, int outFd, int errFd, std::chrono::seconds limit)
{
	RunResult result;
	auto deadline = std::chrono::steady_clock::now() + limit;
	pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
	std::string* sinks[2] = {&result.out, &result.err};
	int open = 2;
	bool killed = false;
	while (open > 0) {
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - std::chrono::steady_clock::now()).count();
		if (left <= 0) {
			kill(pid, SIGKILL);
			killed = true;
			break;
		}
		int ready = poll(fds, 2, static_cast<int>(left));
		if (ready < 0 && errno == EINTR)
			continue;
		for (int i = 0; i < 2; i++) {
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			char buffer[4096];
			ssize_t got = read(fds[i].fd, buffer, sizeof(buffer));
			if (got > 0) {
				sinks[i]->append(buffer, got);
			} else {
				close(fds[i].fd);
				fds[i].fd = -1;
				open--;
			}
		}
	}
	for (pollfd& fd : fds) {
		if (fd.fd >= 0)
			close(fd.fd);
	}
	int status = 0;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	result.finished = !killed;
	result.exited = WIFEXITED(status);
	result.status = result.exited ? WEXITSTATUS(status) : -1;
	return result;
}

inline RunResult
runPelbrook(const std::vector<std::string>& args,
	const std::vector<std::string>& set = {},
	std::chrono::seconds limit = std::chrono::seconds(60))
{
	int outFd, errFd;
	pid_t pid = spawnPelbrook(args, &outFd, &errFd,
		{"DISPLAY", "WAYLAND_DISPLAY"}, set);
	if (pid < 0)
		return RunResult();
	return collect(pid, outFd, errFd, limit);
}

inline std::string
contentOf(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void
writeBytes(const fs::path& path, const std::string& bytes)
{
	fs::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << bytes;
}

inline std::set<std::string>
namesIn(const fs::path& folder)
{
	std::set<std::string> names;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder))
		names.insert(entry.path().filename().string());
	return names;
}

inline std::vector<std::string>
fieldNames(const BMessage& archive)
{
	std::vector<std::string> names;
	char* name;
	type_code type;
	for (int32 i = 0; archive.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK;
			i++)
		names.push_back(name);
	return names;
}

class ProgramTest : public testing::Test {
protected:
	void SetUp() override
	{
		fApps = fEnv.Root() / "apps";
		fs::create_directories(fApps);
		fApps = fs::canonical(fApps);
		fs::create_directories(fEnv.Config() / "bekit");
		std::ofstream(fEnv.Config() / "bekit" / "volumes") << fApps.string()
			<< "\n";
		fFolder = fEnv.Config() / "Pelbrook";
		fStartup = fFolder / "startup";
	}
	void TearDown() override { bekit::CloseIndexConnections(); }

	// Installs an application: a file named `leaf` that carries the
	// signature.
	void Install(const char* signature, const char* leaf)
	{
		fs::path file = fApps / leaf;
		std::ofstream(file) << "\x7f" "ELF";
		BNode node(file.c_str());
		ASSERT_GT(node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
			signature, strlen(signature) + 1), 0);
	}
	void InstallPresetApps()
	{
		Install(kBeAIM, "BeAIM");
		Install(kGimICQ, "GimICQ");
		Install(kICBM, "ICBM");
	}

public:
	// The archive the program would write for the entries at (left, top).
	static BMessage ArchiveOf(const std::vector<EntrySpec>& entries,
		float left = 120, float top = 80)
	{
		BMessage archive;
		archive.AddFloat("KVB:windowTop", top);
		archive.AddFloat("KVB:windowLeft", left);
		BList list = makeEntries(entries);
		storeMsgList(archive, list);
		destroyEntries(list);
		return archive;
	}

protected:
	void WriteStartup(const BMessage& archive)
	{
		std::vector<char> flat = archive.Flatten();
		writeBytes(fStartup, std::string(flat.begin(), flat.end()));
	}

	// The startup file as the program left it (fails the test when it is
	// not one whole archive).
	BMessage ReadStartup()
	{
		BMessage archive;
		EXPECT_EQ(static_cast<int>(readStartupFile(fStartup.c_str(), archive)),
			static_cast<int>(StartupState::loaded));
		return archive;
	}

	// The entries of an archive as restoring with every application found
	// makes them.
	std::vector<EntrySpec> EntriesOf(const BMessage& archive)
	{
		BList list;
		restoreMsgList(archive, [this](const char*) {
			return BEntry(fApps.c_str());
		}, nullptr, list);
		std::vector<EntrySpec> entries = describe(list);
		destroyEntries(list);
		return entries;
	}

	TempEnv fEnv;
	fs::path fApps;
	fs::path fFolder;
	fs::path fStartup;
};

}  // namespace settings_test
