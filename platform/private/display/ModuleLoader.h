// ModuleLoader: finds and loads one of the layer's own modules (the SDL
// display backend, the painting backend), the parts a program loads only
// when it first needs them, and hands out one entry point of it.
//
// Where a module may be, in order: beside a program of the build tree, the
// module the build made (and nothing else); beside any other program, the
// one installed with it (its path from the program's folder is fixed at
// build time), then the one installed under the prefix the build was made
// for (a program of one's own, built against the installed kits, lives
// elsewhere). A program outside the build tree never loads from it, and no
// environment variable or search path adds a place. A module once loaded
// stays loaded.
#pragma once

#include <string>
#include <vector>

namespace bekit {

class ModuleLoader {
public:
	// The places tried for the module file `name` (e.g. "bekit_sdl.so").
	static std::vector<std::string> Paths(const char* name);
	// The address of `symbol` in module `name`, or null with `error` set to
	// "cannot load the MODULE module PATH (nor PATH2): why", `what` naming
	// the module ("display", "painting").
	static void* Entry(const char* name, const char* symbol, const char* what,
		std::string* error);
	// The object the module's entry `symbol` (a function without
	// arguments) gives, or null with `error` set as above, or to "the
	// MODULE module gives nothing" when the entry gives null.
	template<typename Object>
	static Object* Make(const char* name, const char* symbol, const char* what,
		std::string* error)
	{
		auto entry = reinterpret_cast<Object* (*)()>(Entry(name, symbol, what, error));
		Object* object = entry != nullptr ? entry() : nullptr;
		if (entry != nullptr && object == nullptr && error != nullptr)
			*error = std::string("the ") + what + " module gives nothing";
		return object;
	}
};

}  // namespace bekit
