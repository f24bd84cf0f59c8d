// The screen's text resolution: Xft.dpi read out of X resource text, and
// 96 dpi whenever no SDL display would be used; the probe's connection is
// let go of safely after its X server ended.
#include "XServer.h"

#include <DisplayServer.h>
#include <ScreenDpi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct ResourceCase {
	const char* name;
	const char* resources;
	double dpi;
};

void
PrintTo(const ResourceCase& c, std::ostream* out)
{
	*out << c.name;
}

class XftDpiTest : public testing::TestWithParam<ResourceCase> {};

TEST_P(XftDpiTest, ReadsTheValueOfXftDpi)
{
	EXPECT_DOUBLE_EQ(GetParam().dpi, bekit::XftDpiIn(GetParam().resources));
}

INSTANTIATE_TEST_SUITE_P(Resources, XftDpiTest, testing::Values(
	ResourceCase{"none", nullptr, 0},
	ResourceCase{"empty", "", 0},
	ResourceCase{"alone", "Xft.dpi:\t192\n", 192},
	ResourceCase{"among_others", "Xcursor.size:\t24\nXft.antialias:\t1\n"
		"Xft.dpi:\t120\nXft.hinting:\t1\n", 120},
	ResourceCase{"last_line_without_newline", "Xft.hinting:\t1\nXft.dpi:\t144",
		144},
	ResourceCase{"fraction_and_blanks", "  Xft.dpi :  110.5 \r\n", 110.5},
	ResourceCase{"not_a_number", "Xft.dpi:\tlarge\n", 0},
	ResourceCase{"trailing_garbage", "Xft.dpi:\t96x\n", 0},
	ResourceCase{"other_name", "Xft.dpix:\t192\nXft.dp:\t192\n", 0},
	ResourceCase{"negative", "Xft.dpi:\t-5\n", 0}),
	[](const testing::TestParamInfo<ResourceCase>& info) {
		return std::string(info.param.name);
	});

TEST(ScreenDpiTest, NinetySixWithoutAnSdlDisplay)
{
	const char* display = std::getenv("DISPLAY");
	std::string saved = display != nullptr ? display : "";
	bool wasOffscreen = bekit::DisplayServer::OffscreenSelected();
	bekit::DisplayServer::Shutdown();
	// The offscreen backend, with a display set or not.
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen(true));
	setenv("DISPLAY", ":99999", 1);
	EXPECT_DOUBLE_EQ(bekit::kBaseDpi, bekit::ScreenTextDpi());
	// No display at all, or one that cannot be reached.
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen(false));
	EXPECT_DOUBLE_EQ(bekit::kBaseDpi, bekit::ScreenTextDpi());
	unsetenv("DISPLAY");
	EXPECT_DOUBLE_EQ(bekit::kBaseDpi, bekit::ScreenTextDpi());
	if (display != nullptr)
		setenv("DISPLAY", saved.c_str(), 1);
	bekit::DisplayServer::UseOffscreen(wasOffscreen);
}

// The text scale is asked for while a display runs (the first window is
// shown after a tray icon started the display); its X server ends with the
// display, and the next display, on a new server, must start without the
// process going down over the old probe, as Xlib takes it down when it
// finds a connection broken.
TEST(ScreenDpiTest, AProbeMadeWhileADisplayRunsOutlivesNoServer)
{
	if (!xtest::InPath("Xvfb"))
		GTEST_SKIP() << "Xvfb is not installed";
	const char* display = std::getenv("DISPLAY");
	std::string saved = display != nullptr ? display : "";
	bool wasOffscreen = bekit::DisplayServer::OffscreenSelected();
	bekit::DisplayServer::Shutdown();
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen(false));
	unsetenv("WAYLAND_DISPLAY");
	{
		xtest::XServer first;
		ASSERT_TRUE(first.Start()) << first.Error();
		setenv("DISPLAY", first.Display().c_str(), 1);
		ASSERT_NE(bekit::DisplayServer::Get(), nullptr);
		EXPECT_DOUBLE_EQ(bekit::kBaseDpi, bekit::ScreenTextDpi());
		bekit::DisplayServer::Shutdown();
		first.StopServer();
	}
	xtest::XServer second;
	ASSERT_TRUE(second.Start()) << second.Error();
	setenv("DISPLAY", second.Display().c_str(), 1);
	EXPECT_NE(bekit::DisplayServer::Get(), nullptr);
	bekit::DisplayServer::Shutdown();
	if (display != nullptr)
		setenv("DISPLAY", saved.c_str(), 1);
	else
		unsetenv("DISPLAY");
	bekit::DisplayServer::UseOffscreen(wasOffscreen);
}

}  // namespace
