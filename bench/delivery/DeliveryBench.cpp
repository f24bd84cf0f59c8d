// delivery_bench: what one message costs from one process to another.
//
// "messenger": 20,000 small messages (four fields), each sent through a new
// BMessenger(signature), as a program does, to a BApplication in another
// process; timed until its MessageReceived has seen them all (and, for
// information, until the last SendMessage returned). "raw": the same flattened bytes with their length prefix,
// written on one AF_UNIX stream connection to a reader in another process
// that only splits frames; the floor any socket delivery stands on.
//
// "reply": a round trip, SendMessage waiting for the reply of a receiver
// that answers each message, beside the raw floor's round trip: a frame
// written and a one-byte acknowledgement read back on one connection.
//
// Goals, printed with the figures: one-way delivery within 1.15x of the
// raw stream, a round trip within 1.3x of the raw one.
//
// Beside the wall time, each side's processor time (user and system, of
// the sending thread and of the receiving process's main thread, which
// reads and answers) per message, from the kernel's run-time count of each.
//
// The rounds alternate between the two of a pair, many short ones rather
// than a few long ones, so that a change in the machine's load during the run falls
// on both alike; each ratio is also taken round by round.
//
// Where the processes run changes the figures on a virtual machine: waking
// a thread asleep on another processor costs far more than handing the
// processor over. --sender-cpu and --receiver-cpu pin the sending thread
// and every thread of both receivers (once each is ready): the same
// number for both measures the two sides taking turns on one processor,
// two numbers measures them apart.
//
// Usage: delivery_bench [--count N] [--rounds R] [--replies N]
//                       [--sender-cpu C] [--receiver-cpu C]
// (the receivers are this same program, started as --receiver/--raw-receiver)
#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <Messenger.h>

#include "../common/PlainFrame.h"
#include "../common/Receivers.h"
#include "../common/ReceiverChild.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* const kSignature = "application/x-vnd.bekit-delivery-bench";

BMessage
SmallMessage()
{
	BMessage message('BNCH');
	message.AddInt32("index", 0);
	message.AddString("name", "entry");
	message.AddBool("enabled", true);
	message.AddDouble("value", 1.5);
	return message;
}

using bench::RunRawReceiver;
using bench::RunReceiver;
using bench::Say;

// #pragma mark - driver

using Child = bench::ReceiverChild;

// Pins every thread of process `pid` (0: this thread) to processor `cpu`,
// unless `cpu` < 0; threads it makes later inherit it.
bool
Pin(pid_t pid, int cpu)
{
	if (cpu < 0)
		return true;
	cpu_set_t set;
	CPU_ZERO(&set);
	CPU_SET(cpu, &set);
	std::vector<pid_t> threads{pid};
	if (pid != 0) {
		threads.clear();
		std::error_code error;
		for (const auto& entry : std::filesystem::directory_iterator(
				"/proc/" + std::to_string(pid) + "/task", error))
			threads.push_back(atoi(entry.path().filename().c_str()));
	}
	for (pid_t thread : threads) {
		if (sched_setaffinity(thread, sizeof(set), &set) != 0) {
			perror("sched_setaffinity");
			return false;
		}
	}
	return !threads.empty();
}

// Nanoseconds the thread `tid` of process `pid` has run so far.
double
RunTime(pid_t pid, pid_t tid)
{
	std::string path = "/proc/" + std::to_string(pid) + "/task/"
		+ std::to_string(tid) + "/schedstat";
	FILE* file = fopen(path.c_str(), "r");
	unsigned long long ns = 0;
	if (file != nullptr) {
		if (fscanf(file, "%llu", &ns) != 1)
			ns = 0;
		fclose(file);
	}
	return double(ns);
}

// Processor time of this thread and of the receiver's main thread, run
// `round` and added to `*total` in microseconds.
template<typename Round>
double
Timed(Child& receiver, double* total, Round round)
{
	pid_t self = getpid();
	pid_t thread = gettid();
	double before = RunTime(self, thread) + RunTime(receiver.pid, receiver.pid);
	double result = round();
	*total += (RunTime(self, thread) + RunTime(receiver.pid, receiver.pid)
		- before) / 1000;
	return result;
}

