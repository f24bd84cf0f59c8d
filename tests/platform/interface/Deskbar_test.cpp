// BDeskbar in real trays: trayer (the freedesktop X11 tray) on a private
// Xvfb, and a real StatusNotifierWatcher on a private session bus. An
// item's view is drawn in the tray (a pixel test on the screen, the
// pixmap's colours on the bus), presses reach its MouseDown with their
// buttons, the tray's end takes the item away (HasItem, CountItems) and a
// new tray does not bring it back. With no tray at all AddItem fails at
// once and leaves the view to the caller. Skipped when a program it starts
// is not installed (scripts/setup.sh --tests installs them).
#include "DesktopParts.h"
#include "TrayBus.h"
#include "TempEnv.h"
#include "XServer.h"

#include <Deskbar.h>
#include <DisplayServer.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kName = "deskbar test item";

// Draws itself red and records the buttons of every press.
class RecordingView : public BView {
public:
	RecordingView()
		: BView(BRect(0, 0, 21, 21), kName, B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(255, 0, 0);
	}
	~RecordingView() override { *fDeleted = true; }

	void MouseDown(BPoint) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		fPresses.push_back(Window()->CurrentMessage()->GetInt32("buttons", 0));
		fChanged.notify_all();
	}
	// Waits for the press number `count` (from 1); its buttons, or -1.
	int32 WaitForPress(size_t count)
	{
		std::unique_lock<std::mutex> guard(fLock);
		fChanged.wait_for(guard, std::chrono::seconds(10),
			[&] { return fPresses.size() >= count; });
		return fPresses.size() >= count ? fPresses[count - 1] : -1;
	}
	// Shared, so that a test can see the view went after it was deleted.
	std::shared_ptr<bool> Deleted() const { return fDeleted; }

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<int32> fPresses;
	std::shared_ptr<bool> fDeleted = std::make_shared<bool>(false);
};

// Waits until `condition` holds, at most 10 s.
template<typename Condition>
bool
eventually(Condition condition)
{
	Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
	while (!condition()) {
		if (Clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return true;
}

class DeskbarTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		bekit::DisplayServer::Shutdown();
		ASSERT_TRUE(bekit::DisplayServer::UseOffscreen(false));
		unsetenv("BEKIT_TRAY");
		unsetenv("WAYLAND_DISPLAY");
		// No bus unless the test starts one (sd-bus would look for
		// $XDG_RUNTIME_DIR/bus, a private folder of TempEnv).
		setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
	}
	void TearDown() override { bekit::DisplayServer::Shutdown(); }

	bool StartX()
	{
		for (const char* program : {"Xvfb", "xdotool", "trayer"}) {
			if (!xtest::InPath(program)) {
				fMissing = std::string(program) + " is not installed";
				return false;
			}
		}
		fX.SetScreenSize(640, 480);
		if (!fX.Start()) {
			fMissing = fX.Error();
			return false;
		}
		setenv("DISPLAY", fX.Display().c_str(), 1);
		return true;
	}
	bool StartTray(xtest::GalleryProcess& tray)
	{
		return xtest::StartTrayer(tray, fX, 24) != 0;
	}
	bool StartBus()
	{
		for (const char* program : {"dbus-daemon", "status-notifier-watcher"}) {
			if (!xtest::InPath(program)) {
				fMissing = std::string(program) + " is not installed";
				return false;
			}
		}
		return fBus.Start(&fMissing);
	}

	TempEnv fEnv;
	xtest::XServer fX;
	bustest::TrayBus fBus;
	std::string fMissing;
	BDeskbar fDeskbar;
};

}  // namespace

TEST_F(DeskbarTest, WithoutAnyTrayAddItemFailsAtOnceAndLeavesTheView)
{
	unsetenv("DISPLAY");
	struct Case {
		const char* forced;
	} cases[] = {{nullptr}, {"statusnotifier"}, {"xembed"}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.forced != nullptr ? c.forced : "(any)");
		if (c.forced != nullptr)
			setenv("BEKIT_TRAY", c.forced, 1);
		else
			unsetenv("BEKIT_TRAY");
		RecordingView* view = new RecordingView;
		int32 id = -7;
		Clock::time_point start = Clock::now();
		EXPECT_EQ(fDeskbar.AddItem(view, &id), B_NAME_NOT_FOUND);
		EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
		EXPECT_EQ(id, -7);
		EXPECT_EQ(view->Window(), nullptr);
		EXPECT_FALSE(fDeskbar.HasItem(kName));
		EXPECT_EQ(fDeskbar.CountItems(), 0u);
		delete view;
	}
	EXPECT_EQ(fDeskbar.AddItem(nullptr), B_BAD_VALUE);
}

