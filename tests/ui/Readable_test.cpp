// What the editor shows can be read whole: the "Add Included" control
// stands inside the window with its border, a long signature or path
// loses its middle to an ellipsis, and the message list's horizontal bar
// scrolls to the end of its longest row.
#include "EditorFixture.h"

#include <BetterScrollView.h>
#include <Font.h>
#include <MenuFieldAccess.h>
#include <ScrollBar.h>
#include <ScrollBarAccess.h>
#include <ScrollView.h>
#include <StringView.h>
#include <TextTruncation.h>
#include <ViewAccess.h>
#include <Window.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

using namespace editor_test;

namespace {

int
brightness(rgb_color color)
{
	return color.red + color.green + color.blue;
}

bool
isInk(rgb_color color)
{
	return brightness(color) < 3 * 120;
}

// The window point of a view's local point.
BPoint
inWindow(BView* view, BPoint local)
{
	view->LockLooper();
	BPoint where = view->ConvertToScreen(local);
	where -= view->Window()->Frame().LeftTop();
	view->UnlockLooper();
	return where;
}

// The ink pixels of a view's bounds, in its own coordinates.
std::set<std::pair<int, int>>
inkOf(BView* view)
{
	view->LockLooper();
	const BRect bounds = view->Bounds();
	view->UnlockLooper();
	std::set<std::pair<int, int>> ink;
	for (float y = bounds.top; y <= bounds.bottom; y++) {
		for (float x = bounds.left; x <= bounds.right; x++) {
			if (isInk(bekit::test::PixelAt(view->Window(), inWindow(view,
					BPoint(x, y)))))
				ink.insert({int(x - bounds.left), int(y - bounds.top)});
		}
	}
	return ink;
}

class ReadableTest : public EditorTest {};

}  // namespace

TEST_F(ReadableTest, TheAddIncludedControlStandsWholeInsideTheWindow)
{
	Show();
	BRect control, column;
	float windowRight = 0;
	Locked([&] {
		control = fWindow->includedField->ConvertToParent(
			bekit::MenuFieldAccess::ControlFrame(*fWindow->includedField));
		column = fWindow->addButton->Frame();
		windowRight = fWindow->Bounds().right;
	});
	// The control's right edge is the buttons' one, 5 px inside the window.
	EXPECT_EQ(control.right, column.right);
	EXPECT_EQ(control.right, windowRight - 5);

	// Its outline is drawn down its right edge; beyond it the margin is
	// the window's background.
	int outline = 0;
	const float middle = std::floor((control.top + control.bottom) / 2);
	for (float y = control.top + 2; y <= control.bottom - 2; y++) {
		if (isInk(bekit::test::PixelAt(fWindow, BPoint(control.right, y))))
			outline++;
	}
	EXPECT_EQ(outline, control.bottom - control.top - 3);
	EXPECT_FALSE(isInk(bekit::test::PixelAt(fWindow,
		BPoint(control.right - 1, middle))));
	for (float x = control.right + 1; x <= windowRight; x++) {
		rgb_color margin = bekit::test::PixelAt(fWindow, BPoint(x, middle));
		EXPECT_EQ(brightness(margin), 3 * 216) << "x " << x;
	}
}