double
Now()
{
	return std::chrono::duration<double, std::micro>(
		std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One round through new messengers; microseconds per message until all
// were received, and until the last send returned (*sent).
double
MessengerRound(Child& receiver, int64 count, double* sent = nullptr)
{
	BMessage message = SmallMessage();
	double start = Now();
	for (int64 i = 0; i < count; i++) {
		message.ReplaceInt32("index", static_cast<int32>(i));
		BMessenger messenger(kSignature);
		if (messenger.SendMessage(&message) != B_OK) {
			fprintf(stderr, "send %lld failed\n", static_cast<long long>(i));
			exit(1);
		}
	}
	if (sent != nullptr)
		*sent = (Now() - start) / count;
	if (!receiver.WaitLine("done")) {
		fprintf(stderr, "the receiver did not get everything\n");
		exit(1);
	}
	return (Now() - start) / count;
}

double
RawRound(int fd, Child& receiver, int64 count)
{
	BMessage message = SmallMessage();
	std::vector<char> frame;
	bench::EncodeFrame(message, frame);
	double start = Now();
	for (int64 i = 0; i < count; i++) {
		size_t done = 0;
		while (done < frame.size()) {
			ssize_t written = send(fd, frame.data() + done, frame.size() - done,
				MSG_NOSIGNAL);
			if (written <= 0) {
				perror("raw send");
				exit(1);
			}
			done += written;
		}
	}
	if (!receiver.WaitLine("done")) {
		fprintf(stderr, "the raw receiver did not get everything\n");
		exit(1);
	}
	return (Now() - start) / count;
}

// Microseconds per round trip: a message and its reply.
double
ReplyRound(int64 count)
{
	BMessenger messenger(kSignature);
	BMessage ask('ASK ');
	double start = Now();
	for (int64 i = 0; i < count; i++) {
		BMessage reply;
		if (messenger.SendMessage(&ask, &reply) != B_OK || reply.what != 'ANSR') {
			fprintf(stderr, "round trip %lld failed\n", static_cast<long long>(i));
			exit(1);
		}
	}
	return (Now() - start) / count;
}

// Microseconds per raw round trip: a frame out, one byte back.
double
RawReplyRound(int fd, int64 count)
{
	BMessage ask('ASK ');
	std::vector<char> frame;
	bench::EncodeFrame(ask, frame);
	double start = Now();
	for (int64 i = 0; i < count; i++) {
		if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL)
				!= ssize_t(frame.size())) {
			perror("raw send");
			exit(1);
		}
		char ack;
		if (read(fd, &ack, 1) != 1) {
			perror("raw ack");
			exit(1);
		}
	}
	return (Now() - start) / count;
}

double
Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

// Each round's `over` by its `under`.
std::vector<double>
Ratios(const std::vector<double>& over, const std::vector<double>& under)
{
	std::vector<double> ratios;
	for (size_t i = 0; i < over.size() && i < under.size(); i++)
		ratios.push_back(over[i] / under[i]);
	return ratios;
}

}  // namespace

