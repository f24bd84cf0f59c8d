// bekit::ToolTipWindow: the small window that shows an open tooltip.
//
// One line of text in the plain font, black on pale yellow inside a thin
// dark frame, 4 px of room on the left and right and 2 px above and
// below. The window is of the display's tooltip kind (WindowSpec::tooltip):
// no border, above the others, and it never takes input or the keyboard,
// so the window it belongs to keeps both, and the pop-ups' grab never
// counts it. It opens with its top left corner where asked (moved onto
// the screen if it would stand partly off it) and closes when told to
// (B_QUIT_REQUESTED); kMsgToolTipText changes its text.
#pragma once

#include <Messenger.h>
#include <Point.h>
#include <Window.h>

#include <string>

namespace bekit {

enum {
	// To a tooltip window: show "text" (string) instead.
	kMsgToolTipText = '_TTT',
};

class ToolTipWindow : public BWindow {
public:
	// Opens a tooltip window showing `text` at `where` (screen).
	static BMessenger Open(const char* text, BPoint where);

	void MessageReceived(BMessage* message) override;

	// The text it shows (call with the window locked).
	const char* Text() const { return fText.c_str(); }

	// Its size for `text`, in BRect terms.
	static BRect FrameFor(const char* text, BPoint where);

private:
	ToolTipWindow(const char* text, BPoint where);

	void _SetText(const char* text);

	std::string fText;
	BView* fView;
};

}  // namespace bekit
