// BRadioButton: one choice of a group. The radio buttons that share a
// parent view form a group: turning one on turns the others off, whether
// the user does it or the program (SetValue(B_CONTROL_ON)); only the user's
// choice invokes, and only when it turns the button on (choosing the button
// that is on already sends nothing).
//
// The user chooses with the mouse (press, release inside; while held the
// mark is drawn pressed as long as the pointer is inside) or, when the
// button has the focus, with space or Return (key down arms, key up
// chooses). Any value other than B_CONTROL_OFF counts as on.
//
// GetPreferredSize: the mark, a gap and the label's width (StringWidth in
// the view's font) wide, the line height and room for the focus mark high
// (ControlLook::MarkControlPreferredSize).
#pragma once

#include <Control.h>

class BRadioButton : public BControl {
public:
	BRadioButton(BRect frame, const char* name, const char* label,
		BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	~BRadioButton() override;

	void Draw(BRect updateRect) override;

	void SetValue(int32 value) override;
	void GetPreferredSize(float* width, float* height) override;

protected:
	void _PushEnded(bool fire) override;

private:
	void _TurnOffSiblings();
};
