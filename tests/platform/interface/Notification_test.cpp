// BNotification against the real desktop parts: a session bus of the
// test's own (dbus-daemon) with no notification service, where nothing is
// shown and nothing is started; and dunst on it, showing the notification
// on an X server of the test. With BEKIT_SCREENSHOT_DIR set, the screen
// with the notification goes to notification.png there.
#include "SessionBus.h"
#include "TempEnv.h"
#include "XServer.h"

#include <Notification.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace xtest;

namespace {

BNotification
sample()
{
	BNotification notification(B_INFORMATION_NOTIFICATION);
	notification.SetGroup("Pelbrook");
	notification.SetTitle("Pelbrook");
	notification.SetContent("3 messages sent; BeAIM is not running");
	return notification;
}

}  // namespace

TEST(Notification, WithoutASessionBusNothingIsShown)
{
	TempEnv env;
	BNotification notification = sample();
	EXPECT_EQ(notification.Send(), B_NAME_NOT_FOUND);
	EXPECT_EQ(notification.ServerId(), 0u);
}

// The bus could start a notification service on demand (dunst's service
// file is on it when dunst is installed); sending starts none.
TEST(Notification, ABusWithoutTheServiceShowsNothingAndStartsNothing)
{
	if (!InPath("dbus-daemon") || !InPath("dbus-send"))
		GTEST_SKIP() << "dbus-daemon is not installed (package dbus-daemon)";
	TempEnv env;
	SessionBus bus;
	ASSERT_TRUE(bus.Start());
	BNotification notification = sample();
	EXPECT_EQ(notification.Send(), B_NAME_NOT_FOUND);
	EXPECT_FALSE(bus.HasNotificationService());
}

TEST(Notification, ARealNotificationDaemonShowsIt)
{
	if (!InPath("dbus-daemon") || !InPath("dbus-send"))
		GTEST_SKIP() << "dbus-daemon is not installed (package dbus-daemon)";
	if (!InPath("dunst") || !InPath("dunstctl"))
		GTEST_SKIP() << "dunst is not installed (package dunst)";
	if (!InPath("Xvfb"))
		GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
	TempEnv env;
	XServer server;
	ASSERT_TRUE(server.Start()) << server.Error();
	SessionBus bus;
	ASSERT_TRUE(bus.Start());
	ASSERT_TRUE(bus.StartNotificationDaemon(server.Display()));

	BNotification notification = sample();
	ASSERT_EQ(notification.Send(), B_OK);
	EXPECT_GT(notification.ServerId(), 0u);
	// A second one, with text that would be markup: shown as typed.
	BNotification marked(B_ERROR_NOTIFICATION);
	marked.SetGroup("Pelbrook");
	marked.SetTitle("Pelbrook");
	marked.SetContent("<b>x-vnd.A&B</b> did not answer");
	ASSERT_EQ(marked.Send(), B_OK);
	EXPECT_GT(marked.ServerId(), notification.ServerId());

	std::optional<std::string> shown = bus.Dunstctl({"count", "displayed"});
	ASSERT_TRUE(shown.has_value());
	EXPECT_EQ(atoi(shown->c_str()), 2) << *shown;
	std::optional<unsigned long> window = server.FindWindow("^Dunst$");
	EXPECT_TRUE(window.has_value()) << "no notification window on the screen";
	if (const char* folder = getenv("BEKIT_SCREENSHOT_DIR"); folder && *folder) {
		std::filesystem::create_directories(folder);
		EXPECT_TRUE(server.WritePNG(std::string(folder) + "/notification.png",
			{0, 0, 1024, 768}));
	}

	// What the daemon got: its history, once the two are put away.
	ASSERT_TRUE(bus.Dunstctl({"close-all"}).has_value());
	std::optional<std::string> history = bus.Dunstctl({"history"});
	ASSERT_TRUE(history.has_value());
	EXPECT_NE(history->find("3 messages sent; BeAIM is not running"),
		std::string::npos) << *history;
}
