// A private world for storage tests: the user folders of TempEnv, folders
// below it that serve as volumes (listed in the volumes file), and small
// helpers that make files and set attributes behind the layer's back with
// the plain libc calls.
#pragma once

#include "TempEnv.h"

#include <StorageInternal.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/xattr.h>
#include <vector>

namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
protected:
	void TearDown() override { bekit::CloseIndexConnections(); }

	// A new folder below the test's root, made canonical.
	fs::path MakeFolder(const std::string& relative)
	{
		fs::path folder = fEnv.Root() / relative;
		fs::create_directories(folder);
		return fs::canonical(folder);
	}

	// Writes the volumes file: one root folder per line, in roster order.
	void SetVolumes(const std::vector<std::string>& roots)
	{
		fs::create_directories(fEnv.Config() / "bekit");
		std::ofstream out(fEnv.Config() / "bekit" / "volumes");
		for (const std::string& root : roots)
			out << root << "\n";
	}

	static fs::path MakeFile(const fs::path& path,
		const std::string& content = std::string())
	{
		fs::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << content;
		return path;
	}

	// Sets user.NAME with the libc call, not through the layer.
	static void SetXattr(const fs::path& path, const std::string& name,
		const std::string& value)
	{
		ASSERT_EQ(0, lsetxattr(path.c_str(), ("user." + name).c_str(),
			value.data(), value.size(), 0)) << path << ": " << strerror(errno);
	}

	static bool HasXattr(const fs::path& path, const std::string& name)
	{
		return lgetxattr(path.c_str(), ("user." + name).c_str(), nullptr, 0) >= 0;
	}

	TempEnv fEnv;
};
