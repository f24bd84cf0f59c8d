// The launcher of private X servers (tests/xvfb): servers started at
// the same moment get displays of their own and accept connections as soon
// as Start returns; Stop ends the server and reaps it, and so does the end
// of the thread that started it; a server that cannot start is reported,
// not waited for. Skipped when Xvfb is not
// installed.
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <latch>
#include <set>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers
// above.
#include <X11/Xlib.h>

using namespace xtest;

namespace {

class XvfbServerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (!InPath("Xvfb"))
			GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
	}
};

}  // namespace

TEST_F(XvfbServerTest, ServersStartedTogetherGetDisplaysOfTheirOwn)
{
	// Each server is started, connected to and stopped by a thread of its
	// own (a server ends with the thread that started it); they start at
	// once and all stay up until every one has been looked at.
	const int kServers = 4;
	std::vector<std::string> displays(kServers);
	std::vector<bool> connected(kServers, false);
	std::latch ready(kServers), checked(1);
	std::vector<std::thread> threads;
	for (int i = 0; i < kServers; i++) {
		threads.emplace_back([&, i] {
			XvfbServer server;
			if (server.Start()) {
				displays[i] = server.Display();
				// Ready when Start returns: the first connection succeeds.
				if (::Display* x = XOpenDisplay(displays[i].c_str())) {
					connected[i] = true;
					XCloseDisplay(x);
				}
			}
			ready.count_down();
			checked.wait();
		});
	}
	ready.wait();
	std::set<std::string> distinct;
	for (int i = 0; i < kServers; i++) {
		EXPECT_FALSE(displays[i].empty()) << "server " << i << " did not start";
		EXPECT_TRUE(connected[i]) << displays[i];
		distinct.insert(displays[i]);
	}
	EXPECT_EQ(distinct.size(), (size_t)kServers);
	checked.count_down();
	for (std::thread& thread : threads)
		thread.join();
}

TEST_F(XvfbServerTest, OptionsReachTheServer)
{
	struct Case {
		const char* name;
		XvfbOptions options;
		int depth;
		int dpi;
	};
	XvfbOptions small;
	small.width = 640;
	small.height = 480;
	small.depth = 16;
	small.dpi = 192;
	const Case cases[] = {
		{"defaults", XvfbOptions(), 24, 0},
		{"640x480x16 at 192 dpi", small, 16, 192},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		XvfbServer server(c.options);
		ASSERT_TRUE(server.Start()) << server.Error();
		::Display* x = XOpenDisplay(server.Display().c_str());
		ASSERT_NE(x, nullptr);
		int screen = DefaultScreen(x);
		EXPECT_EQ(DisplayWidth(x, screen), c.options.width);
		EXPECT_EQ(DisplayHeight(x, screen), c.options.height);
		EXPECT_EQ(DefaultDepth(x, screen), c.depth);
		if (c.dpi > 0) {
			double dpi = DisplayWidth(x, screen) * 25.4 / DisplayWidthMM(x, screen);
			EXPECT_NEAR(dpi, c.dpi, 2);
		}
		XCloseDisplay(x);
	}
}

TEST_F(XvfbServerTest, StopEndsTheServerAndReapsIt)
{
	XvfbServer server;
	ASSERT_TRUE(server.Start()) << server.Error();
	pid_t pid = server.Pid();
	ASSERT_GT(pid, 0);
	EXPECT_EQ(kill(pid, 0), 0);
	EXPECT_FALSE(server.WaitForEnd(std::chrono::milliseconds(0)));

	server.Stop();
	EXPECT_FALSE(server.IsRunning());
	EXPECT_TRUE(server.Display().empty());
	// Reaped, not a zombie: the process id is gone.
	EXPECT_EQ(kill(pid, 0), -1);
	EXPECT_EQ(errno, ESRCH);
}

// A test that dies leaves no server behind: the server is told to end
// when the thread that started it is gone.
TEST_F(XvfbServerTest, AServerEndsWithTheThreadThatStartedIt)
{
	XvfbServer server;
	bool started = false;
	std::thread([&] { started = server.Start(); }).join();
	ASSERT_TRUE(started) << server.Error();
	EXPECT_TRUE(server.WaitForEnd(std::chrono::seconds(10)));
	EXPECT_FALSE(server.IsRunning());
}

TEST_F(XvfbServerTest, AServerThatCannotStartIsReported)
{
	XvfbOptions options;
	options.extraArguments = {"-no-such-option"};
	XvfbServer server(options);
	Clock::time_point before = Clock::now();
	EXPECT_FALSE(server.Start());
	// Told at once, not after the start timeout.
	EXPECT_LT(Clock::now() - before, options.startTimeout / 2);
	EXPECT_FALSE(server.IsRunning());
	EXPECT_TRUE(server.Display().empty());
	EXPECT_NE(server.Error().find("ended before it was ready"), std::string::npos)
		<< server.Error();
}
