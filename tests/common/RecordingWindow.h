// A window that keeps a copy of every message reaching its MessageReceived,
// for tests that check what a control, a list or a menu sent. The messages
// arrive on the window's thread; the test reads them from its own, so every
// read takes the record's lock, and WaitFor lets a test wait for messages
// still on their way (with a watchdog, never a sleep).
#pragma once

#include <Message.h>
#include <Rect.h>
#include <Window.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// The record itself, for any handler that wants one (RecordingWindow is a
// window with a record).
class MessageRecord {
public:
	void Record(const BMessage* message)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fReceived.push_back(*message);
		fChanged.notify_all();
	}

	// Everything received so far.
	std::vector<BMessage> Received()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fReceived;
	}

	// Everything received so far, forgotten here.
	std::vector<BMessage> Take()
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<BMessage> taken;
		taken.swap(fReceived);
		return taken;
	}

	// The messages with this `what` among those Take returns.
	std::vector<BMessage> TakeWhat(uint32 what)
	{
		std::vector<BMessage> matching;
		for (BMessage& message : Take()) {
			if (message.what == what)
				matching.push_back(message);
		}
		return matching;
	}

	// Waits until `count` messages are in; false when 30 s pass first.
	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		return fChanged.wait_for(lock, std::chrono::seconds(30),
			[&] { return fReceived.size() >= count; });
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BMessage> fReceived;
};

class RecordingWindow : public BWindow, public MessageRecord {
public:
	explicit RecordingWindow(BRect frame, const char* title = "recording",
		uint32 flags = 0)
		: BWindow(frame, title, B_TITLED_WINDOW, flags) {}

	void MessageReceived(BMessage* message) override { Record(message); }
};
