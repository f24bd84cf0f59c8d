/*
 * Keeps a border style and a label, and leaves measuring and painting to ControlLook. The setters
 * compare first and invalidate only on a change, so the new state appears when Draw next runs; an
 * empty string stands for no label throughout.
 */
#include <Box.h>

#include "ControlLook.h"

using bekit::ControlLook;

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	border_style border)
	:
	BView(frame, name, resizingMode, flags),
	fBorder(border)
{
	SetViewColor(ControlLook::PanelBackground());
	SetLowColor(ControlLook::PanelBackground());
}

BBox::~BBox()
{
}

void
BBox::AttachedToWindow()
{
	// Draw passes ViewColor() on as the background, so the parent's colour has to be taken over
	// before the first drawing.
	ControlLook::StandOnParent(this);
	BView::AttachedToWindow();
}

void
BBox::FrameResized(float, float)
{
	// The right and bottom sides move: draw the border anew.
	Invalidate();
}

void
BBox::SetBorder(border_style border)
{
	if (border == fBorder)
		return;
	fBorder = border;
	Invalidate();
}

void
BBox::SetLabel(const char* label)
{
	if (label == nullptr)
		label = "";
	if (fLabel == label)
		return;
	fLabel = label;
	Invalidate();
}

const char*
BBox::Label() const
{
	return fLabel.empty() ? nullptr : fLabel.c_str();
}

BRect
BBox::InnerFrame() const
{
	BFont font;
	GetFont(&font);
	return ControlLook::BoxInnerFrame(Bounds(), fBorder, font,
		!fLabel.empty());
}

void
BBox::Draw(BRect)
{
	ControlLook::DrawBox(this, Bounds(), fBorder, fLabel.c_str(), ViewColor());
}
