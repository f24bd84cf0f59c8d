// The Painter keeps cairo's matrix at the identity and maps coordinates
// itself (canvas = drawing coordinates + origin), so that every shape can be
// taken to whole pixels exactly as the interface kit wants (see Painter.h).
// The clip is kept as a list of pixel boxes and given to cairo again after
// each change. Modes that cairo has an operator for are drawn with it; the
// two it has none for (subtract, select) are drawn through a coverage mask
// of the shape and computed per pixel.
#include "CairoPainter.h"

#include <Canvas.h>
#include <TextEngine.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bekit {

namespace {

// Solid patterns take short cuts: pattern_source needs no tile for them, and _Draw returns early
// where an all-clear pattern would paint nothing.
bool
is_solid(const pattern& p, uint8 value)
{
	for (uint8 row : p.data) {
		if (row != value)
			return false;
	}
	return true;
}

// The high bit of a row is its leftmost pixel, and the pattern repeats every 8 pixels both ways.
// For x = 10, 10 & 7 is 2, so the bit tested is 0x80 >> 2 = 0x20. The mask also wraps negative
// coordinates correctly.
bool
pattern_bit(const pattern& p, int32 x, int32 y)
{
	return (p.data[y & 7] & (0x80 >> (x & 7))) != 0;
}

// Cairo's ARGB32 pixels hold colour already multiplied by alpha. Adding 127 rounds to the nearest
// value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
uint32
premultiplied(rgb_color color, uint8 alpha)
{
	auto mul = [alpha](uint8 c) { return (uint32)((c * alpha + 127) / 255); };
	return ((uint32)alpha << 24) | (mul(color.red) << 16) | (mul(color.green) << 8)
		| mul(color.blue);
}

// A source that shows `set` where the pattern bit is set and `clear` where
// it is not, both premultiplied ARGB, aligned to the canvas.
cairo_pattern_t*
pattern_source(const pattern& p, uint32 set, uint32 clear)
{
	if (is_solid(p, 0xff) || is_solid(p, 0x00)) {
		uint32 argb = is_solid(p, 0xff) ? set : clear;
		// cairo_pattern_create_rgba multiplies by alpha itself, so the channels are divided by it
		// again here. Alpha 0 has no colour to recover and would divide by zero.
		double a = (argb >> 24) / 255.0;
		auto channel = [&](int shift) {
			return a > 0 ? ((argb >> shift) & 0xff) / 255.0 / a : 0.0;
		};
		return cairo_pattern_create_rgba(channel(16), channel(8), channel(0), a);
	}
	cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
	cairo_surface_flush(tile);
	uint8* data = cairo_image_surface_get_data(tile);
	int stride = cairo_image_surface_get_stride(tile);
	for (int y = 0; y < 8; y++) {
		uint32* row = reinterpret_cast<uint32*>(data + y * stride);
		for (int x = 0; x < 8; x++)
			row[x] = pattern_bit(p, x, y) ? set : clear;
	}
	// Cairo may keep its own state for a surface, so it has to be told that the pixels were
	// written directly.
	cairo_surface_mark_dirty(tile);
	cairo_pattern_t* source = cairo_pattern_create_for_surface(tile);
	// The pattern holds its own reference to the tile, so only this one is dropped. The caller
	// owns the returned pattern and must destroy it.
	cairo_surface_destroy(tile);
	cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
	// Nearest sampling keeps the pattern bits sharp, with no mixing of neighbouring `set` and
	// `clear` pixels.
	cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
	return source;
}

// Coverage 0 gives `from` exactly and 255 gives `to`. From 100 to 200 at coverage 128 is (12700 +
// 25600 + 127) / 255 = 150.
uint8
lerp(uint8 from, uint8 to, uint8 coverage)
{
	return (uint8)((from * (255 - coverage) + to * coverage + 127) / 255);
}

}  // namespace

