// BRegion: an area of the plane made of whole pixels, held as rectangles
// that do not overlap. As everywhere in the kit a rectangle's edges are
// inside it: BRect(0, 0, 9, 9) is 10 by 10 pixels. A rectangle handed in
// is taken to the whole pixels it touches (left and top rounded down,
// right and bottom up); an invalid one adds or removes nothing. The
// rectangles a region is held in cover exactly its area, each pixel once,
// but are not the fewest that would: RectAt serves to walk them, not to
// compare regions (compare what they contain).
#pragma once

#include <Point.h>
#include <Rect.h>

#include <vector>

class BRegion {
public:
	BRegion();
	BRegion(const BRegion& other);
	explicit BRegion(BRect rect);
	~BRegion();

	BRegion& operator=(const BRegion& other);

	// The smallest rectangle around the area; an invalid one when empty.
	BRect Frame() const;
	int32 CountRects() const { return static_cast<int32>(fRects.size()); }
	// An invalid rectangle for an index outside the region.
	BRect RectAt(int32 index) const;

	bool Contains(BPoint point) const;
	bool Intersects(BRect rect) const;

	void Set(BRect rect);
	void MakeEmpty();
	void Include(BRect rect);
	void Include(const BRegion* region);
	void Exclude(BRect rect);
	void Exclude(const BRegion* region);
	void IntersectWith(const BRegion* region);
	void OffsetBy(float dx, float dy);
	void OffsetBy(BPoint by) { OffsetBy(by.x, by.y); }

private:
	std::vector<BRect> fRects;
};
