// bekit catch SIGNATURE [--count N] [--idle SECONDS] [--reply JSON]: runs as
// an application with the signature and prints each message it receives
// from another process as one line of JSON, flushed at once. With --reply,
// each message that has somewhere to send a reply to (a `send --reply`
// waiting, say) is answered with the message JSON describes, after it was
// printed.
//
// The application prints nothing else on standard output, and nothing
// before it is constructed (and so registered), so a script can start it,
// wait until `bekit apps` lists it, and send. Every message from outside is
// only printed, a B_QUIT_REQUESTED included: the catcher ends after N
// messages (--count), after SECONDS without a message (--idle), or on
// SIGINT, SIGTERM or SIGHUP, and then leaves the runtime folder cleanly.
//
// The idle timer is a thread waiting on a condition variable until its
// deadline; each message moves the deadline. When a deadline passes, or a
// signal arrives (read from a signalfd by a second thread), that thread
// posts B_QUIT_REQUESTED to the application, which ends its loop.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <Messenger.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace tool {

namespace {

// Posts B_QUIT_REQUESTED to the application when `idle` passed without a
// call to Touch().
class IdleTimer {
public:
	IdleTimer(std::chrono::microseconds idle, BLooper* target)
		:
		fIdle(idle),
		fTarget(target),
		fDeadline(Clock::now() + idle),
		fThread([this] { _Run(); })
	{
	}

	~IdleTimer()
	{
		{
			std::lock_guard<std::mutex> lock(fLock);
			fStop = true;
		}
		fChanged.notify_all();
		fThread.join();
	}

	void Touch()
	{
		{
			std::lock_guard<std::mutex> lock(fLock);
			fDeadline = Clock::now() + fIdle;
		}
		fChanged.notify_all();
	}

private:
	typedef std::chrono::steady_clock Clock;

	void _Run()
	{
		std::unique_lock<std::mutex> lock(fLock);
		while (!fStop) {
			Clock::time_point deadline = fDeadline;
			fChanged.wait_until(lock, deadline,
				[&] { return fStop || fDeadline != deadline; });
			if (fStop)
				return;
			if (fDeadline == deadline && Clock::now() >= deadline) {
				// Not while holding the lock: the application's thread
				// may be waiting for it in Touch().
				lock.unlock();
				fTarget->PostMessage(B_QUIT_REQUESTED);
				return;
			}
		}
	}

	std::chrono::microseconds fIdle;
	BLooper* fTarget;
	std::mutex fLock;
	std::condition_variable fChanged;
	Clock::time_point fDeadline;
	bool fStop = false;
	std::thread fThread;
};


// Turns SIGINT, SIGTERM and SIGHUP into B_QUIT_REQUESTED. The signals must
// be blocked in every thread (Block(), before any thread starts).
class SignalWatcher {
public:
	static void Block()
	{
		sigset_t set = _Signals();
		pthread_sigmask(SIG_BLOCK, &set, nullptr);
	}

	explicit SignalWatcher(BLooper* target)
		:
		fTarget(target)
	{
		sigset_t set = _Signals();
		fSignalFd = signalfd(-1, &set, SFD_CLOEXEC);
		if (pipe2(fStopPipe, O_CLOEXEC) != 0)
			fStopPipe[0] = fStopPipe[1] = -1;
		fThread = std::thread([this] { _Run(); });
	}

	~SignalWatcher()
	{
		if (fStopPipe[1] >= 0) {
			char byte = 0;
			while (write(fStopPipe[1], &byte, 1) < 0 && errno == EINTR) {
			}
		}
		fThread.join();
		for (int fd : {fSignalFd, fStopPipe[0], fStopPipe[1]}) {
			if (fd >= 0)
				close(fd);
		}
	}

	// The signal that ended the catcher, or 0.
	int Received() const { return fReceived; }

private:
	static sigset_t _Signals()
	{
		sigset_t set;
		sigemptyset(&set);
		sigaddset(&set, SIGINT);
		sigaddset(&set, SIGTERM);
		sigaddset(&set, SIGHUP);
		return set;
	}

	void _Run()
	{
		if (fSignalFd < 0 || fStopPipe[0] < 0)
			return;
		for (;;) {
			pollfd fds[2] = {{fSignalFd, POLLIN, 0}, {fStopPipe[0], POLLIN, 0}};
			if (poll(fds, 2, -1) < 0) {
				if (errno == EINTR)
					continue;
				return;
			}
			if (fds[1].revents != 0)
				return;
			signalfd_siginfo info;
			if (read(fSignalFd, &info, sizeof(info)) == ssize_t(sizeof(info))) {
				if (fReceived == 0) {
					fReceived = int(info.ssi_signo);
					fTarget->PostMessage(B_QUIT_REQUESTED);
				}
			}
		}
	}

	BLooper* fTarget;
	int fSignalFd = -1;
	int fStopPipe[2] = {-1, -1};
	std::atomic<int> fReceived{0};
	std::thread fThread;
};


// How long a reply may wait for the requester's queue to take it: one that
// never reads must not hold up the messages after it for good.
const bigtime_t kReplyTimeout = 10 * 1000000LL;


class Catcher : public BApplication {
public:
	Catcher(const char* signature, status_t* error, int64 count,
		const BMessage* reply)
		:
		BApplication(signature, error),
		fCount(count),
		fReply(reply)
	{
	}

	void SetIdleTimer(IdleTimer* timer) { fTimer = timer; }
	bool WriteFailed() const { return fWriteFailed; }

