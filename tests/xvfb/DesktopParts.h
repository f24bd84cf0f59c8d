// Desktop parts a test starts as its own children, the way a session
// starts them: trayer (a freedesktop X11 system tray) along the top of the
// test's X server, and dbus-daemon as a session bus. Each start waits for
// the part itself (the tray taking its selection, the bus printing the
// address it listens at), with a deadline.
#pragma once

#include "GalleryProcess.h"

namespace xtest {

// trayer along the top edge, `height` pixels tall, sized to its icons;
// the tray's window once it owns the tray selection of screen 0, or 0.
inline unsigned long
StartTrayer(GalleryProcess& tray, XServer& server, int height,
	const std::vector<std::string>& extra = {})
{
	std::vector<std::string> arguments = {"--edge", "top", "--align", "left",
		"--widthtype", "request", "--height", std::to_string(height),
		"--SetDockType", "false", "--SetPartialStrut", "false", "--expand",
		"false"};
	arguments.insert(arguments.end(), extra.begin(), extra.end());
	if (!tray.Start(PathOf("trayer").c_str(), server.Display(), arguments))
		return 0;
	return server.WaitForSelectionOwner("_NET_SYSTEM_TRAY_S0");
}

// dbus-daemon --session listening at `address` (a unix:path= address), or
// where the session configuration says when it is empty; the address it
// listens at, once it does.
inline std::optional<std::string>
StartBusDaemon(GalleryProcess& daemon, const std::string& address = "")
{
	std::string program = PathOf("dbus-daemon");
	if (program.empty())
		return std::nullopt;
	std::vector<std::string> arguments = {"--session", "--nofork",
		"--nopidfile", "--print-address=1"};
	if (!address.empty())
		arguments.push_back("--address=" + address);
	const char* display = getenv("DISPLAY");
	if (!daemon.Start(program.c_str(), display != nullptr ? display : "",
			arguments))
		return std::nullopt;
	return daemon.WaitForPrefix("unix:", 15000);
}

}  // namespace xtest
