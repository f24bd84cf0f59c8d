// The painter's state: origin, clip boxes, colours, mode, pen and font,
// and the geometry that takes rectangles to whole pixels; the painting
// backend's painter (CairoPainter) does the drawing.
#include "Painter.h"

#include <Canvas.h>
#include <PaintBackend.h>
#include <TextEngine.h>
#include <TextLayout.h>

#include <algorithm>
#include <cmath>

namespace bekit {

// Gives nullptr when the painting backend cannot be loaded, so callers must check. The reason is
// dropped here, as Get is passed no string to put it in.
std::unique_ptr<Painter>
Painter::Make(Canvas& canvas)
{
	PaintBackend* backend = PaintBackend::Get(nullptr);
	if (backend == nullptr)
		return nullptr;
	return backend->NewPainter(canvas);
}

Painter::Painter(Canvas& canvas)
	:
	fCanvas(canvas)
{
}

Painter::~Painter() = default;

// #pragma mark - State

void
Painter::Save()
{
	fSaved.push_back(fState);
}

void
Painter::Restore()
{
	// A Restore without a matching Save changes nothing. Otherwise origin, clip, mode and font all
	// return together, and the clip may differ from the current one, hence the call to
	// _ClipChanged.
	if (fSaved.empty())
		return;
	fState = fSaved.back();
	fSaved.pop_back();
	_ClipChanged();
}

void
Painter::SetOrigin(BPoint origin)
{
	// Clip boxes are stored in canvas pixels with the origin of their time already added, so
	// moving the origin does not move an existing clip.
	fState.origin = origin;
}

void
Painter::ClipToRect(BRect rect)
{
	ClipToRects(&rect, 1);
}

void
Painter::ClipToRects(const BRect* rects, int32 count)
{
	std::vector<State::Box> boxes;
	for (int32 i = 0; i < count; i++) {
		double box[4];
		if (_FillBox(rects[i], box)) {
			boxes.push_back(State::Box{(int32)box[0], (int32)box[1],
				(int32)box[2], (int32)box[3]});
		}
	}
	// Clipping only narrows: each new box is cut with each current one, or with the whole canvas
	// when no clip is set. With the origin at 0, a clip of (10, 10, 19, 19) is held as 10 to 20;
	// clipping again to (15, 15, 30, 30) leaves 15 to 20 both ways.
	std::vector<State::Box> current = fState.clipped ? fState.clip
		: std::vector<State::Box>{State::Box{0, 0, fCanvas.Width(), fCanvas.Height()}};
	std::vector<State::Box> result;
	for (const State::Box& a : current) {
		for (const State::Box& b : boxes) {
			State::Box box{std::max(a.left, b.left), std::max(a.top, b.top),
				std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
			if (box.right > box.left && box.bottom > box.top)
				result.push_back(box);
		}
	}
	fState.clip = std::move(result);
	// Set even when no box is left: an empty list with this flag means nothing may be painted,
	// without it the whole canvas.
	fState.clipped = true;
	_ClipChanged();
}

void
Painter::ResetClip()
{
	fState.clip.clear();
	fState.clipped = false;
	_ClipChanged();
}

std::vector<BRect>
Painter::ClipRects() const
{
	std::vector<BRect> rects;
	if (!fState.clipped) {
		if (fCanvas.Width() > 0 && fCanvas.Height() > 0)
			rects.push_back(BRect(0, 0, fCanvas.Width() - 1, fCanvas.Height() - 1));
		return rects;
	}
	for (const State::Box& box : fState.clip) {
		rects.push_back(BRect((float)box.left, (float)box.top,
			(float)box.right - 1, (float)box.bottom - 1));
	}
	return rects;
}

bool
Painter::_FillBox(BRect rect, double box[4]) const
{
	// The box's right and bottom lie one past the last pixel. With an origin of 5, BRect(0, 0, 9,
	// 9) becomes 5 to 15, ten pixels.
	box[0] = std::floor(rect.left + fState.origin.x);
	box[1] = std::floor(rect.top + fState.origin.y);
	box[2] = std::floor(rect.right + fState.origin.x) + 1;
	box[3] = std::floor(rect.bottom + fState.origin.y) + 1;
	// Keep far-away shapes within what cairo's fixed point can hold.
	for (int i = 0; i < 4; i++)
		box[i] = std::clamp(box[i], -1.0e6, 1.0e6);
	return box[2] > box[0] && box[3] > box[1];
}

bool
Painter::_CenterBox(BRect rect, double box[4]) const
{
	if (!_FillBox(rect, box))
		return false;
	// Moves the edges to the centres of the outermost pixels: 5 to 15 becomes 5.5 to 14.5. A box
	// one pixel wide ends up with no width but still counts as valid.
	box[0] += 0.5;
	box[1] += 0.5;
	box[2] -= 0.5;
	box[3] -= 0.5;
	return true;
}

// #pragma mark - Shapes and text on top of the backend's

void
Painter::FillTriangle(BPoint a, BPoint b, BPoint c, const pattern& p)
{
	BPoint points[3] = {a, b, c};
	FillPolygon(points, 3, p);
}

void
Painter::InvertRect(BRect rect)
{
	drawing_mode mode = fState.mode;
	fState.mode = B_OP_INVERT;
	FillRect(rect, B_SOLID_HIGH);
	fState.mode = mode;
}

float
Painter::DrawString(const char* text, BPoint baseline)
{
	return DrawString(text, -1, baseline, fState.font);
}

float
Painter::DrawString(const char* text, int32 length, BPoint baseline)
{
	return DrawString(text, length, baseline, fState.font);
}

void
Painter::DrawLayout(const TextLayout& layout, BPoint where)
{
	// Taken before the layout is fetched and held until its lines are drawn, as Pango objects must
	// not be used from two threads at once.
	auto lock = TextEngine::Lock();
	PangoLayout* pango = layout._Layout();
	if (pango == nullptr)
		return;
	_DrawLayoutLines(pango, layout.LineHeight(), layout.Ascent(), where);
}

}  // namespace bekit
