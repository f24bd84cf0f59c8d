// Pixel tests of the Painter: where shapes land, how clips and drawing
// modes act.
#include "PixelTesting.h"

#include <set>
#include <utility>

using bekit::Painter;

namespace {

// The set of pixels that differ from white.
std::set<std::pair<int32, int32>>
Changed(const bekit::Canvas& canvas)
{
	// White counts as untouched, so this works only on a canvas that starts white, and a shape
	// painted in white would not show. Any other difference counts, however faint, so tests that
	// care about the exact colour also compare a pixel.
	std::set<std::pair<int32, int32>> changed;
	for (int32 y = 0; y < canvas.Height(); y++) {
		for (int32 x = 0; x < canvas.Width(); x++) {
			if (canvas.PixelAt(x, y) != argb(kWhite))
				changed.insert({x, y});
		}
	}
	return changed;
}

std::set<std::pair<int32, int32>>
Box(int32 left, int32 top, int32 right, int32 bottom)
{
	// Both ends are inclusive, so Box(0, 0, 9, 9) holds 100 pixels. When right < left or bottom <
	// top the loops do not run and the set is empty.
	std::set<std::pair<int32, int32>> box;
	for (int32 y = top; y <= bottom; y++) {
		for (int32 x = left; x <= right; x++)
			box.insert({x, y});
	}
	return box;
}

}  // namespace

// #pragma mark - Rectangles

struct FillCase {
	// Also becomes the test's name once other characters are replaced, so two cases may not differ
	// in spaces or punctuation alone.
	const char* name;
	BRect rect;
	// Shifts the rectangle on the canvas: 0..3 by 0..2 with origin (10, 20) lands on 10..13 by
	// 20..22.
	BPoint origin;
	// Inclusive pixel box expected; right < left for nothing.
	int32 left, top, right, bottom;
};

// GoogleTest finds this overload by the argument's type and prints the name when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const FillCase& value, std::ostream* out)
{
	*out << value.name;
}

// CanvasTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class FillRectTest : public CanvasTest,
	public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillRectTest, FillsExactlyTheInclusivePixels)
{
	const FillCase& c = GetParam();
	{
		// The inner block destroys the painter before any pixel is read, so the checks see the
		// canvas as it is after the painter's destructor. The other tests here do the same.
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetOrigin(c.origin);
		painter->SetHighColor(kBlack);
		painter->FillRect(c.rect);
	}
	auto expected = c.right < c.left ? std::set<std::pair<int32, int32>>()
		: Box(c.left, c.top, c.right, c.bottom);
	EXPECT_EQ(Changed(fCanvas), expected) << c.name;
	if (!expected.empty()) {
		// Changed() only says "not white"; this makes sure the ink is full black. It is skipped
		// for an empty result, which has no corner to look at.
		EXPECT_EQ(hex(fCanvas.PixelAt(c.left, c.top)), hex(argb(kBlack)));
	}
}

// The sides are rounded down one by one: 1.5, 2.25, 4.75 and 3.9 become 1, 2, 4 and 3, which is 4
// by 2 pixels. The two cases that draw nothing carry 1, 0, 0, 0, where right < left marks the
// empty result.
INSTANTIATE_TEST_SUITE_P(Painter, FillRectTest, ::testing::Values(
	FillCase{"ten by ten", BRect(0, 0, 9, 9), BPoint(0, 0), 0, 0, 9, 9},
	FillCase{"single pixel", BRect(5, 6, 5, 6), BPoint(0, 0), 5, 6, 5, 6},
	FillCase{"moved by the origin", BRect(0, 0, 3, 2), BPoint(10, 20), 10, 20, 13, 22},
	FillCase{"fractional sides round down", BRect(1.5f, 2.25f, 4.75f, 3.9f),
		BPoint(0, 0), 1, 2, 4, 3},
	FillCase{"clipped by the canvas", BRect(-5, -5, 2, 1), BPoint(0, 0), 0, 0, 2, 1},
	FillCase{"invalid rectangle", BRect(5, 5, 4, 9), BPoint(0, 0), 1, 0, 0, 0},
	FillCase{"default rectangle", BRect(), BPoint(0, 0), 1, 0, 0, 0}),
	[](const auto& info) {
		// GoogleTest accepts only letters, digits and underscores in parameter names, so "ten by
		// ten" becomes ten_by_ten.
		std::string name = info.param.name;
		for (char& ch : name)
			if (!isalnum((unsigned char)ch))
				ch = '_';
		return name;
	});

