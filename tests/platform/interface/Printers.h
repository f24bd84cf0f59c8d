// Readable failure output for the interface kit's geometry.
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
