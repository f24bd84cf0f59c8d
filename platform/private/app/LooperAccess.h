// bekit::LooperAccess: what the layer asks of BLooper beyond its public
// interface. The members it reaches are private to BLooper; the layer's own
// code (messengers, the listener, windows, the application) and the tests
// call them through here.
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
	// Identifies the looper while it exists; 0 for none.
	static int32 Token(const BLooper& looper) { return looper._Token(); }
	static bool IsAlive(int32 token, BLooper* looper)
		{ return BLooper::_IsAlive(token, looper); }
	// Locks `looper` if it is still the live looper with `token`: B_OK
	// (then it stays alive until unlocked), B_BAD_VALUE when it is gone or
	// going, B_TIMED_OUT / B_WOULD_BLOCK when the lock stayed busy.
	static status_t LockIfAlive(int32 token, BLooper* looper,
		bigtime_t timeout = B_INFINITE_TIMEOUT)
		{ return BLooper::_LockIfAlive(token, looper, timeout); }
	// The queue of the live looper with `token`, or nullptr. The queue
	// outlives the looper while held; it is closed when the looper goes, so
	// a Push then fails with B_BAD_PORT_ID.
	static std::shared_ptr<Port> PortIfAlive(int32 token,
		const BLooper* looper)
		{ return BLooper::_PortIfAlive(token, looper); }
	// The queue of the live looper with `token`, whatever its address (a
	// reply from another process names only the token).
	static std::shared_ptr<Port> PortForToken(int32 token)
		{ return BLooper::_PortForToken(token); }
	// The kernel thread id of the calling thread.
	static thread_id CurrentThread() { return BLooper::_CurrentThread(); }
};

}  // namespace bekit
