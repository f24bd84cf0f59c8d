// The trayicon example and Pelbrook together, as a user lives it: the
// icon in the tray, the tray restarted and the icon gone, "Pelbrook -r"
// with the two entries of a preset ("Remove Icon", "Load Icon") in its
// saved list, and the icon back. Once in trayer on a private Xvfb (a pixel
// test on a screenshot of the tray), once on a private session bus with a
// real StatusNotifierWatcher (the pixmap's colours). Without any tray the
// example says so once on standard error. Skipped when a program it
// starts is not installed (scripts/setup.sh --tests installs them).
#include "DesktopParts.h"
#include "ProgramWorld.h"
#include "TrayBus.h"
#include "XServer.h"

#include <AppDefs.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace settings_test;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSignature = "application/x-vnd.bekit-trayicon";
// What the icon draws (examples/trayicon/TrayIconView.cpp).
const xtest::Pixel kBackground{32, 96, 192};
const xtest::Pixel kDisc{255, 140, 0};

// The two entries of a preset for the example, as a user adds them in the
// editor.
const std::vector<EntrySpec> kEntries = {
	{kSignature, "SQRL", "Remove Icon", true, true, false,
		{{0, "enabled", "false", false, false}}},
	{kSignature, "SQRL", "Load Icon", true, true, false,
		{{0, "enabled", "true", false, false}}},
};

class TrayiconTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		unsetenv("BEKIT_TRAY");
		unsetenv("WAYLAND_DISPLAY");
		setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
		WriteStartup(ArchiveOf(kEntries));
		// Installed as the package installs it: on a volume, its signature
		// stamped and indexed, so that Pelbrook finds it.
		fExecutable = fApps / "trayicon";
		fs::copy_file(TRAYICON_PATH, fExecutable);
		// Its modules where an installed program finds them, beside its
		// folder.
		fs::create_directories(fApps.parent_path() / "lib" / "bekit");
		fs::create_symlink(BEKIT_SDL_MODULE,
			fApps.parent_path() / "lib" / "bekit" / "bekit_sdl.so");
		fs::create_symlink(BEKIT_PAINT_MODULE,
			fApps.parent_path() / "lib" / "bekit" / "bekit_paint.so");
		fs::create_symlink(BEKIT_TEXT_MODULE,
			fApps.parent_path() / "lib" / "bekit" / "bekit_text.so");
		fs::create_symlink(BEKIT_BUS_MODULE,
			fApps.parent_path() / "lib" / "bekit" / "bekit_bus.so");
		BNode node(fExecutable.c_str());
		ASSERT_GT(node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
			kSignature, strlen(kSignature) + 1), 0);
	}

	bool Missing(std::initializer_list<const char*> programs)
	{
		for (const char* program : programs) {
			if (!xtest::InPath(program)) {
				fMissing = std::string(program) + " is not installed";
				return true;
			}
		}
		return false;
	}
	bool StartTray(xtest::GalleryProcess& tray)
	{
		return xtest::StartTrayer(tray, fX, 24) != 0;
	}
	// A private Xvfb, trayer on it, and the example with its icon there.
	void StartWithTheIconInTheTray(xtest::GalleryProcess& tray)
	{
		fX.SetScreenSize(640, 480);
		ASSERT_TRUE(fX.Start()) << fX.Error();
		setenv("DISPLAY", fX.Display().c_str(), 1);
		ASSERT_TRUE(StartTray(tray));
		ASSERT_TRUE(StartExample());
		ASSERT_TRUE(fExample.WaitForPrefix("icon added ").has_value());
	}
	bool StartExample()
	{
		return fExample.Start(fExecutable.c_str(),
			getenv("DISPLAY") != nullptr ? getenv("DISPLAY") : "", {"--report"});
	}
	// Where the icon is on the screen, once it is shown.
	std::optional<xtest::Geometry> IconOnScreen()
	{
		std::optional<unsigned long> window = fX.FindWindow("^trayicon$");
		if (!window)
			return std::nullopt;
		return fX.WindowGeometry(*window);
	}
	// "Pelbrook -r" with the saved entries; fails the test unless it ends
	// cleanly.
	void SendAll()
	{
		RunResult run = runPelbrook({"-r"});
		ASSERT_TRUE(run.finished);
		EXPECT_EQ(run.status, 0) << run.err;
		EXPECT_EQ(run.err, "");
	}
	void Screenshot(const char* leaf, const xtest::Geometry& area)
	{
		std::string path = std::string(TEST_HELPERS_DIR) + "/" + leaf;
		EXPECT_TRUE(fX.WritePNG(path, area)) << path;
	}

	fs::path fExecutable;
	xtest::XServer fX;
	bustest::TrayBus fBus;
	xtest::GalleryProcess fExample;
	std::string fMissing;
};

}  // namespace

