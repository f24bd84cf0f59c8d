// BCheckBox: an on/off control. The user's press (mouse released inside,
// or space/Return when it has the focus: key down arms, key up toggles)
// flips the value and invokes; SetValue sends nothing. While the mouse
// holds it, the box is drawn pressed as long as the pointer is inside.
// Any value other than B_CONTROL_OFF counts as on. Preferred size as for
// BRadioButton.
#pragma once

#include <Control.h>

class BCheckBox : public BControl {
public:
	BCheckBox(BRect frame, const char* name, const char* label,
		BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	~BCheckBox() override;

	void Draw(BRect updateRect) override;

	void SetValue(int32 value) override;
	void GetPreferredSize(float* width, float* height) override;

protected:
	void _PushEnded(bool fire) override;

private:
};
