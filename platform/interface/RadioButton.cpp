#include <RadioButton.h>

#include "ControlLook.h"

using bekit::ControlLook;

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags)
{
}

BRadioButton::~BRadioButton()
{
}

// #pragma mark - behaviour

void
BRadioButton::SetValue(int32 value)
{
	value = value != B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF;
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
		if (sibling != nullptr && sibling != this
			&& sibling->Value() != B_CONTROL_OFF)
			sibling->BControl::SetValue(B_CONTROL_OFF);
	}
}

void
BRadioButton::MouseDown(BPoint where)
{
	if (!IsEnabled() || fPress != Press::kNone || !Bounds().Contains(where))
		return;
	_Press(Press::kMouse, 0);
}

void
BRadioButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fPress != Press::kMouse)
		return;
	bool inside = Bounds().Contains(where);
	if (inside != fPressed) {
		fPressed = inside;
		Invalidate();
	}
}

void
BRadioButton::MouseUp(BPoint where)
{
	if (fPress != Press::kMouse)
		return;
	_EndPress(Bounds().Contains(where));
}

void
BRadioButton::KeyDown(const char* bytes, int32 numBytes)
{
	bool ours = numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_RETURN);
	if (!ours) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	if (IsEnabled() && fPress == Press::kNone)
		_Press(Press::kKey, bytes[0]);
}

void
BRadioButton::KeyUp(const char* bytes, int32 numBytes)
{
	if (fPress == Press::kKey && numBytes == 1 && bytes[0] == fPressKey) {
		_EndPress(true);
		return;
	}
	BControl::KeyUp(bytes, numBytes);
}

void
BRadioButton::CancelTracking()
{
	if (fPress != Press::kNone)
		_EndPress(false);
	BControl::CancelTracking();
}

void
BRadioButton::_Press(Press source, char key)
{
	fPress = source;
	fPressKey = key;
	fPressed = true;
	SetTracking(true);
	Invalidate();
}

void
BRadioButton::_EndPress(bool choose)
{
	fPress = Press::kNone;
	fPressKey = 0;
	fPressed = false;
	SetTracking(false);
	Invalidate();
	if (choose && IsEnabled() && Value() == B_CONTROL_OFF) {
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

uint32
BRadioButton::_LookFlags() const
{
	uint32 flags = 0;
	if (!IsEnabled())
		flags |= ControlLook::kDisabled;
	if (fPressed)
		flags |= ControlLook::kPressed;
	if (Value() != B_CONTROL_OFF)
		flags |= ControlLook::kOn;
	if (ShowsFocusMark())
		flags |= ControlLook::kFocused;
	return flags;
}

void
BRadioButton::Draw(BRect)
{
	ControlLook::DrawRadioButton(this, Bounds(), Label(), ViewColor(),
		_LookFlags());
}
