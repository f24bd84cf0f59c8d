#include "SessionEnd.h"

#include <AppDefs.h>
#include <Looper.h>

#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

std::mutex sLock;
BLooper* sTarget = nullptr;
bool sPending = false;

void
askToQuit()
{
	std::lock_guard<std::mutex> guard(sLock);
	if (sTarget != nullptr)
		sTarget->PostMessage(B_QUIT_REQUESTED);
	else
		sPending = true;
}

}  // namespace

void
watchSessionEnd()
{
	sigset_t signals;
	sigemptyset(&signals);
	sigaddset(&signals, SIGTERM);
	sigaddset(&signals, SIGHUP);
	if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
		return;
	// Detached: it waits until the process ends.
	std::thread([signals] {
		for (;;) {
			int signal = 0;
			if (sigwait(&signals, &signal) == 0)
				askToQuit();
		}
	}).detach();
}

void
setSessionEndTarget(BLooper* target)
{
	std::lock_guard<std::mutex> guard(sLock);
	sTarget = target;
	if (sTarget != nullptr && sPending) {
		sPending = false;
		sTarget->PostMessage(B_QUIT_REQUESTED);
	}
}