	void DispatchMessage(BMessage* message, BHandler* handler) override
	{
		if (!message->IsSourceRemote()) {
			BApplication::DispatchMessage(message, handler);
			return;
		}
		if (fTimer != nullptr)
			fTimer->Touch();
		std::string line;
		std::string error;
		if (MessageToJson(*message, &line, &error)) {
			line += '\n';
			if (!WriteStandardOutput(line)) {
				fWriteFailed = true;
				Quit();
				return;
			}
		} else
			Fail("a message that cannot be shown: " + error);
		if (fReply != nullptr && message->ReturnAddress().IsValid()) {
			BMessage reply(*fReply);
			status_t status = message->SendReply(&reply,
				static_cast<BHandler*>(nullptr), kReplyTimeout);
			if (status != B_OK)
				Fail("cannot reply to a message: " + std::string(
					strerror_status(status)));
		}
		fReceived++;
		if (fCount > 0 && fReceived >= fCount)
			Quit();
	}

private:
	int64 fCount;
	const BMessage* fReply;
	int64 fReceived = 0;
	IdleTimer* fTimer = nullptr;
	bool fWriteFailed = false;
};


bool ParseCount(const std::string& text, int64* count)
{
	const char* end = text.data() + text.size();
	auto result = std::from_chars(text.data(), end, *count, 10);
	return !text.empty() && result.ec == std::errc() && result.ptr == end
		&& *count > 0;
}


bool ParseSeconds(const std::string& text, double* seconds)
{
	const char* end = text.data() + text.size();
	auto result = std::from_chars(text.data(), end, *seconds,
		std::chars_format::fixed);
	// Up to about 30 years, so the deadline stays far from overflow.
	return !text.empty() && result.ec == std::errc() && result.ptr == end
		&& std::isfinite(*seconds) && *seconds > 0 && *seconds <= 1e9;
}


int Catch(const std::vector<std::string>& args)
{
	ParsedOptions options;
	std::string error;
	if (!ParseOptions(args, {{"--count", true}, {"--idle", true},
			{"--reply", true}}, &options, &error)) {
		Fail(error);
		return Usage("catch");
	}
	if (options.operands.size() != 1)
		return Usage("catch");
	const std::string& signature = options.operands[0];
	int64 count = 0;
	double idle = 0;
	if (options.Has("--count")
		&& !ParseCount(options.Value("--count", ""), &count)) {
		Fail("--count needs a whole number of messages, at least 1, not \""
			+ Escaped(options.Value("--count", "")) + "\"");
		return Usage("catch");
	}
	if (options.Has("--idle")
		&& !ParseSeconds(options.Value("--idle", ""), &idle)) {
		Fail("--idle needs a number of seconds greater than 0, not \""
			+ Escaped(options.Value("--idle", "")) + "\"");
		return Usage("catch");
	}
	std::unique_ptr<BMessage> reply;
	if (options.Has("--reply")) {
		reply = std::make_unique<BMessage>();
		if (!MessageFromJson(options.Value("--reply", ""), reply.get(),
				&error)) {
			Fail("--reply needs a message in JSON form (see \"bekit help"
				" dump\"): " + error);
			return Usage("catch");
		}
	}
	if (CheckSignature(signature) != 0)
		return kFailure;

	// A reader that went away must not kill us before we unregister.
	signal(SIGPIPE, SIG_IGN);
	SignalWatcher::Block();

	status_t status = B_OK;
	Catcher catcher(signature.c_str(), &status, count, reply.get());
	if (status == B_OK)
		status = catcher.InitCheck();
	if (status != B_OK)
		return Fail("cannot run as \"" + signature + "\": "
			+ strerror_status(status));

	int received = 0;
	{
		SignalWatcher signals(&catcher);
		std::unique_ptr<IdleTimer> timer;
		if (idle > 0) {
			timer = std::make_unique<IdleTimer>(
				std::chrono::microseconds(int64(std::llround(idle * 1e6))),
				&catcher);
			catcher.SetIdleTimer(timer.get());
		}
		catcher.Run();
		catcher.SetIdleTimer(nullptr);
		received = signals.Received();
	}
	if (catcher.WriteFailed())
		return Fail("cannot write to standard output");
	return received != 0 ? 128 + received : 0;
}

}  // namespace

BEKIT_COMMAND("catch", "SIGNATURE [--count N] [--idle SECONDS] [--reply JSON]",
	"runs as an application and prints every message it receives", Catch, 20,
	"Runs as an application with the signature and prints each message sent\n"
	"to it from another process as one line of JSON (the form shown by\n"
	"\"bekit help dump\"), flushed at once. Nothing else goes to standard\n"
	"output. Every message is only printed, whatever its code, a quit\n"
	"request included.\n"
	"\n"
	"  --count N        end after N messages\n"
	"  --idle SECONDS   end after SECONDS (a decimal number, 0.5 say) without\n"
	"                   a message; each message starts the wait again\n"
	"  --reply JSON     answers each message that awaits a reply (one sent by\n"
	"                   \"bekit send --reply\", say) with the message JSON\n"
	"                   describes, in the form \"bekit help dump\" shows:\n"
	"                   --reply '{\"what_text\":\"OKAY\"}'. A message nobody\n"
	"                   waits for is not answered\n"
	"\n"
	"SIGNATURE is a MIME type (application/x-vnd.Example-App), at most 255\n"
	"bytes. Without --count or --idle the catcher runs until SIGINT, SIGTERM\n"
	"or SIGHUP. It can be sent to as soon as \"bekit apps\" lists it. Status 0\n"
	"when it ended by --count or --idle, 128 plus the signal's number when a\n"
	"signal ended it, 1 when it could not run or write (a signature that is\n"
	"not a MIME type, a runtime folder that is refused).\n");

}  // namespace tool
