// CairoPainter: the painting backend's Painter, drawing with cairo into the
// canvas's memory (wrapped as an image surface for the painter's life) and
// setting text with pango's cairo renderer. Part of the painting module
// (see PaintBackend.h); the rest of the layer knows it only as a Painter.
#pragma once

#include "Painter.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace bekit {

class CairoPainter final : public Painter {
public:
	explicit CairoPainter(Canvas& canvas);
	~CairoPainter() override;

	void FillRect(BRect rect, const pattern& p) override;
	void StrokeRect(BRect rect, const pattern& p) override;
	void StrokeLine(BPoint from, BPoint to, const pattern& p) override;
	void FillEllipse(BRect rect, const pattern& p) override;
	void StrokeEllipse(BRect rect, const pattern& p) override;
	void FillRoundRect(BRect rect, float xRadius, float yRadius,
		const pattern& p) override;
	void StrokeRoundRect(BRect rect, float xRadius, float yRadius,
		const pattern& p) override;
	void FillPolygon(const BPoint* points, int32 count, const pattern& p) override;
	void StrokePolygon(const BPoint* points, int32 count, bool closed,
		const pattern& p) override;
	void EraseRect(BRect rect, rgb_color color) override;
	using Painter::DrawString;
	float DrawString(const char* text, int32 length, BPoint baseline,
		const BFont& font) override;

private:
	enum class Shape { kFill, kStroke };

	void _ClipChanged() override;
	void _DrawLayoutLines(PangoLayout* layout, float lineHeight, float ascent,
		BPoint where) override;
	void _ApplyClip(cairo_t* cr) const;
	// Draws what `path` describes (a path it builds on the context given,
	// or glyphs it shows) with the current mode and pattern.
	template<typename PathFunction>
	void _Draw(const pattern& p, Shape shape, bool text, PathFunction path);
	void _StrokeSetup(cairo_t* cr, bool line) const;

	cairo_surface_t* fSurface;
	cairo_t* fCairo;
};

}  // namespace bekit
