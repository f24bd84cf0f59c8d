/*
 * Wraps a target view in a border and optional scroll bars, and lays them out again when the
 * border changes. The static helpers work out the frames from the bounds, the bars present and the
 * border; the constructor and SetBorder() both rely on them, so a change to the layout belongs
 * there. The bars start with an empty range and stay disabled until something gives them a real
 * one. Wheel messages go to a bar that is enabled.
 */
#include <ScrollView.h>

#include <AppDefs.h>
#include <ControlLook.h>
#include <Message.h>

namespace {

// Thickness of a bar as it sits in a scroll view: 14 pixels.
constexpr float kBar = B_V_SCROLL_BAR_WIDTH;

BRect
target_frame_of(BView* target)
{
	return target != nullptr ? target->Frame() : BRect(0, 0, 0, 0);
}

}  // namespace

// The base class gets its frame from the target's place in the parent, so that must be read before
// the target is moved below.
BScrollView::BScrollView(const char* name, BView* target,
	uint32 resizingMode, uint32 flags, bool horizontal, bool vertical,
	border_style border)
	:
	BView(FrameFor(target_frame_of(target), horizontal, vertical, border),
		name, resizingMode, flags),
	fTarget(target),
	fBorder(border)
{
	// Areas that no child covers, such as the corner between two bars, show this colour.
	SetViewColor(bekit::ControlLook::PanelBackground());
	BRect bounds = Bounds();
	if (fTarget != nullptr) {
		float inset = BorderSize(border);
		fTarget->MoveTo(inset, inset);
		AddChild(fTarget);
	}
	if (vertical) {
		fVerticalBar = new BScrollBar(BarFrame(bounds, B_VERTICAL, horizontal,
			true, border), "_VSB_", fTarget, 0, 0, B_VERTICAL);
		AddChild(fVerticalBar);
	}
	if (horizontal) {
		fHorizontalBar = new BScrollBar(BarFrame(bounds, B_HORIZONTAL, true,
			vertical, border), "_HSB_", fTarget, 0, 0, B_HORIZONTAL);
		AddChild(fHorizontalBar);
	}
}

BScrollView::~BScrollView()
{
	// The children go in the order they were added, the target first: the
	// bars must not point at it by then.
	if (fVerticalBar != nullptr)
		fVerticalBar->SetTarget(static_cast<BView*>(nullptr));
	// The cast picks the overload: SetTarget() also takes a name, so a bare nullptr would be
	// ambiguous.
	if (fHorizontalBar != nullptr)
		fHorizontalBar->SetTarget(static_cast<BView*>(nullptr));
}

BScrollBar*
BScrollView::ScrollBar(orientation direction) const
{
	return direction == B_VERTICAL ? fVerticalBar : fHorizontalBar;
}

void
BScrollView::SetBorder(border_style border)
{
	if (border == fBorder)
		return;
	fBorder = border;
	bool horizontal = fHorizontalBar != nullptr;
	bool vertical = fVerticalBar != nullptr;
	BRect bounds = Bounds();
	// A target that has been taken out of the scroll view is left where it is. Otherwise it takes
	// up the difference, as the outer frame stays: in bounds (0, 0, 304, 159) with both bars,
	// going from fancy to no border changes it from (2, 2, 288, 143) to (0, 0, 290, 145).
	if (fTarget != nullptr && fTarget->Parent() == this) {
		BRect frame = TargetFrame(bounds, horizontal, vertical, border);
		fTarget->MoveTo(frame.LeftTop());
		fTarget->ResizeTo(frame.Width(), frame.Height());
	}
	for (BScrollBar* bar : {fVerticalBar, fHorizontalBar}) {
		if (bar == nullptr)
			continue;
		BRect frame = BarFrame(bounds, bar->Orientation(), horizontal,
			vertical, border);
		bar->MoveTo(frame.LeftTop());
		bar->ResizeTo(frame.Width(), frame.Height());
	}
	// Keeps IsBorderHighlighted() in line with SetBorderHighlighted(), which refuses a highlight
	// without a border.
	if (border == B_NO_BORDER)
		fHighlighted = false;
	Invalidate();
}

