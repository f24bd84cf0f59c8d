/*
 * Holds a 32-bit pixel image in memory, its rows stored without gaps, that can be resized, read,
 * filled and written as a PNG. Without pixels fPixels is null, which PixelAt and Fill test first.
 */
#include "Canvas.h"

#include "PngFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace bekit {

namespace {

// Largest side we make an image for (cairo's own limit is 32767).
const int32 kMaxSide = 32767;

}  // namespace

Canvas::Canvas() = default;

Canvas::Canvas(int32 width, int32 height)
{
	fStatus = Resize(width, height);
}

Canvas::~Canvas() = default;

status_t
Canvas::Resize(int32 width, int32 height)
{
	if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
		return B_BAD_VALUE;
	if (width == fWidth && height == fHeight && (fPixels || width == 0 || height == 0))
		return B_OK;
	std::unique_ptr<uint32[]> pixels;
	if (width > 0 && height > 0) {
		// The trailing () zeroes the block, so whatever lies beyond the old image starts as 0.
		pixels.reset(new (std::nothrow) uint32[(size_t)width * height]());
		if (!pixels) {
			fStatus = B_NO_MEMORY;
			return B_NO_MEMORY;
		}
		if (fPixels) {
			int32 rows = std::min(height, fHeight);
			size_t bytes = (size_t)std::min(width, fWidth) * 4;
			// Rows are copied singly because their offsets depend on the width: row 2 starts at
			// pixel 20 when 10 wide, at 30 when 15 wide.
			for (int32 y = 0; y < rows; y++) {
				memcpy(pixels.get() + (size_t)y * width, fPixels.get() + (size_t)y * fWidth,
					bytes);
			}
		}
	}
	fPixels = std::move(pixels);
	fWidth = width;
	fHeight = height;
	fStatus = B_OK;
	return B_OK;
}

uint32
Canvas::PixelAt(int32 x, int32 y) const
{
	if (!fPixels || x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return 0;
	return fPixels[(size_t)y * fWidth + x];
}

void
Canvas::Fill(uint32 argb)
{
	if (fPixels)
		std::fill(fPixels.get(), fPixels.get() + (size_t)fWidth * fHeight, argb);
}

status_t
Canvas::WritePng(const char* path) const
{
	return WritePngFile(fPixels.get(), fWidth, fHeight, Stride(), path);
}

}  // namespace bekit