TEST_F(DeskbarTest, X11TrayShowsTheViewTakesPressesAndLosesItWithTheTray)
{
	if (!StartX())
		GTEST_SKIP() << fMissing;
	xtest::GalleryProcess tray;
	ASSERT_TRUE(StartTray(tray));

	RecordingView* view = new RecordingView;
	std::shared_ptr<bool> deleted = view->Deleted();
	int32 id = -1;
	ASSERT_EQ(fDeskbar.AddItem(view, &id), B_OK);
	EXPECT_GT(id, 0);
	EXPECT_TRUE(fDeskbar.HasItem(id));
	EXPECT_TRUE(fDeskbar.HasItem(kName));
	EXPECT_EQ(fDeskbar.CountItems(), 1u);
	const char* name = nullptr;
	ASSERT_EQ(fDeskbar.GetItemInfo(id, &name), B_OK);
	EXPECT_STREQ(name, kName);
	free(const_cast<char*>(name));
	int32 found = -1;
	EXPECT_EQ(fDeskbar.GetItemInfo(kName, &found), B_OK);
	EXPECT_EQ(found, id);

	// Drawn in the tray, along the top edge.
	std::optional<unsigned long> window = fX.FindWindow(std::string("^") + kName + "$");
	ASSERT_TRUE(window.has_value());
	std::optional<xtest::Geometry> geometry = fX.WindowGeometry(*window);
	ASSERT_TRUE(geometry.has_value());
	EXPECT_LE(geometry->y + geometry->height, 24);
	int cx = geometry->x + geometry->width / 2;
	int cy = geometry->y + geometry->height / 2;
	EXPECT_EQ(fX.WaitForPixel(cx, cy, xtest::Pixel{255, 0, 0}),
		(xtest::Pixel{255, 0, 0}));
	// The view covers the whole icon, at the tray's size.
	EXPECT_EQ(fX.PixelAt(geometry->x + geometry->width - 1,
		geometry->y + geometry->height - 1), (xtest::Pixel{255, 0, 0}));

	ASSERT_TRUE(fX.ClickAt(cx, cy));
	EXPECT_EQ(view->WaitForPress(1), (int32)B_PRIMARY_MOUSE_BUTTON);
	ASSERT_EQ(fX.Xdotool({"click", "3"}), 0);
	EXPECT_EQ(view->WaitForPress(2), (int32)B_SECONDARY_MOUSE_BUTTON);

	// The tray ends: the item is gone, its view with it.
	tray.Stop(SIGKILL);
	EXPECT_TRUE(eventually([&] { return !fDeskbar.HasItem(id); }));
	EXPECT_FALSE(fDeskbar.HasItem(kName));
	EXPECT_EQ(fDeskbar.CountItems(), 0u);
	EXPECT_TRUE(eventually([&] { return *deleted; }));
	EXPECT_TRUE(fX.WaitUntilGone(std::string("^") + kName + "$"));
	EXPECT_EQ(fDeskbar.RemoveItem(id), B_NAME_NOT_FOUND);

	// A new tray does not get it back by itself; a new AddItem does, with
	// a new id.
	xtest::GalleryProcess second;
	ASSERT_TRUE(StartTray(second));
	EXPECT_FALSE(fDeskbar.HasItem(kName));
	RecordingView* again = new RecordingView;
	int32 newId = -1;
	ASSERT_EQ(fDeskbar.AddItem(again, &newId), B_OK);
	EXPECT_NE(newId, id);
	ASSERT_TRUE(fX.FindWindow(std::string("^") + kName + "$").has_value());

	// Removed by name: gone from the registry at once, from the tray soon.
	std::shared_ptr<bool> againDeleted = again->Deleted();
	EXPECT_EQ(fDeskbar.RemoveItem(kName), B_OK);
	EXPECT_FALSE(fDeskbar.HasItem(newId));
	EXPECT_TRUE(fX.WaitUntilGone(std::string("^") + kName + "$"));
	EXPECT_TRUE(eventually([&] { return *againDeleted; }));
}

