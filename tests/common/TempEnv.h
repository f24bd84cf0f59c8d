// A private set of user folders for one test: runtime, config, data and
// home all point into a fresh temporary folder, removed afterwards, and the
// session bus address at a bus in that runtime folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class TempEnv {
public:
	TempEnv()
	{
		char pattern[] = "/tmp/bekit-test-XXXXXX";
		const char* made = mkdtemp(pattern);
		fRoot = made ? made : "";
		for (const char* sub : {"run", "config", "data", "home"})
			std::filesystem::create_directories(fRoot / sub);
		std::filesystem::permissions(fRoot / "run",
			std::filesystem::perms::owner_all,
			std::filesystem::perm_options::replace);
		_Set("XDG_RUNTIME_DIR", fRoot / "run");
		_Set("XDG_CONFIG_HOME", fRoot / "config");
		_Set("XDG_DATA_HOME", fRoot / "data");
		_Set("HOME", fRoot / "home");
		// The session bus is the test's own, at its runtime folder's usual
		// place: none until a test starts one there (SessionBus.h), and
		// never the desktop of whoever runs the tests.
		_Set("DBUS_SESSION_BUS_ADDRESS",
			"unix:path=" + (fRoot / "run" / "bus").string());
	}
	~TempEnv()
	{
		for (auto& [name, value] : fSaved) {
			if (value.has_value)
				setenv(name.c_str(), value.text.c_str(), 1);
			else
				unsetenv(name.c_str());
		}
		std::error_code ignored;
		std::filesystem::remove_all(fRoot, ignored);
	}
	TempEnv(const TempEnv&) = delete;
	TempEnv& operator=(const TempEnv&) = delete;

	const std::filesystem::path& Root() const { return fRoot; }
	std::filesystem::path Runtime() const { return fRoot / "run"; }
	std::filesystem::path Config() const { return fRoot / "config"; }
	std::filesystem::path Data() const { return fRoot / "data"; }
	std::filesystem::path Home() const { return fRoot / "home"; }

private:
	struct Saved {
		// Tells a variable that was unset from one set to an empty text.
		bool has_value = false;
		std::string text;
	};
	void _Set(const char* name, const std::filesystem::path& value)
	{
		Saved saved;
		if (const char* old = getenv(name)) {
			saved.has_value = true;
			saved.text = old;
		}
		fSaved.emplace_back(name, saved);
		setenv(name, value.c_str(), 1);
	}

	std::filesystem::path fRoot;
	std::vector<std::pair<std::string, Saved>> fSaved;
};
