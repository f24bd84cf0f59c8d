// Bringing a window onto a screen: the rule for one frame and a set of
// screens, and BWindow::MoveOnScreen on the offscreen display, asked for
// before the first Show (as a program does while it restores its place)
// and while shown.
#include <DisplayServer.h>
#include <OffscreenDisplay.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using bekit::DisplayRect;
using bekit::DisplayServer;

namespace {

const DisplayRect kScreen{0, 0, 1280, 1024};
const DisplayRect kRightScreen{1280, 0, 1024, 768};

struct FitCase {
	const char* name;
	DisplayRect frame;
	std::vector<DisplayRect> screens;
	bool ifPartly;
	int left, top;  // where the frame ends up
};

void
PrintTo(const FitCase& fit, std::ostream* out)
{
	*out << fit.name;
}

class FitOnScreens : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitOnScreens, MovesAsLittleAsItTakes)
{
	const FitCase& fit = GetParam();
	DisplayRect fitted = DisplayServer::FitOnScreens(fit.frame, fit.screens,
		fit.ifPartly);
	EXPECT_EQ(fitted.left, fit.left);
	EXPECT_EQ(fitted.top, fit.top);
	EXPECT_EQ(fitted.width, fit.frame.width);
	EXPECT_EQ(fitted.height, fit.frame.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitOnScreens, ::testing::Values(
	FitCase{"WhollyOnStays", {120, 80, 300, 400}, {kScreen}, true, 120, 80},
	FitCase{"MostlyOffComesBackToTheCorner", {1200, 1000, 300, 400}, {kScreen},
		true, 980, 624},
	FitCase{"WhollyOffComesBack", {3000, 2000, 300, 400}, {kScreen}, true,
		980, 624},
	FitCase{"LeftOfTheScreenComesBack", {-500, -40, 300, 400}, {kScreen}, true,
		0, 0},
	FitCase{"PartlyOffStaysWithoutTheFlag", {1200, 1000, 300, 400}, {kScreen},
		false, 1200, 1000},
	FitCase{"WhollyOffMovesWithoutTheFlag", {3000, 2000, 300, 400}, {kScreen},
		false, 980, 624},
	FitCase{"OnTheSecondScreenStays", {1500, 100, 300, 400},
		{kScreen, kRightScreen}, true, 1500, 100},
	FitCase{"GoesToTheScreenItCoversMost", {2200, 700, 300, 400},
		{kScreen, kRightScreen}, true, 2004, 368},
	FitCase{"LargerThanTheScreenKeepsItsTopLeftOnIt", {-10, -10, 1400, 1100},
		{kScreen}, true, 0, 0},
	FitCase{"NoScreenLeavesItAlone", {3000, 2000, 300, 400}, {}, true,
		3000, 2000}),
	[](const ::testing::TestParamInfo<FitCase>& info) {
		return std::string(info.param.name);
	});

// A window restored at a place off the screen, brought back before it is
// first shown: it comes on the display already there, and says where.
TEST(MoveOnScreen, AskedBeforeTheFirstShowAppliesWhenTheWindowComesOn)
{
	ASSERT_TRUE(DisplayServer::UseOffscreen());
	ASSERT_NE(DisplayServer::Get(), nullptr);
	bekit::OffscreenDisplay* display = bekit::OffscreenDisplay::Instance();
	ASSERT_NE(display, nullptr);
	display->SetScreens({kScreen});

	struct Place {
		float left, top;
		float expectedLeft, expectedTop;
	};
	for (Place place : {Place{120, 80, 120, 80}, Place{1200, 1000, 980, 624},
			Place{3000, 2000, 980, 624}}) {
		SCOPED_TRACE(std::to_string(place.left) + "," + std::to_string(place.top));
		BWindow* window = new BWindow(BRect(200, 50, 499, 449), "placed",
			B_TITLED_WINDOW, B_NOT_RESIZABLE);
		window->MoveTo(place.left, place.top);
		window->MoveOnScreen(B_MOVE_IF_PARTIALLY_OFFSCREEN);
		// Nothing is known of the screens before the window is on them.
		EXPECT_EQ(window->Frame().left, place.left);
		window->Show();
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->Frame().left, place.expectedLeft);
		EXPECT_EQ(window->Frame().top, place.expectedTop);
		bool found = false;
		for (int32 id : display->WindowIds()) {
			bekit::WindowSnapshot snapshot;
			if (display->Snapshot(id, &snapshot) == B_OK
				&& snapshot.title == "placed") {
				found = true;
				EXPECT_EQ(snapshot.frame.left, int32(place.expectedLeft));
				EXPECT_EQ(snapshot.frame.top, int32(place.expectedTop));
			}
		}
		EXPECT_TRUE(found);
		// While shown, a move off the screen is brought back at once.
		window->MoveTo(5000, 5000);
		window->MoveOnScreen();
		EXPECT_EQ(window->Frame().left, 980);
		EXPECT_EQ(window->Frame().top, 624);
		window->Quit();
	}
	display->SetScreens({DisplayRect{0, 0, 1024, 768}});
}

}  // namespace
