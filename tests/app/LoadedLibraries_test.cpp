// What the programs without windows load: the bekit command maps no part of
// the display stack (SDL, X11, cairo, pango), and a headless "Pelbrook -r"
// reaches no X server even when DISPLAY names one, and loads no SDL (it
// still maps X11's client library, which cairo, for its text metrics and
// drawing, is linked with). The maps are read from
// the running process, held at its exit (ExitMaps.h).
#include "ExitMaps.h"
#include "TempEnv.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fcntl.h>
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

TEST(HeadlessRun, ReachesNoXServerThatDisplayNamesAndLoadsNoSdl)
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
	// The SDL backend is a module loaded for the first window shown.
	EXPECT_FALSE(maps.Maps("libSDL2")) << "the headless run loaded SDL";
	EXPECT_FALSE(maps.Maps("bekit_sdl")) << "the headless run loaded SDL";
}

}  // namespace
