/*
 * Holds the label, value and enabled state, and runs the press that pushable subclasses share.
 * Mouse and key events go through _BeginPush and _EndPush, which change the press fields and the
 * tracking flag together and then tell the subclass through _PushChanged and _PushEnded. One press
 * runs at a time, and it fires only through the kind of input that began it. Disabling, losing the
 * focus and detaching all reach CancelTracking, which ends the press without firing.
 */
#include <Control.h>

#include <InterfaceDefs.h>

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
	// A control always paints its whole frame, on its parent's colour.
	bekit::ControlLook::StandOnParent(this);

	// A valid target set before attaching is kept; the window is just the fallback.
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
		// Controls built without B_NAVIGABLE never get here, so enabling one cannot add it to the
		// Tab order.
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

	// The value goes into a copy, so the stored message stays as it was. Removing the name first
	// keeps a "be:value" already in the message from becoming the first of two entries.
	BMessage copy(*message);
	copy.RemoveName("be:value");
	copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}

void
BControl::CancelTracking()
{
	// Without a press the subclass gets no _PushEnded, while a tracking flag set through
	// SetTracking is cleared in either case.
	if (fPush != Push::kNone)
		_EndPush(false);
	fTracking = false;
}

// #pragma mark - pushing

void
BControl::MouseDown(BPoint where)
{
	if (!fPushable) {
		BView::MouseDown(where);
		return;
	}
	if (IsEnabled() && fPush == Push::kNone && Bounds().Contains(where))
		_BeginPush(Push::kMouse, 0);
}

void
BControl::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (!fPushable || fPush != Push::kMouse) {
		BView::MouseMoved(where, transit, dragMessage);
		return;
	}
	bool inside = Bounds().Contains(where);
	// The hook hears of a crossing of the edge, not of every move.
	if (inside != fPushedIn) {
		fPushedIn = inside;
		_PushChanged(inside);
	}
}

void
BControl::MouseUp(BPoint where)
{
	if (!fPushable || fPush != Push::kMouse) {
		BView::MouseUp(where);
		return;
	}
	// The release point decides, not fPushedIn, so a release outside does not fire even when no
	// move was reported before it.
	_EndPush(Bounds().Contains(where));
}

void
BControl::KeyDown(const char* bytes, int32 numBytes)
{
	bool ours = fPushable && numBytes == 1
		&& (bytes[0] == B_SPACE || bytes[0] == B_RETURN);
	if (!ours) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	// Repeats of the key held, and keys while the mouse holds the control,
	// change nothing.
	if (IsEnabled() && fPush == Push::kNone)
		_BeginPush(Push::kKey, bytes[0]);
}

void
BControl::KeyUp(const char* bytes, int32 numBytes)
{
	// With Space held, the key up of Return fails the fPushKey test and goes to BView; the press
	// waits for Space.
	if (fPushable && fPush == Push::kKey && numBytes == 1
		&& bytes[0] == fPushKey) {
		_EndPush(true);
		return;
	}
	BView::KeyUp(bytes, numBytes);
}

uint32
BControl::_StateLookFlags() const
{
	uint32 flags = 0;
	if (!IsEnabled())
		flags |= bekit::ControlLook::kDisabled;
	if (_IsPushedIn())
		flags |= bekit::ControlLook::kPressed;
	if (Value() != B_CONTROL_OFF)
		flags |= bekit::ControlLook::kOn;
	if (ShowsFocusMark())
		flags |= bekit::ControlLook::kFocused;
	return flags;
}

void
BControl::_PushChanged(bool)
{
	Invalidate();
}

void
BControl::_PushEnded(bool)
{
	Invalidate();
}

void
BControl::_BeginPush(Push source, char key)
{
	fPush = source;
	fPushKey = key;
	fPushedIn = true;
	SetTracking(true);
	_PushChanged(true);
}

void
BControl::_EndPush(bool inside)
{
	// The press is cleared before the hook runs, so _IsPushedIn() is already false when the
	// subclass reacts, and a new press can begin.
	fPush = Push::kNone;
	fPushKey = 0;
	fPushedIn = false;
	SetTracking(false);
	// Firing only queues the message, so nothing the receiver does can pull
	// the control away under this call.
	_PushEnded(inside && IsEnabled());
}

bool
BControl::ShowsFocusMark() const
{
	return IsFocus() && fEnabled && Window() != nullptr
		&& Window()->IsActive();
}
