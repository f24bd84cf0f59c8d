// A fixture tree for the application picker: a volume (named in the
// volumes file) holding a folder, a nested volume root, an ELF executable,
// a text file, an image, a shell script, a link to each, a link to a link
// to the executable, a broken link and a link loop. Attributes are set
// with the plain libc calls, behind the layer's back.
#pragma once

#include "TempEnv.h"

#include <StorageInternal.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace fs = std::filesystem;

// The names in the tree's top folder that the picker lists, and those it
// does not.
struct PickerEntry {
	const char* name;
	bool listed;
};

inline void PrintTo(const PickerEntry& entry, std::ostream* out)
{
	*out << entry.name;
}

class PickerWorld {
public:
	// Builds the tree in `root`/`volume`; `env` gives the volumes file.
	PickerWorld(const TempEnv& env, const std::string& volume)
	{
		fs::create_directories(env.Root() / volume / "Mount");
		fVolume = fs::canonical(env.Root() / volume);
		fs::create_directories(env.Config() / "bekit");
		std::ofstream(env.Config() / "bekit" / "volumes") << fVolume.string()
			<< "\n" << (fVolume / "Mount").string() << "\n";

		fs::create_directories(fVolume / "Folder");
		MakeFile("editor", std::string("\x7f" "ELF\x02\x01\x01", 7)
			+ std::string(57, '\0'));
		MakeFile("notes.txt", "some text\n");
		MakeFile("picture.png", "\x89PNG\r\n\x1a\n");
		SetXattr(fVolume / "picture.png", "BEOS:TYPE", "image/png");
		MakeFile("script.sh", "#!/bin/sh\necho hello\n");
		chmod((fVolume / "script.sh").c_str(), 0755);
		// Types are compared exactly: this one differs in case only.
		MakeFile("Shouting", "x");
		SetXattr(fVolume / "Shouting", "BEOS:TYPE",
			"Application/x-vnd.Be-directory");

		Link("link-folder", "Folder");
		Link("link-mount", "Mount");
		Link("link-editor", "editor");
		Link("link-notes", "notes.txt");
		Link("link-picture", "picture.png");
		Link("link-script", "script.sh");
		Link("link-link-editor", "link-editor");
		Link("link-shouting", "Shouting");
		Link("broken", "nothing-here");
		Link("loop-a", "loop-b");
		Link("loop-b", "loop-a");
	}
	~PickerWorld() { bekit::CloseIndexConnections(); }

	const fs::path& Volume() const { return fVolume; }

	static void SetXattr(const fs::path& path, const std::string& name,
		const std::string& value)
	{
		ASSERT_EQ(0, lsetxattr(path.c_str(), ("user." + name).c_str(),
			value.data(), value.size(), 0)) << path << ": " << strerror(errno);
	}

	fs::path MakeFile(const std::string& relative, const std::string& content)
	{
		fs::path path = fVolume / relative;
		fs::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << content;
		return path;
	}

	void Link(const std::string& relative, const std::string& target)
	{
		fs::create_symlink(target, fVolume / relative);
	}

private:
	fs::path fVolume;
};

inline const PickerEntry kPickerEntries[] = {
	{"Folder", true},
	{"Mount", true},
	{"editor", true},
	{"notes.txt", false},
	{"picture.png", false},
	{"script.sh", false},
	{"Shouting", false},
	{"link-folder", true},
	{"link-mount", true},
	{"link-editor", true},
	{"link-notes", false},
	{"link-picture", false},
	{"link-script", false},
	{"link-link-editor", true},
	{"link-shouting", false},
	{"broken", false},
	{"loop-a", false},
	{"loop-b", false},
};
