/*
 * Owns a cairo ARGB32 image surface and gives direct access to its pixels. A canvas with a zero
 * side has no surface, so the accessors test for null first. Code that touches the pixels flushes
 * the surface beforehand, and code that writes them marks it dirty afterwards, so that cairo's own
 * drawing and the raw memory agree.
 */
#include "Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace bekit {

namespace {

// Largest side we make an image for; cairo's own limit is 32767.
const int32 kMaxSide = 32767;

}  // namespace

Canvas::Canvas() = default;

Canvas::Canvas(int32 width, int32 height)
{
	Resize(width, height);
}

Canvas::~Canvas()
{
	if (fSurface != nullptr)
		cairo_surface_destroy(fSurface);
}

status_t
Canvas::InitCheck() const
{
	if (fSurface == nullptr)
		return fWidth == 0 && fHeight == 0 ? B_OK : B_NO_MEMORY;
	return cairo_surface_status(fSurface) == CAIRO_STATUS_SUCCESS ? B_OK : B_NO_MEMORY;
}

// Keeps the overlapping top left part of the old picture. The old surface is let go only once the
// new one exists, so a failure leaves the canvas as it was.
status_t
Canvas::Resize(int32 width, int32 height)
{
	if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
		return B_BAD_VALUE;
	if (width == fWidth && height == fHeight && (fSurface != nullptr || width == 0))
		return B_OK;
	cairo_surface_t* surface = nullptr;
	if (width > 0 && height > 0) {
		surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
		// On failure cairo returns an error surface rather than null, and that too has to be
		// destroyed.
		if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
			cairo_surface_destroy(surface);
			return B_NO_MEMORY;
		}
		if (fSurface != nullptr) {
			cairo_surface_flush(fSurface);
			cairo_surface_flush(surface);
			const uint8* from = cairo_image_surface_get_data(fSurface);
			uint8* to = cairo_image_surface_get_data(surface);
			int32 fromStride = cairo_image_surface_get_stride(fSurface);
			int32 toStride = cairo_image_surface_get_stride(surface);
			int32 rows = std::min(height, fHeight);
			// Going from 100x50 to 80x60 copies 50 rows of 320 bytes. Cairo clears new images, so
			// the 10 added rows stay zero.
			size_t bytes = (size_t)std::min(width, fWidth) * 4;
			// Row by row, because the two strides may differ.
			for (int32 y = 0; y < rows; y++)
				memcpy(to + (size_t)y * toStride, from + (size_t)y * fromStride, bytes);
			cairo_surface_mark_dirty(surface);
		}
	}
	if (fSurface != nullptr)
		cairo_surface_destroy(fSurface);
	fSurface = surface;
	fWidth = width;
	fHeight = height;
	return B_OK;
}

int32
Canvas::Stride() const
{
	return fSurface != nullptr ? cairo_image_surface_get_stride(fSurface) : 0;
}

const void*
Canvas::Data() const
{
	if (fSurface == nullptr)
		return nullptr;
	cairo_surface_flush(fSurface);
	return cairo_image_surface_get_data(fSurface);
}

// Points outside the canvas read as 0, the same as a pixel that is fully transparent.
uint32
Canvas::PixelAt(int32 x, int32 y) const
{
	if (fSurface == nullptr || x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return 0;
	const uint8* data = static_cast<const uint8*>(Data());
	uint32 pixel;
	memcpy(&pixel, data + (size_t)y * Stride() + (size_t)x * 4, 4);
	return pixel;
}

void
Canvas::Fill(uint32 argb)
{
	if (fSurface == nullptr)
		return;
	cairo_surface_flush(fSurface);
	uint8* data = cairo_image_surface_get_data(fSurface);
	int32 stride = Stride();
	for (int32 y = 0; y < fHeight; y++) {
		uint32* row = reinterpret_cast<uint32*>(data + (size_t)y * stride);
		std::fill(row, row + fWidth, argb);
	}
	cairo_surface_mark_dirty(fSurface);
}

status_t
Canvas::WritePng(const char* path) const
{
	if (fSurface == nullptr || path == nullptr)
		return B_BAD_VALUE;
	return cairo_surface_write_to_png(fSurface, path) == CAIRO_STATUS_SUCCESS
		? B_OK : B_IO_ERROR;
}

}  // namespace bekit
