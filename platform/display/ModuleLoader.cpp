/*
 * Finds a loadable module by trying candidate paths in order and returns the address of one symbol
 * in it. A program running from the build tree gets only the built module, so an installed copy
 * can't stand in for it.
 */
#include "ModuleLoader.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace bekit {

std::vector<std::string>
ModuleLoader::Paths(const char* name)
{
	std::string prefixed = std::string(BEKIT_MODULE_DIR_PREFIX "/") + name;
	char exe[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
	if (length <= 0)
		return {prefixed};
	// readlink writes no terminator, which is why one byte of the buffer was held back.
	exe[length] = '\0';
	std::string program(exe);
	std::string buildTree = BEKIT_BUILD_DIR "/";
	if (program.compare(0, buildTree.size(), buildTree) == 0)
		return {std::string(BEKIT_MODULE_DIR_BUILT "/") + name};
	// Keeps the slash: "/opt/bin/tool" gives "/opt/bin/".
	return {program.substr(0, program.rfind('/') + 1) + BEKIT_MODULE_DIR_INSTALLED "/"
		+ name, prefixed};
}

void*
ModuleLoader::Entry(const char* name, const char* symbol, const char* what,
	std::string* error)
{
	std::vector<std::string> paths = Paths(name);
	std::string why;
	for (const std::string& path : paths) {
		void* entry = nullptr;
		if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
			entry = dlsym(module, symbol);
		if (entry != nullptr)
			return entry;
		// Only the first failure's reason is kept, the one for the preferred path.
		if (why.empty()) {
			const char* said = dlerror();
			why = said != nullptr ? said : "";
		}
	}
	if (error != nullptr) {
		*error = std::string("cannot load the ") + what + " module " + paths.front();
		for (size_t i = 1; i < paths.size(); i++)
			*error += " (nor " + paths[i] + ")";
		if (!why.empty())
			*error += ": " + why;
	}
	return nullptr;
}

}  // namespace bekit
