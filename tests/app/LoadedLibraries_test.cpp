// What the programs without windows load: the bekit command maps no part of
// the display stack (SDL, X11, cairo, pango), and a headless "Pelbrook -r"
// reaches no X server even when DISPLAY names one, and maps neither SDL nor
// X11's client libraries (nor cairo, which links them, nor the modules that
// bring them: it measures text on pango alone). The maps are read from the
// running process, held at its exit (ExitMaps.h).
#include "ExitMaps.h"
#include "ProgramRun.h"
#include "SessionBus.h"
#include "TempEnv.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Parts of the display stack, by the start of their file names.
const char* const kDisplayStack[] = {"libSDL2", "libX11.", "libX11-xcb",
	"libxcb.", "libcairo", "libpango"};

struct CommandCase {
	const char* label;
	std::vector<std::string> args;
};

void PrintTo(const CommandCase& value, std::ostream* out)
{
	*out << value.label;
}

class BekitCommandMaps : public testing::TestWithParam<CommandCase> {};

TEST_P(BekitCommandMaps, LoadNothingOfTheDisplay)
{
	TempEnv env;
	// The sanitizers' leak check cannot run under a tracer.
	ExitMaps maps = mapsAtExit(BEKIT_TOOL_PATH, GetParam().args,
		{"ASAN_OPTIONS=detect_leaks=0", "DISPLAY=:0"});
	ASSERT_TRUE(maps.held) << maps.error;
	ASSERT_TRUE(maps.Maps("libc.so")) << "the maps were not read";
	ASSERT_TRUE(maps.Maps("libsqlite3")) << "the command's own library";
	for (const char* part : kDisplayStack)
		EXPECT_FALSE(maps.Maps(part)) << part;
}

INSTANTIATE_TEST_SUITE_P(LoadedLibraries, BekitCommandMaps, testing::Values(
	CommandCase{"Help", {"help"}},
	CommandCase{"Apps", {"apps"}},
	CommandCase{"SendToNobody", {"send", "application/x-vnd.Test-Nobody",
		"SQRL", "enabled:bool=true"}},
	CommandCase{"Query", {"query", "BEOS:APP_SIG == \"x\""}}),
	[](const testing::TestParamInfo<CommandCase>& info) {
		return std::string(info.param.label);
	});

// A listening socket where an X server of display :N would be (the
// abstract name Xlib tries first); records whether anyone connected.
class FakeXServer {
public:
	FakeXServer()
	{
		for (int number = 700 + getpid() % 200; number < 1000; number++) {
			int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
			sockaddr_un address{};
			address.sun_family = AF_UNIX;
			std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
			memcpy(address.sun_path + 1, name.data(), name.size());
			socklen_t length = offsetof(sockaddr_un, sun_path) + 1 + name.size();
			if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0
				&& listen(fd, 8) == 0
				&& access(name.c_str(), F_OK) != 0) {
				fFd = fd;
				fDisplay = ":" + std::to_string(number);
				return;
			}
			close(fd);
		}
	}
	~FakeXServer() { if (fFd >= 0) close(fFd); }

	bool IsListening() const { return fFd >= 0; }
	const std::string& Display() const { return fDisplay; }
	bool SomeoneConnected()
	{
		int client = accept(fFd, nullptr, nullptr);
		if (client < 0)
			return false;
		close(client);
		return true;
	}

private:
	int fFd = -1;
	std::string fDisplay;
};

TEST(HeadlessRun, ReachesNoXServerThatDisplayNamesAndMapsNeitherSdlNorX11)
{
	TempEnv env;
	FakeXServer server;
	ASSERT_TRUE(server.IsListening());
	ExitMaps maps = mapsAtExit(PELBROOK_PATH, {"-r"},
		{"ASAN_OPTIONS=detect_leaks=0", "DISPLAY=" + server.Display()},
		{"WAYLAND_DISPLAY"});
	ASSERT_TRUE(maps.held) << maps.error;
	EXPECT_EQ(maps.exitStatus, 0);
	ASSERT_TRUE(maps.Maps("libc.so")) << "the maps were not read";
	EXPECT_FALSE(server.SomeoneConnected())
		<< "the headless run connected to the X server of DISPLAY";
	ASSERT_TRUE(maps.Maps("libpango-1.0")) << "the views were not laid out";
	// The SDL backend is a module loaded for the first window shown, the
	// painting backend (cairo) one loaded for the first thing painted.
	for (const char* part : {"libSDL2", "bekit_sdl", "libX11.", "libX11-xcb",
			"libxcb.", "libXrender", "libXext", "libcairo", "libpangocairo",
			"bekit_paint"})
		EXPECT_FALSE(maps.Maps(part)) << "the headless run loaded " << part;
}

