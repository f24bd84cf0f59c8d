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
bool sEnding = false;  // guarded by sLock
// Never destroyed unless ended: a process that exits some other way
// leaves it be.
std::thread* sWatcher = nullptr;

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
	sWatcher = new std::thread([signals] {
		for (;;) {
			int signal = 0;
			if (sigwait(&signals, &signal) != 0)
				continue;
			{
				std::lock_guard<std::mutex> guard(sLock);
				if (sEnding)
					return;
			}
			askToQuit();
		}
	});
}

void
endSessionWatch()
{
	if (sWatcher == nullptr)
		return;
	{
		std::lock_guard<std::mutex> guard(sLock);
		sEnding = true;
	}
	// Sent to the watcher itself, which takes it from its wait.
	pthread_kill(sWatcher->native_handle(), SIGHUP);
	sWatcher->join();
	delete sWatcher;
	sWatcher = nullptr;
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
