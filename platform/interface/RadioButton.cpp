/*
 * Keeps at most one button on among siblings and draws through ControlLook. A user's choice
 * arrives in _PushEnded, which goes through the same SetValue as the program does and then
 * invokes.
 */
#include <RadioButton.h>

#include "ControlLook.h"

using bekit::ControlLook;

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags)
{
	_SetPushable(true);
}

BRadioButton::~BRadioButton()
{
}

// #pragma mark - behaviour

void
BRadioButton::SetValue(int32 value)
{
	value = value != B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF;
	// The others go off first, so two buttons are not on at once in between.
	if (value == B_CONTROL_ON)
		_TurnOffSiblings();
	BControl::SetValue(value);
}

void
BRadioButton::_TurnOffSiblings()
{
	// The group: radio buttons under the same parent, including the
	// window's top view for buttons added to the window itself.
	BView* parent = _RealParent();
	if (parent == nullptr)
		return;
	for (int32 i = 0; i < parent->CountChildren(); i++) {
		BRadioButton* sibling = dynamic_cast<BRadioButton*>(parent->ChildAt(i));
		// The qualified call bypasses any SetValue override in the sibling.
		if (sibling != nullptr && sibling != this
			&& sibling->Value() != B_CONTROL_OFF)
			sibling->BControl::SetValue(B_CONTROL_OFF);
	}
}

void
BRadioButton::_PushEnded(bool fire)
{
	// Redraws even when nothing fires, so the pressed look goes away.
	Invalidate();
	if (fire && Value() == B_CONTROL_OFF) {
		// Set before Invoke, so the value is already on when the message is sent.
		SetValue(B_CONTROL_ON);
		Invoke();
	}
}

void
BRadioButton::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	ControlLook::MarkControlPreferredSize(font, Label(), width, height);
}

// #pragma mark - drawing

void
BRadioButton::Draw(BRect)
{
	ControlLook::DrawRadioButton(this, Bounds(), Label(), ViewColor(),
		_StateLookFlags());
}
