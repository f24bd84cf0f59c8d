// A session bus of the test's own, and a desktop notification service on
// it: the reference bus daemon (dbus-daemon, from Debian) started at the
// address TempEnv gives the process ($XDG_RUNTIME_DIR/bus), and dunst (a
// notification daemon from Debian) on an X server of the test. Both are the
// test's children, ended when the object goes. Waits are for the thing
// itself (the daemon printing its address, the service's name getting an
// owner), with a deadline.
#pragma once

#include "DesktopParts.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace xtest {

class SessionBus {
public:
	SessionBus() = default;
	SessionBus(const SessionBus&) = delete;
	SessionBus& operator=(const SessionBus&) = delete;
	~SessionBus()
	{
		if (fNotifier > 0) {
			kill(fNotifier, SIGTERM);
			Reap(fNotifier, Clock::now() + std::chrono::seconds(5));
		}
		fDaemon.Stop(SIGTERM);
	}

	// Starts the bus at DBUS_SESSION_BUS_ADDRESS (a unix:path= address);
	// true once it accepts connections.
	bool Start()
	{
		const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
		return address != nullptr && StartBusDaemon(fDaemon, address).has_value();
	}

	// Starts dunst on `display`; true once it owns the notification
	// service's name.
	bool StartNotificationDaemon(const std::string& display)
	{
		if (!InPath("dunst"))
			return false;
		fNotifier = fork();
		if (fNotifier == 0) {
			setenv("DISPLAY", display.c_str(), 1);
			int null = open("/dev/null", O_WRONLY);
			if (null >= 0) {
				dup2(null, STDOUT_FILENO);
				dup2(null, STDERR_FILENO);
			}
			execlp("dunst", "dunst", nullptr);
			_exit(127);
		}
		Clock::time_point deadline = Clock::now() + std::chrono::seconds(15);
		while (Clock::now() < deadline) {
			if (HasNotificationService())
				return true;
			int status;
			if (waitpid(fNotifier, &status, WNOHANG) != 0) {
				fNotifier = -1;
				return false;
			}
			poll(nullptr, 0, 20);
		}
		return false;
	}

	// Whether somebody owns org.freedesktop.Notifications on the bus now.
	bool HasNotificationService() const
	{
		std::string output;
		return Run({"dbus-send", "--session", "--print-reply",
			"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
			"org.freedesktop.DBus.NameHasOwner",
			"string:org.freedesktop.Notifications"}, "", &output) == 0
			&& output.find("boolean true") != std::string::npos;
	}

	// dunstctl's answer (the daemon's own control command), or nullopt.
	std::optional<std::string> Dunstctl(const std::vector<std::string>& words)
	{
		std::vector<std::string> command = {"dunstctl"};
		command.insert(command.end(), words.begin(), words.end());
		std::string output;
		if (Run(command, "", &output) != 0)
			return std::nullopt;
		return output;
	}

private:
	GalleryProcess fDaemon;
	pid_t fNotifier = -1;
};

}  // namespace xtest
