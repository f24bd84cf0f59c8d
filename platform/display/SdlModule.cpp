// The SDL backend's module: the SDL2 display (SdlDisplay and what only it
// uses) is built as a module of its own, so that a program loads SDL2 and
// its libraries only when it first shows a window. DisplayServer::Get
// loads the module and starts the backend through this one entry point;
// everything else the backend needs (the server's window table, messages,
// input building) it takes from the program, which exports its symbols.
#include "SdlDisplay.h"

#include <SupportDefs.h>

#include <memory>
#include <string>

extern "C" __attribute__((visibility("default"))) bekit::DisplayServer*
bekit_start_sdl_display(status_t* status, std::string* error)
{
	std::unique_ptr<bekit::DisplayServer> server
		= bekit::SdlDisplay::Start(status, error);
	return server.release();
}
