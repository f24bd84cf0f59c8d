// BBox: a border around a group of views, with a text label in its top
// side. B_FANCY_BORDER is etched, 2 pixels; B_PLAIN_BORDER a single grey
// line; B_NO_BORDER none (the label is still drawn). With a label the top
// side runs through the middle of the label's line, and the label stands in
// a gap of the border, 10 pixels from the left side.
//
// Like the controls, a box takes its parent's view colour when attached
// (the panel grey when added to the window itself). InnerFrame is the area
// inside the border and below the label, in the box's own coordinates.
#pragma once

#include <View.h>

#include <string>

class BBox : public BView {
public:
	BBox(BRect frame, const char* name = nullptr,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
		border_style border = B_FANCY_BORDER);
	~BBox() override;

	void Draw(BRect updateRect) override;
	void AttachedToWindow() override;
	void FrameResized(float newWidth, float newHeight) override;

	virtual void SetBorder(border_style border);
	border_style Border() const { return fBorder; }

	// nullptr and "" are both "no label".
	void SetLabel(const char* label);
	const char* Label() const;

	BRect InnerFrame() const;

private:
	border_style fBorder;
	std::string fLabel;
};