// The surface wraps the canvas's own pixels without copying them, so that memory must stay valid
// and in place for as long as the painter lives. fCairo is made from fSurface, which therefore has
// to be declared first in the class.
CairoPainter::CairoPainter(Canvas& canvas)
	:
	Painter(canvas),
	fSurface(cairo_image_surface_create_for_data(
		reinterpret_cast<unsigned char*>(canvas._Pixels()), CAIRO_FORMAT_ARGB32,
		canvas.Width(), canvas.Height(), canvas.Stride())),
	fCairo(cairo_create(fSurface))
{
	// StrokeRect depends on the winding rule to cut its hole, and it lets overlapping clip boxes
	// add up instead of cancelling out.
	cairo_set_fill_rule(fCairo, CAIRO_FILL_RULE_WINDING);
}

// The context goes first because it draws on the surface. The flush then completes any pending
// drawing in the canvas's pixels before the surface is released.
CairoPainter::~CairoPainter()
{
	cairo_destroy(fCairo);
	cairo_surface_flush(fSurface);
	cairo_surface_destroy(fSurface);
}

void
CairoPainter::_ClipChanged()
{
	_ApplyClip(fCairo);
}

// Takes the context as a parameter because _Draw also needs the same clip on its temporary mask.
void
CairoPainter::_ApplyClip(cairo_t* cr) const
{
	// cairo_clip can only narrow the current clip, so the old one must go before a larger one can
	// take effect.
	cairo_reset_clip(cr);
	if (!fState.clipped)
		return;
	cairo_new_path(cr);
	for (const State::Box& box : fState.clip) {
		cairo_rectangle(cr, box.left, box.top, box.right - box.left,
			box.bottom - box.top);
	}
	// Clipped with no boxes means that nothing is visible, unlike not clipped at all. The empty
	// rectangle gives cairo a clip without area.
	if (fState.clip.empty())
		cairo_rectangle(cr, 0, 0, 0, 0);
	cairo_clip(cr);
}

// Pens thinner than one pixel are drawn one pixel wide. Line ends lie at pixel centres, so a thin
// line needs square caps to cover its end pixels fully: from 2.5 to 5.5 the caps reach 2 and 6,
// which fills pixels 2 to 5.
void
CairoPainter::_StrokeSetup(cairo_t* cr, bool line) const
{
	double width = std::max(1.0f, fState.penSize);
	cairo_set_line_width(cr, width);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
	cairo_set_line_cap(cr, line && width <= 1.0 ? CAIRO_LINE_CAP_SQUARE
		: CAIRO_LINE_CAP_BUTT);
}

// #pragma mark - Drawing core

