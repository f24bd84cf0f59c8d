// The painting module: cairo, and pango's cairo font map, for the painters
// of every canvas (see PaintBackend.h). The text engine,
// the canvases and the painters' state come from the program, which exports
// its symbols; this module adds only what draws.
#include "CairoPainter.h"
#include "PaintBackend.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace bekit {

namespace {

class CairoPaintBackend final : public PaintBackend {
public:
	std::unique_ptr<Painter> NewPainter(Canvas& canvas) override
	{
		return std::make_unique<CairoPainter>(canvas);
	}

	PangoFontMap* NewFontMap() override
	{
		return pango_cairo_font_map_new();
	}

	// Grey antialiasing, slight hinting and unhinted metrics.
	void SetUpContext(PangoContext* context) override
	{
		cairo_font_options_t* options = cairo_font_options_create();
		cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
		cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
		cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
		pango_cairo_context_set_font_options(context, options);
		cairo_font_options_destroy(options);
	}
};

}  // namespace

}  // namespace bekit

extern "C" __attribute__((visibility("default"))) bekit::PaintBackend*
bekit_paint_backend()
{
	static bekit::CairoPaintBackend backend;
	return &backend;
}
