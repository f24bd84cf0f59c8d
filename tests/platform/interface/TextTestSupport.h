// Shared by the text tests: a window that records the messages reaching it
// with the address of the object that sent them ("be:source"), and a
// fixture that shows one on the offscreen display.
#pragma once

#include <Message.h>
#include <Point.h>
#include <Rect.h>
#include <TestKit.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <cstdint>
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

namespace texttest {

struct Received {
	uint32 what;
	int64 source;
};

inline int64
source_of(const void* object)
{
	return static_cast<int64>(reinterpret_cast<intptr_t>(object));
}

class RecordingWindow : public BWindow {
public:
	explicit RecordingWindow(BRect frame = BRect(40, 40, 339, 239))
		: BWindow(frame, "text", B_TITLED_WINDOW, 0) {}

	void MessageReceived(BMessage* message) override
	{
		int64 source = 0;
		message->FindInt64("be:source", &source);
		std::lock_guard<std::mutex> lock(fMutex);
		fReceived.push_back(Received{message->what, source});
	}

	// What reached the window so far (call after WaitUntilIdle), and
	// forgets it.
	std::vector<Received> Take()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		std::vector<Received> got;
		got.swap(fReceived);
		return got;
	}

	// The messages among them with this `what`.
	std::vector<Received> TakeWhat(uint32 what)
	{
		std::vector<Received> matching;
		for (const Received& got : Take()) {
			if (got.what == what)
				matching.push_back(got);
		}
		return matching;
	}

private:
	std::mutex fMutex;
	std::vector<Received> fReceived;
};

// A window on the offscreen display; tests add views and call Show().
class WindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		bekit::test::UseOffscreen();
		fWindow = new RecordingWindow();
	}

	void TearDown() override
	{
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
	}

	void Show()
	{
		bekit::test::ShowAndWait(fWindow);
		fWindow->Take();
	}

	// Runs `function` with the window locked.
	template<typename Function>
	auto Locked(Function function)
	{
		struct Unlock {
			BWindow* window;
			~Unlock() { window->Unlock(); }
		};
		EXPECT_TRUE(fWindow->Lock());
		Unlock unlock{fWindow};
		return function();
	}

	RecordingWindow* fWindow = nullptr;
};

}  // namespace texttest
