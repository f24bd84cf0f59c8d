// Where the session bus is looked for before anything of the bus library
// is loaded: the answer must be "there" whenever sd-bus could reach a bus
// at the address, and "not there" only when it surely could not.
#include <BusModule.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder with a listening socket "bus", a plain file "file" and the
// variables the look depends on, put back afterwards.
class SessionBusLook : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_FALSE(fFolder.Path().empty());
		fRoot = fFolder.Path();
		fSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		ASSERT_GE(fSocket, 0);
		sockaddr_un address{};
		address.sun_family = AF_UNIX;
		std::string path = (fRoot / "bus").string();
		ASSERT_LT(path.size(), sizeof(address.sun_path));
		memcpy(address.sun_path, path.c_str(), path.size());
		ASSERT_EQ(bind(fSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
		ASSERT_EQ(listen(fSocket, 1), 0);
		fs::create_directories(fRoot / "nobus");
		FILE* file = fopen((fRoot / "file").c_str(), "w");
		ASSERT_NE(file, nullptr);
		fclose(file);
		for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
			const char* value = getenv(name);
			fSaved.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
				: std::nullopt);
		}
	}
	void TearDown() override
	{
		for (const auto& [name, value] : fSaved) {
			if (value)
				setenv(name.c_str(), value->c_str(), 1);
			else
				unsetenv(name.c_str());
		}
		if (fSocket >= 0)
			close(fSocket);
	}

	// The folder's path with a space escaped as D-Bus addresses write it.
	std::string Escaped(const char* leaf) const
	{
		std::string path = (fRoot / leaf).string();
		std::string escaped;
		for (char c : path)
			escaped += c == ' ' ? std::string("%20") : std::string(1, c);
		return escaped;
	}

	TempFolder fFolder{"bekit-bus look"};
	fs::path fRoot;
	int fSocket = -1;
	std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};

TEST_F(SessionBusLook, FollowsTheAddressesAsTheBusLibraryWould)
{
	struct Case {
		std::string address;
		bool there;
	};
	const Case cases[] = {
		{"unix:path=" + Escaped("bus"), true},
		{"unix:path=" + Escaped("bus") + ",guid=0123456789abcdef", true},
		{"unix:guid=0123,path=" + Escaped("bus"), true},
		{"unix:path=" + Escaped("missing"), false},
		{"unix:path=" + Escaped("file"), false},
		{"unix:path=" + Escaped("nobus"), false},
		{"unix:path=" + Escaped("missing") + ";unix:path=" + Escaped("bus"), true},
		{"unix:path=" + Escaped("missing") + ";tcp:host=localhost,port=1", true},
		{"unix:abstract=/tmp/dbus-XXXX", true},
		{"unix:path=" + Escaped("b%7") , false},
		{"", false},
		{"garbage", false},
	};
	unsetenv("XDG_RUNTIME_DIR");
	for (const Case& c : cases) {
		setenv("DBUS_SESSION_BUS_ADDRESS", c.address.c_str(), 1);
		EXPECT_EQ(bekit::BusModule::SessionBusThere(), c.there) << c.address;
	}
}

TEST_F(SessionBusLook, WithoutAnAddressLooksInTheRuntimeFolder)
{
	unsetenv("DBUS_SESSION_BUS_ADDRESS");
	setenv("XDG_RUNTIME_DIR", fRoot.c_str(), 1);
	EXPECT_TRUE(bekit::BusModule::SessionBusThere());
	setenv("XDG_RUNTIME_DIR", (fRoot / "nobus").c_str(), 1);
	EXPECT_FALSE(bekit::BusModule::SessionBusThere());
	// An address, when set, is the only place looked at.
	setenv("XDG_RUNTIME_DIR", fRoot.c_str(), 1);
	setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Escaped("missing")).c_str(), 1);
	EXPECT_FALSE(bekit::BusModule::SessionBusThere());
}

}  // namespace
