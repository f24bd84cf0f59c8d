// A private session bus for a tray test, with a real StatusNotifierWatcher on
// it: dbus-daemon --session and status-notifier-watcher from Debian,
// started as the test's children, and an sd-bus connection of the test's
// own to look at what is registered, read an icon's pixmap and click it as
// a panel would. Starting the bus points DBUS_SESSION_BUS_ADDRESS at it
// (for the test and the programs it starts); the old value comes back
// when the bus goes.
#pragma once

#include "DesktopParts.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bustest {

using Clock = std::chrono::steady_clock;

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

struct Pixmap {
	int width = 0;
	int height = 0;
	std::vector<uint8_t> argb;  // network order, as on the bus

	// The pixel at (x, y) as {alpha, red, green, blue}.
	std::vector<int> At(int x, int y) const
	{
		size_t at = ((size_t)y * width + x) * 4;
		if (x < 0 || y < 0 || x >= width || y >= height || at + 3 >= argb.size())
			return {};
		return {argb[at], argb[at + 1], argb[at + 2], argb[at + 3]};
	}
};

class TrayBus {
public:
	TrayBus() = default;
	TrayBus(const TrayBus&) = delete;
	TrayBus& operator=(const TrayBus&) = delete;
	~TrayBus()
	{
		StopWatcher();
		if (fBus != nullptr)
			sd_bus_flush_close_unref(fBus);
		fDaemon.Stop(SIGTERM);
		if (fHadAddress)
			setenv("DBUS_SESSION_BUS_ADDRESS", fOldAddress.c_str(), 1);
		else
			unsetenv("DBUS_SESSION_BUS_ADDRESS");
	}

	// Starts the bus and connects to it; false with *error set.
	bool Start(std::string* error)
	{
		if (const char* old = getenv("DBUS_SESSION_BUS_ADDRESS")) {
			fHadAddress = true;
			fOldAddress = old;
		}
		std::optional<std::string> address = xtest::StartBusDaemon(fDaemon);
		if (!address) {
			*error = "dbus-daemon did not start";
			return false;
		}
		fAddress = *address;
		setenv("DBUS_SESSION_BUS_ADDRESS", fAddress.c_str(), 1);
		if (sd_bus_open_user(&fBus) < 0) {
			*error = "cannot connect to the private bus";
			return false;
		}
		return true;
	}
	const std::string& Address() const { return fAddress; }

	// status-notifier-watcher, waited for until it owns its name.
	bool StartWatcher()
	{
		std::string watcher = xtest::PathOf("status-notifier-watcher");
		if (watcher.empty() || !fWatcher.Start(watcher.c_str(), "", {}))
			return false;
		return WaitForOwner(kWatcher, true);
	}
	// Ends the watcher (SIGTERM) and waits until its name is free.
	bool StopWatcher()
	{
		if (fWatcher.Pid() <= 0)
			return true;
		fWatcher.Stop(SIGTERM);
		return fBus == nullptr || WaitForOwner(kWatcher, false);
	}

	bool HasOwner(const char* name)
	{
		sd_bus_error error = SD_BUS_ERROR_NULL;
		sd_bus_message* reply = nullptr;
		int owned = 0;
		if (sd_bus_call_method(fBus, "org.freedesktop.DBus",
				"/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
				&error, &reply, "s", name) >= 0)
			sd_bus_message_read(reply, "b", &owned);
		sd_bus_message_unref(reply);
		sd_bus_error_free(&error);
		return owned != 0;
	}
	// Waits (at most `timeoutMs`) until the name has an owner, or none.
	bool WaitForOwner(const char* name, bool present, int timeoutMs = 10000)
	{
		Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
		while (HasOwner(name) != present) {
			if (Clock::now() >= deadline)
				return false;
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		return true;
	}

	// The watcher's RegisteredStatusNotifierItems.
	std::vector<std::string> RegisteredItems()
	{
		std::vector<std::string> items;
		sd_bus_error error = SD_BUS_ERROR_NULL;
		char** names = nullptr;
		if (sd_bus_get_property_strv(fBus, kWatcher, "/StatusNotifierWatcher",
				kWatcher, "RegisteredStatusNotifierItems", &error, &names) >= 0
			&& names != nullptr) {
			for (char** name = names; *name != nullptr; name++) {
				items.push_back(*name);
				free(*name);
			}
			free(names);
		}
		sd_bus_error_free(&error);
		return items;
	}
	// Waits until the watcher has exactly `count` items registered.
	std::vector<std::string> WaitForItems(size_t count, int timeoutMs = 10000)
	{
		Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
		std::vector<std::string> items = RegisteredItems();
		while (items.size() != count && Clock::now() < deadline) {
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
			items = RegisteredItems();
		}
		return items;
	}

	// The first IconPixmap of the item (the watcher lists it as
	// "NAME" or "NAME/PATH"); empty when it has none.
	Pixmap IconPixmap(const std::string& item)
	{
		Pixmap pixmap;
		auto [name, path] = _Split(item);
		sd_bus_error error = SD_BUS_ERROR_NULL;
		sd_bus_message* reply = nullptr;
		if (sd_bus_get_property(fBus, name.c_str(), path.c_str(),
				"org.kde.StatusNotifierItem", "IconPixmap", &error, &reply,
				"a(iiay)") >= 0
			&& sd_bus_message_enter_container(reply, 'a', "(iiay)") > 0
			&& sd_bus_message_enter_container(reply, 'r', "iiay") > 0) {
			int32_t width = 0, height = 0;
			const void* bytes = nullptr;
			size_t size = 0;
			if (sd_bus_message_read(reply, "ii", &width, &height) >= 0
				&& sd_bus_message_read_array(reply, 'y', &bytes, &size) >= 0) {
				pixmap.width = width;
				pixmap.height = height;
				const uint8_t* data = static_cast<const uint8_t*>(bytes);
				pixmap.argb.assign(data, data + size);
			}
		}
		sd_bus_message_unref(reply);
		sd_bus_error_free(&error);
		return pixmap;
	}
	// Waits until the item's pixmap has the pixel {a, r, g, b} at (x, y).
	Pixmap WaitForPixmapPixel(const std::string& item, int x, int y,
		const std::vector<int>& expected, int timeoutMs = 10000)
	{
		Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
		Pixmap pixmap = IconPixmap(item);
		while (pixmap.At(x, y) != expected && Clock::now() < deadline) {
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
			pixmap = IconPixmap(item);
		}
		return pixmap;
	}

	// Calls Activate, ContextMenu or SecondaryActivate as a panel does.
	bool Click(const std::string& item, const char* method, int x, int y)
	{
		auto [name, path] = _Split(item);
		sd_bus_error error = SD_BUS_ERROR_NULL;
		int r = sd_bus_call_method(fBus, name.c_str(), path.c_str(),
			"org.kde.StatusNotifierItem", method, &error, nullptr, "ii",
			(int32_t)x, (int32_t)y);
		sd_bus_error_free(&error);
		return r >= 0;
	}

private:
	static std::pair<std::string, std::string> _Split(const std::string& item)
	{
		size_t slash = item.find('/');
		if (slash == std::string::npos)
			return {item, "/StatusNotifierItem"};
		return {item.substr(0, slash), item.substr(slash)};
	}

	xtest::GalleryProcess fDaemon;
	xtest::GalleryProcess fWatcher;
	sd_bus* fBus = nullptr;
	std::string fAddress;
	bool fHadAddress = false;
	std::string fOldAddress;
};

}  // namespace bustest
