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
#include <strings.h>
#include <unistd.h>
#include <mutex>
#include <utility>
#include <vector>

BApplication* be_app = nullptr;

namespace {

constexpr size_t kMaxSignatureLength = 255;

// "application/" and a subtype, the supertype in any case.
bool
IsApplicationSignature(const std::string& signature)
{
	static const char kSupertype[] = "application/";
	size_t length = sizeof(kSupertype) - 1;
	return signature.size() > length && signature.size() <= kMaxSignatureLength
		&& strncasecmp(signature.c_str(), kSupertype, length) == 0;
}

// The process's command line, from /proc/self/cmdline: each argument ends
// in a NUL.
std::vector<std::string>
CommandLine()
{
	std::vector<std::string> arguments;
	std::FILE* file = std::fopen("/proc/self/cmdline", "re");
	if (file == nullptr)
		return arguments;
	std::string text;
	char buffer[4096];
	size_t read;
	while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
		text.append(buffer, read);
	std::fclose(file);
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\0', start);
		if (end == std::string::npos)
			end = text.size();
		arguments.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return arguments;
}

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
		if (!IsApplicationSignature(fSignature)) {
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
		_CommandLineReceived();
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
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		case B_ABOUT_REQUESTED:
			AboutRequested();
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
BApplication::RefsReceived(BMessage* /*message*/)
{
}

void
BApplication::AboutRequested()
{
}

status_t
BApplication::GetAppInfo(app_info* info) const
{
	if (info == nullptr)
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return fInitStatus;
	*info = app_info();
	info->team = static_cast<team_id>(getpid());
	// The application's thread, or before Run the process's first one.
	info->thread = IsRunning() ? Thread() : static_cast<thread_id>(getpid());
	info->flags = B_MULTIPLE_LAUNCH;
	char executable[4096];
	ssize_t length = readlink("/proc/self/exe", executable,
		sizeof(executable) - 1);
	if (length > 0) {
		executable[length] = '\0';
		info->ref.set_path(executable);
	}
	std::snprintf(info->signature, sizeof(info->signature), "%s",
		fSignature.c_str());
	return B_OK;
}

void
BApplication::_CommandLineReceived()
{
	std::vector<std::string> arguments = CommandLine();
	if (arguments.size() < 2)
		return;
	auto message = std::make_unique<BMessage>(B_ARGV_RECEIVED);
	for (const std::string& argument : arguments)
		message->AddString("argv", argument.c_str());
	message->AddInt32("argc", static_cast<int32>(arguments.size()));
	char folder[4096];
	if (getcwd(folder, sizeof(folder)) != nullptr)
		message->AddString("cwd", folder);
	_DispatchUnqueued(std::move(message), this);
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