TEST_F(CanvasTest, StrokeRectDrawsTheEdgePixelsOnly)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->StrokeRect(BRect(2, 3, 11, 8));
		painter->StrokeRect(BRect(20, 3, 20, 8));  // one pixel wide
	}
	std::set<std::pair<int32, int32>> expected;
	// The frame is 10 by 6 pixels with an 8 by 4 inside, which leaves 28 edge pixels.
	for (auto p : Box(2, 3, 11, 8)) {
		if (p.first == 2 || p.first == 11 || p.second == 3 || p.second == 8)
			expected.insert(p);
	}
	// With left equal to right the two sides fall on one column, so each of its pixels is an edge.
	for (auto p : Box(20, 3, 20, 8))
		expected.insert(p);
	EXPECT_EQ(Changed(fCanvas), expected);
}

TEST_F(CanvasTest, ThickStrokeSpreadsEvenlyAroundTheEdge)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->SetPenSize(3);
		painter->StrokeRect(BRect(5, 5, 20, 15));
	}
	// Pen 3 around the centre of pixel 5: pixels 4, 5 and 6.
	EXPECT_EQ(hex(fCanvas.PixelAt(4, 10)), hex(argb(kBlack)));
	EXPECT_EQ(hex(fCanvas.PixelAt(6, 10)), hex(argb(kBlack)));
	EXPECT_EQ(hex(fCanvas.PixelAt(3, 10)), hex(argb(kWhite)));
	EXPECT_EQ(hex(fCanvas.PixelAt(7, 10)), hex(argb(kWhite)));
	// The outer corner: the right side at 20 covers 19 to 21 and the bottom at 15 covers 14 to 16,
	// so (21, 16) is the last black pixel and the corner is filled square.
	EXPECT_EQ(hex(fCanvas.PixelAt(21, 16)), hex(argb(kBlack)));
	EXPECT_EQ(hex(fCanvas.PixelAt(22, 16)), hex(argb(kWhite)));
}

struct LineCase {
	const char* name;
	BPoint from, to;
	// The exact set, with no faint pixels allowed beside the line. Box needs the smaller
	// coordinate first, even where the line is drawn from the larger one.
	std::set<std::pair<int32, int32>> pixels;
};

TEST_F(CanvasTest, LinesCoverBothEndPoints)
{
	const LineCase cases[] = {
		{"horizontal", BPoint(3, 4), BPoint(9, 4), Box(3, 4, 9, 4)},
		{"vertical, drawn upwards", BPoint(7, 12), BPoint(7, 2), Box(7, 2, 7, 12)},
		{"a point", BPoint(5, 5), BPoint(5, 5), Box(5, 5, 5, 5)},
	};
	for (const LineCase& c : cases) {
		// Clears the ink of the case before, which Changed() would otherwise count again.
		Reset(20, 20);
		{
			std::unique_ptr<Painter> painter = PainterOn(fCanvas);
			painter->SetHighColor(kBlack);
			painter->StrokeLine(c.from, c.to);
		}
		EXPECT_EQ(Changed(fCanvas), c.pixels) << c.name;
	}
}

TEST_F(CanvasTest, DiagonalLineTouchesItsEndsAndStaysNearTheLine)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->StrokeLine(BPoint(0, 0), BPoint(9, 9));
	}
	EXPECT_NE(fCanvas.PixelAt(0, 0), argb(kWhite));
	EXPECT_NE(fCanvas.PixelAt(9, 9), argb(kWhite));
	EXPECT_NE(fCanvas.PixelAt(5, 5), argb(kWhite));
	// A slanted line may shade its neighbours, so the colour is left open and only the distance is
	// bounded: (4, 5) may be touched, (4, 6) may not.
	for (auto [x, y] : Changed(fCanvas))
		EXPECT_LE(std::abs(x - y), 1) << x << "," << y;
}

