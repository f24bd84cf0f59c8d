// bekit::AppListener: the receiving end of delivery between processes.
//
// While it exists, the application is registered under its signature in the
// user's runtime folder and listens there on an AF_UNIX stream socket. Every
// well-formed frame from a peer of the same user is unflattened and posted to
// the target looper's queue; everything else is refused without harm to the
// listener or to other senders.
#pragma once

#include <SupportDefs.h>

#include <memory>

class BLooper;

namespace bekit {

class AppListener {
public:
	// Registers `signature` and starts serving; messages go to `target`.
	// Returns nullptr and sets *error when the runtime folder is unusable.
	static std::unique_ptr<AppListener> Start(const char* signature,
		BLooper* target, status_t* error);

	// Stops serving and removes the registration.
	virtual ~AppListener() = default;

protected:
	AppListener() = default;
};

}  // namespace bekit
