// A private folder world for the Open panel's tests: TempEnv's user folders
// (HOME is a fresh folder), helpers that make folders, files, an ELF file,
// typed files and links in it, and a filter that records every question
// it is asked.
#pragma once

#include "TempEnv.h"

#include <EntryRef.h>
#include <Node.h>
#include <RefFilter.h>
#include <StorageInternal.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace fs = std::filesystem;

// One question the panel asked its filter.
struct FilterCall {
	std::string path;      // the ref's path
	std::string nodePath;  // the node's path
	std::string type;
	mode_t mode = 0;       // from the stat data handed over
};

// Answers by a rule (everything, by default) and records each question.
// The panel asks on its own thread, so the record is locked.
class RecordingFilter : public BRefFilter {
public:
	using Rule = std::function<bool(const FilterCall&)>;

	explicit RecordingFilter(Rule rule = nullptr) : fRule(std::move(rule)) {}

	bool Filter(const entry_ref* ref, BNode* node, struct stat* st,
		const char* mimeType) override
	{
		FilterCall call;
		call.path = ref != nullptr && ref->path() != nullptr ? ref->path() : "";
		call.nodePath = node != nullptr && node->HostPath() != nullptr
			? node->HostPath() : "";
		call.type = mimeType != nullptr ? mimeType : "(null)";
		call.mode = st != nullptr ? st->st_mode : 0;
		std::lock_guard<std::mutex> lock(fMutex);
		fCalls.push_back(call);
		return fRule ? fRule(call) : true;
	}

	std::vector<FilterCall> Calls()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fCalls;
	}
	void Clear()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fCalls.clear();
	}

private:
	Rule fRule;
	std::mutex fMutex;
	std::vector<FilterCall> fCalls;
};

class PanelWorld : public ::testing::Test {
protected:
	void TearDown() override { bekit::CloseIndexConnections(); }

	fs::path Home() const { return fs::canonical(fEnv.Home()); }

	fs::path MakeFolder(const fs::path& path)
	{
		fs::create_directories(path);
		return fs::canonical(path);
	}

	static fs::path MakeFile(const fs::path& path,
		const std::string& content = "text\n")
	{
		fs::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << content;
		return path;
	}

	// A real ELF executable: a copy of the running test program.
	static fs::path MakeElf(const fs::path& path)
	{
		fs::create_directories(path.parent_path());
		fs::copy_file("/proc/self/exe", path,
			fs::copy_options::overwrite_existing);
		return path;
	}

	static void SetXattr(const fs::path& path, const std::string& name,
		const std::string& value)
	{
		ASSERT_EQ(0, lsetxattr(path.c_str(), ("user." + name).c_str(),
			value.data(), value.size(), 0)) << path << ": " << strerror(errno);
	}

	static fs::path MakeLink(const fs::path& path, const fs::path& target)
	{
		fs::create_symlink(target, path);
		return path;
	}

	// Writes the volumes file: one root folder per line, in roster order.
	void SetVolumes(const std::vector<fs::path>& roots)
	{
		fs::create_directories(fEnv.Config() / "bekit");
		std::ofstream out(fEnv.Config() / "bekit" / "volumes");
		for (const fs::path& root : roots)
			out << root.string() << "\n";
	}

	TempEnv fEnv;
};
