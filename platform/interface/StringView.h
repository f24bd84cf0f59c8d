// BStringView: one line of text that the user cannot change.
//
// The text is drawn in the view's font and high colour (black unless set)
// on its view colour, aligned left, right or centred within the bounds and
// centred vertically. Like the controls, a string view takes its parent's
// view colour when it is attached (the panel grey when added to the window
// itself), so it blends into the panel or box it sits on; a colour set after
// attaching stays. SetText and SetAlignment invalidate only when they
// change something.
#pragma once

#include <View.h>

#include <string>

class BStringView : public BView {
public:
	BStringView(BRect frame, const char* name, const char* text,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW);
	~BStringView() override;

	void Draw(BRect updateRect) override;
	void AttachedToWindow() override;

	// nullptr is "".
	void SetText(const char* text);
	const char* Text() const { return fText.c_str(); }
	void SetAlignment(alignment flag);
	alignment Alignment() const { return fAlign; }

	// The text's width and the line height (BRect sizes).
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

private:
	std::string fText;
	alignment fAlign = B_ALIGN_LEFT;
};