template<typename PathFunction>
void
CairoPainter::_Draw(const pattern& p, Shape shape, bool text, PathFunction path)
{
	// `set` is painted where the pattern bit is 1 and `clear` where it is 0; `none` is transparent
	// and leaves the canvas as it was. The callback `path` only builds a path for shapes, but
	// draws by itself when `text` is true, and then `shape` is not used.
	const rgb_color high = fState.high;
	const rgb_color low = fState.low;
	const uint32 none = 0;
	cairo_operator_t op = CAIRO_OPERATOR_OVER;
	uint32 set = 0, clear = 0;
	bool perPixel = false;
	switch (fState.mode) {
		case B_OP_COPY:
			// Both colours are opaque, so the over operator replaces pixels that are fully covered
			// and still blends smoothly at antialiased edges.
			set = premultiplied(high, 255);
			clear = premultiplied(low, 255);
			break;
		case B_OP_OVER:
			if (high == B_TRANSPARENT_COLOR || is_solid(p, 0x00))
				return;
			set = premultiplied(high, 255);
			clear = none;
			break;
		case B_OP_ERASE:
			if (is_solid(p, 0x00))
				return;
			set = premultiplied(low, 255);
			clear = none;
			break;
		case B_OP_INVERT:
			if (is_solid(p, 0x00))
				return;
			// The difference from white turns each channel c of an opaque pixel into 255 - c, so
			// inverting the same whole pixels twice restores them.
			set = 0xffffffff;
			clear = none;
			op = CAIRO_OPERATOR_DIFFERENCE;
			break;
		case B_OP_ALPHA:
			set = premultiplied(high, high.alpha);
			clear = premultiplied(low, low.alpha);
			break;
		case B_OP_BLEND:
			// Alpha 128 is about one half, so source and canvas are averaged whatever alpha the
			// colours have.
			set = premultiplied(high, 128);
			clear = premultiplied(low, 128);
			break;
		case B_OP_ADD:
			set = premultiplied(high, 255);
			clear = premultiplied(low, 255);
			// Channels are summed and stop at the maximum: 200 + 100 gives 255.
			op = CAIRO_OPERATOR_ADD;
			break;
		case B_OP_MIN:
			set = premultiplied(high, 255);
			clear = premultiplied(low, 255);
			op = CAIRO_OPERATOR_DARKEN;
			break;
		case B_OP_MAX:
			set = premultiplied(high, 255);
			clear = premultiplied(low, 255);
			op = CAIRO_OPERATOR_LIGHTEN;
			break;
		case B_OP_SUBTRACT:
		case B_OP_SELECT:
			perPixel = true;
			break;
	}

	if (!perPixel) {
		// The saved state also covers the line settings that `path` may change through
		// _StrokeSetup, so they don't leak into later drawing.
		cairo_save(fCairo);
		cairo_pattern_t* source = pattern_source(p, set, clear);
		cairo_set_source(fCairo, source);
		cairo_pattern_destroy(source);
		cairo_set_operator(fCairo, op);
		cairo_new_path(fCairo);
		path(fCairo);
		if (!text) {
			if (shape == Shape::kFill)
				cairo_fill(fCairo);
			else
				cairo_stroke(fCairo);
		}
		cairo_restore(fCairo);
		return;
	}

	// Subtract and select: the shape's coverage first, then pixel by pixel.
	int32 width = fCanvas.Width(), height = fCanvas.Height();
	if (width <= 0 || height <= 0)
		return;
	// The mask has the size of the canvas, so one x and y index both. It gets the clip too, which
	// leaves coverage 0 outside it, and those pixels are skipped below.
	cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
	cairo_t* cr = cairo_create(mask);
	_ApplyClip(cr);
	cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
	cairo_set_source_rgba(cr, 0, 0, 0, 1);
	path(cr);
	if (!text) {
		if (shape == Shape::kFill)
			cairo_fill(cr);
		else
			cairo_stroke(cr);
	}
	cairo_destroy(cr);
	cairo_surface_flush(mask);

	cairo_surface_t* target = fSurface;
	// Cairo's pending drawing must be in memory before the pixels are read and changed directly.
	cairo_surface_flush(target);
	const uint8* coverage = cairo_image_surface_get_data(mask);
	int maskStride = cairo_image_surface_get_stride(mask);
	uint8* pixels = cairo_image_surface_get_data(target);
	int stride = cairo_image_surface_get_stride(target);
	uint32 highPixel = premultiplied(high, 255);
	uint32 lowPixel = premultiplied(low, 255);
	for (int32 y = 0; y < height; y++) {
		const uint8* cover = coverage + (size_t)y * maskStride;
		uint32* row = reinterpret_cast<uint32*>(pixels + (size_t)y * stride);
		for (int32 x = 0; x < width; x++) {
			if (cover[x] == 0)
				continue;
			uint32 pixel = row[x];
			uint32 result = pixel;
			// Select swaps the high and low colours and leaves other pixels alone. Only fully
			// opaque pixels can match, and the pattern plays no part.
			if (fState.mode == B_OP_SELECT) {
				if ((pixel | 0xff000000) == highPixel && (pixel >> 24) == 0xff)
					result = lowPixel;
				else if ((pixel | 0xff000000) == lowPixel && (pixel >> 24) == 0xff)
					result = highPixel;
			} else {
				uint32 color = pattern_bit(p, x, y) ? highPixel : lowPixel;
				// Alpha is kept and only the three colour channels are subtracted, each stopping
				// at 0: 200 - 50 gives 150, while 50 - 200 gives 0.
				result = pixel & 0xff000000;
				for (int shift = 0; shift < 24; shift += 8) {
					int value = (int)((pixel >> shift) & 0xff)
						- (int)((color >> shift) & 0xff);
					result |= (uint32)std::max(value, 0) << shift;
				}
			}
			// Blending old and new by coverage keeps the edges of the shape antialiased in these
			// modes as well.
			uint32 mixed = 0;
			for (int shift = 0; shift < 32; shift += 8) {
				mixed |= (uint32)lerp((uint8)(pixel >> shift),
					(uint8)(result >> shift), cover[x]) << shift;
			}
			row[x] = mixed;
		}
	}
	cairo_surface_mark_dirty(target);
	cairo_surface_destroy(mask);
}

