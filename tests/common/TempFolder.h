// A fresh folder under /tmp for one test, removed with everything in it
// when the object goes; Path() is empty when it could not be made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TempFolder {
public:
	explicit TempFolder(const char* name)
	{
		std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
		if (mkdtemp(pattern.data()) != nullptr)
			fPath = pattern;
	}
	~TempFolder()
	{
		std::error_code ignored;
		if (!fPath.empty())
			std::filesystem::remove_all(fPath, ignored);
	}
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::filesystem::path& Path() const { return fPath; }

private:
	std::filesystem::path fPath;
};