TEST_F(CanvasTest, EllipseStaysInsideItsRectangle)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->FillEllipse(BRect(10, 5, 29, 24));
	}
	CanvasTest::Ink ink = InkOf();
	// All four sides must be reached exactly: a shape one pixel too small fails here as much as
	// one that spills over.
	EXPECT_EQ(ink.left, 10);
	EXPECT_EQ(ink.right, 29);
	EXPECT_EQ(ink.top, 5);
	EXPECT_EQ(ink.bottom, 24);
	EXPECT_EQ(hex(fCanvas.PixelAt(19, 14)), hex(argb(kBlack)));
	EXPECT_EQ(hex(fCanvas.PixelAt(10, 5)), hex(argb(kWhite)));  // the corner
}

TEST_F(CanvasTest, RoundRectKeepsItsCornersOpen)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->FillRoundRect(BRect(0, 0, 19, 19), 5, 5);
	}
	// A plain rectangle would paint these corners, while the middles of the sides checked below
	// must still be black right up to the edge.
	EXPECT_EQ(hex(fCanvas.PixelAt(0, 0)), hex(argb(kWhite)));
	EXPECT_EQ(hex(fCanvas.PixelAt(19, 19)), hex(argb(kWhite)));
	EXPECT_EQ(hex(fCanvas.PixelAt(10, 0)), hex(argb(kBlack)));
	EXPECT_EQ(hex(fCanvas.PixelAt(0, 10)), hex(argb(kBlack)));
	EXPECT_EQ(InkOf().right, 19);
}

TEST_F(CanvasTest, PolygonFillsItsInside)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		// An arrow pointing down, as a menu field draws it.
		painter->FillTriangle(BPoint(10, 10), BPoint(20, 10), BPoint(15, 15));
	}
	EXPECT_EQ(hex(fCanvas.PixelAt(15, 11)), hex(argb(kBlack)));
	EXPECT_EQ(hex(fCanvas.PixelAt(15, 17)), hex(argb(kWhite)));
	// On row 14 the triangle spans only 14 to 16, so x = 10 is outside although it is within the
	// bounding box.
	EXPECT_EQ(hex(fCanvas.PixelAt(10, 14)), hex(argb(kWhite)));
	CanvasTest::Ink ink = InkOf();
	EXPECT_GE(ink.left, 10);
	// The right and bottom bounds allow one pixel beyond the corner points at 20 and 15; the left
	// and top bounds allow none.
	EXPECT_LE(ink.right, 21);
	EXPECT_GE(ink.top, 10);
	EXPECT_LE(ink.bottom, 16);
}

// #pragma mark - Clipping

TEST_F(CanvasTest, DrawingStaysInsideTheClip)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		// Set before the clip, because ClipToRect reads its rectangle relative to the origin of
		// that moment.
		painter->SetOrigin(BPoint(5, 5));
		// In the drawing coordinates: pixels 5..9 of the canvas.
		painter->ClipToRect(BRect(0, 0, 4, 4));
		// Reaches past the clip on all four sides, so each edge of the clip is put to the test.
		painter->FillRect(BRect(-100, -100, 100, 100));
	}
	EXPECT_EQ(Changed(fCanvas), Box(5, 5, 9, 9));
}

TEST_F(CanvasTest, ClipsIntersectAndRectanglesUnite)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		const BRect two[] = {BRect(0, 0, 4, 4), BRect(10, 0, 14, 4)};
		painter->ClipToRects(two, 2);
		// Cuts the union of 0..4 and 10..14 down to 2..4 and 10..12 on rows 0 and 1. The gap from
		// 5 to 9 must stay white although this rectangle spans it.
		painter->ClipToRect(BRect(2, 0, 12, 1));
		painter->FillRect(BRect(0, 0, 39, 29));
	}
	std::set<std::pair<int32, int32>> expected = Box(2, 0, 4, 1);
	for (auto p : Box(10, 0, 12, 1))
		expected.insert(p);
	EXPECT_EQ(Changed(fCanvas), expected);
}

