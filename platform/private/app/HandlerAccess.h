// bekit::HandlerAccess: what the layer asks of a BHandler beyond its public
// interface. The member it reaches is private to BHandler (documented
// there); the layer's own code and the tests call it through here.
#pragma once

#include <Handler.h>

namespace bekit {

struct HandlerAccess {
	static int32 Token(const BHandler& handler)
		{ return handler._HandlerToken(); }
	// The kit's own chains (a view's parent, its window) are set without
	// the checks SetNextHandler makes of a program's calls.
	static void SetNextHandler(BHandler& handler, BHandler* next)
		{ handler.fNextHandler = next; }
};

}  // namespace bekit
