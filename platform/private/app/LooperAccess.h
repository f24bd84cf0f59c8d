// bekit::LooperAccess: what the layer asks of BLooper beyond its public
// interface. The members it reaches are private to BLooper (documented
// there); the layer's own code (messengers, the listener, windows, the
// application) and the tests call them through here.
//
// Every looper has a token in a process-wide registry while it lives, so
// code holding a pointer that may be stale (a BMessenger, the display) asks
// IsAlive, LockIfAlive or PortIfAlive instead of touching the object.
#pragma once

#include <Looper.h>

#include <memory>

namespace bekit {

class Port;

struct LooperAccess {
	static int32 Token(const BLooper& looper) { return looper._Token(); }
	static bool IsAlive(int32 token, BLooper* looper)
		{ return BLooper::_IsAlive(token, looper); }
	static status_t LockIfAlive(int32 token, BLooper* looper,
		bigtime_t timeout = B_INFINITE_TIMEOUT)
		{ return BLooper::_LockIfAlive(token, looper, timeout); }
	static std::shared_ptr<Port> PortIfAlive(int32 token,
		const BLooper* looper)
		{ return BLooper::_PortIfAlive(token, looper); }
	static std::shared_ptr<Port> PortForToken(int32 token)
		{ return BLooper::_PortForToken(token); }
	static thread_id CurrentThread() { return BLooper::_CurrentThread(); }
};

}  // namespace bekit
