// BControl: a view with a label, a value and an enabled state that invokes
// its message when the user operates it.
//
// Setters compare, assign, and invalidate only when something changed.
// SetValue never sends anything: only the user's action (a click, a key)
// makes a control call Invoke. Invoke sends the control's message to its
// target; a control whose target was not set sends to its window, which
// AttachedToWindow makes the target. The message sent carries, besides the
// "when" and "be:source" fields of BInvoker, "be:value" (int32): the
// control's value when it was invoked.
//
// View colour: when attached, a control takes its parent's view colour (and
// uses it as low colour), so it sits on its box or panel without a frame of
// another grey; a control added to the window itself takes the panel grey.
//
// Tracking: a control that is being operated by the user (a button held
// down by the mouse or armed by a key) is "tracking". Disabling the control
// or taking the focus away ends tracking without invoking; subclasses learn
// of it through the CancelTracking hook.
//
// Pushing: the controls that the user pushes (buttons, check boxes, radio
// buttons) share one press, which a subclass turns on with
// _SetPushable(true). The mouse pressed inside starts it; it shows as pushed
// in while the pointer is held inside, and fires on a release inside. Space
// or Return arm it on key down and fire it on the key up of the same key;
// repeats change nothing. Disabling, losing the focus or leaving the window
// cancel it. The subclass hears of it through _PushChanged and _PushEnded.
//
// Focus: a control that can take the focus is made with B_NAVIGABLE among its
// flags (the window moves the focus among such views with Tab); while it is
// disabled it drops B_NAVIGABLE, so navigation skips it. MakeFocus
// invalidates the control, whose Draw then paints the focus mark
// (ControlLook.h) while it is the focus and its window active.
#pragma once

#include <Invoker.h>
#include <Message.h>
#include <View.h>

#include <string>

class BMessage;

enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1
};

class BControl : public BView, public BInvoker {
public:
	// Takes ownership of the message (nullptr: the control sends nothing).
	BControl(BRect frame, const char* name, const char* label,
		BMessage* message, uint32 resizingMode, uint32 flags);
	~BControl() override;

	// View hooks. Overrides call these base versions.
	void AttachedToWindow() override;
	void DetachedFromWindow() override;
	void WindowActivated(bool active) override;
	void MakeFocus(bool focus = true) override;
	void MessageReceived(BMessage* message) override;

	// The label (nullptr and "" are both "no label").
	virtual void SetLabel(const char* label);
	const char* Label() const { return fLabel.c_str(); }

	// Programmatic: never sends a message.
	virtual void SetValue(int32 value);
	// Assigns without invalidating.
	void SetValueNoUpdate(int32 value) { fValue = value; }
	int32 Value() const { return fValue; }

	// A disabled control is drawn with the disabled tint and ignores the
	// mouse and the keyboard; disabling ends tracking.
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const { return fEnabled; }

	// The size the control would like (from its label and font); the base
	// version answers the current bounds. ResizeToPreferred resizes to it.
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

	// Sends the message (or Message() when nullptr) to the target, the
	// window by default. Fails with B_BAD_VALUE without a message.
	status_t Invoke(BMessage* message = nullptr) override;

	bool IsTracking() const { return fTracking; }
	void SetTracking(bool tracking) { fTracking = tracking; }

	// The press of a pushable control; a control that is not pushable
	// leaves these events to BView.
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void KeyUp(const char* bytes, int32 numBytes) override;

protected:
	void _SetPushable(bool pushable) { fPushable = pushable; }
	// Pressed, with the pointer inside (or armed by a key).
	bool _IsPushedIn() const { return fPush != Push::kNone && fPushedIn; }
	// The pushed-in state changed; the default invalidates.
	virtual void _PushChanged(bool pushedIn);
	// The press ended; `fire` is true for a release inside (or the key up)
	// of an enabled control, false when it was cancelled.
	virtual void _PushEnded(bool fire);
	// The look flags (ControlLook.h) of a control with a mark that shows its
	// value: disabled, pushed in, on, focused.
	uint32 _StateLookFlags() const;

	// Ends the user's operation without invoking (disabled, focus lost,
	// detached). The default clears IsTracking(); overrides call it.
	virtual void CancelTracking();
	// Whether the focus mark is to be drawn now: focused, enabled, and the
	// window active.
	bool ShowsFocusMark() const;

private:
	std::string fLabel;
	int32 fValue = B_CONTROL_OFF;
	bool fEnabled = true;
	bool fTracking = false;
	bool fWantsNavigation;

	enum class Push { kNone, kMouse, kKey };
	void _BeginPush(Push source, char key);
	void _EndPush(bool inside);
	bool fPushable = false;
	Push fPush = Push::kNone;
	char fPushKey = 0;
	bool fPushedIn = false;
};
