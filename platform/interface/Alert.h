// BAlert: a modal window with a message, an icon and up to three buttons.
//
// Go() shows the alert and blocks the calling thread until the user presses
// a button; it returns the button's index (0 for the first) and deletes the
// alert. The alert runs its own looper thread, so Go may be called from any
// thread, a window's own included: that window stays blocked (and, as the
// alert is modal, gets no input) until the alert is answered. Go(BInvoker*)
// returns at once instead; when a button is pressed the invoker's message
// goes out with "which" (int32) set to the index, and the alert deletes the
// invoker and itself.
//
// The last button is the default one: Return presses it. A button can be
// given a shortcut key (SetShortcut); B_ESCAPE is the usual one for a
// "Cancel". The close box presses the button whose shortcut is B_ESCAPE,
// or the only button of a one-button alert; otherwise it is ignored. The
// Escape key does the same when no button has it as its shortcut.
//
// Layout (classic): a darker band at the left with the icon (none for
// B_EMPTY_ALERT), the text wrapped within the window's width to the right of
// it, and the buttons in a row at the bottom right, the default button
// rightmost. B_WIDTH_AS_USUAL gives every button its label's width but at
// least 75 pixels, B_WIDTH_FROM_WIDEST all the width of the widest label,
// B_WIDTH_FROM_LABEL each its label's width, B_WIDTH_FIXED 75 pixels each
// (they still grow to show the label). B_EVEN_SPACING puts 10 pixels
// between buttons; B_OFFSET_SPACING moves the first button to the left
// edge, apart from the others.
//
// Without a display (bekit::DisplayServer not available or failing to
// start) Go writes "NAME: TEXT" (the program's short name and the alert's
// text) and a line feed on standard error, and returns 0 at once, as if the
// first button were pressed. When the test library's alert hook
// (AlertHook.h) takes the alert, Go returns the hook's answer without
// showing anything.
#pragma once

#include <Window.h>

#include <memory>
#include <string>
#include <vector>

class BButton;
class BInvoker;
class BMessage;

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT = 1,
	B_IDEA_ALERT = 2,
	B_WARNING_ALERT = 3,
	B_STOP_ALERT = 4
};

enum button_width {
	B_WIDTH_AS_USUAL = 0,
	B_WIDTH_FIXED = 1,
	B_WIDTH_FROM_WIDEST = 2,
	B_WIDTH_FROM_LABEL = 3
};

enum button_spacing {
	B_EVEN_SPACING = 0,
	B_OFFSET_SPACING = 1
};

class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0,
		const char* button1 = nullptr, const char* button2 = nullptr,
		button_width width = B_WIDTH_AS_USUAL,
		alert_type type = B_INFO_ALERT);
	BAlert(const char* title, const char* text, const char* button0,
		const char* button1, const char* button2, button_width width,
		button_spacing spacing, alert_type type = B_INFO_ALERT);
	~BAlert() override;

	// Shows the alert, waits for a button, deletes the alert and returns
	// the button's index.
	int32 Go();
	// Shows the alert and returns B_OK at once; see above. The alert owns
	// the invoker (nullptr: nothing is sent).
	status_t Go(BInvoker* invoker);

	void SetShortcut(int32 index, char key);
	char Shortcut(int32 index) const;
	// nullptr for an index without a button.
	BButton* ButtonAt(int32 index) const;
	int32 CountButtons() const { return static_cast<int32>(fButtons.size()); }

	const char* Text() const { return fText.c_str(); }
	alert_type Type() const { return fType; }

	void MessageReceived(BMessage* message) override;
	void DispatchMessage(BMessage* message, BHandler* handler) override;
	bool QuitRequested() override;

private:
	class AlertView;
	struct GoState;

	void _Init(const char* text, const char* const labels[3],
		button_width width, button_spacing spacing, alert_type type);
	void _Layout(button_width width, button_spacing spacing);
	// A button was pressed (on the alert's thread).
	void _Answer(int32 index);
	// The asynchronous Go's message, with "which".
	static void _Send(BInvoker* invoker, int32 index);
	// Go without a window: the hook or standard error. True when answered.
	bool _AnswerWithoutWindow(int32* index);
	void _PlaceOnScreen();

	std::string fText;
	alert_type fType;
	AlertView* fView = nullptr;
	std::vector<BButton*> fButtons;
	std::vector<char> fShortcuts;
	std::shared_ptr<GoState> fState;
};
