// The look, checked on the pixels of the offscreen display: the disabled,
// pressed, focused and default looks each differ from the plain one where
// they should, the radio dot shows the value, a fancy box border is etched
// and broken for its label, and string views put their text where their
// alignment says.
#include "ControlsTestSupport.h"

#include <Box.h>
#include <Button.h>
#include <ControlLook.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextTruncation.h>
#include <ViewAccess.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using bekit::ViewAccess;

namespace controls_test {
namespace {

using bekit::ControlLook;

// The sum of the three channels, from 0 for black to 765 for white; alpha is left out. Limits in
// these tests are written as 3 * n, which stands for an average of n per channel.
int
Brightness(rgb_color color)
{
	return color.red + color.green + color.blue;
}

class LookTest : public WindowTest {
public:
	// Takes a point in the view's own coordinates. The window is locked for the conversion alone
	// and released before the pixel is read.
	rgb_color At(BView* view, BPoint local)
	{
		BPoint where;
		{
			BAutolock guard(fWindow);
			where = ViewAccess::ConvertToWindow(*view, local);
		}
		return test::PixelAt(fWindow, where);
	}

	BRect Bounds(BView* view)
	{
		BAutolock guard(fWindow);
		return view->Bounds();
	}

	// Calls `visit` for every pixel of the view.
	void EachPixel(BView* view, const std::function<void(BPoint,
		rgb_color)>& visit)
	{
		BRect bounds = Bounds(view);
		// A BRect includes its right and bottom edges, hence `<=`: bounds from 0 to 99 are 100
		// pixels. At() runs for each of them, locking the window every time, so this suits small
		// views.
		for (float y = bounds.top; y <= bounds.bottom; y++) {
			for (float x = bounds.left; x <= bounds.right; x++)
				visit(BPoint(x, y), At(view, BPoint(x, y)));
		}
	}

	int Darkest(BView* view)
	{
		// Starts at white, the highest possible sum, so that any darker pixel replaces it.
		int darkest = 3 * 255;
		EachPixel(view, [&](BPoint, rgb_color color) {
			darkest = std::min(darkest, Brightness(color));
		});
		return darkest;
	}

	// Counts exact matches; a pixel in which the colour is blended with another does not count.
	int CountColour(BView* view, rgb_color wanted)
	{
		int count = 0;
		EachPixel(view, [&](BPoint, rgb_color color) {
			if (color == wanted)
				count++;
		});
		return count;
	}

