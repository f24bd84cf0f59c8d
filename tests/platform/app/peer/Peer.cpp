// ipc_peer: the other process of the delivery tests.
//
//   ipc_peer serve SIGNATURE    registers SIGNATURE with a listener that
//                               posts to a plain looper, prints "ready PID",
//                               then one line per message received
//                               ("msg remote=R team=T DESCRIPTION"), until
//                               its standard input closes.
//   ipc_peer app SIGNATURE      the same with a BApplication running its loop
//                               on the main thread; it also quits on
//                               B_QUIT_REQUESTED.
//   ipc_peer answer SIGNATURE   a BApplication that answers: it prints
//                               "msg ... waiting=W" for each message, then
//                               by its what: 'ECHO' replies 'RPLY' with the
//                               message's fields and answer=echo; 'NONE'
//                               drops it; 'HOLD' keeps it unanswered; 'LATE'
//                               answers the held ones ('RPLY', answer=late);
//                               'DIE_' ends the process at once; 'TWCE' replies
//                               twice and prints "second STATUS"; 'ASK_'
//                               replies and waits for the reply to its
//                               reply, printing "back STATUS DESCRIPTION".
//   ipc_peer slow SIGNATURE     as serve, but its looper handles nothing
//                               until a 'g' comes on standard input (so its
//                               queue fills), then prints as serve does.
//   ipc_peer stalled SIGNATURE  registers SIGNATURE with a socket that
//                               listens with the smallest backlog and never
//                               accepts (a receiver that stopped taking
//                               connections), prints "ready PID", waits for
//                               the end of its input.
//   ipc_peer foreign SOCKET     (as root) becomes user 65534, keeping only
//                               the right to pass file permissions, connects
//                               to SOCKET, writes one good frame and prints
//                               "closed" when the receiver closes on it,
//                               "open" when it does not; "skip REASON" when
//                               it cannot become that user.
#include "Describe.h"

#include <AppDefs.h>
#include <AppListener.h>
#include <Application.h>
#include <Looper.h>
#include <Message.h>

#include "Frame.h"
#include "Registration.h"
#include "RuntimeFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void
WriteLine(const std::string& line)
{
	std::string text = line + "\n";
	size_t done = 0;
	while (done < text.size()) {
		ssize_t written = write(STDOUT_FILENO, text.data() + done,
			text.size() - done);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return;
		done += written;
	}
}

std::string
Line(BMessage* message)
{
	return std::string("msg remote=") + (message->IsSourceRemote() ? "1" : "0")
		+ " team=" + std::to_string(message->ReturnTeam()) + " "
		+ ipc::Describe(*message);
}

class Printer : public BLooper {
public:
	Printer() : BLooper("printer") {}

	void MessageReceived(BMessage* message) override
	{
		WriteLine(Line(message));
	}
};

void
WaitForEndOfInput()
{
	char buffer[256];
	for (;;) {
		ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
		if (got == 0 || (got < 0 && errno != EINTR))
			return;
	}
}

int
Serve(const char* signature)
{
	Printer* looper = new Printer;
	looper->Run();
	status_t error = B_OK;
	std::unique_ptr<bekit::AppListener> listener
		= bekit::AppListener::Start(signature, looper, &error);
	bool started = listener != nullptr;
	if (!started) {
		WriteLine("error " + std::to_string(error));
	} else {
		WriteLine("ready " + std::to_string(getpid()));
		WaitForEndOfInput();
		listener.reset();
	}
	looper->Lock();
	looper->Quit();
	return started ? 0 : 2;
}

// A gate the looper waits at until the main thread opens it.
struct Gate {
	std::mutex lock;
	std::condition_variable opened;
	bool open = false;

	void Open()
	{
		std::lock_guard<std::mutex> guard(lock);
		open = true;
		opened.notify_all();
	}

	void Pass()
	{
		std::unique_lock<std::mutex> guard(lock);
		opened.wait(guard, [this] { return open; });
	}
};

class GatedPrinter : public BLooper {
public:
	explicit GatedPrinter(Gate* gate) : BLooper("gated"), fGate(gate) {}

