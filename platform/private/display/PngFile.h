// PNG files of canvases and display snapshots: premultiplied ARGB32 pixels
// in native byte order (a Canvas, a window's frame) written as an 8-bit RGBA
// PNG, the colours taken back out of their premultiplied form (rounded to
// the nearest value; fully transparent pixels are written as transparent
// black). Written with libpng, loaded the first time a file is written (a
// program that writes none does not map it), so that writing a frame loads
// nothing of the painting backend either.
#pragma once

#include <SupportDefs.h>

namespace bekit {

// B_BAD_VALUE for no pixels, no path or an empty image, B_NO_MEMORY,
// B_IO_ERROR when the file cannot be written, B_NOT_SUPPORTED when libpng
// (libpng16.so.16) cannot be loaded.
status_t WritePngFile(const void* pixels, int32 width, int32 height, int32 stride,
	const char* path);

}  // namespace bekit