	// The label serves as the view's name too. The window owns the button once it is added, so
	// tests keep the pointer but never delete it.
	BButton* AddButton(BRect frame, const char* label)
	{
		auto* button = new BButton(frame, label, label, new BMessage('bttn'));
		fWindow->AddChild(button);
		return button;
	}
};

TEST_F(LookTest, DisabledButtonIsDrawnFainter)
{
	// Both buttons have the same size and label, so a difference in their darkest pixels comes
	// from the enabled state.
	BButton* enabled = AddButton(BRect(10, 10, 100, 20), "Same");
	BButton* disabled = AddButton(BRect(110, 10, 200, 20), "Same");
	disabled->SetEnabled(false);
	test::ShowAndWait(fWindow);
	// Black text and the dark frame become grey.
	EXPECT_LE(Darkest(enabled), 3 * 96);
	// If the enabled button's darkest pixel sums to 0, the disabled one's must be above 120.
	EXPECT_GT(Darkest(disabled), Darkest(enabled) + 3 * 40);
}

TEST_F(LookTest, PressedButtonFaceIsDarker)
{
	BButton* button = AddButton(BRect(10, 10, 100, 20), "Press");
	test::ShowAndWait(fWindow);
	BPoint face(4, 4);  // inside the bevel, away from the label
	rgb_color up = At(button, face);
	// The press lands at another point than the one measured, so the test sees the whole face
	// darken and not just the place under the pointer.
	test::MouseDown(button, BPoint(40, 10));
	// The press leads to a redraw in the window's thread; reading the pixel before the window is
	// idle could still find the old face.
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	rgb_color down = At(button, face);
	EXPECT_LT(Brightness(down), Brightness(up) - 3 * 20);
	test::MouseUp(button, BPoint(40, 10));
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	// Releasing the button must bring back exactly the colour it had before, not merely a lighter
	// one.
	EXPECT_EQ(At(button, face), up);
}

TEST_F(LookTest, FocusMarkShowsOnTheFocusedButtonOnly)
{
	BButton* first = AddButton(BRect(10, 10, 100, 20), "First");
	BButton* second = AddButton(BRect(110, 10, 200, 20), "Second");
	test::ShowAndWait(fWindow);
	rgb_color blue = ControlLook::NavigationColor();
	// No button has the focus yet, so the mark's colour must not occur at all. This also shows
	// that the counts below come from the mark and not from the label or the bevel.
	EXPECT_EQ(CountColour(first, blue), 0);
	{
		// The block gives the lock back before the wait below, because the window's thread needs
		// it to redraw.
		BAutolock guard(fWindow);
		first->MakeFocus(true);
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	// A line under the label, about as wide as the label.
	EXPECT_GE(CountColour(first, blue),
		(int)std::floor(be_plain_font->StringWidth("First")));
	EXPECT_EQ(CountColour(second, blue), 0);
	{
		BAutolock guard(fWindow);
		second->MakeFocus(true);
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	// Moving the focus must also erase the old mark, so the button that lost it has to be redrawn
	// too.
	EXPECT_EQ(CountColour(first, blue), 0);
	EXPECT_GT(CountColour(second, blue), 0);
}

TEST_F(LookTest, DefaultButtonHasADarkerRing)
{
	BButton* plain = AddButton(BRect(10, 10, 100, 20), "Plain");
	BButton* fallback = AddButton(BRect(110, 10, 200, 20), "Default");
	fallback->MakeDefault(true);
	test::ShowAndWait(fWindow);
	// One pixel in from the left edge; both buttons are read at the same local point.
	BPoint ring(1, 10);
	EXPECT_LT(Brightness(At(fallback, ring)),
		Brightness(At(plain, ring)) - 3 * 40);
	{
		BAutolock guard(fWindow);
		fallback->MakeDefault(false);
	}
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	// Once it is no longer the default, the button must match the plain one exactly, so nothing of
	// the ring may remain.
	EXPECT_EQ(At(fallback, ring), At(plain, ring));
}

TEST_F(LookTest, RadioDotShowsTheValue)
{
	auto* on = new BRadioButton(BRect(10, 10, 20, 20), "on", "On", nullptr);
	auto* off = new BRadioButton(BRect(10, 40, 20, 50), "off", "Off", nullptr);
	// In a group of its own, so that it can be on beside `on`.
	auto* panel = new BView(BRect(10, 70, 109, 99), "panel", B_FOLLOW_NONE,
		B_WILL_DRAW);
	auto* dimmed = new BRadioButton(BRect(0, 0, 10, 10), "dim", "Dim",
		nullptr);
	panel->AddChild(dimmed);
	// The frames above set just the positions; the real size, with room for the mark and the
	// label, comes from here.
	for (BRadioButton* radio : {on, off, dimmed})
		radio->ResizeToPreferred();
	fWindow->AddChild(on);
	fWindow->AddChild(off);
	fWindow->AddChild(panel);
	// Switching a radio button on switches off its siblings under the same parent, so `off` stays
	// off, and `dimmed` is not affected because its parent is the panel.
	on->SetValue(B_CONTROL_ON);
	dimmed->SetValue(B_CONTROL_ON);
	dimmed->SetEnabled(false);
	test::ShowAndWait(fWindow);
	// The centre of the mark is worked out from the first button in local coordinates and then
	// read in all three. Rounding down gives whole pixel positions.
	BRect mark = ControlLook::MarkFrame(Bounds(on), *be_plain_font);
	BPoint centre(std::floor((mark.left + mark.right) / 2),
		std::floor((mark.top + mark.bottom) / 2));
	EXPECT_LE(Brightness(At(on, centre)), 3 * 40);
	EXPECT_EQ(At(off, centre), make_color(255, 255, 255, 255));
	int dim = Brightness(At(dimmed, centre));
	// The disabled dot has to lie between the two others: if the enabled dot sums to 0, this one
	// must be from 121 to 764, fainter but still not white.
	EXPECT_GT(dim, Brightness(At(on, centre)) + 3 * 40);
	EXPECT_LT(dim, 3 * 255);
}

TEST_F(LookTest, FancyBoxBorderIsEtchedAndBrokenForTheLabel)
{
	// The frame makes a box of 200 by 100 pixels, so local coordinates run from 0 to 199 and from
	// 0 to 99; the edge checks below rely on these numbers.
	auto* box = new BBox(BRect(10, 10, 209, 109), "box");
	box->SetLabel("Settings");
	fWindow->AddChild(box);
	test::ShowAndWait(fWindow);
	float line = ControlLook::LineHeight(*be_plain_font);
	// Halfway down the sides, clear of the corners and of the label at the top.
	float mid = 50;
	rgb_color shadow = ControlLook::Shadow();
	rgb_color white = make_color(255, 255, 255, 255);
	rgb_color panel = ControlLook::PanelBackground();
	// The etched line is two pixels wide, a shadow column followed by a white one, and the panel
	// colour begins right after it. The right and bottom sides keep that order, so their white
	// pixel is the outermost, at 199 and 99.
	EXPECT_EQ(At(box, BPoint(0, mid)), shadow);
	EXPECT_EQ(At(box, BPoint(1, mid)), white);
	EXPECT_EQ(At(box, BPoint(2, mid)), panel);
	EXPECT_EQ(At(box, BPoint(198, mid)), shadow);
	EXPECT_EQ(At(box, BPoint(199, mid)), white);
	EXPECT_EQ(At(box, BPoint(100, 98)), shadow);
	EXPECT_EQ(At(box, BPoint(100, 99)), white);
	// The top side through the label's middle, away from the label, and
	// the gap around the label's text.
	float top = std::floor(line / 2);
	EXPECT_EQ(At(box, BPoint(180, top)), shadow);
	BPoint origin = ControlLook::BoxLabelOrigin(Bounds(box), *be_plain_font);
	// Two pixels before the text the line is already interrupted, so the panel colour shows where
	// the shadow would otherwise run.
	EXPECT_EQ(At(box, BPoint(origin.x - 2, top)), panel);
	// The label's text is there.
	int darkest = 3 * 255;
	float width = be_plain_font->StringWidth("Settings");
	for (float y = 0; y < line; y++) {
		for (float x = origin.x; x < origin.x + width; x++)
			darkest = std::min(darkest, Brightness(At(box, BPoint(x, y))));
	}
	EXPECT_LT(darkest, 3 * 80);
}

// Says which end of the view has text. Centred text is the case with neither, and the test then
// expects it in the middle.
struct AlignmentCase {
	alignment align;
	bool inkNearLeft;
	bool inkNearRight;
};

void
PrintTo(const AlignmentCase& c, std::ostream* os)
{
	*os << "alignment " << c.align;
}

class StringViewAlignment : public LookTest,
	public testing::WithParamInterface<AlignmentCase> {};

TEST_P(StringViewAlignment, TextStandsWhereTheAlignmentSays)
{
	const AlignmentCase& c = GetParam();
	// The frame is 200 pixels wide, far more than the text needs, so the three strips examined
	// below stay apart.
	auto* view = new BStringView(BRect(10, 10, 209, 23), "s", "Path:");
	view->SetAlignment(c.align);
	fWindow->AddChild(view);
	test::ShowAndWait(fWindow);
	float width = std::ceil(be_plain_font->StringWidth("Path:"));
	int left = 3 * 255, right = 3 * 255, middle = 3 * 255;
	// Keeps the darkest pixel of three strips and ignores the rest. For a text 30 pixels wide
	// these are columns 0 to 29, 169 to 199, and 96 to 104 around the centre.
	EachPixel(view, [&](BPoint at, rgb_color color) {
		if (at.x < width)
			left = std::min(left, Brightness(color));
		else if (at.x >= 199 - width)
			right = std::min(right, Brightness(color));
		else if (at.x > 95 && at.x < 105)
			middle = std::min(middle, Brightness(color));
	});
	int ink = 3 * 100;
	EXPECT_EQ(left < ink, c.inkNearLeft);
	EXPECT_EQ(right < ink, c.inkNearRight);
	// Ink in the middle is expected exactly when neither end should have any, which also rules out
	// left or right aligned text that reaches the centre.
	EXPECT_EQ(middle < ink, !c.inkNearLeft && !c.inkNearRight);
}

INSTANTIATE_TEST_SUITE_P(Alignments, StringViewAlignment, testing::Values(
	AlignmentCase{B_ALIGN_LEFT, true, false},
	AlignmentCase{B_ALIGN_RIGHT, false, true},
	AlignmentCase{B_ALIGN_CENTER, false, false}));

// A string view set to truncate draws the shortened text (the ellipsis in
// the mode's place) in its width; without a mode the text is cut at the
// edge, and Text() is the whole text either way.
TEST_F(LookTest, StringViewShortensATooLongTextWithAnEllipsis)
{
	const char* text = "App Path: /opt/vendor-software/messaging/BeAIM";
	// The width is 120 pixels but Width() answers 119, which is why the reference text below is
	// shortened to Width() + 1.
	const BRect frame(0, 0, 119, 13);
	// OffsetToCopy moves the frame without changing its size, so the three views can be compared
	// pixel by pixel at the same local points.
	auto* shortened = new BStringView(frame.OffsetToCopy(10, 10), "s", text);
	auto* reference = new BStringView(frame.OffsetToCopy(10, 30), "r",
		bekit::TruncateText(*be_plain_font, text, frame.Width() + 1,
			B_TRUNCATE_MIDDLE).c_str());
	auto* cut = new BStringView(frame.OffsetToCopy(10, 50), "c", text);
	EXPECT_EQ(shortened->Truncation(), B_NO_TRUNCATION);
	shortened->SetTruncation(B_TRUNCATE_MIDDLE);
	EXPECT_EQ(shortened->Truncation(), (uint32)B_TRUNCATE_MIDDLE);
	fWindow->AddChild(shortened);
	fWindow->AddChild(reference);
	fWindow->AddChild(cut);
	test::ShowAndWait(fWindow);
	EXPECT_STREQ(shortened->Text(), text);
	// Makes sure that the reference was really shortened; if the whole text had fitted, the
	// comparison of pixels would prove nothing.
	EXPECT_NE(std::string(reference->Text()).find(bekit::kEllipsis),
		std::string::npos);

	// Two counts are needed: no difference from the reference shows that the right text was drawn,
	// and some difference from the cut view shows that the truncation mode had an effect.
	int differing = 0, differingFromCut = 0;
	for (float y = 0; y <= frame.bottom; y++) {
		for (float x = 0; x <= frame.right; x++) {
			rgb_color drawn = At(shortened, BPoint(x, y));
			rgb_color expected = At(reference, BPoint(x, y));
			rgb_color plain = At(cut, BPoint(x, y));
			if (Brightness(drawn) != Brightness(expected))
				differing++;
			if (Brightness(drawn) != Brightness(plain))
				differingFromCut++;
		}
	}
	EXPECT_EQ(differing, 0);
	EXPECT_GT(differingFromCut, 0);
}

// The palette: the colour of every role the rows, bars, header and menus
// take, as the classic look has them.
TEST(Palette, RolesHaveTheClassicColours)
{
	// The colours are plain values from static calls, so no window is needed. Most roles are
	// checked against fixed numbers, but the menu highlight and the pressed header against other
	// colours of the look, so they must change together with those.
	struct Role {
		const char* name;
		rgb_color color;
		rgb_color expected;
	} const kRoles[] = {
		{"panel", ControlLook::PanelBackground(), {216, 216, 216, 255}},
		{"shadow", ControlLook::Shadow(), {152, 152, 152, 255}},
		{"frame", ControlLook::FrameColor(), {96, 96, 96, 255}},
		{"row selection", ControlLook::RowSelectionBackground(),
			{178, 178, 178, 255}},
		{"row text", ControlLook::RowText(true), {0, 0, 0, 255}},
		{"disabled row text", ControlLook::RowText(false),
			{128, 128, 128, 255}},
		{"menu", ControlLook::MenuBackground(), {216, 216, 216, 255}},
		{"menu highlight", ControlLook::MenuHighlight(),
			ControlLook::Tint(ControlLook::PanelBackground(), 1.3f)},
		{"trough", ControlLook::ScrollTrough(true), {192, 192, 192, 255}},
		{"disabled trough", ControlLook::ScrollTrough(false),
			{228, 228, 228, 255}},
		{"pressed arrow box", ControlLook::ScrollArrowPressed(),
			{176, 176, 176, 255}},
		{"disabled arrow", ControlLook::ScrollArrow(false),
			{160, 160, 160, 255}},
		{"pressed header", ControlLook::HeaderPressed(),
			ControlLook::AlertStripColor()},
		{"first sort key", ControlLook::SortKeyColor(true), {0, 0, 0, 255}},
	};
	// A mismatch is reported with the role's name, and the loop goes on to check the remaining
	// roles.
	for (const Role& role : kRoles) {
		EXPECT_EQ(role.color, role.expected) << role.name;
	}
	// No exact value is required for the further sort keys, just that their red channel is lower
	// than that of the pressed header.
	EXPECT_LT(ControlLook::SortKeyColor(false).red,
		ControlLook::HeaderPressed().red) << "further keys are darker";
}

}  // namespace
}  // namespace controls_test
