// The gallery program run by a test: started with DISPLAY set, its
// standard output read line by line. The gallery reports what it sees on
// standard output (examples/gallery/GalleryWindow.h lists the lines), so a
// test waits for a line, with a timeout, instead of sleeping.
#pragma once

#include "XServer.h"

#include <functional>
#include <map>

namespace xtest {

// A rectangle as the gallery reports it: whole pixels, edges included.
struct Frame {
	int left = 0, top = 0, right = -1, bottom = -1;
	int CenterX() const { return (left + right) / 2; }
	int CenterY() const { return (top + bottom) / 2; }
};

class GalleryProcess {
public:
	// The marker the display writes once the first frame is on the screen.
	static constexpr const char* kFirstFrame = "GALLERY_FIRST_FRAME";

	GalleryProcess() = default;
	GalleryProcess(const GalleryProcess&) = delete;
	GalleryProcess& operator=(const GalleryProcess&) = delete;
	~GalleryProcess()
	{
		if (fPid > 0) {
			kill(fPid, SIGTERM);
			Reap(fPid, Clock::now() + std::chrono::seconds(10));
		}
		if (fOutput >= 0)
			close(fOutput);
	}

	// Runs `path` with `arguments`, DISPLAY set to `display`.
	bool Start(const char* path, const std::string& display,
		const std::vector<std::string>& arguments = {})
	{
		int fds[2];
		if (pipe(fds) != 0)
			return false;
		fPid = fork();
		if (fPid < 0)
			return false;
		if (fPid == 0) {
			dup2(fds[1], STDOUT_FILENO);
			close(fds[0]);
			close(fds[1]);
			setenv("DISPLAY", display.c_str(), 1);
			unsetenv("WAYLAND_DISPLAY");
			setenv("BEKIT_FIRST_FRAME_MARKER", kFirstFrame, 1);
			std::vector<char*> argv = {const_cast<char*>(path)};
			for (const std::string& word : arguments)
				argv.push_back(const_cast<char*>(word.c_str()));
			argv.push_back(nullptr);
			execv(path, argv.data());
			_exit(127);
		}
		close(fds[1]);
		fOutput = fds[0];
		return true;
	}

	// Waits for the next line (after those already taken) that `match`
	// accepts, at most `timeoutMs`; the lines up to it are taken.
	std::optional<std::string> WaitForLine(
		const std::function<bool(const std::string&)>& match,
		int timeoutMs = 10000)
	{
		Clock::time_point deadline = Clock::now()
			+ std::chrono::milliseconds(timeoutMs);
		for (;;) {
			while (fNext < fLines.size()) {
				const std::string& line = fLines[fNext++];
				if (match(line))
					return line;
			}
			if (!_ReadSome(deadline))
				return std::nullopt;
		}
	}
	std::optional<std::string> WaitForPrefix(const std::string& prefix,
		int timeoutMs = 10000)
	{
		return WaitForLine([&](const std::string& line) {
			return line.compare(0, prefix.size(), prefix) == 0;
		}, timeoutMs);
	}
	// Waits for exactly this line; true when it came.
	bool WaitFor(const std::string& expected, int timeoutMs = 10000)
	{
		return WaitForLine([&](const std::string& line) {
			return line == expected;
		}, timeoutMs).has_value();
	}

	pid_t Pid() const { return fPid; }
	// Sends the program `signal` and reaps it; its exit status as
	// WaitForExit gives it.
	int Stop(int signal = SIGTERM, int timeoutMs = 10000)
	{
		if (fPid <= 0)
			return -1;
		kill(fPid, signal);
		return WaitForExit(timeoutMs);
	}

	// Every line read so far.
	const std::vector<std::string>& Lines() const { return fLines; }

	// The frames ("frame NAME L T R B") and menu entries ("menuentry FIELD
	// INDEX L T R B LABEL") among the lines read so far.
	std::map<std::string, Frame> Frames() const
	{
		std::map<std::string, Frame> frames;
		for (const std::string& line : fLines) {
			std::istringstream words(line);
			std::string kind, name;
			Frame frame;
			if (words >> kind >> name >> frame.left >> frame.top >> frame.right
					>> frame.bottom && kind == "frame")
				frames[name] = frame;
		}
		return frames;
	}
	// Where a text control's or menu field's label ends ("divider NAME X").
	std::optional<int> Divider(const std::string& name) const
	{
		for (const std::string& line : fLines) {
			std::istringstream words(line);
			std::string kind, view;
			int x;
			if (words >> kind >> view >> x && kind == "divider" && view == name)
				return x;
		}
		return std::nullopt;
	}
	std::optional<Frame> MenuEntry(const std::string& field,
		const std::string& label) const
	{
		for (const std::string& line : fLines) {
			std::istringstream words(line);
			std::string kind, name, text;
			int index;
			Frame frame;
			if (!(words >> kind >> name >> index >> frame.left >> frame.top
					>> frame.right >> frame.bottom) || kind != "menuentry"
					|| name != field)
				continue;
			std::getline(words >> std::ws, text);
			if (text == label)
				return frame;
		}
		return std::nullopt;
	}

	// Waits for the program to end; its exit status, or -1 when it did not
	// end by itself within the timeout (it is killed then).
	int WaitForExit(int timeoutMs = 10000)
	{
		if (fPid <= 0)
			return -1;
		// Read what is left, so that the program never blocks on a full pipe.
		Clock::time_point deadline = Clock::now()
			+ std::chrono::milliseconds(timeoutMs);
		while (_ReadSome(deadline)) {
		}
		int status = Reap(fPid, deadline);
		fPid = -1;
		return status;
	}

private:
	// Reads what the program wrote, up to the deadline; false at its end
	// of output or on timeout.
	bool _ReadSome(Clock::time_point deadline)
	{
		if (fOutput < 0)
			return false;
		for (;;) {
			int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
				deadline - Clock::now()).count();
			if (left <= 0)
				return false;
			pollfd p = {fOutput, POLLIN, 0};
			int ready = poll(&p, 1, left);
			if (ready < 0 && errno != EINTR)
				return false;
			if (ready <= 0)
				continue;
			char chunk[4096];
			ssize_t got = read(fOutput, chunk, sizeof(chunk));
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0) {
				close(fOutput);
				fOutput = -1;
				return false;
			}
			fPartial.append(chunk, (size_t)got);
			size_t end;
			bool any = false;
			while ((end = fPartial.find('\n')) != std::string::npos) {
				fLines.push_back(fPartial.substr(0, end));
				fPartial.erase(0, end + 1);
				any = true;
			}
			if (any)
				return true;
		}
	}

	pid_t fPid = -1;
	int fOutput = -1;
	std::string fPartial;
	std::vector<std::string> fLines;
	size_t fNext = 0;
};

}  // namespace xtest
