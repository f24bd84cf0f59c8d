/*
 * Shows one line of text that is measured anew at each Draw, so the setters only store a value and
 * invalidate. Draw truncates first, then aligns by the width of what is left.
 */
#include <StringView.h>

#include "ControlLook.h"
#include "TextTruncation.h"

#include <cmath>

using bekit::ControlLook;

BStringView::BStringView(BRect frame, const char* name, const char* text,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fText(text != nullptr ? text : "")
{
	SetViewColor(ControlLook::PanelBackground());
	SetLowColor(ControlLook::PanelBackground());
}

BStringView::~BStringView()
{
}

void
BStringView::AttachedToWindow()
{
	ControlLook::StandOnParent(this);
	BView::AttachedToWindow();
}

void
BStringView::SetText(const char* text)
{
	if (text == nullptr)
		text = "";
	// Compares the characters, so passing Text() back in ends here too.
	if (fText == text)
		return;
	fText = text;
	Invalidate();
}

void
BStringView::SetAlignment(alignment flag)
{
	if (flag == fAlign)
		return;
	fAlign = flag;
	Invalidate();
}

void
BStringView::SetTruncation(uint32 truncationMode)
{
	if (truncationMode == fTruncation)
		return;
	fTruncation = truncationMode;
	Invalidate();
}

void
BStringView::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	if (width != nullptr)
		*width = std::ceil(font.StringWidth(fText.c_str()));
	// A BRect covers one pixel more than its height, so a line of 13 pixels gives 12.
	if (height != nullptr)
		*height = ControlLook::LineHeight(font) - 1;
}

void
BStringView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BStringView::Draw(BRect)
{
	if (fText.empty())
		return;
	BFont font;
	GetFont(&font);
	BRect bounds = Bounds();
	std::string shown = fTruncation == B_NO_TRUNCATION ? fText
		: bekit::TruncateText(font, fText.c_str(), bounds.Width() + 1,
			fTruncation);
	float width = font.StringWidth(shown.c_str());
	float x = bounds.left;
	switch (fAlign) {
		case B_ALIGN_RIGHT:
			// In bounds from 0 to 99, a text 30 wide starts at 70; an untruncated one over 100
			// starts left of the view and loses its beginning.
			x = bounds.right + 1 - width;
			break;
		case B_ALIGN_CENTER:
			// A text 31 wide in 100 pixels gives 34.5, floored to 34.
			x = bounds.left + std::floor((bounds.Width() + 1 - width) / 2);
			break;
		default:
			break;
	}
	SetLowColor(ViewColor());
	DrawString(shown.c_str(), BPoint(x, ControlLook::CenteredBaseline(bounds,
		font)));
}