	void MessageReceived(BMessage* message) override
	{
		fGate->Pass();
		WriteLine(Line(message));
	}

private:
	Gate* fGate;
};

int
ServeSlowly(const char* signature)
{
	Gate gate;
	GatedPrinter* looper = new GatedPrinter(&gate);
	looper->Run();
	status_t error = B_OK;
	std::unique_ptr<bekit::AppListener> listener
		= bekit::AppListener::Start(signature, looper, &error);
	if (!listener) {
		WriteLine("error " + std::to_string(error));
		gate.Open();
		looper->Lock();
		looper->Quit();
		return 2;
	}
	WriteLine("ready " + std::to_string(getpid()));
	char byte;
	for (;;) {
		ssize_t got = read(STDIN_FILENO, &byte, 1);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		if (byte == 'g')
			gate.Open();
	}
	gate.Open();
	listener.reset();
	looper->Lock();
	looper->Quit();
	return 0;
}

class PeerApp : public BApplication {
public:
	PeerApp(const char* signature, status_t* error)
		: BApplication(signature, error) {}

	void MessageReceived(BMessage* message) override
	{
		WriteLine(Line(message));
	}
};

class Answerer : public BApplication {
public:
	Answerer(const char* signature, status_t* error)
		: BApplication(signature, error) {}

	void MessageReceived(BMessage* message) override
	{
		WriteLine(Line(message) + " waiting="
			+ (message->IsSourceWaiting() ? "1" : "0"));
		BMessage reply('RPLY');
		reply = *message;
		reply.what = 'RPLY';
		reply.AddString("answer", "echo");
		switch (message->what) {
			case 'ECHO':
				message->SendReply(&reply);
				break;
			case 'HOLD':
				fHeld.push_back(DetachCurrentMessage());
				break;
			case 'LATE':
				// Answers every held message now, long after its sender
				// stopped waiting.
				for (BMessage* held : fHeld) {
					BMessage late = *held;
					late.what = 'RPLY';
					late.AddString("answer", "late");
					held->SendReply(&late);
					delete held;
				}
				fHeld.clear();
				break;
			case 'BIGR':
				fHeld.push_back(DetachCurrentMessage());
				break;
			case 'GIVE':
			{
				// Answers the held messages with replies larger than a
				// socket holds, with no time limit, and tells the outcome.
				std::string bytes(4 * 1024 * 1024, 'r');
				for (BMessage* held : fHeld) {
					BMessage big('RPLY');
					big.AddData("bytes", B_RAW_TYPE, bytes.data(), bytes.size());
					WriteLine("gave " + std::to_string(held->SendReply(&big)));
					delete held;
				}
				fHeld.clear();
				break;
			}
			case 'DIE_':
				_exit(0);
			case 'TWCE':
			{
				message->SendReply(&reply);
				status_t second = message->SendReply(&reply);
				WriteLine("second " + std::to_string(second));
				break;
			}
			case 'ASK_':
			{
				BMessage back;
				status_t status = message->SendReply(&reply, &back, 5000000,
					10000000);
				WriteLine("back " + std::to_string(status) + " "
					+ ipc::Describe(back));
				break;
			}
			default:
				break;
		}
	}

	~Answerer() override
	{
		for (BMessage* held : fHeld)
			delete held;
	}

private:
	std::vector<BMessage*> fHeld;
};

// Runs an application of class App under `signature` until our standard
// input ends, saying "ready PID" once it is registered.
template<class App>
int
RunUntilInputEnds(const char* signature)
{
	status_t error;
	App app(signature, &error);
	if (error != B_OK) {
		WriteLine("error " + std::to_string(error));
		return 2;
	}
	WriteLine("ready " + std::to_string(getpid()));
	std::thread watcher([&app] {
		WaitForEndOfInput();
		app.PostMessage(B_QUIT_REQUESTED);
	});
	watcher.detach();
	app.Run();
	return 0;
}

int
RunAnswerer(const char* signature)
{
	return RunUntilInputEnds<Answerer>(signature);
}

