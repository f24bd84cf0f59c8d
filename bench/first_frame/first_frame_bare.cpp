// The bare half of the first-frame benchmark: a program with no toolkit at
// all that opens one SDL2 window, draws one line of text into a cairo image
// with pango, puts it on the screen and exits. It sets the same hints as
// bekit's SDL display so that the two are measured on the same terms.
//
// When BEKIT_FIRST_FRAME_MARKER is set it writes one line on standard output
// right after the frame is on the screen: the marker text and the
// CLOCK_MONOTONIC time in nanoseconds, "MARKER NS". The runner
// (first_frame_bench) reads that line.
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

static void
WriteMarker()
{
	const char* marker = getenv("BEKIT_FIRST_FRAME_MARKER");
	if (marker == nullptr || marker[0] == '\0')
		return;
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	char line[256];
	int length = snprintf(line, sizeof(line), "%s %lld\n", marker,
		(long long)now.tv_sec * 1000000000LL + now.tv_nsec);
	if (length > 0 && write(STDOUT_FILENO, line, (size_t)length) < 0)
		perror("first_frame_bare: write");
}

int
main()
{
	const int width = 320, height = 40;
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		fprintf(stderr, "first_frame_bare: SDL_Init: %s\n", SDL_GetError());
		return 1;
	}
	SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_UNDEFINED,
		SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
	if (window == nullptr) {
		fprintf(stderr, "first_frame_bare: SDL_CreateWindow: %s\n", SDL_GetError());
		return 1;
	}

	cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
		width, height);
	cairo_t* cr = cairo_create(image);
	cairo_set_source_rgb(cr, 216 / 255.0, 216 / 255.0, 216 / 255.0);
	cairo_paint(cr);
	PangoLayout* layout = pango_cairo_create_layout(cr);
	PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 10px");
	pango_layout_set_font_description(layout, font);
	pango_layout_set_text(layout, "The quick brown fox jumps over the lazy dog", -1);
	cairo_set_source_rgb(cr, 0, 0, 0);
	cairo_move_to(cr, 5, 10);
	pango_cairo_show_layout(cr, layout);
	cairo_surface_flush(image);

	SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
		cairo_image_surface_get_data(image), width, height, 32,
		cairo_image_surface_get_stride(image), SDL_PIXELFORMAT_ARGB8888);
	SDL_Surface* target = SDL_GetWindowSurface(window);
	if (source == nullptr || target == nullptr) {
		fprintf(stderr, "first_frame_bare: surface: %s\n", SDL_GetError());
		return 1;
	}
	SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
	SDL_BlitSurface(source, nullptr, target, nullptr);
	SDL_UpdateWindowSurface(window);
	WriteMarker();

	SDL_FreeSurface(source);
	g_object_unref(layout);
	pango_font_description_free(font);
	cairo_destroy(cr);
	cairo_surface_destroy(image);
	SDL_DestroyWindow(window);
	SDL_Quit();
	return 0;
}
