// BPoint: a location in a two-dimensional coordinate system whose y axis
// points down. Coordinates are floats; pixel centres lie on whole numbers.
#pragma once

#include <cstdio>

class BRect;

class BPoint {
public:
	float x;
	float y;

	constexpr BPoint() : x(0.0f), y(0.0f) {}
	constexpr BPoint(float x, float y) : x(x), y(y) {}

	void Set(float newX, float newY)
	{
		x = newX;
		y = newY;
	}

	// Moves the point inside `rect` (declared here, defined in Rect.h).
	inline void ConstrainTo(const BRect& rect);

	constexpr BPoint operator+(const BPoint& other) const
	{
		return BPoint(x + other.x, y + other.y);
	}
	constexpr BPoint operator-(const BPoint& other) const
	{
		return BPoint(x - other.x, y - other.y);
	}
	constexpr BPoint operator-() const { return BPoint(-x, -y); }
	BPoint& operator+=(const BPoint& other)
	{
		x += other.x;
		y += other.y;
		return *this;
	}
	BPoint& operator-=(const BPoint& other)
	{
		x -= other.x;
		y -= other.y;
		return *this;
	}
	constexpr bool operator==(const BPoint& other) const
	{
		return x == other.x && y == other.y;
	}
	constexpr bool operator!=(const BPoint& other) const
	{
		return !(*this == other);
	}

	void PrintToStream() const
	{
		std::printf("BPoint(x:%.1f, y:%.1f)\n", x, y);
	}
};

inline constexpr BPoint B_ORIGIN(0.0f, 0.0f);