TEST_F(TrayiconTest, X11TrayIconGoesWithTheTrayAndPelbrookBringsItBack)
{
	if (Missing({"Xvfb", "xdotool", "trayer"}))
		GTEST_SKIP() << fMissing;
	xtest::GalleryProcess tray;
	ASSERT_NO_FATAL_FAILURE(StartWithTheIconInTheTray(tray));

	// Its own drawing, in the tray at the top left.
	std::optional<xtest::Geometry> icon = IconOnScreen();
	ASSERT_TRUE(icon.has_value());
	xtest::Geometry strip{0, 0, 160, 32};
	int cx = icon->x + icon->width / 2, cy = icon->y + icon->height / 2;
	EXPECT_EQ(fX.WaitForPixel(cx, cy, kDisc), kDisc);
	EXPECT_EQ(fX.PixelAt(icon->x, icon->y + icon->height - 1), kBackground);
	Screenshot("tray-before.png", strip);

	// A press reaches the view; the primary button shows the window.
	ASSERT_TRUE(fX.ClickAt(cx, cy));
	EXPECT_TRUE(fExample.WaitForPrefix("press 1 ").has_value());
	EXPECT_TRUE(fExample.WaitFor("window shown"));

	// The tray restarts: the icon is gone, and the new tray is empty.
	tray.Stop(SIGKILL);
	EXPECT_TRUE(fX.WaitUntilGone("^trayicon$"));
	xtest::GalleryProcess second;
	ASSERT_TRUE(StartTray(second));
	EXPECT_EQ(fX.PixelAt(cx, cy) == kDisc, false);
	Screenshot("tray-gone.png", strip);

	// Pelbrook puts it back: the removal finds no icon, the load adds one.
	Clock::time_point sent = Clock::now();
	SendAll();
	EXPECT_TRUE(fExample.WaitFor("icon absent", 1000));
	EXPECT_TRUE(fExample.WaitForPrefix("icon added ", 1000).has_value());
	icon = IconOnScreen();
	ASSERT_TRUE(icon.has_value());
	cx = icon->x + icon->width / 2;
	cy = icon->y + icon->height / 2;
	EXPECT_EQ(fX.WaitForPixel(cx, cy, kDisc, 1000), kDisc);
	EXPECT_LT(Clock::now() - sent, std::chrono::seconds(2));
	Screenshot("tray-after.png", strip);

	// With the icon there, the pair removes it and adds it again.
	SendAll();
	EXPECT_TRUE(fExample.WaitFor("icon removed"));
	EXPECT_TRUE(fExample.WaitForPrefix("icon added ").has_value());
	EXPECT_EQ(BMessenger(kSignature).SendMessage(B_QUIT_REQUESTED), B_OK);
	EXPECT_EQ(fExample.WaitForExit(), 0);
}

TEST_F(TrayiconTest, StatusNotifierItemGoesWithTheWatcherAndPelbrookBringsItBack)
{
	if (Missing({"Xvfb", "dbus-daemon", "status-notifier-watcher"}))
		GTEST_SKIP() << fMissing;
	ASSERT_TRUE(fBus.Start(&fMissing)) << fMissing;
	ASSERT_TRUE(fBus.StartWatcher());
	// A display without an X11 tray, for the example's window.
	ASSERT_TRUE(fX.Start()) << fX.Error();
	setenv("DISPLAY", fX.Display().c_str(), 1);
	ASSERT_TRUE(StartExample());
	ASSERT_TRUE(fExample.WaitForPrefix("icon added ").has_value());

	std::vector<std::string> items = fBus.WaitForItems(1);
	ASSERT_EQ(items.size(), 1u);
	bustest::Pixmap pixmap = fBus.WaitForPixmapPixel(items[0], 11, 11,
		{255, kDisc.red, kDisc.green, kDisc.blue});
	EXPECT_EQ(pixmap.At(11, 11), (std::vector<int>{255, kDisc.red, kDisc.green,
		kDisc.blue}));
	EXPECT_EQ(pixmap.At(0, 0), (std::vector<int>{255, kBackground.red,
		kBackground.green, kBackground.blue}));

	// Activate reaches the view as a press of the primary button.
	ASSERT_TRUE(fBus.Click(items[0], "Activate", 0, 0));
	EXPECT_TRUE(fExample.WaitForPrefix("press 1 ").has_value());
	EXPECT_TRUE(fExample.WaitFor("window shown"));

	// The watcher restarts: the item is not registered with the new one.
	ASSERT_TRUE(fBus.StopWatcher());
	ASSERT_TRUE(fBus.StartWatcher());
	EXPECT_TRUE(fBus.RegisteredItems().empty());

	// Pelbrook brings it back.
	SendAll();
	EXPECT_TRUE(fExample.WaitFor("icon absent", 1000));
	EXPECT_TRUE(fExample.WaitForPrefix("icon added ", 1000).has_value());
	items = fBus.WaitForItems(1, 1000);
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(fBus.WaitForPixmapPixel(items[0], 11, 11,
		{255, kDisc.red, kDisc.green, kDisc.blue}, 1000).At(11, 11),
		(std::vector<int>{255, kDisc.red, kDisc.green, kDisc.blue}));
	EXPECT_EQ(BMessenger(kSignature).SendMessage(B_QUIT_REQUESTED), B_OK);
	EXPECT_EQ(fExample.WaitForExit(), 0);
	// Gone with the process.
	EXPECT_TRUE(fBus.WaitForItems(0).empty());
}

