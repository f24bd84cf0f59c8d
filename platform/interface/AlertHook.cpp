/*
 * Holds one process-wide hook pointer in an atomic, so threads may set and read it concurrently.
 */
#include <AlertHook.h>

#include <atomic>

namespace bekit {

namespace {

std::atomic<AlertHook> gAlertHook{nullptr};

}  // namespace

void
SetAlertHook(AlertHook hook)
{
	gAlertHook.store(hook);
}

AlertHook
CurrentAlertHook()
{
	return gAlertHook.load();
}

}  // namespace bekit
