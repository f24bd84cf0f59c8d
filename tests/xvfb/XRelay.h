// A relay in front of an X server, for tests that must break one of a
// program's X connections and not the others: it listens as a display of
// its own (the first free number from 600 on, an abstract socket as
// Xvfb's), carries every connection made to it to the real server's socket,
// counts them in the order they were made, and ends one on request (Cut)
// as a server that went away ends it. When the server ends a connection,
// the relay ends the program's side of it too.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace xtest {

class XRelay {
public:
	XRelay() = default;
	XRelay(const XRelay&) = delete;
	XRelay& operator=(const XRelay&) = delete;
	~XRelay()
	{
		if (fThread.joinable()) {
			fStop = true;
			_Wake();
			fThread.join();
		}
		for (Pair& pair : fPairs)
			_Close(pair);
		for (int fd : {fListen, fWake[0], fWake[1]}) {
			if (fd >= 0)
				close(fd);
		}
	}

	// Starts relaying to `display` (":N" of a local server); the relay's
	// own display name, or "" when it could not listen.
	std::string Start(const std::string& display)
	{
		fTarget = std::stoi(display.substr(1));
		if (pipe(fWake) != 0)
			return "";
		for (int number = 600; number < 700; number++) {
			int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
			if (fd < 0)
				return "";
			sockaddr_un address;
			socklen_t length = _Address(number, &address);
			if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0
				&& listen(fd, 16) == 0) {
				fListen = fd;
				fThread = std::thread([this] { _Run(); });
				return ":" + std::to_string(number);
			}
			close(fd);
		}
		return "";
	}

	// Connections made so far.
	int Connections()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return (int)fPairs.size();
	}

	// Ends the connection made `index`-th (from 0) on both sides.
	void Cut(int index)
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			if (index < 0 || index >= (int)fPairs.size())
				return;
			fPairs[index].cutAsked = true;
		}
		_Wake();
	}

private:
	struct Pair {
		int program = -1;
		int server = -1;
		bool cutAsked = false;
	};

	// The abstract socket of display `number`, as Xlib looks for it first.
	static socklen_t _Address(int number, sockaddr_un* address)
	{
		memset(address, 0, sizeof(*address));
		address->sun_family = AF_UNIX;
		std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
		memcpy(address->sun_path + 1, name.data(), name.size());
		return (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + name.size());
	}

	void _Wake()
	{
		char byte = 0;
		ssize_t ignored = write(fWake[1], &byte, 1);
		(void)ignored;
	}

	static void _Close(Pair& pair)
	{
		for (int* fd : {&pair.program, &pair.server}) {
			if (*fd >= 0) {
				shutdown(*fd, SHUT_RDWR);
				close(*fd);
				*fd = -1;
			}
		}
	}

	// Moves what `from` has to `to`; false when either side has ended.
	static bool _Carry(int from, int to)
	{
		char buffer[65536];
		ssize_t got = read(from, buffer, sizeof(buffer));
		if (got <= 0)
			return got < 0 && (errno == EINTR || errno == EAGAIN);
		for (ssize_t done = 0; done < got;) {
			ssize_t put = send(to, buffer + done, got - done, MSG_NOSIGNAL);
			if (put < 0 && errno == EINTR)
				continue;
			if (put <= 0)
				return false;
			done += put;
		}
		return true;
	}

	void _Run()
	{
		while (!fStop) {
			std::vector<pollfd> waits = {{fListen, POLLIN, 0}, {fWake[0], POLLIN, 0}};
			std::vector<size_t> owners;
			{
				std::lock_guard<std::mutex> guard(fLock);
				for (size_t i = 0; i < fPairs.size(); i++) {
					Pair& pair = fPairs[i];
					if (pair.cutAsked)
						_Close(pair);
					if (pair.program < 0)
						continue;
					waits.push_back({pair.program, POLLIN, 0});
					waits.push_back({pair.server, POLLIN, 0});
					owners.push_back(i);
				}
			}
			if (poll(waits.data(), waits.size(), -1) < 0)
				continue;
			if (waits[1].revents != 0) {
				char bytes[64];
				ssize_t ignored = read(fWake[0], bytes, sizeof(bytes));
				(void)ignored;
			}
			if (waits[0].revents & POLLIN)
				_Accept();
			std::lock_guard<std::mutex> guard(fLock);
			for (size_t k = 0; k < owners.size(); k++) {
				Pair& pair = fPairs[owners[k]];
				if (pair.program < 0)
					continue;
				const pollfd& program = waits[2 + 2 * k];
				const pollfd& server = waits[3 + 2 * k];
				bool open = true;
				if (program.revents != 0)
					open = _Carry(pair.program, pair.server);
				if (open && server.revents != 0)
					open = _Carry(pair.server, pair.program);
				if (!open)
					_Close(pair);
			}
		}
	}

	void _Accept()
	{
		int program = accept4(fListen, nullptr, nullptr, SOCK_CLOEXEC);
		if (program < 0)
			return;
		int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_un address;
		socklen_t length = _Address(fTarget, &address);
		if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&address),
				length) != 0) {
			if (server >= 0)
				close(server);
			close(program);
			return;
		}
		std::lock_guard<std::mutex> guard(fLock);
		fPairs.push_back({program, server, false});
	}

	int fTarget = 0;
	int fListen = -1;
	int fWake[2] = {-1, -1};
	std::atomic<bool> fStop{false};
	std::mutex fLock;
	std::vector<Pair> fPairs;
	std::thread fThread;
};

}  // namespace xtest
