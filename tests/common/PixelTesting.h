// Helpers of the display tests: colours as canvas pixels, and a canvas
// filled with one colour to draw on.
#pragma once

#include <Canvas.h>
#include <GraphicsDefs.h>
#include <PaintBackend.h>
#include <Painter.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

// A painter on the canvas; the test fails, saying why, when the painting
// backend cannot be loaded.
inline std::unique_ptr<bekit::Painter>
PainterOn(bekit::Canvas& canvas)
{
	std::string error;
	if (bekit::PaintBackend::Get(&error) == nullptr)
		throw std::runtime_error(error);
	return bekit::Painter::Make(canvas);
}

inline uint32
argb(rgb_color c)
{
	auto mul = [&](uint8 v) { return (uint32)((v * c.alpha + 127) / 255); };
	return ((uint32)c.alpha << 24) | (mul(c.red) << 16) | (mul(c.green) << 8)
		| mul(c.blue);
}

inline std::string
hex(uint32 pixel)
{
	char text[16];
	snprintf(text, sizeof(text), "%08x", pixel);
	return text;
}

// Whether two pixels differ by at most `tolerance` in every channel.
inline bool
near(uint32 a, uint32 b, int tolerance = 1)
{
	for (int shift = 0; shift < 32; shift += 8) {
		if (std::abs((int)((a >> shift) & 0xff) - (int)((b >> shift) & 0xff)) > tolerance)
			return false;
	}
	return true;
}

inline constexpr rgb_color kWhite = {255, 255, 255, 255};
inline constexpr rgb_color kBlack = {0, 0, 0, 255};
inline constexpr rgb_color kRed = {255, 0, 0, 255};
inline constexpr rgb_color kBlue = {0, 0, 255, 255};

// A canvas of one colour.
class CanvasTest : public ::testing::Test {
protected:
	void Reset(int32 width, int32 height, rgb_color background = kWhite)
	{
		ASSERT_EQ(fCanvas.Resize(width, height), B_OK);
		fCanvas.Fill(argb(background));
	}
	void SetUp() override { Reset(40, 30); }

	// Rows and columns where some pixel differs from the background.
	struct Ink {
		int32 left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
		bool Empty() const { return right < 0; }
	};
	Ink InkOf(rgb_color background = kWhite) const
	{
		Ink ink;
		for (int32 y = 0; y < fCanvas.Height(); y++) {
			for (int32 x = 0; x < fCanvas.Width(); x++) {
				if (fCanvas.PixelAt(x, y) != argb(background)) {
					ink.left = std::min(ink.left, x);
					ink.right = std::max(ink.right, x);
					ink.top = std::min(ink.top, y);
					ink.bottom = std::max(ink.bottom, y);
				}
			}
		}
		return ink;
	}

	bekit::Canvas fCanvas;
};
