// ui_color: the colours the kit's own controls draw with.
#include <Box.h>
#include <Button.h>
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

namespace {

// Reads the colours of freshly built controls that were never put in a window.
TEST(UiColor, IsWhatTheControlsUse)
{
	BBox box(BRect(0, 0, 99, 99), "box");
	BButton button(BRect(0, 0, 79, 23), "button", "OK", nullptr);
	EXPECT_EQ(ui_color(B_PANEL_BACKGROUND_COLOR), box.ViewColor());
	EXPECT_EQ(ui_color(B_PANEL_BACKGROUND_COLOR), button.ViewColor());
	EXPECT_EQ(ui_color(B_PANEL_TEXT_COLOR), button.HighColor());

	// Each pair must stay apart, or these roles would look alike.
	EXPECT_NE(ui_color(B_DOCUMENT_BACKGROUND_COLOR),
		ui_color(B_PANEL_BACKGROUND_COLOR));
	EXPECT_NE(ui_color(B_KEYBOARD_NAVIGATION_COLOR),
		ui_color(B_PANEL_TEXT_COLOR));
	// 999 lies outside the named constants; the lookup still answers, with opaque black.
	EXPECT_EQ(ui_color(static_cast<color_which>(999)),
		(rgb_color{0, 0, 0, 255}));
}

}  // namespace
