// Shared pieces of the control tests: a window that records what reaches
// it (RecordingWindow.h), a scoped lock, and a fixture with a window on the
// offscreen display.
#pragma once

#include "RecordingWindow.h"

#include <Autolock.h>
#include <Message.h>
#include <TestKit.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <vector>

namespace controls_test {

namespace test = bekit::test;

// The controls' window: not resizable, so a frame given stays the frame.
class ControlsWindow : public RecordingWindow {
public:
	explicit ControlsWindow(BRect frame = BRect(100, 100, 399, 249))
		: RecordingWindow(frame, "controls", B_NOT_RESIZABLE | B_NOT_ZOOMABLE) {}
};

// A window on the offscreen display, quit after the test.
class WindowTest : public testing::Test {
public:
	void SetUp() override
	{
		test::UseOffscreen();
		fWindow = new ControlsWindow();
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
		for (const BMessage& message : fWindow->Received())
			whats.push_back(message.what);
		return whats;
	}

	ControlsWindow* fWindow = nullptr;
};

}  // namespace controls_test
