/*
 * Narrows the value to on or off and flips it when BControl's press ends by firing. The flip comes
 * before Invoke, so the message carries the new value.
 */
#include <CheckBox.h>

#include "ControlLook.h"

using bekit::ControlLook;

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags)
{
	_SetPushable(true);
}

BCheckBox::~BCheckBox()
{
}

// #pragma mark - behaviour

void
BCheckBox::SetValue(int32 value)
{
	BControl::SetValue(value != B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
}

void
BCheckBox::_PushEnded(bool fire)
{
	// A cancelled press leaves the value alone, so SetValue would not redraw; this removes the
	// pressed look.
	Invalidate();
	if (fire) {
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
	}
}

void
BCheckBox::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	ControlLook::MarkControlPreferredSize(font, Label(), width, height);
}

// #pragma mark - drawing

void
BCheckBox::Draw(BRect)
{
	ControlLook::DrawCheckBox(this, Bounds(), Label(), ViewColor(),
		_StateLookFlags());
}
