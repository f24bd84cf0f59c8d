// Readable failure output for geometry: GoogleTest prints a BPoint or a
// BRect through these instead of as raw bytes.
#pragma once

#include <Point.h>
#include <Rect.h>

#include <ostream>

inline void
PrintTo(const BPoint& point, std::ostream* out)
{
	*out << "BPoint(" << point.x << ", " << point.y << ")";
}

inline void
PrintTo(const BRect& rect, std::ostream* out)
{
	*out << "BRect(" << rect.left << ", " << rect.top << ", " << rect.right
		<< ", " << rect.bottom << ")";
}
