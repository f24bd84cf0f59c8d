#include <CheckBox.h>

#include "ControlLook.h"

using bekit::ControlLook;

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags)
{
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
BCheckBox::MouseDown(BPoint where)
{
	if (!IsEnabled() || fPress != Press::kNone || !Bounds().Contains(where))
		return;
	_Press(Press::kMouse, 0);
}

void
BCheckBox::MouseMoved(BPoint where, uint32, const BMessage*)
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
BCheckBox::MouseUp(BPoint where)
{
	if (fPress != Press::kMouse)
		return;
	_EndPress(Bounds().Contains(where));
}

void
BCheckBox::KeyDown(const char* bytes, int32 numBytes)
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
BCheckBox::KeyUp(const char* bytes, int32 numBytes)
{
	if (fPress == Press::kKey && numBytes == 1 && bytes[0] == fPressKey) {
		_EndPress(true);
		return;
	}
	BControl::KeyUp(bytes, numBytes);
}

void
BCheckBox::CancelTracking()
{
	if (fPress != Press::kNone)
		_EndPress(false);
	BControl::CancelTracking();
}

void
BCheckBox::_Press(Press source, char key)
{
	fPress = source;
	fPressKey = key;
	fPressed = true;
	SetTracking(true);
	Invalidate();
}

void
BCheckBox::_EndPress(bool toggle)
{
	fPress = Press::kNone;
	fPressKey = 0;
	fPressed = false;
	SetTracking(false);
	Invalidate();
	if (toggle && IsEnabled()) {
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

uint32
BCheckBox::_LookFlags() const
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
BCheckBox::Draw(BRect)
{
	ControlLook::DrawCheckBox(this, Bounds(), Label(), ViewColor(),
		_LookFlags());
}
