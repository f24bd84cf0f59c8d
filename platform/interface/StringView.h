// BStringView: one line of text that the user cannot change.
//
// The text is drawn in the view's font and high colour (black unless set)
// on its view colour, aligned left, right or centred within the bounds and
// centred vertically. Like the controls, a string view takes its parent's
// view colour when it is attached (the panel grey when added to the window
// itself), so it blends into the panel or box it sits on; a colour set after
// attaching stays. SetText, SetAlignment and SetTruncation invalidate only
// when they change something.
//
// A text wider than the view is cut off at the view's edge unless a
// truncation mode is set (SetTruncation: B_TRUNCATE_END, _BEGINNING,
// _MIDDLE, _SMART as the middle); then as many characters as fit are shown
// with an ellipsis "…" in the place of the rest, cut between characters.
// Text() stays the whole text.
#pragma once

#include <Font.h>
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
	// B_NO_TRUNCATION (the default) or a B_TRUNCATE_* mode.
	void SetTruncation(uint32 truncationMode);
	uint32 Truncation() const { return fTruncation; }

	// The text's width and the line height (BRect sizes).
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

private:
	std::string fText;
	alignment fAlign = B_ALIGN_LEFT;
	uint32 fTruncation = B_NO_TRUNCATION;
};