// #pragma mark - Shapes

void
CairoPainter::FillRect(BRect rect, const pattern& p)
{
	// The box holds left, top, right and bottom edges in canvas coordinates. A false return means
	// that there is nothing to draw.
	double box[4];
	if (!_FillBox(rect, box))
		return;
	_Draw(p, Shape::kFill, false, [&](cairo_t* cr) {
		cairo_rectangle(cr, box[0], box[1], box[2] - box[0], box[3] - box[1]);
	});
}

void
CairoPainter::StrokeRect(BRect rect, const pattern& p)
{
	double box[4];
	if (!_CenterBox(rect, box))
		return;
	if (fState.penSize <= 1.0f) {
		// One pixel wide: the four edges as pixel rows and columns, so that
		// a rectangle one pixel wide or high is drawn once, not twice.
		double fill[4];
		_FillBox(rect, fill);
		_Draw(p, Shape::kFill, false, [&](cairo_t* cr) {
			double w = fill[2] - fill[0], h = fill[3] - fill[1];
			cairo_rectangle(cr, fill[0], fill[1], w, h);
			// The negative width makes the inner rectangle run the opposite way, so under the
			// winding rule it cancels the outer one and leaves a hole. A 5 by 4 box loses a 3 by 2
			// hole and keeps 14 edge pixels. With a side of 2 or less there is no inside to cut
			// out.
			if (w > 2 && h > 2)
				cairo_rectangle(cr, fill[2] - 1, fill[1] + 1, -(w - 2), h - 2);
		});
		return;
	}
	_Draw(p, Shape::kStroke, false, [&](cairo_t* cr) {
		_StrokeSetup(cr, false);
		cairo_rectangle(cr, box[0], box[1], box[2] - box[0], box[3] - box[1]);
	});
}

void
CairoPainter::StrokeLine(BPoint from, BPoint to, const pattern& p)
{
	// The origin is added before rounding down, and the half moves the point to the centre of its
	// pixel: 3.7 becomes 3.5.
	double x1 = std::floor(from.x + fState.origin.x) + 0.5;
	double y1 = std::floor(from.y + fState.origin.y) + 0.5;
	double x2 = std::floor(to.x + fState.origin.x) + 0.5;
	double y2 = std::floor(to.y + fState.origin.y) + 0.5;
	// Both ends in one pixel make a line without length, for which a butt-capped stroke draws
	// nothing. A square of the pen's size stands in for it: pen 3 at 10.5 fills from 9 to 12.
	if (x1 == x2 && y1 == y2) {
		double half = std::max(1.0f, fState.penSize) / 2;
		_Draw(p, Shape::kFill, false, [&](cairo_t* cr) {
			cairo_rectangle(cr, x1 - half, y1 - half, 2 * half, 2 * half);
		});
		return;
	}
	_Draw(p, Shape::kStroke, false, [&](cairo_t* cr) {
		_StrokeSetup(cr, true);
		cairo_move_to(cr, x1, y1);
		cairo_line_to(cr, x2, y2);
	});
}

