/*
 * Writes a block of 32-bit pixels to a PNG file through libpng's simplified API. WritePngFile
 * checks its arguments, gets the library from LoadPng, turns premultiplied pixels into plain RGBA
 * bytes in a buffer of its own and hands that to libpng.
 */
#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <new>
#include <vector>

namespace bekit {

namespace {

// libpng, loaded the first time a file is written: a program that writes
// none (every headless run) does not map it.
struct Png {
	decltype(&png_image_write_to_file) writeToFile = nullptr;
	decltype(&png_image_free) free = nullptr;
};

const Png*
LoadPng()
{
	static std::once_flag loaded;
	static Png png;
	// Runs once per process, so a failed load is not tried again; the library stays open because
	// the pointers remain in use.
	std::call_once(loaded, [] {
		void* library = dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
		if (library == nullptr)
			return;
		png.writeToFile = reinterpret_cast<decltype(png.writeToFile)>(
			dlsym(library, "png_image_write_to_file"));
		png.free = reinterpret_cast<decltype(png.free)>(dlsym(library, "png_image_free"));
	});
	return png.writeToFile != nullptr && png.free != nullptr ? &png : nullptr;
}

}  // namespace

status_t
WritePngFile(const void* pixels, int32 width, int32 height, int32 stride,
	const char* path)
{
	if (pixels == nullptr || path == nullptr || width <= 0 || height <= 0
		|| stride < width * 4)
		return B_BAD_VALUE;
	const Png* png = LoadPng();
	if (png == nullptr)
		return B_NOT_SUPPORTED;
	std::vector<uint8> rgba;
	try {
		// The cast comes first so that the product is computed in size_t and not in int.
		rgba.resize((size_t)width * height * 4);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	const uint8* rows = static_cast<const uint8*>(pixels);
	uint8* out = rgba.data();
	for (int32 y = 0; y < height; y++) {
		const uint8* row = rows + (size_t)y * stride;
		for (int32 x = 0; x < width; x++, out += 4) {
			uint32 pixel;
			// Read as a native word with alpha in the top byte, then red, green and blue; memcpy
			// works at any alignment.
			memcpy(&pixel, row + (size_t)x * 4, 4);
			uint32 alpha = pixel >> 24;
			out[3] = (uint8)alpha;
			for (int channel = 0; channel < 3; channel++) {
				uint32 value = (pixel >> (16 - 8 * channel)) & 0xff;
				// Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) /
				// 128 = 128. The cap catches a channel larger than its alpha, and alpha 0 must not
				// reach the division.
				out[channel] = alpha == 0 ? 0
					: (uint8)std::min<uint32>(255, (value * 255 + alpha / 2) / alpha);
			}
		}
	}
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = (png_uint_32)width;
	image.height = (png_uint_32)height;
	image.format = PNG_FORMAT_RGBA;
	int written = png->writeToFile(&image, path, 0, rgba.data(), width * 4, nullptr);
	png->free(&image);
	return written != 0 ? B_OK : B_IO_ERROR;
}

}  // namespace bekit
