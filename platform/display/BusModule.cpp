/*
 * Checks the environment and the file system for a D-Bus session bus and loads the bus module only
 * once one may be there. SessionBusThere picks the address list or a default socket path, and
 * AnyAddressThere tests the entries of a list. Get keeps the loaded module, or the load error, for
 * later calls.
 */
#include "BusModule.h"

#include "ModuleLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace bekit {

namespace {

bool
IsSocket(const std::string& path)
{
	struct stat st;
	return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

int
HexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// A D-Bus address value with its %XX escapes undone ("" when damaged).
std::string
Unescape(const std::string& value)
{
	std::string out;
	for (size_t i = 0; i < value.size(); i++) {
		if (value[i] != '%') {
			out += value[i];
			continue;
		}
		// An escape needs two hex digits after the percent sign, else the whole value becomes "".
		// For "%2F" the sum is 2 * 16 + 15 = 47, a slash.
		if (i + 2 >= value.size() || HexDigit(value[i + 1]) < 0 || HexDigit(value[i + 2]) < 0)
			return "";
		out += (char)(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
		i += 2;
	}
	return out;
}

// Whether one of the addresses ("kind:key=value,...;...") may reach a bus.
bool
AnyAddressThere(const std::string& addresses)
{
	size_t start = 0;
	while (start <= addresses.size()) {
		size_t end = addresses.find(';', start);
		if (end == std::string::npos)
			end = addresses.size();
		std::string address = addresses.substr(start, end - start);
		start = end + 1;
		size_t colon = address.find(':');
		if (colon == std::string::npos)
			continue;
		// Only a unix address has a path that stat can check, so an entry of another kind counts
		// as reachable.
		if (address.compare(0, colon, "unix") != 0)
			return true;
		std::string path;
		bool other = false;
		size_t at = colon + 1;
		while (at < address.size()) {
			size_t comma = address.find(',', at);
			if (comma == std::string::npos)
				comma = address.size();
			std::string pair = address.substr(at, comma - at);
			at = comma + 1;
			if (pair.compare(0, 5, "path=") == 0)
				path = Unescape(pair.substr(5));
			else if (pair.compare(0, 9, "abstract=") == 0 || pair.compare(0, 8, "runtime=") == 0)
				other = true;
		}
		if (other || IsSocket(path))
			return true;
	}
	return false;
}

}  // namespace

bool
BusModule::SessionBusThere()
{
	const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
	// A variable that is set decides alone: the default sockets below are not tried, even when
	// none of its entries is reachable.
	if (address != nullptr)
		return AnyAddressThere(address);
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime != nullptr)
		return IsSocket(std::string(runtime) + "/bus");
	return IsSocket("/run/user/" + std::to_string(getuid()) + "/bus");
}

BusModule*
BusModule::Get(std::string* error)
{
	static std::mutex lock;
	static bool tried = false;
	static BusModule* module = nullptr;
	static std::string loadError;
	std::lock_guard<std::mutex> guard(lock);
	if (!tried) {
		// tried stays false here, so a later call looks again. The cleared error tells "no bus"
		// from a failed load, which is remembered.
		if (!SessionBusThere()) {
			if (error != nullptr)
				error->clear();
			return nullptr;
		}
		tried = true;
		module = ModuleLoader::Make<BusModule>("bekit_bus.so", "bekit_bus_module", "bus",
			&loadError);
		if (module == nullptr)
			fprintf(stderr, "%s: %s\n", program_invocation_short_name, loadError.c_str());
	}
	if (module == nullptr && error != nullptr)
		*error = loadError;
	return module;
}

}  // namespace bekit