TEST_F(DeskbarTest, StatusNotifierItemIsRegisteredDrawnClickedAndGoesWithTheWatcher)
{
	if (!StartBus())
		GTEST_SKIP() << fMissing;
	ASSERT_TRUE(fBus.StartWatcher());
	// No display at all: the status notifier needs none.
	unsetenv("DISPLAY");

	RecordingView* view = new RecordingView;
	std::shared_ptr<bool> deleted = view->Deleted();
	int32 id = -1;
	ASSERT_EQ(fDeskbar.AddItem(view, &id), B_OK);
	EXPECT_TRUE(fDeskbar.HasItem(id));
	std::vector<std::string> items = fBus.WaitForItems(1);
	ASSERT_EQ(items.size(), 1u);

	bustest::Pixmap pixmap = fBus.WaitForPixmapPixel(items[0], 11, 11,
		{255, 255, 0, 0});
	EXPECT_EQ(pixmap.width, 22);
	EXPECT_EQ(pixmap.height, 22);
	EXPECT_EQ(pixmap.At(11, 11), (std::vector<int>{255, 255, 0, 0}));
	EXPECT_EQ(pixmap.At(0, 21), (std::vector<int>{255, 255, 0, 0}));

	// Clicks as a panel makes them, with the buttons they stand for.
	struct Click {
		const char* method;
		int32 buttons;
	} clicks[] = {{"Activate", B_PRIMARY_MOUSE_BUTTON},
		{"ContextMenu", B_SECONDARY_MOUSE_BUTTON},
		{"SecondaryActivate", B_TERTIARY_MOUSE_BUTTON}};
	size_t count = 0;
	for (const Click& click : clicks) {
		SCOPED_TRACE(click.method);
		ASSERT_TRUE(fBus.Click(items[0], click.method, 300, 200));
		EXPECT_EQ(view->WaitForPress(++count), click.buttons);
	}
	// The pop-up place: the item's window is centred on the click.
	ASSERT_TRUE(view->Window()->Lock());
	BPoint centre = view->ConvertToScreen(BPoint(11, 11));
	view->Window()->Unlock();
	EXPECT_EQ(centre, BPoint(300, 200));

	// The watcher restarts: the item is gone and not registered again.
	ASSERT_TRUE(fBus.StopWatcher());
	EXPECT_TRUE(eventually([&] { return !fDeskbar.HasItem(id); }));
	EXPECT_EQ(fDeskbar.CountItems(), 0u);
	EXPECT_TRUE(eventually([&] { return *deleted; }));
	ASSERT_TRUE(fBus.StartWatcher());
	EXPECT_TRUE(fBus.RegisteredItems().empty());
	EXPECT_FALSE(fDeskbar.HasItem(kName));
}

TEST_F(DeskbarTest, TheStatusNotifierIsChosenOverTheX11TrayUnlessForced)
{
	if (!StartX())
		GTEST_SKIP() << fMissing;
	if (!StartBus())
		GTEST_SKIP() << fMissing;
	xtest::GalleryProcess tray;
	ASSERT_TRUE(StartTray(tray));
	ASSERT_TRUE(fBus.StartWatcher());

	int32 id = -1;
	ASSERT_EQ(fDeskbar.AddItem(new RecordingView, &id), B_OK);
	EXPECT_EQ(fBus.WaitForItems(1).size(), 1u);
	EXPECT_FALSE(fX.HasWindow(std::string("^") + kName + "$"));
	ASSERT_EQ(fDeskbar.RemoveItem(id), B_OK);
	EXPECT_TRUE(fBus.WaitForItems(0).empty());

	setenv("BEKIT_TRAY", "xembed", 1);
	ASSERT_EQ(fDeskbar.AddItem(new RecordingView, &id), B_OK);
	EXPECT_TRUE(fX.FindWindow(std::string("^") + kName + "$").has_value());
	EXPECT_TRUE(fBus.RegisteredItems().empty());
	ASSERT_EQ(fDeskbar.RemoveItem(id), B_OK);
}
