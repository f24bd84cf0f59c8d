// The test library itself: drags and clicks where they should land, pixels
// and PNG files of the last frame, and the alert hook's record and answers.
#include "InterfaceTest.h"

#include <AlertHook.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

using bekit::test::ShowAndWait;
using Log = std::vector<std::string>;

// Tests the helpers that other interface tests rely on: simulated mouse input, reading pixels or a
// PNG from a window's last frame, and the hook that stands in for alerts. The window tests show
// their window with ShowAndWait before sending input or reading pixels. The alert test calls the
// hook directly and then reads back what was recorded.
class TestKit : public InterfaceTest {};

TEST_F(TestKit, DragAndClickLandWhereAsked)
{
	BWindow* window = NewWindow();
	auto* view = new InputView(BRect(10, 10, 49, 29), "view");
	window->AddChild(view);
	ShowAndWait(window);

	// The drag takes four equal steps of 15 across and 5 down. The view covers 0 to 39 by 0 to 19
	// in its own coordinates, so the third step, 47,17, is the one that leaves it.
	bekit::test::Drag(view, BPoint(2, 2), BPoint(62, 22));
	bekit::test::Click(view);
	bekit::test::Click(view, BPoint(1, 2), B_SHIFT_KEY, 2);
	// The view's log is filled in the window's thread, so the window is locked while it is taken.
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->TakeLog(), (Log{"down 2,2 clicks 1", "moved 17,7 inside",
		"moved 32,12 inside", "moved 47,17 exited", "moved 62,22 outside",
		"up 62,22", "down 19,9 clicks 1", "up 19,9", "down 1,2 clicks 2",
		"up 1,2"}));
	window->Unlock();
}

TEST_F(TestKit, PixelsAndPngOfTheLastFrame)
{
	BWindow* window = NewWindow();
	window->AddChild(new PaintView(BRect(10, 10, 49, 29), "red", kRed));
	ShowAndWait(window);
	EXPECT_EQ(bekit::test::PixelAt(window, BPoint(10, 10)), kRed);
	EXPECT_EQ(bekit::test::PixelAt(window, BPoint(9, 10)), kWhite);
	EXPECT_EQ(bekit::test::PixelAt(window, BPoint(500, 10)),
		make_color(0, 0, 0, 0));  // outside the frame

	// mkstemp writes the final name into this array, so it cannot be a string constant.
	char path[] = "/tmp/bekit-png-XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	ASSERT_EQ(bekit::test::WritePNG(window, path), B_OK);
	std::ifstream file(path, std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(file)),
		std::istreambuf_iterator<char>());
	std::remove(path);
	// The reads below go up to byte 23, the last byte of the height.
	ASSERT_GT(bytes.size(), 24u);
	EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
	// Reads a big-endian number. Going through uint8 keeps a byte of 0x80 or more from being
	// sign-extended.
	auto be32 = [&bytes](size_t at) {
		return (uint32)(uint8)bytes[at] << 24 | (uint32)(uint8)bytes[at + 1] << 16
			| (uint32)(uint8)bytes[at + 2] << 8 | (uint32)(uint8)bytes[at + 3];
	};
	EXPECT_EQ(be32(16), 200u);  // the IHDR's width and height
	EXPECT_EQ(be32(20), 100u);
}

TEST_F(TestKit, AlertsAreRecordedAndAnswered)
{
	bekit::AlertHook hook = bekit::CurrentAlertHook();
	ASSERT_NE(hook, nullptr);
	bekit::AlertRequest request;
	request.title = "Pelbrook";
	request.text = "Really?";
	request.buttons = {"No", "Yes"};
	request.type = 4;

	bekit::test::QueueAlertAnswer(1);
	// -1 is no valid button, so an index the hook failed to write would show.
	int32 index = -1;
	EXPECT_TRUE(hook(request, &index));
	EXPECT_EQ(index, 1);
	EXPECT_TRUE(hook(request, &index));
	EXPECT_EQ(index, 0);  // nothing queued: the first button
	std::vector<bekit::test::AlertRecord> alerts = bekit::test::TakeAlerts();
	ASSERT_EQ(alerts.size(), 2u);
	EXPECT_EQ(alerts[0].text, "Really?");
	EXPECT_EQ(alerts[0].title, "Pelbrook");
	EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"No", "Yes"}));
	EXPECT_EQ(alerts[0].type, 4);
	EXPECT_TRUE(bekit::test::TakeAlerts().empty());

	bekit::test::SetRecordAlerts(false);
	EXPECT_FALSE(hook(request, &index));
	EXPECT_TRUE(bekit::test::TakeAlerts().empty());
	// Recording is switched on again so that later tests in this process find it working.
	bekit::test::SetRecordAlerts(true);
}

}  // namespace
