// A session bus of the test's own, and a desktop notification service on
// it: the reference bus daemon (dbus-daemon, from Debian) started at the
// address TempEnv gives the process ($XDG_RUNTIME_DIR/bus), and dunst (a
// notification daemon from Debian) on an X server of the test. Both are the
// test's children, ended by their process ids when the object goes. Waits
// are for the thing itself (the daemon printing its address, the service's
// name getting an owner), with a deadline.
#pragma once

#include "XvfbServer.h"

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
		for (pid_t* pid : {&fNotifier, &fDaemon}) {
			if (*pid > 0) {
				kill(*pid, SIGTERM);
				Reap(*pid, Clock::now() + std::chrono::seconds(5));
				*pid = -1;
			}
		}
	}

	// Starts the bus at DBUS_SESSION_BUS_ADDRESS (a unix:path= address);
	// true once it accepts connections.
	bool Start()
	{
		const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
		if (address == nullptr || !InPath("dbus-daemon"))
			return false;
		int fds[2];
		if (pipe(fds) != 0)
			return false;
		fDaemon = fork();
		if (fDaemon == 0) {
			close(fds[0]);
			int null = open("/dev/null", O_WRONLY);
			if (null >= 0)
				dup2(null, STDERR_FILENO);
			std::string printTo = "--print-address=" + std::to_string(fds[1]);
			std::string listen = std::string("--address=") + address;
			execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork",
				"--nopidfile", listen.c_str(), printTo.c_str(), nullptr);
			_exit(127);
		}
		close(fds[1]);
		// The daemon prints its address once it listens.
		std::string printed;
		bool ready = _ReadLine(fds[0], &printed, 15000);
		close(fds[0]);
		return fDaemon > 0 && ready;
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
	static bool _ReadLine(int fd, std::string* line, int timeoutMs)
	{
		Clock::time_point deadline = Clock::now()
			+ std::chrono::milliseconds(timeoutMs);
		for (;;) {
			int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
				deadline - Clock::now()).count();
			if (left <= 0)
				return false;
			pollfd p = {fd, POLLIN, 0};
			if (poll(&p, 1, left) <= 0)
				continue;
			char c;
			ssize_t got = read(fd, &c, 1);
			if (got <= 0)
				return false;
			if (c == '\n')
				return true;
			*line += c;
		}
	}

	pid_t fDaemon = -1;
	pid_t fNotifier = -1;
};

}  // namespace xtest
