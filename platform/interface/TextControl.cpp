// BTextControl: the control draws the label and the sunken frame; the
// editor, a BTextView subclass in the frame, does the editing and tells the
// control when the user edited, pressed Return or moved the focus.
//
// Geometry (ControlLook's text field), in pixels, from the top of the
// field's frame: the frame's two rings, a pixel of padding, the line, a
// pixel of padding, the rings. The editor view fills the inside of the
// frame; its text rectangle keeps 2 pixels left and right so that the caret
// at either end shows.
#include <TextControl.h>

#include <ControlLook.h>
#include <Message.h>
#include <TextView.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

using bekit::ControlLook;

namespace {

constexpr float kTextInset = 2;  // left and right inside the editor

}  // namespace

class BTextControl::Editor : public BTextView {
public:
	Editor(BTextControl* control, BRect frame)
		:
		BTextView(frame, "_input_", BRect(0, 0, 0, 0),
			B_FOLLOW_LEFT_RIGHT | B_FOLLOW_V_CENTER,
			B_WILL_DRAW | B_FRAME_EVENTS),
		fControl(control)
	{
		_SetSingleLine(true);
	}

	// The text rectangle follows the editor's width: resized with the
	// control in a window, or before it was attached.
	void AttachedToWindow() override
	{
		BTextView::AttachedToWindow();
		if (fControl != nullptr)
			fControl->_UpdateTextRect();
	}

	void FrameResized(float width, float height) override
	{
		BTextView::FrameResized(width, height);
		if (fControl != nullptr)
			fControl->_UpdateTextRect();
	}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		if (numBytes == 1 && bytes[0] == B_RETURN && fControl != nullptr
			&& fControl->Message() != nullptr) {
			fControl->_ReturnPressed();
			return;
		}
		BTextView::KeyDown(bytes, numBytes);
	}

	void MouseDown(BPoint where) override
	{
		fFocusByMouse = true;
		BTextView::MouseDown(where);
		fFocusByMouse = false;
	}

	void MakeFocus(bool focus) override
	{
		BTextView::MakeFocus(focus);
		// The window has already moved its focus when it tells the view
		// that lost it, so the change is judged against our own record.
		bool is = IsFocus();
		if (is == fFocused)
			return;
		fFocused = is;
		// Reached by the keyboard (or the program): all of it selected,
		// ready to be typed over.
		if (is && !fFocusByMouse)
			SelectAll();
		if (fControl != nullptr)
			fControl->_FocusChanged(is);
	}

protected:
	void _UserEdited() override
	{
		if (fControl != nullptr)
			fControl->_UserEdited();
	}

private:
	friend class BTextControl;

	// nullptr once the control is being destroyed: the editor outlives
	// it there (the view tree deletes children after their parent's own
	// destructor, and detaching may take the focus from the editor).
	BTextControl* fControl;
	bool fFocusByMouse = false;
	bool fFocused = false;
};

BTextControl::BTextControl(BRect frame, const char* name, const char* label,
	const char* text, BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags)
{
	BFont font;
	GetFont(&font);
	float minHeight = _MinHeight(font);
	if (Bounds().Height() < minHeight)
		ResizeTo(Bounds().Width(), minHeight);

	BRect bounds = Bounds();
	fDivider = label != nullptr && label[0] != '\0'
		? std::floor(bounds.Width() / 2) : 0;

	fEditor = new Editor(this, BRect(0, 0, 10, 10));
	fEditor->SetFontAndColor(&font);
	fEditor->SetText(text);
	_LayoutEditor();
	AddChild(fEditor);
	_UpdateEditorLook();
}

BTextControl::~BTextControl()
{
	fEditor->fControl = nullptr;
	delete fModificationMessage;
}

float
BTextControl::_MinHeight(const BFont& font)
{
	return ControlLook::TextFieldMinHeight(font);
}

BRect
BTextControl::_FieldFrame() const
{
	BFont font;
	GetFont(&font);
	BRect bounds = Bounds();
	float pixelsHigh = _MinHeight(font) + 1;
	float top = bounds.top
		+ std::max(0.0f, std::floor((bounds.Height() + 1 - pixelsHigh) / 2));
	float left = std::floor(std::clamp(fDivider, bounds.left, bounds.right));
	return BRect(left, top, std::floor(bounds.right), top + pixelsHigh - 1);
}

