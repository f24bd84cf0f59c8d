// BusModule: what the layer says on the session D-Bus (desktop
// notifications, tray icons as StatusNotifierItems: StatusNotifierDisplay.h),
// kept out of what a program loads until there is a bus to speak to. It
// lives in a module of its own (bekit_bus.so, every source of the layer
// that includes sd-bus, with libsystemd and what it brings), loaded the
// first time a bus is there when one is needed: the session bus's address
// is known and the socket it names exists. Where none is, asking costs a
// look at the environment and one stat, loads nothing and answers "no
// bus", which is what the bus library itself would have found.
//
// Where the session bus is: DBUS_SESSION_BUS_ADDRESS when set (any of its
// addresses: a unix:path= one counts when that path is a socket, any other
// kind is left to the bus library to try), otherwise $XDG_RUNTIME_DIR/bus,
// otherwise /run/user/UID/bus, as libsystemd's sd_bus_open_user looks.
//
// A module that cannot be loaded while a bus is there is said once on the
// standard error ("cannot load the bus module PATH (nor PATH2): why");
// notifications then fail with B_ERROR and the tray is not offered.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace bekit {

class DisplayServer;

class BusModule {
public:
	struct Notification {
		const char* group = "";
		const char* title = "";
		const char* content = "";
		uint8 urgency = 0;  // 0 low, 1 normal, 2 critical
	};

	virtual ~BusModule() = default;

	// Whether the session bus's address is known and its socket exists.
	static bool SessionBusThere();
	// The module, loaded on the first call that finds a session bus there;
	// null without a bus (`error` then empty) or when the module cannot
	// be loaded (`error` says why, the same on every call). Thread-safe.
	static BusModule* Get(std::string* error);

	// The process's status notifier display.
	virtual DisplayServer* StatusNotifier() = 0;
	// Sends a desktop notification (see Notification.h); `id` receives the
	// server's id for it.
	virtual status_t Notify(const Notification& notification, bigtime_t timeout,
		uint32* id) = 0;
};

}  // namespace bekit
