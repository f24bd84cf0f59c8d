// The receivers the delivery benchmarks measure against, each run as a
// child process of the benchmark and reporting on standard output:
//   RunReceiver      a BApplication under `signature` that says "ready",
//                    then "done" after every `count` messages of what
//                    'BNCH', answers 'ASK ' with a reply 'ANSR', and quits
//                    when its standard input closes;
//   RunRawReceiver   the floor: a plain AF_UNIX stream listener at `path`
//                    that reads length-prefixed frames, says "done" after
//                    every `count` of them and acknowledges a frame of what
//                    'ASK ' with one byte.
#pragma once

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>

#include "PlainFrame.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

inline void
Say(const char* line)
{
	std::string text = std::string(line) + "\n";
	ssize_t ignored = write(STDOUT_FILENO, text.data(), text.size());
	(void)ignored;
}

// #pragma mark - receivers

class CountingApp : public BApplication {
public:
	CountingApp(const char* signature, int64 count, status_t* error)
		: BApplication(signature, error), fCount(count) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'ASK ') {
			BMessage reply('ANSR');
			message->SendReply(&reply);
			return;
		}
		if (message->what != 'BNCH')
			return BApplication::MessageReceived(message);
		if (++fReceived == fCount) {
			fReceived = 0;
			Say("done");
		}
	}

private:
	int64 fCount;
	int64 fReceived = 0;
};

inline int
RunReceiver(const char* signature, int64 count)
{
	status_t status;
	CountingApp app(signature, count, &status);
	if (status != B_OK) {
		fprintf(stderr, "receiver: %s\n", strerror_status(status));
		return 1;
	}
	Say("ready");
	std::thread watcher([&app] {
		char buffer[64];
		while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
		}
		app.PostMessage(B_QUIT_REQUESTED);
	});
	watcher.detach();
	app.Run();
	return 0;
}

inline int
RunRawReceiver(const char* path, int64 count)
{
	int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
	unlink(path);
	if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
		|| listen(server, 4) != 0) {
		perror("raw receiver");
		return 1;
	}
	Say("ready");
	int fd = accept(server, nullptr, nullptr);
	// A frame whose what is 'ASK ' is acknowledged with one byte.
	BMessage ask('ASK ');
	std::vector<char> askFrame;
	bench::EncodeFrame(ask, askFrame);
	std::vector<char> buffer(256 * 1024);
	size_t held = 0;
	int64 received = 0;
	for (;;) {
		ssize_t got = read(fd, buffer.data() + held, buffer.size() - held);
		if (got <= 0)
			break;
		held += got;
		size_t at = 0;
		while (held - at >= 4) {
			uint32 length;
			memcpy(&length, buffer.data() + at, 4);
			if (held - at - 4 < length)
				break;
			bool asked = length + 4 == askFrame.size()
				&& memcmp(buffer.data() + at, askFrame.data(), askFrame.size()) == 0;
			at += 4 + length;
			if (asked) {
				char ack = 1;
				if (write(fd, &ack, 1) != 1)
					return 1;
				continue;
			}
			if (++received == count) {
				received = 0;
				Say("done");
			}
		}
		memmove(buffer.data(), buffer.data() + at, held - at);
		held -= at;
	}
	close(fd);
	close(server);
	unlink(path);
	return 0;
}

}  // namespace bench
