// Shared pieces of the control tests: a window that records what reaches
// it, a scoped lock, and a fixture with a window on the offscreen display.
#pragma once

#include <Message.h>
#include <TestKit.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace controls_test {

namespace test = bekit::test;

// Holds a looper's lock for a scope.
class Locked {
public:
	explicit Locked(BLooper* looper) : fLooper(looper) { fLooper->Lock(); }
	~Locked() { fLooper->Unlock(); }
	Locked(const Locked&) = delete;
	Locked& operator=(const Locked&) = delete;

private:
	BLooper* fLooper;
};

// Keeps a copy of every message that reaches MessageReceived.
class Recorder {
public:
	void Record(const BMessage* message)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fReceived.push_back(*message);
		fChanged.notify_all();
	}

	std::vector<BMessage> Received()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fReceived;
	}

	// Waits (5 s at most) until `count` messages are in.
	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		return fChanged.wait_for(lock, std::chrono::seconds(5),
			[&] { return fReceived.size() >= count; });
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BMessage> fReceived;
};

class RecordingWindow : public BWindow {
public:
	explicit RecordingWindow(BRect frame = BRect(100, 100, 399, 249))
		: BWindow(frame, "controls", B_TITLED_WINDOW,
			B_NOT_RESIZABLE | B_NOT_ZOOMABLE) {}

	void MessageReceived(BMessage* message) override
	{
		fRecorder.Record(message);
	}

	Recorder fRecorder;
};

// A window on the offscreen display, quit after the test.
class WindowTest : public testing::Test {
public:
	void SetUp() override
	{
		test::UseOffscreen();
		fWindow = new RecordingWindow();
	}

	void TearDown() override
	{
		if (fWindow->Lock())
			fWindow->Quit();
	}

	// The what codes received so far.
	std::vector<uint32> Commands()
	{
		std::vector<uint32> whats;
		for (const BMessage& message : fWindow->fRecorder.Received())
			whats.push_back(message.what);
		return whats;
	}

	RecordingWindow* fWindow = nullptr;
};

}  // namespace controls_test