TEST_F(ReadableTest, ALongSignatureAndPathLoseTheirMiddleToAnEllipsis)
{
	const std::string leaf = "instant-messenger-with-a-long-name";
	const std::string path = "/opt/vendor-software-collection/messaging/"
		"clients/" + leaf;
	const std::string signature = "application/x-vnd.FifthAce-BeAIM-"
		"InstantMessengerClient-Extended-Edition";
	AddEntry(new MsgListItem(signature.c_str(), BPath(path.c_str()), "",
		true, true, true));
	Show();
	SelectMsg(0);

	// Each line shows what a string view of its width shows of its text
	// with the middle left out: both ends, the path's file name among them.
	struct Line {
		BStringView* view;
		std::string text;
	};
	for (const Line& line : {Line{fWindow->sigView, "App Signature: "
			+ signature}, Line{fWindow->pathView, "App Path: " + path}}) {
		SCOPED_TRACE(line.text);
		BRect bounds;
		rgb_color background;
		Locked([&] {
			EXPECT_EQ(line.view->Text(), line.text);
			EXPECT_EQ(line.view->Truncation(), (uint32)B_TRUNCATE_MIDDLE);
			bounds = line.view->Bounds();
			background = line.view->ViewColor();
		});
		const std::string shown = bekit::TruncateText(*be_plain_font,
			line.text.c_str(), bounds.Width() + 1, B_TRUNCATE_MIDDLE);
		ASSERT_NE(shown, line.text) << "the text must be too long to fit";
		ASSERT_EQ(shown.compare(shown.size() - 4, 4,
			line.text.substr(line.text.size() - 4)), 0) << shown;

		BWindow* window = new BWindow(BRect(0, 0, bounds.Width() + 20, 40),
			"reference", B_TITLED_WINDOW, 0);
		BStringView* reference = new BStringView(bounds.OffsetToCopy(10, 10),
			"reference", shown.c_str());
		window->Lock();
		window->AddChild(reference);
		reference->SetViewColor(background);
		window->Unlock();
		bekit::test::ShowAndWait(window);
		const auto expected = inkOf(reference);
		EXPECT_FALSE(expected.empty());
		EXPECT_EQ(inkOf(line.view), expected);
		// The whole value is in the line's tooltip.
		Locked([&] {
			const std::string value = line.text.substr(line.text.find(": ") + 2);
			EXPECT_EQ(bekit::ViewAccess::ToolTipText(*line.view), value);
		});
		window->Lock();
		window->Quit();
	}
}

TEST_F(ReadableTest, TheMessageListScrollsToTheEndOfItsLongestRow)
{
	const char* longName = "A-program-with-a-name-long-enough-to-run-past-"
		"the-right-edge-of-the-list";
	AddEntries({"Short", longName});
	Show();
	BScrollBar* bar = fWindow->msgScrollView->ScrollBar(B_HORIZONTAL);
	ASSERT_NE(bar, nullptr);
	const float rowRight = std::ceil(5 + be_plain_font->StringWidth(longName)
		+ 5);

	float min = 0, max = 0, listWidth = 0;
	BRect thumb, trough;
	Locked([&] {
		bar->GetRange(&min, &max);
		listWidth = fWindow->msgList->Bounds().Width();
		thumb = bekit::ScrollBarAccess::ThumbFrame(*bar);
		trough = bekit::ScrollBarAccess::TroughFrame(*bar);
		EXPECT_LT(bar->Proportion(), 1.0f);
	});
	// The range: from the row's text with its margins against the list's
	// width.
	EXPECT_EQ(min, 0);
	EXPECT_EQ(max, rowRight - listWidth);
	ASSERT_TRUE(thumb.IsValid());
	EXPECT_LT(thumb.Width(), trough.Width());

	// Dragging the thumb to the trough's end shows the text's end.
	bekit::test::Drag(bar, BPoint((thumb.left + thumb.right) / 2,
		(thumb.top + thumb.bottom) / 2), BPoint(trough.right + 20,
		(thumb.top + thumb.bottom) / 2));
	BRect row;
	Locked([&] {
		EXPECT_EQ(fWindow->msgList->Bounds().left, max);
		row = fWindow->msgList->ItemFrame(1);
	});
	// The last letters stand left of the list's right edge by the margin.
	bool inkNearTheEnd = false;
	for (float x = row.left + rowRight - 5 - 8; x < row.left + rowRight - 5;
			x++) {
		for (float y = row.top; y <= row.bottom; y++) {
			if (isInk(bekit::test::PixelAt(fWindow, inWindow(fWindow->msgList,
					BPoint(x, y)))))
				inkNearTheEnd = true;
		}
	}
	EXPECT_TRUE(inkNearTheEnd);

	// A name typed into the editor and saved widens the row, and the range.
	SelectMsg(0);
	Locked([&] {
		fWindow->nameControl->SetText("a message name that is longer than "
			"the program's long name ever was");
	});
	SelectMsg(-1);
	float widened = 0;
	Locked([&] {
		bar->GetRange(&min, &widened);
		const float textRight = std::ceil(5 + be_plain_font->StringWidth(
			static_cast<MsgListItem*>(fWindow->msgList->ItemAt(0))
				->displayText.String()) + 5);
		EXPECT_EQ(widened, textRight - listWidth);
	});
	EXPECT_GT(widened, max);
}
