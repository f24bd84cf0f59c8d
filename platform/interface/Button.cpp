#include <Button.h>

#include "ControlLook.h"

#include <Window.h>

#include <algorithm>

using bekit::ControlLook;

BButton::BButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags)
{
	BFont font;
	GetFont(&font);
	float height = std::max(Bounds().Height(),
		ControlLook::ButtonMinHeight(font));
	if (height != Bounds().Height())
		ResizeTo(Bounds().Width(), height);
}

BButton::~BButton()
{
}

void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	if (fWantsDefault) {
		fWantsDefault = false;
		MakeDefault(true);
	}
}

void
BButton::DetachedFromWindow()
{
	// The window forgets a default button that leaves it; remember to be
	// one again in the next window.
	if (IsDefault())
		fWantsDefault = true;
	BControl::DetachedFromWindow();
}

// #pragma mark - behaviour

void
BButton::MakeDefault(bool flag)
{
	BWindow* window = Window();
	if (window == nullptr) {
		fWantsDefault = flag;
		return;
	}
	BView* current = window->DefaultButton();
	if (flag) {
		if (current == this)
			return;
		window->SetDefaultButton(this);
		if (current != nullptr)
			current->Invalidate();
	} else {
		if (current != this)
			return;
		window->SetDefaultButton(nullptr);
	}
	Invalidate();
}

bool
BButton::IsDefault() const
{
	BWindow* window = Window();
	if (window == nullptr)
		return fWantsDefault;
	return window->DefaultButton() == this;
}

void
BButton::MouseDown(BPoint where)
{
	if (!IsEnabled() || fPress != Press::kNone || !Bounds().Contains(where))
		return;
	_Press(Press::kMouse, 0);
}

void
BButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fPress != Press::kMouse)
		return;
	SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}

void
BButton::MouseUp(BPoint where)
{
	if (fPress != Press::kMouse)
		return;
	_EndPress(Bounds().Contains(where));
}

void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	bool ours = numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_RETURN);
	if (!ours) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	// Repeats of the key held, and keys while the mouse holds the button,
	// change nothing.
	if (IsEnabled() && fPress == Press::kNone)
		_Press(Press::kKey, bytes[0]);
}

void
BButton::KeyUp(const char* bytes, int32 numBytes)
{
	if (fPress == Press::kKey && numBytes == 1 && bytes[0] == fPressKey) {
		_EndPress(true);
		return;
	}
	BControl::KeyUp(bytes, numBytes);
}

void
BButton::CancelTracking()
{
	if (fPress != Press::kNone)
		_EndPress(false);
	BControl::CancelTracking();
}

void
BButton::_Press(Press source, char key)
{
	fPress = source;
	fPressKey = key;
	SetTracking(true);
	SetValue(B_CONTROL_ON);
}

void
BButton::_EndPress(bool invoke)
{
	fPress = Press::kNone;
	fPressKey = 0;
	SetTracking(false);
	SetValue(B_CONTROL_OFF);
	// Invoking only queues the message, so nothing the receiver does can
	// pull the button away under this call.
	if (invoke && IsEnabled())
		Invoke();
}

void
BButton::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	if (width != nullptr)
		*width = ControlLook::ButtonPreferredWidth(font, Label());
	if (height != nullptr)
		*height = ControlLook::ButtonMinHeight(font);
}

// #pragma mark - drawing

uint32
BButton::_LookFlags() const
{
	uint32 flags = 0;
	if (!IsEnabled())
		flags |= ControlLook::kDisabled;
	if (Value() != B_CONTROL_OFF)
		flags |= ControlLook::kPressed;
	if (ShowsFocusMark())
		flags |= ControlLook::kFocused;
	if (IsDefault())
		flags |= ControlLook::kDefault;
	return flags;
}

void
BButton::Draw(BRect)
{
	ControlLook::DrawButton(this, Bounds(), Label(), ViewColor(),
		_LookFlags());
}
