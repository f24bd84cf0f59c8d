// The message list's rows, in pixels: text colour by the enabled flag, the
// selection grey, the fill only for a selected row or a complete repaint,
// and the text's place.
#include "EditorFixture.h"

#include <RadioButton.h>
#include <StringItem.h>
#include <Window.h>

#include <functional>

using namespace editor_test;

namespace {

const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kViewColor = {240, 240, 200, 255};
const rgb_color kRed = {200, 0, 0, 255};
const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kGrey = {178, 178, 178, 255};

bool
same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Paints itself blue (as a list would have painted the row already), then
// hands a row rectangle to the drawing under test.
class RowCanvas : public BView {
public:
	RowCanvas(BRect frame, std::function<void(BView*)> draw)
		: BView(frame, "canvas", B_FOLLOW_NONE, B_WILL_DRAW), fDraw(draw)
	{
		SetViewColor(kViewColor);
	}
	void Draw(BRect) override
	{
		SetHighColor(kBlue);
		FillRect(Bounds());
		fDraw(this);
	}

private:
	std::function<void(BView*)> fDraw;
};

struct RowCase {
	const char* what;
	bool enabled, selected, complete;
	rgb_color text, background;
};

class RowsTest : public EditorTest {
protected:
	// Draws one row of `entry` at kRow in a fresh window and returns the
	// window (shown, drawn).
	BWindow* DrawRow(std::function<void(BView*)> draw)
	{
		BWindow* window = new BWindow(BRect(0, 0, 199, 39), "rows",
			B_TITLED_WINDOW, 0);
		window->Lock();
		window->AddChild(new RowCanvas(window->Bounds(), draw));
		window->Unlock();
		bekit::test::ShowAndWait(window);
		return window;
	}
	void Close(BWindow* window)
	{
		window->Lock();
		window->Quit();
	}
	// Whether any pixel of the row holds `color`.
	static bool Holds(BWindow* window, BRect row, rgb_color color)
	{
		for (float y = row.top; y <= row.bottom; y++) {
			for (float x = row.left; x <= row.right; x++) {
				if (same(bekit::test::PixelAt(window, BPoint(x, y)), color))
					return true;
			}
		}
		return false;
	}

	const BRect kRow = BRect(10, 10, 150, 24);
};

}  // namespace

TEST_F(RowsTest, ColoursFollowTheEnabledFlagSelectionAndCompleteness)
{
	const RowCase cases[] = {
		{"enabled, unselected, contents only", true, false, false, kRed, kBlue},
		{"disabled, unselected, complete", false, false, true, kBlack,
			kViewColor},
		{"enabled, selected", true, true, false, kRed, kGrey},
		{"disabled, selected, complete", false, true, true, kBlack, kGrey},
	};
	for (const RowCase& c : cases) {
		SCOPED_TRACE(c.what);
		MsgListItem entry("application/x-vnd.Test", BPath("/opt/HH"), "", c.enabled,
			true, true);
		if (c.selected)
			entry.Select();
		BWindow* window = DrawRow([&](BView* owner) {
			entry.DrawItem(owner, kRow, c.complete);
		});
		// The background at the row's corners; the text's colour inside.
		EXPECT_TRUE(same(bekit::test::PixelAt(window, BPoint(kRow.right - 1,
			kRow.top + 1)), c.background));
		EXPECT_TRUE(same(bekit::test::PixelAt(window, BPoint(kRow.left,
			kRow.bottom)), c.background));
		EXPECT_TRUE(Holds(window, kRow, c.text));
		EXPECT_FALSE(Holds(window, kRow, c.text == kRed ? kBlack : kRed));
		// Outside the row nothing is touched.
		EXPECT_TRUE(same(bekit::test::PixelAt(window, BPoint(kRow.left - 1,
			kRow.top)), kBlue));
		EXPECT_TRUE(same(bekit::test::PixelAt(window, BPoint(kRow.left,
			kRow.bottom + 1)), kBlue));
		Close(window);
	}
}

TEST_F(RowsTest, TextStartsFiveRightWithItsBaselineTwoAboveTheBottom)
{
	MsgListItem entry("application/x-vnd.Test", BPath("/opt/Hx"), "Load", true,
		true, true);
	BWindow* row = DrawRow([&](BView* owner) {
		entry.DrawItem(owner, kRow, true);
	});
	// The same text drawn by hand where the row must put it.
	BWindow* reference = DrawRow([&](BView* owner) {
		owner->SetHighColor(kViewColor);
		owner->FillRect(kRow);
		owner->SetLowColor(kViewColor);
		owner->SetHighColor(kRed);
		owner->DrawString("Hx: Load", BPoint(kRow.left + 5, kRow.bottom - 2));
	});
	int differing = 0;
	for (float y = kRow.top; y <= kRow.bottom; y++) {
		for (float x = kRow.left; x <= kRow.right; x++) {
			if (!same(bekit::test::PixelAt(row, BPoint(x, y)),
					bekit::test::PixelAt(reference, BPoint(x, y))))
				differing++;
		}
	}
	EXPECT_EQ(differing, 0);
	EXPECT_TRUE(Holds(row, kRow, kRed));
	Close(row);
	Close(reference);
}

TEST_F(RowsTest, RowsInTheListAreTheDefaultHeightAndToggleRedrawsThem)
{
	AddEntries({"Alpha", "Beta"});
	Locked([&] { fWindow->msgList->AddItem(new BStringItem("plain")); });
	Show();
	Locked([&] {
		EXPECT_EQ(fWindow->msgList->ItemAt(0)->Height(),
			fWindow->msgList->ItemAt(2)->Height());
		delete fWindow->msgList->RemoveItem(2);
	});
	SelectMsg(0);
	// Row 1, unselected and enabled: red text.
	BRect second;
	Locked([&] {
		second = fWindow->msgList->ItemFrame(1);
		second = fWindow->msgList->ConvertToScreen(second);
		second.OffsetBy(-fWindow->Frame().left, -fWindow->Frame().top);
	});
	EXPECT_TRUE(Holds(fWindow, second, kRed));
	SelectMsg(1);
	bekit::test::Click(fWindow->disabledRadio);
	// Redrawn at once, selected: black on grey, no red left.
	EXPECT_TRUE(Holds(fWindow, second, kBlack));
	EXPECT_TRUE(Holds(fWindow, second, kGrey));
	EXPECT_FALSE(Holds(fWindow, second, kRed));
}