int
main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "--receiver") == 0)
		return RunReceiver(kSignature, atoll(argv[2]));
	if (argc == 4 && strcmp(argv[1], "--raw-receiver") == 0)
		return RunRawReceiver(argv[2], atoll(argv[3]));

	int64 count = 4000;
	int rounds = 41;
	int64 replies = 1000;
	int senderCpu = -1;
	int receiverCpu = -1;
	for (int i = 1; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--count") == 0)
			count = std::max(1LL, atoll(argv[i + 1]));
		else if (strcmp(argv[i], "--rounds") == 0)
			rounds = std::max(1, atoi(argv[i + 1]));
		else if (strcmp(argv[i], "--replies") == 0)
			replies = std::max(1LL, atoll(argv[i + 1]));
		else if (strcmp(argv[i], "--sender-cpu") == 0)
			senderCpu = atoi(argv[i + 1]);
		else if (strcmp(argv[i], "--receiver-cpu") == 0)
			receiverCpu = atoi(argv[i + 1]);
	}

	// A private runtime folder, so the benchmark meets no other application.
	char pattern[] = "/tmp/bekit-bench-XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		perror("mkdtemp");
		return 1;
	}
	std::string root = pattern;
	setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
	std::string self = std::filesystem::read_symlink("/proc/self/exe");
	std::string rawPath = root + "/raw.sock";

	Child receiver, rawReceiver;
	if (!Pin(0, senderCpu))
		return 1;
	if (!receiver.Start({self, "--receiver", std::to_string(count)})
		|| !Pin(receiver.pid, receiverCpu)
		|| !rawReceiver.Start({self, "--raw-receiver", rawPath,
			std::to_string(count)})
		|| !Pin(rawReceiver.pid, receiverCpu)) {
		fprintf(stderr, "cannot start the receivers\n");
		return 1;
	}
	int raw = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, rawPath.c_str(), sizeof(address.sun_path) - 1);
	if (connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
		perror("raw connect");
		return 1;
	}

	// Warm up both paths once, then alternate so both see the same machine.
	MessengerRound(receiver, count);
	RawRound(raw, rawReceiver, count);
	ReplyRound(replies / 10 + 1);
	RawReplyRound(raw, replies / 10 + 1);
	std::vector<double> messenger, sent, floor, reply, rawReply;
	// Processor microseconds, summed over the rounds.
	double messengerCpu = 0, floorCpu = 0, replyCpu = 0, rawReplyCpu = 0;
	// Each pair alternates on its own: a round of the other kind in
	// between would leave the next one a machine in another state (the
	// receivers asleep for longer).
	for (int round = 0; round < rounds; round++) {
		double sentRound;
		messenger.push_back(Timed(receiver, &messengerCpu, [&] {
			return MessengerRound(receiver, count, &sentRound);
		}));
		sent.push_back(sentRound);
		floor.push_back(Timed(rawReceiver, &floorCpu, [&] {
			return RawRound(raw, rawReceiver, count);
		}));
	}
	for (int round = 0; round < rounds; round++) {
		reply.push_back(Timed(receiver, &replyCpu, [&] {
			return ReplyRound(replies);
		}));
		rawReply.push_back(Timed(rawReceiver, &rawReplyCpu, [&] {
			return RawReplyRound(raw, replies);
		}));
	}
	close(raw);
	receiver.Stop();
	rawReceiver.Stop();
	std::filesystem::remove_all(root);

	auto best = [](const std::vector<double>& values) {
		return *std::min_element(values.begin(), values.end());
	};
	printf("%lld messages of four fields, %d rounds; us/message, median and best:\n",
		static_cast<long long>(count), rounds);
	printf("  new BMessenger per message, all received  %7.2f  %7.2f\n",
		Median(messenger), best(messenger));
	printf("    (the last SendMessage returned after)   %7.2f  %7.2f\n",
		Median(sent), best(sent));
	printf("  raw stream on one connection              %7.2f  %7.2f\n",
		Median(floor), best(floor));
	printf("  messenger / raw                           %7.2f  %7.2f\n",
		Median(messenger) / Median(floor), best(messenger) / best(floor));
	printf("    (median of the rounds' own ratios)      %7.2f\n",
		Median(Ratios(messenger, floor)));
	printf("  processor time, both sides, us/message: %.2f against %.2f raw\n",
		messengerCpu / (double(count) * rounds),
		floorCpu / (double(count) * rounds));
	double oneWay = Median(messenger) / Median(floor);
	printf("  goal: one-way delivery at most 1.15x raw: %s\n",
		oneWay <= 1.15 ? "met" : "missed");
	printf("%lld round trips; us/round trip, median and best:\n",
		static_cast<long long>(replies));
	printf("  SendMessage waiting for the reply         %7.2f  %7.2f\n",
		Median(reply), best(reply));
	printf("  raw frame and one-byte acknowledgement    %7.2f  %7.2f\n",
		Median(rawReply), best(rawReply));
	printf("  reply / raw                               %7.2f  %7.2f\n",
		Median(reply) / Median(rawReply), best(reply) / best(rawReply));
	printf("    (median of the rounds' own ratios)      %7.2f\n",
		Median(Ratios(reply, rawReply)));
	printf("  processor time, both sides, us/round trip: %.2f against %.2f raw\n",
		replyCpu / (double(replies) * rounds),
		rawReplyCpu / (double(replies) * rounds));
	double roundTrip = Median(reply) / Median(rawReply);
	printf("  goal: a round trip at most 1.30x raw: %s\n",
		roundTrip <= 1.30 ? "met" : "missed");
	return 0;
}
