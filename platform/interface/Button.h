// BButton: a push button that invokes its message when the user presses it.
//
// The button is "pressed" (Value() B_CONTROL_ON, drawn pushed in) while the
// user holds it down: with the mouse, while the primary press that began on
// it is held and the pointer is inside (it pops out when the pointer leaves
// and in again when it comes back); with the keyboard, from the key down of
// space or Return (when the button has the focus, or Return when it is the
// window's default button) until that key comes up. It invokes when the
// mouse is released inside it, or when the key that armed it comes up; a
// release outside invokes nothing. Auto-repeated key downs change nothing.
// A disabled button ignores mouse and keys. Disabling it, taking the focus
// away and removing it from the window end a press without invoking.
//
// Geometry: the constructor raises the frame to the minimum height that
// ControlLook gives for be_plain_font (the frame's height is the larger of
// the one given and that); the width stays as given.
//
// MakeDefault(true) makes the button its window's default button (the one
// Return presses when the focus does not use the key) and draws it with the
// default ring; the window keeps one. Called before the button is in a
// window, it takes effect when the button is attached.
#pragma once

#include <Control.h>

class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label,
		BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	~BButton() override;

	void Draw(BRect updateRect) override;
	void AttachedToWindow() override;
	void DetachedFromWindow() override;

	virtual void MakeDefault(bool flag);
	bool IsDefault() const;

	// Width for the label with the look's padding, height the minimum
	// height.
	void GetPreferredSize(float* width, float* height) override;

protected:
	void _PushChanged(bool pushedIn) override;
	void _PushEnded(bool fire) override;

private:
	// Drawing.
	uint32 _LookFlags() const;

	// MakeDefault asked for before the button was in a window.
	bool fWantsDefault = false;
};
