// bekit::HandlerAccess: what the layer asks of a BHandler beyond its public
// interface. The members it reaches are private to BHandler; the layer's
// own code and the tests call them through here.
#pragma once

#include <Handler.h>

namespace bekit {

struct HandlerAccess {
	// Tells the handler apart from one created later at the same address;
	// never 0.
	static int32 Token(const BHandler& handler)
		{ return handler._HandlerToken(); }
};

}  // namespace bekit