namespace {

void
ellipse_path(cairo_t* cr, const double box[4])
{
	double w = box[2] - box[0], h = box[3] - box[1];
	cairo_save(cr);
	cairo_translate(cr, box[0] + w / 2, box[1] + h / 2);
	// A scale of zero would make the matrix singular and put the context into an error state,
	// hence the lower limit for flat boxes.
	cairo_scale(cr, std::max(w / 2, 1e-3), std::max(h / 2, 1e-3));
	cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
	// The matrix is restored before the caller strokes. Otherwise the pen would be stretched along
	// with the unit circle.
	cairo_restore(cr);
	cairo_close_path(cr);
}

void
round_rect_path(cairo_t* cr, const double box[4], double rx, double ry)
{
	double w = box[2] - box[0], h = box[3] - box[1];
	// Radii stop at half the side so that opposite corners can't overlap: radii of 30 in a 100 by
	// 20 box become 30 and 10. If either radius is 0, the corners are square.
	rx = std::clamp(rx, 0.0, w / 2);
	ry = std::clamp(ry, 0.0, h / 2);
	if (rx <= 0 || ry <= 0) {
		cairo_rectangle(cr, box[0], box[1], w, h);
		return;
	}
	auto corner = [&](double cx, double cy, double start) {
		cairo_save(cr);
		cairo_translate(cr, cx, cy);
		cairo_scale(cr, rx, ry);
		cairo_arc(cr, 0, 0, 1, start, start + M_PI / 2);
		cairo_restore(cr);
	};
	// Without a current point, the first arc starts without a line leading to it. Each later arc
	// is joined to the one before by a straight line, which forms the sides, so the corners must
	// be added in order around the box.
	cairo_new_sub_path(cr);
	corner(box[2] - rx, box[1] + ry, -M_PI / 2);
	corner(box[2] - rx, box[3] - ry, 0);
	corner(box[0] + rx, box[3] - ry, M_PI / 2);
	corner(box[0] + rx, box[1] + ry, M_PI);
	cairo_close_path(cr);
}

}  // namespace

void
CairoPainter::FillEllipse(BRect rect, const pattern& p)
{
	double box[4];
	if (!_FillBox(rect, box))
		return;
	_Draw(p, Shape::kFill, false, [&](cairo_t* cr) { ellipse_path(cr, box); });
}

void
CairoPainter::StrokeEllipse(BRect rect, const pattern& p)
{
	double box[4];
	if (!_CenterBox(rect, box))
		return;
	_Draw(p, Shape::kStroke, false, [&](cairo_t* cr) {
		_StrokeSetup(cr, false);
		ellipse_path(cr, box);
	});
}

void
CairoPainter::FillRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p)
{
	double box[4];
	if (!_FillBox(rect, box))
		return;
	_Draw(p, Shape::kFill, false, [&](cairo_t* cr) {
		round_rect_path(cr, box, xRadius, yRadius);
	});
}

void
CairoPainter::StrokeRoundRect(BRect rect, float xRadius, float yRadius,
	const pattern& p)
{
	double box[4];
	if (!_CenterBox(rect, box))
		return;
	_Draw(p, Shape::kStroke, false, [&](cairo_t* cr) {
		_StrokeSetup(cr, false);
		round_rect_path(cr, box, xRadius, yRadius);
	});
}

// Fewer than three points enclose no area. Unlike in StrokePolygon, the points keep their
// fractions and are only shifted by half a pixel.
void
CairoPainter::FillPolygon(const BPoint* points, int32 count, const pattern& p)
{
	if (points == nullptr || count < 3)
		return;
	_Draw(p, Shape::kFill, false, [&](cairo_t* cr) {
		for (int32 i = 0; i < count; i++) {
			double x = points[i].x + fState.origin.x + 0.5;
			double y = points[i].y + fState.origin.y + 0.5;
			if (i == 0)
				cairo_move_to(cr, x, y);
			else
				cairo_line_to(cr, x, y);
		}
		cairo_close_path(cr);
	});
}

void
CairoPainter::StrokePolygon(const BPoint* points, int32 count, bool closed,
	const pattern& p)
{
	if (points == nullptr || count < 2)
		return;
	_Draw(p, Shape::kStroke, false, [&](cairo_t* cr) {
		// An open outline has two free ends and gets the caps of a line. A closed one is joined at
		// its first point instead.
		_StrokeSetup(cr, !closed);
		for (int32 i = 0; i < count; i++) {
			double x = std::floor(points[i].x + fState.origin.x) + 0.5;
			double y = std::floor(points[i].y + fState.origin.y) + 0.5;
			if (i == 0)
				cairo_move_to(cr, x, y);
			else
				cairo_line_to(cr, x, y);
		}
		if (closed)
			cairo_close_path(cr);
	});
}

