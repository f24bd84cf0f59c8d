// The application's loop runs on the thread that calls Run. ReadyToRun is
// called directly, under the lock, before the loop takes its first message,
// so it precedes everything queued before Run; a B_READY_TO_RUN message that
// arrives later is ignored.
//
// The window list has its own mutex, never held while a window is locked or
// quit: a window's destructor (on whatever thread) takes it to leave the
// list. Windows are reached through BLooper::_LockIfAlive with the token
// recorded when they registered, so a window that is ending on its own
// thread is skipped rather than touched.
#include <Application.h>

#include <AppDefs.h>
#include <AppListener.h>
#include <LooperAccess.h>
#include <Port.h>
#include <StorageInternal.h>
#include <Message.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

BApplication* be_app = nullptr;

namespace {

constexpr size_t kMaxSignatureLength = 255;

std::atomic<void (*)()> gDisplayShutdown{nullptr};

}  // namespace

struct BApplication::WindowList {
	struct Entry {
		BWindow* window;
		BLooper* looper;  // the same object, as the looper it is
		int32 token;      // the looper's token
	};

	std::mutex mutex;
	std::condition_variable changed;
	std::vector<Entry> windows;

	std::vector<Entry> Snapshot()
	{
		std::lock_guard<std::mutex> lock(mutex);
		return windows;
	}
};

BApplication::BApplication(const char* signature)
	:
	BLooper(signature)
{
	_Init(signature, nullptr);
}

BApplication::BApplication(const char* signature, status_t* error)
	:
	BLooper(signature)
{
	_Init(signature, error);
}

void
BApplication::_Init(const char* signature, status_t* error)
{
	fWindows = std::make_unique<WindowList>();
	fSignature = signature != nullptr ? signature : "";

	status_t status = B_OK;
	if (be_app != nullptr) {
		status = B_NOT_ALLOWED;
	} else {
		be_app = this;
		if (fSignature.empty() || fSignature.size() > kMaxSignatureLength) {
			status = B_BAD_VALUE;
		} else {
			status_t listenStatus = B_ERROR;
			fListener = bekit::AppListener::Start(fSignature.c_str(), this,
				&listenStatus);
			if (!fListener)
				status = listenStatus != B_OK ? listenStatus : B_ERROR;
			else
				bekit::IndexOwnExecutable(fSignature.c_str());
		}
	}

	fInitStatus = status;
	if (error != nullptr)
		*error = status;
	else if (status != B_OK) {
		std::fprintf(stderr, "bekit: application \"%s\" cannot start: %s\n",
			fSignature.c_str(), strerror_status(status));
	}
}

BApplication::~BApplication()
{
	// No message from another process may arrive while the rest goes.
	fListener.reset();

	if (be_app == this) {
		_QuitWindows(false);
		// Windows that were ending on their own threads leave the list
		// from their destructors. One still alive now refused to end in
		// its Quit; it is left to its fate rather than waited for.
		{
			std::unique_lock<std::mutex> lock(fWindows->mutex);
			fWindows->changed.wait(lock, [this] {
				return std::all_of(fWindows->windows.begin(),
					fWindows->windows.end(), [](const auto& entry) {
						return bekit::LooperAccess::IsAlive(entry.token,
							entry.looper);
					});
			});
		}
		_JoinEndedThreads();
		be_app = nullptr;
	}
}

// #pragma mark - the loop

thread_id
BApplication::Run()
{
	if (IsRunning())
		return B_ALREADY_RUNNING;

	_AdoptCallingThread();
	thread_id thread = Thread();
	if (!_IsTerminating()) {
		Lock();
		if (!fReadyToRunCalled) {
			fReadyToRunCalled = true;
			ReadyToRun();
		}
		Unlock();
	}
	_RunLoop();
	// The windows' display goes with the loop (windows still alive stop
	// using it); nothing happens when no window was ever shown.
	if (void (*shutdown)() = gDisplayShutdown.load())
		shutdown();

	// Whatever is posted from now on would never be handled: refuse it, and
	// release anyone waiting for room in the queue.
	_Port()->Close();
	_ReleaseCallingThread();
	return thread;
}

void
BApplication::Quit()
{
	if (IsRunning() && bekit::LooperAccess::CurrentThread() == Thread()) {
		_StopLoop();
		return;
	}
	// Another thread (or before Run): stop the loop and wake it.
	if (!Lock())
		return;
	_StopLoop();
	if (IsRunning())
		_Port()->Close();
	Unlock();
}

bool
BApplication::QuitRequested()
{
	return _QuitWindows(true);
}

void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this && handler != nullptr) {
		BLooper::DispatchMessage(message, handler);
		return;
	}

	switch (message->what) {
		case B_READY_TO_RUN:
			if (!fReadyToRunCalled) {
				fReadyToRunCalled = true;
				ReadyToRun();
			}
			break;
		case B_ARGV_RECEIVED:
			_ArgvReceived(message);
			break;
		default:
			BLooper::DispatchMessage(message, this);
			break;
	}
}

void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void
BApplication::ReadyToRun()
{
}

void
BApplication::ArgvReceived(int32 /*argc*/, char** /*argv*/)
{
}

void
BApplication::_ArgvReceived(BMessage* message)
{
	type_code type = 0;
	int32 count = 0;
	if (message->GetInfo("argv", &type, &count) != B_OK
		|| type != B_STRING_TYPE || count <= 0)
		return;
	int32 argc = message->GetInt32("argc", count);
	if (argc <= 0 || argc > count)
		argc = count;

	std::vector<char*> argv;
	argv.reserve(argc + 1);
	for (int32 i = 0; i < argc; i++) {
		const char* arg = nullptr;
		if (message->FindString("argv", i, &arg) != B_OK)
			return;
		argv.push_back(const_cast<char*>(arg));
	}
	argv.push_back(nullptr);
	ArgvReceived(argc, argv.data());
}

// #pragma mark - windows

void
BApplication::_AddWindow(BWindow* window, BLooper* looper)
{
	std::lock_guard<std::mutex> lock(fWindows->mutex);
	fWindows->windows.push_back(
		{window, looper, bekit::LooperAccess::Token(*looper)});
}

void
BApplication::_SetDisplayShutdown(void (*shutdown)())
{
	gDisplayShutdown.store(shutdown);
}

void
BApplication::_RemoveWindow(BWindow* window)
{
	std::lock_guard<std::mutex> lock(fWindows->mutex);
	auto& list = fWindows->windows;
	list.erase(std::remove_if(list.begin(), list.end(),
		[window](const auto& entry) { return entry.window == window; }),
		list.end());
	// Under the mutex: the application's destructor may be waiting for
	// this, and goes on (destroying the list) as soon as it has the mutex.
	fWindows->changed.notify_all();
}

bool
BApplication::_QuitWindows(bool ask)
{
	for (const WindowList::Entry& entry : fWindows->Snapshot()) {
		BLooper* window = entry.looper;
		if (bekit::LooperAccess::LockIfAlive(entry.token, window) != B_OK)
			continue;  // already gone, or ending on its own thread
		if (ask && !window->QuitRequested()) {
			window->Unlock();
			return false;
		}
		window->Quit();
	}
	return true;
}

int32
BApplication::CountWindows() const
{
	std::lock_guard<std::mutex> lock(fWindows->mutex);
	return static_cast<int32>(fWindows->windows.size());
}

BWindow*
BApplication::WindowAt(int32 index) const
{
	std::lock_guard<std::mutex> lock(fWindows->mutex);
	if (index < 0 || index >= static_cast<int32>(fWindows->windows.size()))
		return nullptr;
	return fWindows->windows[index].window;
}
