// Canvas: the pixels of one window (or of any offscreen drawing): a cairo
// ARGB32 image surface, premultiplied, in native byte order, rows of
// Stride() bytes. A window draws its views into its canvas with a Painter
// and presents Data() to the display server.
#pragma once

#include <SupportDefs.h>

typedef struct _cairo_surface cairo_surface_t;

namespace bekit {

class Canvas {
public:
	// An empty (0 x 0) canvas until Resize.
	Canvas();
	Canvas(int32 width, int32 height);
	~Canvas();
	Canvas(const Canvas&) = delete;
	Canvas& operator=(const Canvas&) = delete;

	// B_OK, or B_NO_MEMORY / B_BAD_VALUE when the surface could not be made.
	status_t InitCheck() const;

	// A new size; the pixels that both sizes share are kept, new ones are
	// transparent black.
	status_t Resize(int32 width, int32 height);

	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	int32 Stride() const;
	// The pixels, with any drawing still pending in cairo done.
	const void* Data() const;
	// Premultiplied ARGB of one pixel (0 outside the canvas).
	uint32 PixelAt(int32 x, int32 y) const;
	// Sets every pixel to one premultiplied ARGB value.
	void Fill(uint32 argb);
	status_t WritePng(const char* path) const;

	cairo_surface_t* _Surface() const { return fSurface; }

private:
	cairo_surface_t* fSurface = nullptr;
	int32 fWidth = 0;
	int32 fHeight = 0;
};

}  // namespace bekit