void
CairoPainter::EraseRect(BRect rect, rgb_color color)
{
	double box[4];
	if (!_FillBox(rect, box))
		return;
	cairo_save(fCairo);
	// The source operator replaces the pixels, alpha included, where the over operator would let
	// the old ones show through a translucent colour. The drawing mode is ignored, but the clip
	// still applies.
	cairo_set_operator(fCairo, CAIRO_OPERATOR_SOURCE);
	cairo_set_source_rgba(fCairo, color.red / 255.0, color.green / 255.0,
		color.blue / 255.0, color.alpha / 255.0);
	cairo_rectangle(fCairo, box[0], box[1], box[2] - box[0], box[3] - box[1]);
	cairo_fill(fCairo);
	cairo_restore(fCairo);
}

// #pragma mark - Text

float
CairoPainter::DrawString(const char* text, int32 length, BPoint baseline,
	const BFont& font)
{
	std::string clean = TextEngine::Sanitize(text, length);
	if (clean.empty())
		return 0.0f;
	// The lock is held until return, so it covers both the layout and its drawing.
	auto lock = TextEngine::Lock();
	TextBackend* engine = TextEngine::Backend();
	if (engine == nullptr)
		return 0.0f;
	PangoLayout* layout = pango_layout_new(engine->Context());
	PangoFontDescription* description = engine->Describe(text_font(font));
	pango_layout_set_font_description(layout, description);
	pango_font_description_free(description);
	pango_layout_set_text(layout, clean.data(), (int)clean.size());
	PangoRectangle logical;
	pango_layout_get_extents(layout, nullptr, &logical);
	double x = baseline.x + fState.origin.x;
	// The baseline is put on a whole pixel row while x keeps its fraction. Pango places a layout
	// by its top: a baseline at 20.6 becomes 20, and with a layout baseline 12 pixels down the top
	// is at 8.
	double y = std::floor(baseline.y + fState.origin.y);
	// The layout's first baseline lies its own ascent below its top.
	double top = y - (double)pango_layout_get_baseline(layout) / PANGO_SCALE;
	_Draw(B_SOLID_HIGH, Shape::kFill, true, [&](cairo_t* cr) {
		cairo_move_to(cr, x, top);
		pango_cairo_show_layout(cr, layout);
	});
	g_object_unref(layout);
	return (float)logical.width / PANGO_SCALE;
}

// Lines are spaced by the given line height, not by Pango's own positions. Unlike DrawString, this
// takes no text engine lock itself.
void
CairoPainter::_DrawLayoutLines(PangoLayout* layout, float lineHeight, float ascent,
	BPoint where)
{
	int32 count = pango_layout_get_line_count(layout);
	double x = where.x + fState.origin.x;
	double y = std::floor(where.y + fState.origin.y);
	// Only the lines that can reach the clip.
	double clipTop = 0, clipBottom = fCanvas.Height();
	if (fState.clipped) {
		// These start values are replaced by the first box. If there is none, they remain and
		// every line is skipped.
		clipTop = 1e9;
		clipBottom = -1e9;
		for (const State::Box& box : fState.clip) {
			clipTop = std::min(clipTop, (double)box.top);
			clipBottom = std::max(clipBottom, (double)box.bottom);
		}
	}
	for (int32 i = 0; i < count; i++) {
		double lineTop = y + i * lineHeight;
		// One line height of slack on either side keeps glyphs that reach beyond their line. With
		// height 14 and a clip from 100 to 120, lines with tops from 72 to 134 are drawn.
		if (lineTop + lineHeight + lineHeight < clipTop || lineTop - lineHeight > clipBottom)
			continue;
		// The layout owns the line, so it is not released here.
		PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
		_Draw(B_SOLID_HIGH, Shape::kFill, true, [&](cairo_t* cr) {
			cairo_move_to(cr, x, lineTop + ascent);
			pango_cairo_show_layout_line(cr, line);
		});
	}
}

}  // namespace bekit