// The text engine is loaded only for what was never measured before: the
// first headless run measures for real and keeps the answers, a second one
// maps no text library at all, until what the answers depend on changes (a
// font folder of the user's appeared).
TEST(HeadlessRun, ASecondRunMapsNoTextLibrary)
{
	TempEnv env;
	// (libpng: FreeType's, and the layer's own for PNG files, loaded when
	// the first one is written.)
	const char* const textLibraries[] = {"bekit_text", "libpango", "libharfbuzz",
		"libfontconfig", "libfreetype", "libglib-2.0", "libgobject-2.0", "libpng16"};
	auto run = [](const char* label) {
		ExitMaps maps = mapsAtExit(PELBROOK_PATH, {"-r"},
			{"ASAN_OPTIONS=detect_leaks=0"}, {"WAYLAND_DISPLAY", "DISPLAY",
				"XDG_CACHE_HOME", "FONTCONFIG_FILE", "FONTCONFIG_PATH"});
		EXPECT_TRUE(maps.held) << label << ": " << maps.error;
		EXPECT_EQ(maps.exitStatus, 0) << label;
		EXPECT_TRUE(maps.Maps("libc.so")) << label << ": the maps were not read";
		return maps;
	};
	ExitMaps first = run("first");
	EXPECT_TRUE(first.Maps("libpango-1.0")) << "the first run measured nothing";
	ExitMaps second = run("second");
	for (const char* library : textLibraries)
		EXPECT_FALSE(second.Maps(library)) << "the second run loaded " << library;

	std::filesystem::create_directories(env.Root() / "data/fonts");
	ExitMaps stale = run("after a font folder appeared");
	EXPECT_TRUE(stale.Maps("libpango-1.0")) << "measures of other fonts were used";
	ExitMaps fourth = run("fourth");
	for (const char* library : textLibraries)
		EXPECT_FALSE(fourth.Maps(library)) << "the fourth run loaded " << library;
}

// The headless run sends its summary as a desktop notification: the bus's
// code (and libsystemd) is loaded only when a session bus is there.
TEST(HeadlessRun, LoadsTheBusLibraryOnlyWhenASessionBusIsThere)
{
	TempEnv env;
	const char* const busLibraries[] = {"bekit_bus", "libsystemd"};
	ExitMaps without = mapsAtExit(PELBROOK_PATH, {"-r"},
		{"ASAN_OPTIONS=detect_leaks=0"}, {"WAYLAND_DISPLAY", "DISPLAY"});
	ASSERT_TRUE(without.held) << without.error;
	EXPECT_EQ(without.exitStatus, 0);
	ASSERT_TRUE(without.Maps("libc.so")) << "the maps were not read";
	for (const char* library : busLibraries)
		EXPECT_FALSE(without.Maps(library)) << "without a bus it loaded " << library;

	if (!xtest::InPath("dbus-daemon"))
		GTEST_SKIP() << "dbus-daemon is not installed (package dbus-daemon)";
	xtest::SessionBus bus;
	ASSERT_TRUE(bus.Start());
	ExitMaps with = mapsAtExit(PELBROOK_PATH, {"-r"},
		{"ASAN_OPTIONS=detect_leaks=0"}, {"WAYLAND_DISPLAY", "DISPLAY"});
	ASSERT_TRUE(with.held) << with.error;
	EXPECT_EQ(with.exitStatus, 0);
	for (const char* library : busLibraries)
		EXPECT_TRUE(with.Maps(library)) << "with a bus it did not load " << library;
}

// A program that is not in the build tree loads the display, painting and
// text modules from beside itself (lib/bekit next to its bin folder), as an
// installed one does, and never from the build tree.
class InstalledCopy : public testing::Test {
protected:
	void SetUp() override
	{
		namespace fs = std::filesystem;
		fs::create_directories(fEnv.Root() / "prefix/bin");
		fProgram = fEnv.Root() / "prefix/bin/Pelbrook";
		fs::copy_file(PELBROOK_PATH, fProgram);
	}

	// Copies the built module beside the program; returns where.
	std::filesystem::path Install(const char* module)
	{
		namespace fs = std::filesystem;
		fs::path to = fEnv.Root() / "prefix/lib/bekit" / module;
		fs::create_directories(to.parent_path());
		fs::copy_file(std::string(BEKIT_BUILD_DIR) + "/lib/bekit/" + module, to);
		return to;
	}