TEST_F(CanvasTest, RestoreBringsBackTheClipAndOrigin)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->ClipToRect(BRect(0, 0, 19, 19));
		painter->Save();
		painter->SetOrigin(BPoint(3, 3));
		// One pixel, not an empty rectangle, as the sides are inclusive. With the origin at (3, 3)
		// the fill below can mark only that pixel.
		painter->ClipToRect(BRect(0, 0, 0, 0));
		painter->FillRect(BRect(0, 0, 30, 30));
		painter->Restore();
		EXPECT_EQ(painter->Origin(), BPoint(0, 0));
		// Ends at 19, not 30, which shows that the clip from before Save() is back, and starts at
		// 15, not 18, which shows the same of the origin.
		painter->FillRect(BRect(15, 15, 30, 30));
	}
	std::set<std::pair<int32, int32>> expected = Box(15, 15, 19, 19);
	expected.insert({3, 3});
	EXPECT_EQ(Changed(fCanvas), expected);
}

TEST_F(CanvasTest, AnEmptyClipDrawsNothing)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->ClipToRect(BRect(0, 0, 4, 4));
		// Has no pixel in common with the first clip. The empty list that results must mean "draw
		// nothing" and not "no clip", for shapes and for text.
		painter->ClipToRect(BRect(10, 10, 14, 14));
		EXPECT_TRUE(painter->ClipRects().empty());
		painter->FillRect(BRect(0, 0, 39, 29));
		painter->DrawString("Hello", BPoint(0, 20));
	}
	EXPECT_TRUE(Changed(fCanvas).empty());
}

// #pragma mark - Drawing modes

struct ModeCase {
	const char* name;
	drawing_mode mode;
	rgb_color background;
	rgb_color high;
	rgb_color low;
	// Chooses between the two colours pixel by pixel: a set bit takes the high colour, a clear bit
	// the low one.
	pattern fill;
	rgb_color expected;
};

void PrintTo(const ModeCase& value, std::ostream* out)
{
	*out << value.name;
}

class DrawingModeTest : public CanvasTest,
	public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DrawingModeTest, GivesTheModesPixel)
{
	const ModeCase& c = GetParam();
	Reset(8, 8, c.background);
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetDrawingMode(c.mode);
		painter->SetHighColor(c.high);
		painter->SetLowColor(c.low);
		painter->FillRect(BRect(0, 0, 7, 7), c.fill);
	}
	// Compared with near because halves can round either way: white and black average 127.5, and
	// the case expects 127. One pixel is enough, since the cases use solid patterns.
	EXPECT_TRUE(near(fCanvas.PixelAt(0, 0), argb(c.expected)))
		<< c.name << ": got " << hex(fCanvas.PixelAt(0, 0)) << ", want "
		<< hex(argb(c.expected));
}

// Three different channels, so that a mix-up between them changes the result.
constexpr rgb_color kGrey = {100, 150, 200, 255};
constexpr rgb_color kHalfRed = {255, 0, 0, 128};

