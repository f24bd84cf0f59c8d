// What the interface tests share: a fixture on the offscreen display that
// ends its windows, views that paint one colour or log their input, and
// reading a window's last frame.
#pragma once

#include "Printers.h"

#include <AppDefs.h>
#include <GraphicsDefs.h>
#include <Looper.h>
#include <LooperAccess.h>
#include <Message.h>
#include <OffscreenDisplay.h>
#include <Painter.h>
#include <Point.h>
#include <Rect.h>
#include <TestKit.h>
#include <View.h>
#include <Window.h>
#include <WindowAccess.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

inline void
PrintTo(const rgb_color& color, std::ostream* out)
{
	char text[32];
	std::snprintf(text, sizeof(text), "rgb(%d, %d, %d, %d)", color.red,
		color.green, color.blue, color.alpha);
	*out << text;
}

inline constexpr rgb_color kWhite = {255, 255, 255, 255};
inline constexpr rgb_color kRed = {255, 0, 0, 255};
inline constexpr rgb_color kBlue = {0, 0, 255, 255};
inline constexpr rgb_color kGrey = {216, 216, 216, 255};

// A view that fills its bounds with one colour and notes each Draw.
class PaintView : public BView {
public:
	PaintView(BRect frame, const char* name, rgb_color fill,
		uint32 flags = B_WILL_DRAW)
		: BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, flags), fill(fill) {}

	void Draw(BRect update) override
	{
		updates.push_back(update);
		if (bekit::Painter* painter = _Painter())
			clips.push_back(painter->ClipRects());
		SetHighColor(fill);
		FillRect(Bounds());
		if (paint)
			paint(this);
	}

	rgb_color fill;
	std::vector<BRect> updates;  // read with the window locked
	// Where each Draw could reach: canvas pixels (window coordinates).
	std::vector<std::vector<BRect>> clips;
	std::function<void(BView*)> paint;  // more drawing after the fill
};

// A view that logs its input as text: "down 5,5 clicks 1", "moved 3,4
// exited", "key a", ...
class InputView : public BView {
public:
	InputView(BRect frame, const char* name, uint32 flags = B_WILL_DRAW)
		: BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, flags) {}

	void MouseDown(BPoint where) override
	{
		BMessage* message = Window()->CurrentMessage();
		_Note("down " + _Point(where) + " clicks "
			+ std::to_string(message->GetInt32("clicks", 0)));
		if (onMouseDown)
			onMouseDown(this);
	}
	void MouseUp(BPoint where) override { _Note("up " + _Point(where)); }
	void MouseMoved(BPoint where, uint32 transit, const BMessage*) override
	{
		static const char* kTransit[] = {"entered", "inside", "exited",
			"outside"};
		_Note("moved " + _Point(where) + " " + kTransit[transit]);
	}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		_Note("key " + std::string(bytes, numBytes) + " modifiers "
			+ std::to_string(Window()->CurrentMessage()->GetInt32("modifiers",
				0) & 0xff));
		if (!consumesKeys)
			BView::KeyDown(bytes, numBytes);
	}
	void KeyUp(const char* bytes, int32 numBytes) override
	{
		_Note("key up " + std::string(bytes, numBytes));
	}
	void MessageReceived(BMessage* message) override
	{
		float delta;
		if (message->what == B_MOUSE_WHEEL_CHANGED
			&& message->FindFloat("be:wheel_delta_y", &delta) == B_OK) {
			_Note("wheel " + std::to_string(int(delta)));
			return;
		}
		BView::MessageReceived(message);
	}
	bool _IsNavigable() const override
	{
		return navigable && BView::_IsNavigable();
	}
	bool _TakesTab() const override { return takesTab; }

	std::vector<std::string> TakeLog()
	{
		std::vector<std::string> log;
		log.swap(fLog);
		return log;
	}

	bool consumesKeys = true;
	bool navigable = true;   // false: as a disabled control
	bool takesTab = false;
	std::function<void(InputView*)> onMouseDown;

private:
	static std::string _Point(BPoint point)
	{
		return std::to_string(int(point.x)) + "," + std::to_string(int(point.y));
	}
	void _Note(std::string what) { fLog.push_back(std::move(what)); }

	std::vector<std::string> fLog;
};

class InterfaceTest : public ::testing::Test {
protected:
	void SetUp() override { bekit::test::UseOffscreen(); }

	void TearDown() override
	{
		for (auto [window, token] : fWindows) {
			if (bekit::LooperAccess::LockIfAlive(token, window) == B_OK)
				window->Quit();
		}
	}

	// A window (white, as the top view is) that the fixture ends.
	BWindow* NewWindow(BRect frame = BRect(100, 100, 299, 199),
		const char* title = "test", uint32 flags = 0)
	{
		BWindow* window = new BWindow(frame, title, B_TITLED_WINDOW, flags);
		Keep(window);
		return window;
	}
	void Keep(BWindow* window)
	{
		fWindows.emplace_back(window, bekit::LooperAccess::Token(*window));
	}

	// The window's last frame on the display.
	static bekit::WindowSnapshot Frame(BWindow* window)
	{
		bekit::WindowSnapshot snapshot;
		bekit::OffscreenDisplay* display = bekit::OffscreenDisplay::Instance();
		EXPECT_NE(display, nullptr);
		if (display != nullptr) {
			EXPECT_EQ(display->Snapshot(
				bekit::WindowAccess::DisplayWindowId(*window), &snapshot),
				B_OK);
		}
		return snapshot;
	}

	static rgb_color Color(const bekit::WindowSnapshot& frame, int32 x,
		int32 y)
	{
		uint32 pixel = frame.PixelAt(x, y);
		// Opaque pixels need no un-premultiplying.
		return make_color((pixel >> 16) & 0xff, (pixel >> 8) & 0xff,
			pixel & 0xff, pixel >> 24);
	}

	// The smallest rectangle holding every pixel of `area` that is not
	// `background` (invalid when there is none).
	static BRect Ink(const bekit::WindowSnapshot& frame, BRect area,
		rgb_color background = kWhite)
	{
		BRect ink;
		for (int32 y = int32(area.top); y <= int32(area.bottom); y++) {
			for (int32 x = int32(area.left); x <= int32(area.right); x++) {
				if (Color(frame, x, y) == background)
					continue;
				BRect pixel(x, y, x, y);
				ink = ink.IsValid() ? ink | pixel : pixel;
			}
		}
		return ink;
	}

	// Runs `change` with the window locked, then waits until it is drawn.
	static void Change(BWindow* window, const std::function<void()>& change)
	{
		ASSERT_TRUE(window->Lock());
		change();
		window->Unlock();
		ASSERT_TRUE(bekit::test::WaitUntilIdle(window));
	}

private:
	std::vector<std::pair<BWindow*, int32>> fWindows;
};
