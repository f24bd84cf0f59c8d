// BRegion as programs use it to track areas: rectangles included,
// excluded and intersected, read back as the pixels they cover.
#include <Region.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// The pixels a region covers, and the check that its rectangles do not
// overlap (each pixel counted once).
std::set<std::pair<int, int>> Pixels(const BRegion& region, bool* overlap)
{
	// Both loops include right and bottom, since a BRect's edges are pixels it covers. A failed
	// insert means another rectangle already supplied that pixel. The flag is reset on each call,
	// so a caller can reuse one variable.
	std::set<std::pair<int, int>> pixels;
	*overlap = false;
	for (int32 i = 0; i < region.CountRects(); i++) {
		BRect rect = region.RectAt(i);
		for (int y = int(rect.top); y <= int(rect.bottom); y++) {
			for (int x = int(rect.left); x <= int(rect.right); x++) {
				if (!pixels.insert({x, y}).second)
					*overlap = true;
			}
		}
	}
	return pixels;
}

// Both ends are inclusive: Box(0, 0, 9, 9) holds 100 pixels.
std::set<std::pair<int, int>> Box(int left, int top, int right, int bottom)
{
	std::set<std::pair<int, int>> pixels;
	for (int y = top; y <= bottom; y++) {
		for (int x = left; x <= right; x++)
			pixels.insert({x, y});
	}
	return pixels;
}

// The first set is taken by value, so the caller's copy survives; erasing a pixel that is not
// there does nothing.
std::set<std::pair<int, int>> Minus(std::set<std::pair<int, int>> a,
	const std::set<std::pair<int, int>>& b)
{
	for (const auto& p : b)
		a.erase(p);
	return a;
}

TEST(Region, IncludeExcludeAndIntersectCoverTheRightPixels)
{
	BRegion region(BRect(0, 0, 9, 9));
	// The squares share the 25 pixels from (5, 5) to (9, 9), so the union has 100 + 100 - 25 =
	// 175, and those 25 must not be reported twice.
	region.Include(BRect(5, 5, 14, 14));
	bool overlap;
	std::set<std::pair<int, int>> expected = Box(0, 0, 9, 9);
	for (const auto& p : Box(5, 5, 14, 14))
		expected.insert(p);
	EXPECT_EQ(expected, Pixels(region, &overlap));
	EXPECT_FALSE(overlap);
	EXPECT_EQ(BRect(0, 0, 14, 14), region.Frame());

	region.Exclude(BRect(3, 3, 11, 11));
	expected = Minus(expected, Box(3, 3, 11, 11));
	EXPECT_EQ(expected, Pixels(region, &overlap));
	EXPECT_FALSE(overlap);
	EXPECT_TRUE(region.Contains(BPoint(0, 0)));
	// The point falls in pixel (2, 9), which stays because the excluded square starts at x = 3.
	EXPECT_TRUE(region.Contains(BPoint(2.5, 9.9)));
	EXPECT_FALSE(region.Contains(BPoint(5, 5)));
	EXPECT_TRUE(region.Contains(BPoint(14, 14)));
	EXPECT_FALSE(region.Contains(BPoint(15, 14)));
	EXPECT_TRUE(region.Intersects(BRect(12, 12, 20, 20)));
	// This rectangle lies wholly inside the hole from 3 to 11, although it is also inside the
	// region's frame.
	EXPECT_FALSE(region.Intersects(BRect(4, 4, 10, 10)));

	BRegion other(BRect(0, 0, 4, 20));
	region.IntersectWith(&other);
	std::set<std::pair<int, int>> within;
	for (const auto& p : expected) {
		// Only x needs testing: the other region reaches down to y = 20, while this one ends at
		// 14.
		if (p.first <= 4)
			within.insert(p);
	}
	EXPECT_EQ(within, Pixels(region, &overlap));
	EXPECT_FALSE(overlap);

	region.OffsetBy(10, 1);
	EXPECT_TRUE(region.Contains(BPoint(10, 1)));
	EXPECT_FALSE(region.Contains(BPoint(0, 0)));

	BRegion copy(region);
	// Removing an identical area must leave no rectangles at all, and so an invalid frame.
	copy.Exclude(&region);
	EXPECT_EQ(0, copy.CountRects());
	EXPECT_FALSE(copy.Frame().IsValid());
	region.MakeEmpty();
	EXPECT_FALSE(region.Contains(BPoint(10, 1)));
	EXPECT_FALSE(region.RectAt(0).IsValid());
}

TEST(Region, FractionsTakeTheWholePixelsTheyTouchAndInvalidRectsNothing)
{
	// Left and top round down from 0.5 to 0, right and bottom round up from 2.2 to 3.
	BRegion region(BRect(0.5, 0.5, 2.2, 2.2));
	EXPECT_EQ(BRect(0, 0, 3, 3), region.Frame());
	// With right below left the rectangle is invalid, so neither including nor excluding it may
	// change the region.
	region.Include(BRect(5, 5, 4, 4));
	region.Exclude(BRect(5, 5, 4, 4));
	EXPECT_EQ(BRect(0, 0, 3, 3), region.Frame());
	BRegion all;
	all.Include(&region);
	// Including a region in itself reads and changes the same object, and must leave its pixels as
	// they were.
	all.Include(&all);
	bool overlap;
	EXPECT_EQ(Box(0, 0, 3, 3), Pixels(all, &overlap));
	EXPECT_FALSE(overlap);
}

}  // namespace