bool
BScrollView::SetBorderHighlighted(bool highlighted)
{
	if (fBorder == B_NO_BORDER)
		return false;
	if (highlighted != fHighlighted) {
		fHighlighted = highlighted;
		// Only the border changes: its four sides.
		BRect bounds = Bounds();
		float inset = BorderSize(fBorder);
		Invalidate(BRect(bounds.left, bounds.top, bounds.right,
			bounds.top + inset - 1));
		Invalidate(BRect(bounds.left, bounds.bottom - inset + 1, bounds.right,
			bounds.bottom));
		Invalidate(BRect(bounds.left, bounds.top, bounds.left + inset - 1,
			bounds.bottom));
		Invalidate(BRect(bounds.right - inset + 1, bounds.top, bounds.right,
			bounds.bottom));
	}
	return true;
}

void
BScrollView::Draw(BRect /*updateRect*/)
{
	bekit::ControlLook::DrawScrollBorder(this, Bounds(), fBorder, fHighlighted);
}

void
BScrollView::MessageReceived(BMessage* message)
{
	if (message->what == B_MOUSE_WHEEL_CHANGED) {
		// A vertical bar with an empty range gives way to the horizontal one; if that cannot
		// scroll either, the base class gets the message.
		BScrollBar* bar = fVerticalBar != nullptr && fVerticalBar->IsEnabled()
			? fVerticalBar : fHorizontalBar;
		if (bar != nullptr && bar->IsEnabled()) {
			bar->MessageReceived(message);
			return;
		}
	}
	BView::MessageReceived(message);
}

// #pragma mark - geometry

float
BScrollView::BorderSize(border_style border)
{
	switch (border) {
		case B_FANCY_BORDER:
			return 2;
		case B_PLAIN_BORDER:
			return 1;
		case B_NO_BORDER:
			break;
	}
	return 0;
}

BRect
BScrollView::FrameFor(BRect targetFrame, bool horizontal, bool vertical,
	border_style border)
{
	float inset = BorderSize(border);
	BRect frame = targetFrame;
	frame.InsetBy(-inset, -inset);
	if (vertical)
		frame.right += kBar;
	if (horizontal)
		frame.bottom += kBar;
	return frame;
}

BRect
BScrollView::TargetFrame(BRect bounds, bool horizontal, bool vertical,
	border_style border)
{
	float inset = BorderSize(border);
	BRect frame = bounds.InsetByCopy(inset, inset);
	if (vertical)
		frame.right -= kBar;
	if (horizontal)
		frame.bottom -= kBar;
	return frame;
}

BRect
BScrollView::BarFrame(BRect bounds, orientation direction, bool horizontal,
	bool vertical, border_style border)
{
	float inset = BorderSize(border);
	BRect inner = bounds.InsetByCopy(inset, inset);
	if (direction == B_VERTICAL) {
		if (!vertical)
			return BRect();
		// Edges are inclusive, so the + 1 makes the bar 14 pixels thick: with inner.right at 302
		// it spans 289 to 302, and the target ends at 288. With both bars it stops short of the
		// corner.
		return BRect(inner.right - kBar + 1, inner.top, inner.right,
			horizontal ? inner.bottom - kBar : inner.bottom);
	}
	if (!horizontal)
		return BRect();
	return BRect(inner.left, inner.bottom - kBar + 1,
		vertical ? inner.right - kBar : inner.right, inner.bottom);
}

BRect
BScrollView::CornerFrame(BRect bounds, bool horizontal, bool vertical,
	border_style border)
{
	if (!horizontal || !vertical)
		return BRect();
	float inset = BorderSize(border);
	BRect inner = bounds.InsetByCopy(inset, inset);
	return BRect(inner.right - kBar + 1, inner.bottom - kBar + 1, inner.right,
		inner.bottom);
}