// Worked by channel: alpha 128 of red over white keeps 127 of 255 in green and blue; invert gives
// 255 - 100 = 155; add gives 100 + 200 = 300, held at 255; subtract gives 100 - 200, held at 0.
// Select turns a pixel that equals the high colour into the low one and leaves others as they are.
INSTANTIATE_TEST_SUITE_P(Painter, DrawingModeTest, ::testing::Values(
	ModeCase{"copy ignores alpha", B_OP_COPY, kWhite, kHalfRed, kBlue, B_SOLID_HIGH, kRed},
	ModeCase{"copy draws the low colour", B_OP_COPY, kWhite, kRed, kBlue, B_SOLID_LOW, kBlue},
	ModeCase{"over ignores alpha", B_OP_OVER, kWhite, kHalfRed, kBlue, B_SOLID_HIGH, kRed},
	ModeCase{"over skips the low colour", B_OP_OVER, kGrey, kRed, kBlue, B_SOLID_LOW, kGrey},
	ModeCase{"over skips the transparent colour", B_OP_OVER, kGrey,
		B_TRANSPARENT_COLOR, kBlue, B_SOLID_HIGH, kGrey},
	ModeCase{"alpha blends", B_OP_ALPHA, kWhite, kHalfRed, kBlue, B_SOLID_HIGH,
		rgb_color{255, 127, 127, 255}},
	ModeCase{"erase draws the low colour", B_OP_ERASE, kWhite, kRed, kBlue, B_SOLID_HIGH, kBlue},
	ModeCase{"invert", B_OP_INVERT, kGrey, kRed, kBlue, B_SOLID_HIGH,
		rgb_color{155, 105, 55, 255}},
	ModeCase{"blend averages", B_OP_BLEND, kWhite, kBlack, kBlue, B_SOLID_HIGH,
		rgb_color{127, 127, 127, 255}},
	ModeCase{"add saturates", B_OP_ADD, kGrey, rgb_color{200, 50, 10, 255}, kBlue,
		B_SOLID_HIGH, rgb_color{255, 200, 210, 255}},
	ModeCase{"subtract saturates", B_OP_SUBTRACT, kGrey, rgb_color{200, 50, 10, 255},
		kBlue, B_SOLID_HIGH, rgb_color{0, 100, 190, 255}},
	ModeCase{"min", B_OP_MIN, kGrey, rgb_color{200, 50, 210, 255}, kBlue, B_SOLID_HIGH,
		rgb_color{100, 50, 200, 255}},
	ModeCase{"max", B_OP_MAX, kGrey, rgb_color{200, 50, 210, 255}, kBlue, B_SOLID_HIGH,
		rgb_color{200, 150, 210, 255}},
	ModeCase{"select swaps the high colour", B_OP_SELECT, kRed, kRed, kBlue,
		B_SOLID_HIGH, kBlue},
	ModeCase{"select leaves other colours", B_OP_SELECT, kGrey, kRed, kBlue,
		B_SOLID_HIGH, kGrey}),
	[](const auto& info) {
		std::string name = info.param.name;
		for (char& ch : name)
			if (!isalnum((unsigned char)ch))
				ch = '_';
		return name;
	});

TEST_F(CanvasTest, MixedPatternAlternatesColoursOnTheCanvasGrid)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetHighColor(kBlack);
		painter->SetLowColor(kRed);
		painter->SetOrigin(BPoint(3, 0));  // the pattern stays on the canvas grid
		painter->FillRect(BRect(0, 0, 7, 1), B_MIXED_COLORS);
	}
	for (int32 x = 3; x <= 10; x++) {
		// The bit comes from the canvas x, not from the distance to the rectangle's left side: x =
		// 3 takes bit 0x10, and x = 8 wraps round to 0x80.
		bool set = (B_MIXED_COLORS.data[0] & (0x80 >> (x & 7))) != 0;
		EXPECT_EQ(hex(fCanvas.PixelAt(x, 0)), hex(argb(set ? kBlack : kRed))) << x;
	}
}

TEST_F(CanvasTest, OverWithAPatternLeavesTheClearBits)
{
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		painter->SetDrawingMode(B_OP_OVER);
		painter->SetHighColor(kBlack);
		painter->SetLowColor(kRed);
		painter->FillRect(BRect(0, 0, 7, 0), B_MIXED_COLORS);
	}
	EXPECT_EQ(hex(fCanvas.PixelAt(0, 0)), hex(argb(kBlack)));
	// White rather than red: in this mode a clear bit leaves the canvas alone, where the copying
	// test above gets the low colour.
	EXPECT_EQ(hex(fCanvas.PixelAt(1, 0)), hex(argb(kWhite)));
}

TEST_F(CanvasTest, EraseRectSetsTheColourWithItsAlpha)
{
	const rgb_color clear = {10, 20, 30, 0};
	{
		std::unique_ptr<Painter> painter = PainterOn(fCanvas);
		// Blending a colour of alpha 0 would leave the canvas white, so this mode shows that
		// EraseRect replaces the pixel instead.
		painter->SetDrawingMode(B_OP_ALPHA);
		painter->EraseRect(BRect(1, 1, 2, 2), clear);
		painter->InvertRect(BRect(5, 5, 5, 5));
	}
	// The whole pixel is 0: with alpha 0 the 10, 20 and 30 of the colour are not kept.
	EXPECT_EQ(fCanvas.PixelAt(1, 1), 0u);
	EXPECT_EQ(hex(fCanvas.PixelAt(3, 3)), hex(argb(kWhite)));
	EXPECT_EQ(hex(fCanvas.PixelAt(5, 5)), hex(argb(kBlack)));
}