int
RunApp(const char* signature)
{
	int status = RunUntilInputEnds<PeerApp>(signature);
	if (status == 0)
		WriteLine("quit");
	return status;
}

int
Stalled(const char* signature)
{
	std::string folder;
	if (bekit::OpenRuntimeFolder(true, &folder) != B_OK) {
		WriteLine("error folder");
		return 2;
	}
	bekit::Registration registration;
	registration.signature = signature;
	registration.pid = getpid();
	registration.startTime = bekit::OwnStartTime();
	registration.socketName = "app-" + std::to_string(getpid()) + "-"
		+ std::to_string(registration.startTime) + ".sock";
	registration.executable = bekit::OwnExecutable();
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_un address;
	unsigned length;
	int held;
	std::string path;
	if (fd < 0 || bekit::SocketAddress(folder, registration.socketName,
			&address, &length, &held) != B_OK
		|| bind(fd, reinterpret_cast<struct sockaddr*>(&address), length) != 0
		|| listen(fd, 0) != 0
		|| bekit::WriteRegistration(folder, registration, &path) != B_OK) {
		WriteLine(std::string("error ") + strerror(errno));
		return 2;
	}
	if (held >= 0)
		close(held);
	WriteLine("ready " + std::to_string(getpid()));
	WaitForEndOfInput();
	unlink(path.c_str());
	unlink((folder + "/" + registration.socketName).c_str());
	close(fd);
	return 0;
}

int
Foreign(const char* socketPath)
{
	if (geteuid() != 0) {
		WriteLine("skip not running as root");
		return 0;
	}
	// Keep the capabilities across the change of user, then take back only
	// CAP_DAC_OVERRIDE: enough to reach a socket in a folder of mode 0700,
	// while SO_PEERCRED reports user 65534.
	const uid_t nobody = 65534;
	if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setgroups(0, nullptr) != 0
		|| setresgid(nobody, nobody, nobody) != 0
		|| setresuid(nobody, nobody, nobody) != 0) {
		WriteLine(std::string("skip cannot become user 65534: ")
			+ strerror(errno));
		return 0;
	}
	struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
	struct __user_cap_data_struct data[2] = {};
	data[0].effective = data[0].permitted = 1u << CAP_DAC_OVERRIDE;
	if (syscall(SYS_capset, &header, data) != 0) {
		WriteLine(std::string("skip cannot keep CAP_DAC_OVERRIDE: ")
			+ strerror(errno));
		return 0;
	}

	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	if (fd < 0 || strlen(socketPath) >= sizeof(address.sun_path)) {
		WriteLine("connect-error bad socket");
		return 1;
	}
	strcpy(address.sun_path, socketPath);
	if (connect(fd, reinterpret_cast<struct sockaddr*>(&address),
			sizeof(address)) != 0) {
		WriteLine(std::string("connect-error ") + strerror(errno));
		return 1;
	}
	BMessage message('FRGN');
	message.AddString("from", "another user");
	std::vector<char> frame;
	bekit::EncodeFrame(message, frame);
	// The receiver may already have closed: that is the point.
	send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);

	struct pollfd entry = {fd, POLLIN, 0};
	int ready = poll(&entry, 1, 15000);
	char byte;
	if (ready == 1 && recv(fd, &byte, 1, 0) <= 0)
		WriteLine("closed");
	else
		WriteLine("open");
	close(fd);
	return 0;
}

}  // namespace

int
main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "serve") == 0)
		return Serve(argv[2]);
	if (argc == 3 && strcmp(argv[1], "app") == 0)
		return RunApp(argv[2]);
	if (argc == 3 && strcmp(argv[1], "slow") == 0)
		return ServeSlowly(argv[2]);
	if (argc == 3 && strcmp(argv[1], "answer") == 0)
		return RunAnswerer(argv[2]);
	if (argc == 3 && strcmp(argv[1], "stalled") == 0)
		return Stalled(argv[2]);
	if (argc == 3 && strcmp(argv[1], "foreign") == 0)
		return Foreign(argv[2]);
	fprintf(stderr, "usage: ipc_peer serve|app SIGNATURE | foreign SOCKET\n");
	return 2;
}
