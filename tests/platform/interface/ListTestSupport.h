// Shared by the list tests: readable geometry in failure messages, a row
// that counts how it is drawn, and a window that records the messages that
// reach it.
#pragma once

#include <ListItem.h>
#include <Message.h>
#include <Point.h>
#include <Rect.h>
#include <Window.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <vector>

inline void
PrintTo(const BPoint& point, std::ostream* out)
{
	*out << "BPoint(" << point.x << ", " << point.y << ")";
}

inline void
PrintTo(const BRect& rect, std::ostream* out)
{
	*out << "BRect(" << rect.left << ", " << rect.top << ", " << rect.right
		<< ", " << rect.bottom << ")";
}

namespace listtest {

// A row of a fixed height that records each DrawItem call.
class CountingRow : public BListItem {
public:
	explicit CountingRow(float height = 0) : fFixedHeight(height)
	{
		SetHeight(height);
	}
	void Update(BView* owner, const BFont* font) override
	{
		if (fFixedHeight > 0)
			SetHeight(fFixedHeight);
		else
			BListItem::Update(owner, font);
	}
	void DrawItem(BView*, BRect frame, bool complete) override
	{
		draws++;
		lastFrame = frame;
		lastComplete = complete;
	}

	int draws = 0;
	BRect lastFrame;
	bool lastComplete = false;

private:
	float fFixedHeight;
};

struct Received {
	uint32 what;
	std::vector<int32> indices;
};

// A window that records every message reaching its MessageReceived.
class RecordingWindow : public BWindow {
public:
	explicit RecordingWindow(BRect frame = BRect(10, 10, 209, 209))
		: BWindow(frame, "lists", B_TITLED_WINDOW, 0) {}

	void MessageReceived(BMessage* message) override
	{
		Received got{message->what, {}};
		int32 index;
		for (int32 i = 0; message->FindInt32("index", i, &index) == B_OK; i++)
			got.indices.push_back(index);
		std::lock_guard<std::mutex> lock(fMutex);
		fReceived.push_back(got);
		fChanged.notify_all();
	}

	// Waits (with a watchdog) until `count` messages have arrived.
	std::vector<Received> WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> lock(fMutex);
		fChanged.wait_for(lock, std::chrono::seconds(30),
			[&] { return fReceived.size() >= count; });
		return fReceived;
	}

	// Everything received so far, and forgets it.
	std::vector<Received> Take()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		std::vector<Received> got;
		got.swap(fReceived);
		return got;
	}

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	std::vector<Received> fReceived;
};

}  // namespace listtest
