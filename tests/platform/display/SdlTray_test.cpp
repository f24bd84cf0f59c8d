// Tray icons of the SDL display in a real X11 system tray: trayer (a
// freedesktop tray) on a private Xvfb takes the icon in, the icon's frames
// reach the screen inside the tray, a click on it reaches the window, and
// the tray's end is told to the window and takes the icon off the screen.
// Without a tray, making an icon fails at once. Skipped when Xvfb, xdotool
// or trayer is not installed.
#include "DesktopParts.h"
#include "PixelTesting.h"
#include "XServer.h"

#include <AppDefs.h>
#include <DisplayServer.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

using namespace bekit;

namespace {

class TraySink : public EventSink {
public:
	void DisplayEvent(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.emplace_back(message);
		fChanged.notify_all();
	}
	// Waits (at most 10 s) for a message with that code; a copy of it.
	bool WaitFor(uint32 what, BMessage* found = nullptr)
	{
		std::unique_lock<std::mutex> guard(fLock);
		return fChanged.wait_for(guard, std::chrono::seconds(10), [&] {
			for (const auto& message : fMessages) {
				if (message->what == what) {
					if (found != nullptr)
						*found = *message;
					return true;
				}
			}
			return false;
		});
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<std::unique_ptr<BMessage>> fMessages;
};

class SdlTrayTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		for (const char* program : {"Xvfb", "xdotool", "trayer"}) {
			if (!xtest::InPath(program))
				GTEST_SKIP() << program << " is not installed (scripts/setup.sh --tests)";
		}
		fX.SetScreenSize(640, 480);
		ASSERT_TRUE(fX.Start()) << fX.Error();
		setenv("DISPLAY", fX.Display().c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
		DisplayServer::Shutdown();
		ASSERT_TRUE(DisplayServer::UseOffscreen(false));
		status_t error = B_ERROR;
		fServer = DisplayServer::Get(&error);
		ASSERT_NE(fServer, nullptr) << DisplayServer::StartError();
	}
	void TearDown() override { DisplayServer::Shutdown(); }

	// trayer along the top edge, 32 pixels tall; waits until it owns the
	// tray selection.
	unsigned long StartTray(xtest::GalleryProcess& tray)
	{
		unsigned long owner = xtest::StartTrayer(tray, fX, 32,
			{"--tint", "0x000080", "--transparent", "false"});
		EXPECT_NE(owner, 0ul) << "trayer did not take the tray selection";
		return owner;
	}

	WindowSpec IconSpec(const char* title)
	{
		WindowSpec spec;
		spec.title = title;
		spec.frame = DisplayRect{0, 0, 22, 22};
		spec.trayIcon = true;
		return spec;
	}

	xtest::XServer fX;
	DisplayServer* fServer = nullptr;
};

}  // namespace

TEST_F(SdlTrayTest, WithoutATrayAnIconFailsAtOnce)
{
	TraySink sink;
	int32 id = -1;
	auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(fServer->CreateWindow(IconSpec("bekit lone icon"), &sink, &id),
		B_NAME_NOT_FOUND);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
	EXPECT_EQ(id, -1);
}

TEST_F(SdlTrayTest, IconDocksShowsTakesClicksAndGoesWithTheTray)
{
	xtest::GalleryProcess tray;
	ASSERT_NE(StartTray(tray), 0ul);

	TraySink sink;
	int32 id = -1;
	ASSERT_EQ(fServer->CreateWindow(IconSpec("bekit tray icon"), &sink, &id), B_OK);
	ASSERT_GT(id, 0);

	// The tray decides the size; the window hears of it when it differs.
	DisplayRect frame;
	ASSERT_EQ(fServer->WindowFrame(id, &frame), B_OK);
	BMessage resized;
	if (frame.width == 22 && frame.height == 22
		&& sink.WaitFor(B_WINDOW_RESIZED, &resized)) {
		ASSERT_EQ(fServer->WindowFrame(id, &frame), B_OK);
	}
	ASSERT_GE(frame.width, 16);
	ASSERT_LE(frame.width, 64);

	Canvas canvas(frame.width, frame.height);
	canvas.Fill(argb(kRed));
	ASSERT_EQ(fServer->Present(id, canvas.Data(), frame.width, frame.height,
		canvas.Stride(), DisplayRect{0, 0, frame.width, frame.height}), B_OK);
	ASSERT_EQ(fServer->ShowWindow(id), B_OK);

	// In the tray, at the top left of the screen.
	std::optional<unsigned long> window = fX.FindWindow("^bekit tray icon$");
	ASSERT_TRUE(window.has_value());
	std::optional<xtest::Geometry> geometry = fX.WindowGeometry(*window);
	ASSERT_TRUE(geometry.has_value());
	EXPECT_LT(geometry->y, 32);
	int cx = geometry->x + geometry->width / 2;
	int cy = geometry->y + geometry->height / 2;
	EXPECT_EQ(fX.WaitForPixel(cx, cy, xtest::Pixel{255, 0, 0}),
		(xtest::Pixel{255, 0, 0}));

	ASSERT_TRUE(fX.ClickAt(cx, cy));
	BMessage down;
	ASSERT_TRUE(sink.WaitFor(B_MOUSE_DOWN, &down));
	EXPECT_EQ(down.GetInt32("buttons", 0), (int32)B_PRIMARY_MOUSE_BUTTON);

	// The tray ends: the window is told, and the icon is not left on the
	// screen.
	tray.Stop(SIGKILL);
	ASSERT_TRUE(sink.WaitFor(kMsgTrayGone));
	EXPECT_TRUE(fX.WaitUntilGone("^bekit tray icon$"));

	// A new tray does not bring it back by itself.
	xtest::GalleryProcess second;
	ASSERT_NE(StartTray(second), 0ul);
	EXPECT_FALSE(fX.HasWindow("^bekit tray icon$"));
	EXPECT_EQ(fServer->DestroyWindow(id), B_OK);
}
