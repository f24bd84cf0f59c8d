/*
 * Does set arithmetic on an area kept as a list of pixel rectangles. Adding a rectangle first cuts
 * its pixels out of the list and then appends it whole, while removing one splits the held
 * rectangles around the hole. Adding or removing a region repeats this for each of its rectangles.
 * Rectangles are widened to whole pixels before any cutting, because the neighbouring edge is
 * found by adding or taking away 1.
 */
#include "Region.h"

#include <cmath>

namespace {

BRect Pixels(BRect rect)
{
	return BRect(std::floor(rect.left), std::floor(rect.top),
		std::ceil(rect.right), std::ceil(rect.bottom));
}

// The parts of `from` outside `cut` (both whole pixels), at most four.
void Subtract(const BRect& from, const BRect& cut, std::vector<BRect>* out)
{
	if (!from.Intersects(cut)) {
		out->push_back(from);
		return;
	}
	// The strips above and below take the full width, those at the sides only the rows between, so
	// no corner is kept twice. Cutting (3, 3, 5, 5) from (0, 0, 9, 9) leaves (0, 0, 9, 2), (0, 6,
	// 9, 9), (0, 3, 2, 5) and (6, 3, 9, 5).
	if (from.top < cut.top)
		out->push_back(BRect(from.left, from.top, from.right, cut.top - 1));
	if (from.bottom > cut.bottom)
		out->push_back(BRect(from.left, cut.bottom + 1, from.right, from.bottom));
	float top = std::max(from.top, cut.top);
	float bottom = std::min(from.bottom, cut.bottom);
	if (from.left < cut.left)
		out->push_back(BRect(from.left, top, cut.left - 1, bottom));
	if (from.right > cut.right)
		out->push_back(BRect(cut.right + 1, top, from.right, bottom));
}

}  // namespace

BRegion::BRegion() = default;

BRegion::BRegion(const BRegion& other) = default;

BRegion::BRegion(BRect rect)
{
	Set(rect);
}

BRegion::~BRegion() = default;

BRegion& BRegion::operator=(const BRegion& other) = default;

BRect BRegion::Frame() const
{
	if (fRects.empty())
		return BRect();
	BRect frame = fRects[0];
	for (const BRect& rect : fRects)
		frame = frame | rect;
	return frame;
}

BRect BRegion::RectAt(int32 index) const
{
	if (index < 0 || index >= CountRects())
		return BRect();
	return fRects[index];
}

bool BRegion::Contains(BPoint point) const
{
	for (const BRect& rect : fRects) {
		// A pixel holds the points from its corner up to the next pixel's.
		if (point.x >= rect.left && point.x < rect.right + 1
			&& point.y >= rect.top && point.y < rect.bottom + 1)
			return true;
	}
	return false;
}

bool BRegion::Intersects(BRect rect) const
{
	if (!rect.IsValid())
		return false;
	BRect pixels = Pixels(rect);
	for (const BRect& mine : fRects) {
		if (mine.Intersects(pixels))
			return true;
	}
	return false;
}

void BRegion::Set(BRect rect)
{
	fRects.clear();
	Include(rect);
}

void BRegion::MakeEmpty()
{
	fRects.clear();
}

void BRegion::Include(BRect rect)
{
	if (!rect.IsValid())
		return;
	BRect pixels = Pixels(rect);
	// Must come before the append, or pixels already held would be in the list twice.
	Exclude(pixels);
	fRects.push_back(pixels);
}

void BRegion::Include(const BRegion* region)
{
	if (region == nullptr || region == this)
		return;
	for (const BRect& rect : region->fRects)
		Include(rect);
}

void BRegion::Exclude(BRect rect)
{
	if (!rect.IsValid())
		return;
	BRect pixels = Pixels(rect);
	std::vector<BRect> kept;
	for (const BRect& mine : fRects)
		Subtract(mine, pixels, &kept);
	fRects.swap(kept);
}

void BRegion::Exclude(const BRegion* region)
{
	if (region == nullptr)
		return;
	// Handled apart because Exclude(BRect) replaces the very list the loop below would be walking.
	if (region == this) {
		MakeEmpty();
		return;
	}
	for (const BRect& rect : region->fRects)
		Exclude(rect);
}

void BRegion::IntersectWith(const BRegion* region)
{
	// A null region counts as an empty area here, whereas Include and Exclude ignore it.
	if (region == nullptr) {
		MakeEmpty();
		return;
	}
	if (region == this)
		return;
	std::vector<BRect> common;
	for (const BRect& mine : fRects) {
		for (const BRect& theirs : region->fRects) {
			// Neither list overlaps itself, so the common parts do not overlap either and need no
			// further cutting.
			if (mine.Intersects(theirs))
				common.push_back(mine & theirs);
		}
	}
	fRects.swap(common);
}

void BRegion::OffsetBy(float dx, float dy)
{
	// Whole pixels only, as the region is held.
	dx = std::round(dx);
	// Halves round away from zero: 2.5 moves by 3, -2.5 by -3. Moves below half a pixel are
	// dropped and do not add up over calls.
	dy = std::round(dy);
	for (BRect& rect : fRects)
		rect.OffsetBy(dx, dy);
}
