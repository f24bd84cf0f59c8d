// Applications "installed" for a test: executables carrying their
// signatures in BEOS:APP_SIG, on a folder that the volumes file names as
// the one volume, so that the roster's FindApp and the application lookup
// find them through the attribute index. The attribute is written through
// the layer, which keeps the index up to date at once.
#pragma once

#include "TempEnv.h"

#include <Node.h>
#include <StorageInternal.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

class InstalledApps {
public:
	// The volume is `volume` below the environment's root.
	explicit InstalledApps(const TempEnv& env,
		const std::string& volume = "apps")
	{
		std::filesystem::create_directories(env.Root() / volume);
		fVolume = std::filesystem::canonical(env.Root() / volume);
		std::filesystem::create_directories(env.Config() / "bekit");
		std::ofstream(env.Config() / "bekit" / "volumes") << fVolume.string()
			<< "\n";
	}
	~InstalledApps() { bekit::CloseIndexConnections(); }

	const std::filesystem::path& Volume() const { return fVolume; }

	// An executable file at `relative` on the volume carrying `signature`
	// (with its terminating NUL, as applications store it). Its content is
	// a shell script that leaves `ran` next to it if it is ever run, so a
	// test can tell that nothing launched it.
	std::filesystem::path Install(const std::string& relative,
		const std::string& signature)
	{
		std::filesystem::path file = fVolume / relative;
		std::filesystem::create_directories(file.parent_path());
		std::ofstream(file) << "#!/bin/sh\ntouch \"$0.ran\"\n";
		chmod(file.c_str(), 0755);
		BNode node(file.c_str());
		EXPECT_EQ(B_OK, node.InitCheck()) << file;
		EXPECT_GT(node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
			signature.c_str(), signature.size() + 1), 0) << file;
		return file;
	}

	static bool Ran(const std::filesystem::path& file)
	{
		return std::filesystem::exists(file.string() + ".ran");
	}

private:
	std::filesystem::path fVolume;
};
