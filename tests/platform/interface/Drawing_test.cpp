// Views drawing into their window, checked on the pixels the window
// presented: exact rectangles, text on its baseline, hidden views, redrawing
// only what was invalidated, clipping to the parent.
#include "InterfaceTest.h"

#include <Font.h>
#include <WindowAccess.h>

#include <thread>

using bekit::WindowAccess;

namespace {

using bekit::test::ShowAndWait;
using bekit::test::WaitUntilIdle;

class Drawing : public InterfaceTest {};

// FillRect lands exactly on the pixels of the rectangle, wherever the view
// sits in the tree and however it is scrolled; nothing else is touched.
TEST_F(Drawing, FilledRectangleIsExact)
{
	struct Case {
		const char* name;
		BRect parentFrame;   // in the window
		BRect viewFrame;     // in the parent
		BPoint scroll;       // the view's scroll origin
		BRect rect;          // filled, in the view's coordinates
		BRect pixels;        // expected, in the window
	} cases[] = {
		{"plain", BRect(0, 0, 199, 99), BRect(10, 10, 109, 69), BPoint(0, 0),
			BRect(5, 5, 14, 9), BRect(15, 15, 24, 19)},
		{"one pixel, nested", BRect(20, 20, 119, 79), BRect(5, 5, 54, 44),
			BPoint(0, 0), BRect(0, 0, 0, 0), BRect(25, 25, 25, 25)},
		{"fractional sides", BRect(0, 0, 199, 99), BRect(10, 10, 109, 69),
			BPoint(0, 0), BRect(2.7, 3.2, 4.5, 5.9), BRect(12, 13, 14, 15)},
		{"scrolled", BRect(0, 0, 199, 99), BRect(10, 10, 109, 69),
			BPoint(30, 5), BRect(30, 5, 39, 9), BRect(10, 10, 19, 14)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BWindow* window = NewWindow();
		auto* parent = new PaintView(c.parentFrame, "parent", kWhite);
		auto* view = new PaintView(c.viewFrame, "view", kWhite);
		view->paint = [&c](BView* self) {
			self->SetHighColor(kRed);
			self->FillRect(c.rect);
		};
		view->ScrollTo(c.scroll);
		parent->AddChild(view);
		window->AddChild(parent);
		ShowAndWait(window);

		bekit::WindowSnapshot frame = Frame(window);
		ASSERT_EQ(frame.width, 200);
		ASSERT_EQ(frame.height, 100);
		EXPECT_EQ(Ink(frame, BRect(0, 0, 199, 99)), c.pixels);
		for (int32 y = int32(c.pixels.top); y <= int32(c.pixels.bottom); y++) {
			for (int32 x = int32(c.pixels.left); x <= int32(c.pixels.right); x++)
				ASSERT_EQ(Color(frame, x, y), kRed) << x << "," << y;
		}
	}
}

// DrawString puts the baseline on the top edge of row floor(y): letters
// stand on the row above it, descenders reach below; the pen moves on by
// the text's width.
TEST_F(Drawing, TextStandsOnItsBaseline)
{
	struct Case {
		const char* text;
		bool descends;
	} cases[] = {{"H", false}, {"Hx", false}, {"gy", true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		BWindow* window = NewWindow();
		auto* view = new PaintView(BRect(10, 20, 109, 79), "text", kWhite);
		BPoint pen;
		view->paint = [&](BView* self) {
			self->SetHighColor(0, 0, 0);
			self->DrawString(c.text, BPoint(5, 30.6f));
			pen = self->PenLocation();
		};
		window->AddChild(view);
		ShowAndWait(window);

		float width = view->StringWidth(c.text);
		EXPECT_FLOAT_EQ(pen.x, 5 + width);
		EXPECT_FLOAT_EQ(pen.y, 30.6f);
		// The baseline in the window: row 20 + 30 = 50.
		BRect ink = Ink(Frame(window), BRect(0, 0, 199, 99));
		ASSERT_TRUE(ink.IsValid());
		if (c.descends)
			EXPECT_GE(ink.bottom, 51);
		else
			EXPECT_EQ(ink.bottom, 49);
		font_height height;
		view->GetFontHeight(&height);
		EXPECT_GE(ink.top, 50 - std::ceil(height.ascent));
		EXPECT_GE(ink.left, 15);
		EXPECT_LE(ink.right, 15 + std::ceil(width));
	}
}

// A hidden view, or one below a hidden parent, is neither drawn nor seen;
// showing it again draws it.
TEST_F(Drawing, HiddenViewIsNotDrawn)
{
	BWindow* window = NewWindow();
	auto* parent = new PaintView(BRect(0, 0, 99, 99), "parent", kWhite);
	auto* child = new PaintView(BRect(10, 10, 29, 29), "child", kRed);
	parent->AddChild(child);
	window->AddChild(parent);
	child->Hide();
	ShowAndWait(window);

	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(child->updates.empty());
	window->Unlock();
	EXPECT_EQ(Color(Frame(window), 15, 15), kWhite);

	Change(window, [&] { child->Show(); });
	EXPECT_EQ(Color(Frame(window), 15, 15), kRed);

	Change(window, [&] {
		parent->Hide();
		child->updates.clear();
	});
	EXPECT_EQ(Color(Frame(window), 15, 15), kWhite);  // the window's own
	Change(window, [&] { child->Invalidate(); });
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(child->updates.empty());
	window->Unlock();
}

// Invalidate redraws the views that meet the area, once per pass, with the
// area as the update rectangle, and changes no pixel outside it.
TEST_F(Drawing, InvalidatedRegionIsRedrawnAndOnlyIt)
{
	BWindow* window = NewWindow();
	auto* view = new PaintView(BRect(0, 0, 49, 49), "view", kRed);
	auto* other = new PaintView(BRect(100, 0, 149, 49), "other", kRed);
	window->AddChild(view);
	window->AddChild(other);
	ShowAndWait(window);

	struct Case {
		const char* name;
		std::vector<BRect> invalidated;
		BRect update;  // what Draw gets
		std::vector<BRect> clip;  // where Draw can reach
		std::vector<BPoint> redrawn, kept;
	} cases[] = {
		{"one area", {BRect(10, 10, 19, 14)}, BRect(10, 10, 19, 14),
			{BRect(10, 10, 19, 14)},
			{BPoint(10, 10), BPoint(19, 14)}, {BPoint(9, 10), BPoint(20, 14),
				BPoint(10, 15)}},
		{"two areas, one pass", {BRect(0, 0, 4, 4), BRect(20, 20, 24, 24)},
			BRect(0, 0, 24, 24), {BRect(0, 0, 4, 4), BRect(20, 20, 24, 24)},
			{BPoint(0, 0), BPoint(24, 24)}, {BPoint(10, 10), BPoint(5, 5)}},
		{"cut to the view", {BRect(40, 40, 80, 80)}, BRect(40, 40, 49, 49),
			{BRect(40, 40, 49, 49)}, {BPoint(49, 49)}, {BPoint(39, 39)}},
	};
	rgb_color colors[] = {kBlue, kRed};
	int round = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		rgb_color before = colors[(round + 1) % 2];
		rgb_color after = colors[round++ % 2];
		Change(window, [&] {
			view->updates.clear();
			view->clips.clear();
			other->updates.clear();
			view->fill = after;
			for (const BRect& rect : c.invalidated)
				view->Invalidate(rect);
		});
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(view->updates, std::vector<BRect>{c.update});
		EXPECT_EQ(view->clips, std::vector<std::vector<BRect>>{c.clip});
		EXPECT_TRUE(other->updates.empty());
		window->Unlock();
		bekit::WindowSnapshot frame = Frame(window);
		for (BPoint point : c.redrawn)
			EXPECT_EQ(Color(frame, point.x, point.y), after) << point.x << "," << point.y;
		for (BPoint point : c.kept)
			EXPECT_EQ(Color(frame, point.x, point.y), before) << point.x << "," << point.y;
		// Put the whole view in one colour again for the next case.
		Change(window, [&] { view->Invalidate(); });
	}
}

// A child that reaches out of its parent is cut at the parent's edge; its
// Draw gets only its visible part.
TEST_F(Drawing, ClippedToTheParent)
{
	BWindow* window = NewWindow();
	auto* parent = new PaintView(BRect(20, 20, 59, 59), "parent", kGrey);
	auto* child = new PaintView(BRect(30, 30, 79, 79), "child", kRed);
	parent->AddChild(child);
	window->AddChild(parent);
	ShowAndWait(window);

	bekit::WindowSnapshot frame = Frame(window);
	EXPECT_EQ(Ink(frame, BRect(0, 0, 199, 99), kWhite), BRect(20, 20, 59, 59));
	EXPECT_EQ(Ink(frame, BRect(20, 20, 59, 59), kGrey), BRect(50, 50, 59, 59));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(child->updates.back(), BRect(0, 0, 9, 9));
	window->Unlock();
}

// A view whose colour is B_TRANSPARENT_COLOR is not erased: what its parent
// drew shows through.
TEST_F(Drawing, TransparentViewKeepsWhatIsBelow)
{
	BWindow* window = NewWindow();
	auto* parent = new PaintView(BRect(0, 0, 99, 99), "parent", kBlue);
	auto* glass = new BView(BRect(10, 10, 29, 29), "glass", B_FOLLOW_NONE,
		B_WILL_DRAW);
	glass->SetViewColor(B_TRANSPARENT_COLOR);
	parent->AddChild(glass);
	window->AddChild(parent);
	ShowAndWait(window);
	EXPECT_EQ(Color(Frame(window), 15, 15), kBlue);
}

// A view colour's alpha plays no part: a grey given with alpha 0 (as the
// program's panel colour is) erases to that grey, opaque.
TEST_F(Drawing, ViewColourIsOpaqueWhateverItsAlpha)
{
	BWindow* window = NewWindow();
	auto* parent = new PaintView(BRect(0, 0, 99, 99), "parent", kBlue);
	auto* panel = new BView(BRect(10, 10, 29, 29), "panel", B_FOLLOW_NONE,
		B_WILL_DRAW);
	panel->SetViewColor(216, 216, 216, 0);
	parent->AddChild(panel);
	window->AddChild(parent);
	ShowAndWait(window);
	EXPECT_EQ(Color(Frame(window), 15, 15), make_color(216, 216, 216, 255));
}

// Drawing outside Draw (in a message handler) reaches the screen with the
// pass after the batch, clipped to the view.
TEST_F(Drawing, DrawingOutsideAnUpdateIsPresented)
{
	class Marker : public PaintView {
	public:
		using PaintView::PaintView;
		void MessageReceived(BMessage* message) override
		{
			if (message->what != 'mark') {
				PaintView::MessageReceived(message);
				return;
			}
			SetHighColor(kBlue);
			FillRect(BRect(-5, -5, 4, 4));
		}
	};
	BWindow* window = NewWindow();
	auto* view = new Marker(BRect(10, 10, 59, 59), "marker", kRed);
	window->AddChild(view);
	ShowAndWait(window);
	ASSERT_EQ(window->PostMessage('mark', view), B_OK);
	ASSERT_TRUE(WaitUntilIdle(window));
	EXPECT_EQ(Ink(Frame(window), BRect(0, 0, 199, 99), kWhite),
		BRect(10, 10, 59, 59));
	EXPECT_EQ(Ink(Frame(window), BRect(10, 10, 59, 59), kRed),
		BRect(10, 10, 14, 14));
}

// A change made from another thread (window locked, then unlocked) wakes
// the window: a new frame comes without any message posted by the test.
TEST_F(Drawing, InvalidateFromAnotherThreadWakesTheWindow)
{
	BWindow* window = NewWindow();
	auto* view = new PaintView(BRect(0, 0, 49, 49), "view", kRed);
	window->AddChild(view);
	ShowAndWait(window);
	int64 presents = Frame(window).presents;

	std::thread other([&] {
		ASSERT_TRUE(window->Lock());
		view->fill = kBlue;
		view->Invalidate();
		window->Unlock();
	});
	other.join();
	ASSERT_EQ(bekit::OffscreenDisplay::Instance()->WaitForPresents(
		WindowAccess::DisplayWindowId(*window), presents + 1, 20000000), B_OK);
	EXPECT_EQ(Color(Frame(window), 25, 25), kBlue);
}

// Measuring needs no window: geometry is computed at construction.
TEST_F(Drawing, MeasuringWorksWithoutAWindow)
{
	BView view(BRect(0, 0, 9, 9), "loose", B_FOLLOW_NONE, 0);
	font_height height;
	view.GetFontHeight(&height);
	font_height plain;
	be_plain_font->GetHeight(&plain);
	EXPECT_FLOAT_EQ(height.ascent, plain.ascent);
	EXPECT_FLOAT_EQ(view.StringWidth("Message"),
		be_plain_font->StringWidth("Message"));
	BFont bold(be_bold_font);
	bold.SetSize(20);
	view.SetFont(&bold, B_FONT_SIZE);
	EXPECT_NEAR(view.StringWidth("Message"),
		be_plain_font->StringWidth("Message") * 2, 0.5);
	// Drawing without a window keeps the state and moves the pen.
	view.DrawString("Message", BPoint(1, 2));
	EXPECT_FLOAT_EQ(view.PenLocation().x, 1 + view.StringWidth("Message"));
}

}  // namespace
