// Canvas: the pixels of one window (or of any offscreen drawing): ARGB32,
// premultiplied, in native byte order (the layout cairo's image surfaces
// use), rows of Stride() = 4 x Width() bytes. A window draws its views into
// its canvas with a Painter and presents Data() to the display server.
//
// A canvas is plain memory: making, filling, reading and writing one to a
// PNG file loads nothing of the painting backend; only painting into it
// does (Painter::Make).
#pragma once

#include <SupportDefs.h>

#include <memory>

namespace bekit {

class Canvas {
public:
	// An empty (0 x 0) canvas until Resize.
	Canvas();
	Canvas(int32 width, int32 height);
	~Canvas();
	Canvas(const Canvas&) = delete;
	Canvas& operator=(const Canvas&) = delete;

	// B_OK, or B_NO_MEMORY / B_BAD_VALUE when the pixels could not be made.
	status_t InitCheck() const { return fStatus; }

	// A new size; the pixels that both sizes share are kept, new ones are
	// transparent black.
	status_t Resize(int32 width, int32 height);

	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	int32 Stride() const { return fWidth * 4; }
	// The pixels (null for an empty canvas).
	const void* Data() const { return fPixels.get(); }
	// Premultiplied ARGB of one pixel (0 outside the canvas).
	uint32 PixelAt(int32 x, int32 y) const;
	// Sets every pixel to one premultiplied ARGB value.
	void Fill(uint32 argb);
	status_t WritePng(const char* path) const;

	// For painters: the pixels to draw into.
	uint32* _Pixels() { return fPixels.get(); }

private:
	std::unique_ptr<uint32[]> fPixels;
	int32 fWidth = 0;
	int32 fHeight = 0;
	status_t fStatus = B_OK;
};

}  // namespace bekit
