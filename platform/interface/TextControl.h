// BTextControl: a label and a one-line text editor beside it.
//
// The label is drawn left of the divider (Divider(), in the control's
// coordinates); right of it a sunken frame holds the editor, a child
// BTextView named "_input_" (TextView()) set to one line: it does not wrap,
// scrolls sideways to keep the caret in view, and leaves Return and Tab
// alone. The control takes its minimum height, which follows from its font,
// as soon as it is constructed: a frame given lower is made that high; a
// higher one keeps its height, with the editor's frame centred in it.
//
// Messages. SetText never sends anything. The control's message (when one
// is set; a control made with none sends nothing) goes to its target when
// the user presses Return in the editor, and when the editor loses the
// focus after the user changed the text since the last time it was sent.
// The modification message, when set, is sent after every change the user
// makes (each typed character, deletion, cut or paste). Return with no
// message set is left to the window (it presses the default button).
//
// Focus. The control is the stop of keyboard navigation (it keeps the
// B_NAVIGABLE flag it was made with; the window treats a view and the views
// inside it as one stop) and its MakeFocus hands the focus to the editor,
// as does a click anywhere in the control. The editor is what has the
// focus: CurrentFocus() is the editor, and its caret shows. Reaching the
// control by keyboard selects its whole text; a click puts the caret where
// it was clicked. The frame shows the focus mark (a ring of the navigation
// colour) while the editor is the focus in the active window.
//
// A disabled control draws its label and frame with the disabled tint, its
// editor becomes read-only (its text can still be selected and copied) and
// navigation skips it.
#pragma once

#include <Control.h>
#include <TextView.h>

class BTextView;

namespace bekit {
struct TextControlAccess;
}

class BTextControl : public BControl {
public:
	// Takes ownership of the message (nullptr: none).
	BTextControl(BRect frame, const char* name, const char* label,
		const char* text, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	~BTextControl() override;

	// Hooks.
	void AttachedToWindow() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MakeFocus(bool focus = true) override;
	void WindowActivated(bool active) override;

	// Text of the editor. SetText sends no message.
	virtual void SetText(const char* text);
	const char* Text() const;
	BTextView* TextView() const;

	// Takes ownership (nullptr: none), deleting the one held before.
	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const { return fModificationMessage; }

	// Where the label ends and the editor's frame begins (control
	// coordinates). Without a call: half the width with a label, 0
	// without one.
	virtual void SetDivider(float position);
	float Divider() const { return fDivider; }

	// Marks the text as not valid (or valid again): the label and the
	// field's inner frame are drawn in red, also while it has the focus.
	void MarkAsInvalid(bool invalid);
	bool IsInvalid() const { return fInvalid; }

	void SetEnabled(bool enabled) override;
	// The current width and the minimum height.
	void GetPreferredSize(float* width, float* height) override;

private:
	friend struct bekit::TextControlAccess;

	class Editor;

	// bekit: the minimum frame height (BRect height) for a font.
	static float _MinHeight(const BFont& font);
	// bekit: the sunken frame around the editor, in the control's
	// coordinates.
	BRect _FieldFrame() const;

	void _LayoutEditor();
	// The editor's text rectangle from its current bounds.
	void _UpdateTextRect();
	void _UpdateEditorLook();
	// From the editor.
	void _UserEdited();
	void _ReturnPressed();
	void _FocusChanged(bool focused);

	Editor* fEditor = nullptr;
	BMessage* fModificationMessage = nullptr;
	float fDivider = 0;
	bool fInvalid = false;
	// The user changed the text since the message was last sent.
	bool fChanged = false;
};
