// Shared by the text tests: a window that records the messages reaching it
// with the address of the object that sent them ("be:source"), and a
// fixture that shows one on the offscreen display.
#pragma once

#include "Printers.h"
#include "RecordingWindow.h"

#include <Message.h>
#include <Point.h>
#include <Rect.h>
#include <TestKit.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace texttest {

inline int64
source_of(const void* object)
{
	return static_cast<int64>(reinterpret_cast<intptr_t>(object));
}

// The object that sent `message` ("be:source"), as source_of gives it.
inline int64
sender_of(const BMessage& message)
{
	int64 source = 0;
	message.FindInt64("be:source", &source);
	return source;
}

// A window on the offscreen display; tests add views and call Show().
class WindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		bekit::test::UseOffscreen();
		fWindow = new RecordingWindow(BRect(40, 40, 339, 239), "text");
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
