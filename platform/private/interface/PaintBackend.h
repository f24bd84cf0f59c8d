// PaintBackend: what draws pixels and glyphs, kept out of what a program
// loads until it first paints. Painting is cairo and pango's cairo font map
// (which bring Xlib and xcb along on a desktop system); it lives in a
// module of its own (bekit_paint.so, built from every source of the layer
// that includes cairo), loaded the first time anything is painted: a
// window's display window is made, a painter is asked for. A program whose
// windows are never shown (a headless run) lays its views out with text
// metrics alone and never loads it. (Canvases are plain memory and PNG
// files are written with libpng: neither needs the backend.)
//
// Loading the backend loads the text engine first (the text module, see
// TextEngine.h; without it there is no painting) and hands it the
// backend's font map: from then on text is measured on the same fonts it
// is drawn with.
#pragma once

#include <SupportDefs.h>

#include <memory>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace bekit {

class Canvas;
class Painter;

class PaintBackend {
public:
	virtual ~PaintBackend() = default;

	// The backend, loaded on the first call; null when the module cannot
	// be loaded, with `error` (if given) saying why (the same on every
	// call). Thread-safe.
	static PaintBackend* Get(std::string* error);

	virtual std::unique_ptr<Painter> NewPainter(Canvas& canvas) = 0;
	// The font map text is drawn with, and the fixed font options of a
	// context made from it (see TextEngine.h).
	virtual PangoFontMap* NewFontMap() = 0;
	virtual void SetUpContext(PangoContext* context) = 0;
};

}  // namespace bekit