void
BTextControl::_LayoutEditor()
{
	BRect field = _FieldFrame();
	float edge = ControlLook::TextFieldEdge();
	BRect inside = field.InsetByCopy(edge, edge);
	inside.right = std::max(inside.right, inside.left);
	fEditor->MoveTo(inside.LeftTop());
	fEditor->ResizeTo(inside.Width(), inside.Height());
	_UpdateTextRect();
}

void
BTextControl::_UpdateTextRect()
{
	BFont font;
	GetFont(&font);
	float lineHeight = ControlLook::LineHeight(font);
	float padding = ControlLook::TextFieldPadding();
	float width = fEditor->Bounds().Width();
	fEditor->SetTextRect(BRect(kTextInset, padding,
		std::max(width - kTextInset, kTextInset), padding + lineHeight - 1));
}

void
BTextControl::_UpdateEditorLook()
{
	bool enabled = IsEnabled();
	rgb_color background = ControlLook::DocumentBackground();
	rgb_color text = ControlLook::PanelText();
	if (!enabled) {
		text = ControlLook::Disabled(text, background);
		background = ControlLook::Disabled(background, ViewColor());
	}
	fEditor->SetViewColor(background);
	fEditor->SetLowColor(background);
	fEditor->SetFontAndColor(nullptr, 0, &text);
	fEditor->MakeEditable(enabled);
	fEditor->Invalidate();
}

// #pragma mark - hooks

void
BTextControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// The disabled field mixes with the colour the control now stands on.
	_UpdateEditorLook();
}

void
BTextControl::MarkAsInvalid(bool invalid)
{
	if (fInvalid == invalid)
		return;
	fInvalid = invalid;
	Invalidate();
}

void
BTextControl::Draw(BRect)
{
	BFont font;
	GetFont(&font);
	rgb_color background = ViewColor();
	uint32 flags = IsEnabled() ? 0 : ControlLook::kDisabled;
	if (fInvalid)
		flags |= ControlLook::kInvalid;

	// The label stands on the editor's baseline.
	BRect field = _FieldFrame();
	font_height height;
	font.GetHeight(&height);
	float baseline = field.top + ControlLook::TextFieldEdge()
		+ ControlLook::TextFieldPadding() + std::ceil(height.ascent);
	ControlLook::DrawLabel(this, Label(), BPoint(0, baseline), background,
		flags);

	if (fEditor->IsFocus() && IsEnabled() && Window() != nullptr
		&& Window()->IsActive())
		flags |= ControlLook::kFocused;
	ControlLook::DrawTextFieldFrame(this, field, background, flags);
}

void
BTextControl::MouseDown(BPoint)
{
	// On the label or the frame: the editor takes the focus.
	if (IsEnabled() && !fEditor->IsFocus())
		fEditor->MakeFocus(true);
}

void
BTextControl::MakeFocus(bool focus)
{
	if (focus) {
		fEditor->MakeFocus(true);
	} else {
		fEditor->MakeFocus(false);
		BControl::MakeFocus(false);
	}
}

void
BTextControl::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
	if (fEditor->IsFocus())
		Invalidate();
}

// #pragma mark - text and messages

void
BTextControl::SetText(const char* text)
{
	fEditor->SetText(text);
	fChanged = false;
}

const char*
BTextControl::Text() const
{
	return fEditor->Text();
}

BTextView*
BTextControl::TextView() const
{
	return fEditor;
}

void
BTextControl::SetModificationMessage(BMessage* message)
{
	if (message == fModificationMessage)
		return;
	delete fModificationMessage;
	fModificationMessage = message;
}

void
BTextControl::_UserEdited()
{
	fChanged = true;
	if (fModificationMessage != nullptr)
		Invoke(fModificationMessage);
}

void
BTextControl::_ReturnPressed()
{
	fChanged = false;
	Invoke();
}

void
BTextControl::_FocusChanged(bool focused)
{
	if (!focused && fChanged && Message() != nullptr) {
		fChanged = false;
		Invoke();
	}
	Invalidate();
}

// #pragma mark - geometry and state

void
BTextControl::SetDivider(float position)
{
	if (position == fDivider)
		return;
	fDivider = position;
	_LayoutEditor();
	Invalidate();
}

void
BTextControl::SetEnabled(bool enabled)
{
	if (enabled == IsEnabled())
		return;
	BControl::SetEnabled(enabled);
	_UpdateEditorLook();
	Invalidate();
}

void
BTextControl::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	if (width != nullptr)
		*width = Bounds().Width();
	if (height != nullptr)
		*height = _MinHeight(font);
}