TEST_F(TrayiconTest, WithoutATrayItSaysSoOnceAndGoesOn)
{
	unsetenv("DISPLAY");
	int outFd, errFd;
	Clock::time_point start = Clock::now();
	pid_t pid = spawnProgram(fExecutable.c_str(), {"--report"}, &outFd, &errFd,
		{"DISPLAY", "WAYLAND_DISPLAY"}, {});
	ASSERT_GT(pid, 0);
	// The failure line, then the application still answers.
	std::string err;
	while (err.find('\n') == std::string::npos
		&& Clock::now() - start < std::chrono::seconds(10)) {
		pollfd p = {errFd, POLLIN, 0};
		if (poll(&p, 1, 100) > 0) {
			char chunk[512];
			ssize_t got = read(errFd, chunk, sizeof(chunk));
			if (got <= 0)
				break;
			err.append(chunk, (size_t)got);
		}
	}
	EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
	Clock::time_point asked = Clock::now();
	status_t sent;
	do {
		sent = BMessenger(kSignature).SendMessage(B_QUIT_REQUESTED);
	} while (sent != B_OK && Clock::now() - asked < std::chrono::seconds(10));
	EXPECT_EQ(sent, B_OK);
	RunResult run = collect(pid, outFd, errFd, std::chrono::seconds(20));
	ASSERT_TRUE(run.finished);
	EXPECT_EQ(run.status, 0);
	EXPECT_EQ(err + run.err, "trayicon: cannot put the icon in the tray: there is "
		"no system tray (no StatusNotifierWatcher on the session bus, no X11 "
		"tray)\n");
	EXPECT_EQ(run.out, "");
}

namespace {

// The X server goes away (as at logout) under the example with its icon in
// the tray: it ends, whether its window was never opened (the icon is all
// it shows) or is open and only hides itself when asked to close. It quits
// (status 0); only when a window of it was handing a frame to the display
// at that very moment does that window wait for good, and the kit ends
// the program after its bound (status 1).
class TrayiconDisplayLostTest : public TrayiconTest,
	public ::testing::WithParamInterface<bool> {};

TEST_P(TrayiconDisplayLostTest, ItQuits)
{
	const bool windowShown = GetParam();
	if (Missing({"Xvfb", "xdotool", "trayer"}))
		GTEST_SKIP() << fMissing;
	xtest::GalleryProcess tray;
	ASSERT_NO_FATAL_FAILURE(StartWithTheIconInTheTray(tray));
	if (windowShown) {
		std::optional<xtest::Geometry> icon = IconOnScreen();
		ASSERT_TRUE(icon.has_value());
		ASSERT_TRUE(fX.ClickAt(icon->x + icon->width / 2,
			icon->y + icon->height / 2));
		ASSERT_TRUE(fExample.WaitFor("window shown"));
	}
	fX.StopServer();
	const int status = fExample.WaitForExit(20000);
	EXPECT_TRUE(status == 0 || status == 1) << "it stayed (" << status << ")";
}

INSTANTIATE_TEST_SUITE_P(Trayicon, TrayiconDisplayLostTest, ::testing::Bool(),
	[](const ::testing::TestParamInfo<bool>& info) {
		return std::string(info.param ? "WindowShown" : "IconOnly");
	});

}  // namespace
