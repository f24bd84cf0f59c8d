#include <Control.h>

#include "ControlLook.h"

#include <Message.h>
#include <Window.h>

#include <cstring>

BControl::BControl(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	BInvoker(message, nullptr, nullptr),
	fLabel(label != nullptr ? label : ""),
	fWantsNavigation((flags & B_NAVIGABLE) != 0)
{
	SetViewColor(bekit::ControlLook::PanelBackground());
	SetLowColor(bekit::ControlLook::PanelBackground());
}

BControl::~BControl()
{
}

void
BControl::AttachedToWindow()
{
	// Stand on the parent's colour; a control added to the window itself
	// (or to a view with no background of its own) on the panel grey. The
	// colour is taken opaque: a control always paints its whole frame.
	rgb_color color = bekit::ControlLook::PanelBackground();
	if (BView* parent = Parent()) {
		rgb_color parentColor = parent->ViewColor();
		if (parentColor != B_TRANSPARENT_COLOR) {
			color = parentColor;
			color.alpha = 255;
		}
	}
	SetViewColor(color);
	SetLowColor(color);

	if (!Messenger().IsValid() && Window() != nullptr)
		SetTarget(Window());
	BView::AttachedToWindow();
}

void
BControl::DetachedFromWindow()
{
	CancelTracking();
	BView::DetachedFromWindow();
}

void
BControl::WindowActivated(bool active)
{
	// The focus mark shows only in the active window.
	if (IsFocus())
		Invalidate();
	BView::WindowActivated(active);
}

void
BControl::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	if (!focus)
		CancelTracking();
	Invalidate();
}

void
BControl::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void
BControl::SetLabel(const char* label)
{
	if (label == nullptr)
		label = "";
	if (fLabel == label)
		return;
	fLabel = label;
	Invalidate();
}

void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}

void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	// A disabled control is skipped by keyboard navigation.
	if (fWantsNavigation) {
		SetFlags(enabled ? (Flags() | B_NAVIGABLE)
			: (Flags() & ~B_NAVIGABLE));
	}
	if (!enabled)
		CancelTracking();
	Invalidate();
}

void
BControl::GetPreferredSize(float* width, float* height)
{
	BRect bounds = Bounds();
	if (width != nullptr)
		*width = bounds.Width();
	if (height != nullptr)
		*height = bounds.Height();
}

void
BControl::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

status_t
BControl::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = Message();
	if (message == nullptr)
		return B_BAD_VALUE;
	if (!Messenger().IsValid() && Window() != nullptr)
		SetTarget(Window());

	BMessage copy(*message);
	copy.RemoveName("be:value");
	copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}

void
BControl::CancelTracking()
{
	fTracking = false;
}

bool
BControl::ShowsFocusMark() const
{
	return IsFocus() && fEnabled && Window() != nullptr
		&& Window()->IsActive();
}