	// Runs the copy on a private Xvfb; expects it to end unsuccessfully,
	// saying `expected` on its standard error.
	void ExpectCannotShow(const std::string& expected)
	{
		xtest::XvfbServer server;
		if (!server.Start())
			GTEST_SKIP() << "no Xvfb: " << server.Error();
		int out = -1, err = -1;
		pid_t pid = spawnProgram(fProgram.c_str(), {}, &out, &err,
			{"WAYLAND_DISPLAY"}, {"DISPLAY=" + server.Display()});
		ASSERT_GT(pid, 0);
		RunResult run = collect(pid, out, err, std::chrono::seconds(60));
		ASSERT_TRUE(run.finished);
		EXPECT_TRUE(run.exited);
		EXPECT_NE(run.status, 0);
		EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
	}

	TempEnv fEnv;
	std::filesystem::path fProgram;
};

TEST_F(InstalledCopy, WithoutItsModulesTheWindowCannotShowAndSaysWhy)
{
	std::string beside = (fEnv.Root() / "prefix/bin/../lib/bekit/").string();
	ExpectCannotShow("cannot load the display module " + beside + "bekit_sdl.so");
	if (HasFatalFailure() || IsSkipped())
		return;
	Install("bekit_sdl.so");
	// Painting draws text with the text engine, which comes first.
	ExpectCannotShow("cannot load the text module " + beside + "bekit_text.so");
	Install("bekit_text.so");
	ExpectCannotShow("cannot load the painting module " + beside + "bekit_paint.so");
}

// Headless, the copy has views to lay out and no text module: it says so
// once and still does its work.
TEST_F(InstalledCopy, WithoutItsTextModuleAHeadlessRunSaysSoOnce)
{
	int out = -1, err = -1;
	pid_t pid = spawnProgram(fProgram.c_str(), {"-r"}, &out, &err,
		{"WAYLAND_DISPLAY", "DISPLAY"}, {});
	ASSERT_GT(pid, 0);
	RunResult run = collect(pid, out, err, std::chrono::seconds(60));
	ASSERT_TRUE(run.finished);
	EXPECT_TRUE(run.exited);
	EXPECT_EQ(run.status, 0) << run.err;
	std::string said = "cannot load the text module "
		+ (fEnv.Root() / "prefix/bin/../lib/bekit/bekit_text.so").string();
	size_t at = run.err.find(said);
	EXPECT_NE(at, std::string::npos) << run.err;
	EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << run.err;
}

TEST_F(InstalledCopy, LoadsTheModulesBesideIt)
{
	namespace fs = std::filesystem;
	fs::path display = Install("bekit_sdl.so");
	fs::path painting = Install("bekit_paint.so");
	fs::path text = Install("bekit_text.so");
	xtest::XvfbServer server;
	if (!server.Start())
		GTEST_SKIP() << "no Xvfb: " << server.Error();
	// The editor shows its window and runs: its maps are read until both
	// modules are among them (a watchdog of 60 s), then it is ended.
	int out = -1, err = -1;
	pid_t pid = spawnProgram(fProgram.c_str(), {}, &out, &err,
		{"WAYLAND_DISPLAY"}, {"DISPLAY=" + server.Display()});
	ASSERT_GT(pid, 0);
	std::string loadedDisplay, loadedPainting, loadedText;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while ((loadedDisplay.empty() || loadedPainting.empty() || loadedText.empty())
		&& std::chrono::steady_clock::now() < deadline
		&& waitpid(pid, nullptr, WNOHANG) == 0) {
		std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
		std::string line;
		while (std::getline(maps, line)) {
			size_t slash = line.find('/');
			if (slash == std::string::npos)
				continue;
			if (line.find("bekit_sdl.so", slash) != std::string::npos)
				loadedDisplay = line.substr(slash);
			if (line.find("bekit_paint.so", slash) != std::string::npos)
				loadedPainting = line.substr(slash);
			if (line.find("bekit_text.so", slash) != std::string::npos)
				loadedText = line.substr(slash);
		}
		if (loadedDisplay.empty() || loadedPainting.empty() || loadedText.empty())
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	kill(pid, SIGKILL);
	RunResult run = collect(pid, out, err, std::chrono::seconds(10));
	EXPECT_EQ(loadedDisplay, fs::weakly_canonical(display).string()) << run.err;
	EXPECT_EQ(loadedPainting, fs::weakly_canonical(painting).string()) << run.err;
	EXPECT_EQ(loadedText, fs::weakly_canonical(text).string()) << run.err;
}

}  // namespace
