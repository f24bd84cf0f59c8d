/*
 * Adds a pushed-in value and the window's default-button role to the press that BControl runs. The
 * press reports through _PushChanged and _PushEnded, which switch the value on and off, and a
 * press that fires then invokes. The window records which button is the default while this one is
 * attached; fWantsDefault carries the wish while it is not.
 */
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
	_SetPushable(true);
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
		// From here on the window's DefaultButton() is the record, so the wish is dropped before
		// MakeDefault asks the window.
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
		// The former default needs redrawing too, or its ring would stay on screen beside the new
		// one.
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
BButton::_PushChanged(bool pushedIn)
{
	SetValue(pushedIn ? B_CONTROL_ON : B_CONTROL_OFF);
}

void
BButton::_PushEnded(bool fire)
{
	// The value goes off before Invoke, so the "be:value" sent by a fired press is B_CONTROL_OFF.
	SetValue(B_CONTROL_OFF);
	if (fire)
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
