// BRect: an axis-aligned rectangle given by its left, top, right and bottom
// coordinates, all inclusive. Width() is right - left, so a rectangle from 0
// to 9 is 9 wide and covers 10 pixels. A rectangle is valid when left <= right
// and top <= bottom; the default one (0, 0, -1, -1) is not.
#pragma once

#include <Point.h>
#include <SupportDefs.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Keeps four float edges and derives sizes, corners, moved or inset copies and overlap tests from
// them, with no cached state to refresh. The setters and moving methods store what they are given
// without ordering the edges, so a rectangle can become invalid at any step, and IsValid() is how
// callers find out. Point overloads unpack into the float versions, and the Self and Copy variants
// run the same in-place code on this object or on a copy. BPoint::ConstrainTo() is defined at the
// end because it needs the complete class.
class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	constexpr BRect() : left(0.0f), top(0.0f), right(-1.0f), bottom(-1.0f) {}
	constexpr BRect(float l, float t, float r, float b)
		: left(l), top(t), right(r), bottom(b) {}
	constexpr BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x), top(leftTop.y), right(rightBottom.x),
		  bottom(rightBottom.y) {}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	constexpr bool IsValid() const { return left <= right && top <= bottom; }
	constexpr float Width() const { return right - left; }
	constexpr float Height() const { return bottom - top; }
	int32 IntegerWidth() const
	{
		// Rounds up, so a fractional width still fits: edges 0 and 9.5 give 10, while 0 and 9 give
		// 9.
		return static_cast<int32>(std::ceil(right - left));
	}
	int32 IntegerHeight() const
	{
		return static_cast<int32>(std::ceil(bottom - top));
	}

	constexpr BPoint LeftTop() const { return BPoint(left, top); }
	constexpr BPoint RightBottom() const { return BPoint(right, bottom); }
	constexpr BPoint LeftBottom() const { return BPoint(left, bottom); }
	constexpr BPoint RightTop() const { return BPoint(right, top); }
	void SetLeftTop(BPoint p)
	{
		left = p.x;
		top = p.y;
	}
	void SetRightBottom(BPoint p)
	{
		right = p.x;
		bottom = p.y;
	}

	// Moving keeps the size.
	void OffsetBy(float dx, float dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
	}
	void OffsetBy(BPoint delta) { OffsetBy(delta.x, delta.y); }
	// Turns the target into a distance from the current left top corner. Moving (2, 3, 5, 7) to
	// (10, 10) offsets by 8 and 7 and gives (10, 10, 13, 14).
	void OffsetTo(float x, float y) { OffsetBy(x - left, y - top); }
	void OffsetTo(BPoint where) { OffsetTo(where.x, where.y); }
	BRect& OffsetBySelf(float dx, float dy)
	{
		OffsetBy(dx, dy);
		return *this;
	}
	BRect OffsetByCopy(float dx, float dy) const
	{
		BRect copy(*this);
		copy.OffsetBy(dx, dy);
		return copy;
	}
	BRect OffsetToCopy(float x, float y) const
	{
		BRect copy(*this);
		copy.OffsetTo(x, y);
		return copy;
	}

	// Insetting moves every side inwards (outwards for negative amounts).
	void InsetBy(float dx, float dy)
	{
		// Both sides move, so the width shrinks by twice dx. Nothing stops the sides from
		// crossing: 0 to 9 inset by 5 becomes 5 to 4, which is invalid.
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
	}
	void InsetBy(BPoint delta) { InsetBy(delta.x, delta.y); }
	BRect& InsetBySelf(float dx, float dy)
	{
		InsetBy(dx, dy);
		return *this;
	}
	BRect InsetByCopy(float dx, float dy) const
	{
		BRect copy(*this);
		copy.InsetBy(dx, dy);
		return copy;
	}

	constexpr bool Contains(BPoint p) const
	{
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}
	// An invalid rectangle neither contains another nor is contained, whatever its coordinates.
	// Equal rectangles contain each other.
	constexpr bool Contains(const BRect& r) const
	{
		return r.IsValid() && IsValid() && r.left >= left && r.right <= right
			&& r.top >= top && r.bottom <= bottom;
	}
	// Edges are inclusive, so rectangles that share just an edge, such as right 9 and left 9, do
	// intersect.
	constexpr bool Intersects(const BRect& r) const
	{
		return IsValid() && r.IsValid() && r.left <= right && r.right >= left
			&& r.top <= bottom && r.bottom >= top;
	}

	// Intersection; invalid when the two do not overlap.
	BRect operator&(const BRect& r) const
	{
		// The inner edge wins on each side: (0, 0, 9, 9) and (5, 5, 14, 14) give (5, 5, 9, 9). If
		// the second one started at left 20, the result would have left 20 and right 9.
		return BRect(std::max(left, r.left), std::max(top, r.top),
			std::min(right, r.right), std::min(bottom, r.bottom));
	}
	// The smallest rectangle that holds both.
	BRect operator|(const BRect& r) const
	{
		return BRect(std::min(left, r.left), std::min(top, r.top),
			std::max(right, r.right), std::max(bottom, r.bottom));
	}

	constexpr bool operator==(const BRect& r) const
	{
		return left == r.left && top == r.top && right == r.right
			&& bottom == r.bottom;
	}
	constexpr bool operator!=(const BRect& r) const { return !(*this == r); }

	void PrintToStream() const
	{
		std::printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", left, top,
			right, bottom);
	}
};

inline void
BPoint::ConstrainTo(const BRect& rect)
{
	// The upper limit is applied first and the lower one last, so x = 12 in 0 to 9 becomes 9, and
	// left or top wins if the edges are crossed.
	x = std::max(rect.left, std::min(x, rect.right));
	y = std::max(rect.top, std::min(y, rect.bottom));
}
