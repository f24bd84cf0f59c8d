// Painter: draws into a Canvas with the interface kit's drawing semantics.
//
// Coordinates. The caller sets the origin: where the (0, 0) of the
// coordinates it draws in lands on the canvas (a view's origin in the
// window), and clips: rectangles in the current coordinates, each
// intersected with the clip so far (a view's visible part, then the update
// region). Like BRect itself, every rectangle is inclusive: FillRect
// (BRect(0, 0, 9, 9)) fills the 10 x 10 pixels from (0, 0) to (9, 9). A
// coordinate names the pixel whose left-top corner lies at its whole part
// (after the origin is added), so rectangles are taken to whole pixels by
// rounding each side down and filling through the right and bottom pixel.
// Strokes and lines run through pixel centres; a line of pen size 1 covers
// both of its end points. Ellipses and round corners are antialiased.
//
// Colours and modes. Shapes take a pattern (B_SOLID_HIGH by default): set
// bits stand for the high colour, clear bits for the low colour, aligned to
// the canvas. The drawing mode decides what reaches the pixels:
//   B_OP_COPY      both colours, opaque (their alpha is ignored)
//   B_OP_OVER      the high colour, opaque; low-colour bits and a colour
//                  equal to B_TRANSPARENT_COLOR leave the pixels as they are
//   B_OP_ERASE     the low colour, opaque, where the pattern is set
//   B_OP_INVERT    inverts the pixels where the pattern is set
//   B_OP_ALPHA     both colours blended by their alpha
//   B_OP_BLEND     the average of the colour and the pixel
//   B_OP_ADD / B_OP_SUBTRACT   adds / subtracts the colour, saturating
//   B_OP_MIN / B_OP_MAX        the darker / lighter of colour and pixel
//   B_OP_SELECT    swaps the high and the low colour where they are found
// Antialiased edges mix the result with the pixel by coverage. Text is drawn
// in the high colour with the same modes (with B_OP_COPY the edges of the
// glyphs mix with the pixels under them, not with the low colour).
//
// Text. DrawString sets the text on one line through pango with the font's
// own metrics (BFont) and font fallback; the baseline runs along the top
// edge of pixel row floor(y): the letters stand on the row above it and
// descenders reach into the rows from floor(y) down. x is taken as is.
//
// A Painter lives for one redraw: the canvas must not be resized while one
// is on it. One thread at a time.
//
// Painter::Make gives the painting backend's painter (see PaintBackend.h);
// this class keeps the state and the clip, the backend draws.
#pragma once

#include <Font.h>
#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TextFont.h>

#include <memory>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace bekit {

class Canvas;
class TextLayout;

// The display's description of a font (defined with BFont).
TextFont text_font(const BFont& font);

class Painter {
public:
	// A painter on the canvas; null when the painting backend cannot be
	// loaded.
	static std::unique_ptr<Painter> Make(Canvas& canvas);
	virtual ~Painter();
	Painter(const Painter&) = delete;
	Painter& operator=(const Painter&) = delete;

	// State. Save and Restore push and pop all of it (origin, clip, colours,
	// mode, pen size, font).
	void Save();
	void Restore();
	// Where (0, 0) of the drawing coordinates lies on the canvas.
	void SetOrigin(BPoint origin);
	BPoint Origin() const { return fState.origin; }
	// Clips to a rectangle, or to the union of several, in the current
	// coordinates; intersected with the clip so far.
	void ClipToRect(BRect rect);
	void ClipToRects(const BRect* rects, int32 count);
	// Back to the whole canvas.
	void ResetClip();
	// The clip as canvas rectangles of whole pixels (left, top, right,
	// bottom inclusive); empty when nothing can be drawn.
	std::vector<BRect> ClipRects() const;

	void SetHighColor(rgb_color color) { fState.high = color; }
	rgb_color HighColor() const { return fState.high; }
	void SetLowColor(rgb_color color) { fState.low = color; }
	rgb_color LowColor() const { return fState.low; }
	void SetDrawingMode(drawing_mode mode) { fState.mode = mode; }
	drawing_mode DrawingMode() const { return fState.mode; }
	void SetPenSize(float size) { fState.penSize = size > 0 ? size : 0; }
	float PenSize() const { return fState.penSize; }
	void SetFont(const BFont& font) { fState.font = font; }
	const BFont& Font() const { return fState.font; }

	// Shapes.
	virtual void FillRect(BRect rect, const pattern& p = B_SOLID_HIGH) = 0;
	virtual void StrokeRect(BRect rect, const pattern& p = B_SOLID_HIGH) = 0;
	virtual void StrokeLine(BPoint from, BPoint to,
		const pattern& p = B_SOLID_HIGH) = 0;
	virtual void FillEllipse(BRect rect, const pattern& p = B_SOLID_HIGH) = 0;
	virtual void StrokeEllipse(BRect rect, const pattern& p = B_SOLID_HIGH) = 0;
	virtual void FillRoundRect(BRect rect, float xRadius, float yRadius,
		const pattern& p = B_SOLID_HIGH) = 0;
	virtual void StrokeRoundRect(BRect rect, float xRadius, float yRadius,
		const pattern& p = B_SOLID_HIGH) = 0;
	// Vertices at pixel centres.
	virtual void FillPolygon(const BPoint* points, int32 count,
		const pattern& p = B_SOLID_HIGH) = 0;
	virtual void StrokePolygon(const BPoint* points, int32 count,
		bool closed = true, const pattern& p = B_SOLID_HIGH) = 0;
	void FillTriangle(BPoint a, BPoint b, BPoint c,
		const pattern& p = B_SOLID_HIGH);
	// Inverts the pixels of the rectangle, whatever the mode.
	void InvertRect(BRect rect);
	// Sets the pixels of the rectangle to the colour, alpha included,
	// whatever the mode (a view's background).
	virtual void EraseRect(BRect rect, rgb_color color) = 0;

	// Text in the current font (or the one given). Returns the width of the
	// text, by which the pen moves on.
	float DrawString(const char* text, BPoint baseline);
	float DrawString(const char* text, int32 length, BPoint baseline);
	virtual float DrawString(const char* text, int32 length, BPoint baseline,
		const BFont& font) = 0;
	// Draws a layout with its left-top corner at `where`.
	void DrawLayout(const TextLayout& layout, BPoint where);

protected:
	explicit Painter(Canvas& canvas);

	struct State {
		BPoint origin;
		// Clip in canvas pixels, as half-open integer boxes.
		struct Box {
			int32 left, top, right, bottom;
		};
		std::vector<Box> clip;
		bool clipped = false;  // false: the whole canvas
		rgb_color high = {0, 0, 0, 255};
		rgb_color low = {255, 255, 255, 255};
		drawing_mode mode = B_OP_COPY;
		float penSize = 1.0f;
		BFont font;
	};

	// Called after every change of the clip.
	virtual void _ClipChanged() = 0;
	// The lines of a layout that can reach the clip, each `lineHeight`
	// below the one before, its baseline `ascent` below its top (the text
	// engine's lock is held).
	virtual void _DrawLayoutLines(PangoLayout* layout, float lineHeight,
		float ascent, BPoint where) = 0;
	// Pixel boxes of a rectangle: the filled box, or the box through the
	// centres of its edge pixels.
	bool _FillBox(BRect rect, double box[4]) const;
	bool _CenterBox(BRect rect, double box[4]) const;

	Canvas& fCanvas;
	State fState;

private:
	std::vector<State> fSaved;
};

}  // namespace bekit
