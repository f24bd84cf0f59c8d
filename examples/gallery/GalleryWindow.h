// GalleryWindow: one window with every control of the kit, on the panel
// grey, laid out in two boxes: the controls at the left (buttons, radio
// buttons, a check box, text controls, a read-only text view), lists and
// menus at the right (a list in a scroll view, a column list, two menu
// fields, the Open panel and an alert), below them across the window an
// editable text view with word wrap off and lines longer than it is wide,
// and a status line at the bottom that says what the window last saw
// ("Clicked: OK", "Text: abc", ...).
//
// With --report, what it sees it also writes on standard output, one line
// each, flushed at once (Report.h), so that a test in another process can
// drive it and wait for the line:
//   frame NAME LEFT TOP RIGHT BOTTOM   at start, for each control: its frame
//                                      in window coordinates (NAME is the
//                                      view's name, without spaces)
//   divider NAME X                     at start, for each text control and
//                                      menu field: where its label ends
//                                      and its field begins (window x)
//   menuentry FIELD INDEX LEFT TOP RIGHT BOTTOM LABEL
//                                      at start, for each entry of a menu
//                                      field's pop-up: the entry's frame in
//                                      the pop-up's own coordinates (as
//                                      wide as the entries need; the pop-up
//                                      is at least as wide as the field)
//   clicked LABEL                      a button was pressed
//   radio LABEL                        a radio button was chosen
//   checkbox LABEL on|off              the check box changed
//   text changed: TEXT                 an edit of the "name" field (edits
//                                      handled at once report once)
//   text entered: TEXT                 Return in it, or leaving it changed
//   code changed: TEXT                 an edit of the 4-byte "code" field
//   list: LABEL                        the list's selection (or "(none)")
//   columns: LABEL                     the column list's selection
//   menu: LABEL                        the radio menu's choice
//   action: LABEL                      an item of the action menu
//   open panel shown                   the Open panel was asked to show
//   refs: PATH                         a file picked in the Open panel
//   alert: INDEX                       the alert's button that was pressed
//   caret NAME X TOP BOTTOM LINE_X     after each key and click in the view
//                                      of long lines: the caret's column
//                                      and its line's top and bottom, and
//                                      the column where the caret's line
//                                      begins (left of the view's frame
//                                      when the text is scrolled sideways),
//                                      all in window coordinates
//   quit                               the window was closed
#pragma once

#include <Window.h>

#include <string>

class BCheckBox;
class BFilePanel;
class BListView;
class BStringView;
class BTextControl;
class BTextView;
class ColumnListView;

class GalleryWindow : public BWindow {
public:
	GalleryWindow();
	~GalleryWindow() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

private:
	void _BuildControls(BView* panel);
	void _BuildLists(BView* panel);
	void _BuildLongLines(BView* panel);
	// Where the controls' and the lists' boxes end.
	float _UpperBoxesBottom() const;
	void _ReportFrames();
	// Shows `text` in the status line.
	void _Status(const char* format, ...) __attribute__((format(printf, 2, 3)));
	void _ShowOpenPanel();
	void _ShowAlert();

	BStringView* fStatus = nullptr;
	BTextControl* fName = nullptr;
	BTextControl* fCode = nullptr;
	BTextControl* fLocked = nullptr;
	BTextView* fText = nullptr;
	BTextView* fLongLines = nullptr;
	BCheckBox* fWrap = nullptr;
	BListView* fList = nullptr;
	ColumnListView* fColumns = nullptr;
	BFilePanel* fOpenPanel = nullptr;
	// The texts last reported, see MessageReceived.
	std::string fLastName;
	std::string fLastCode;
};
