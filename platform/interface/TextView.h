// BTextView: a view of UTF-8 text that the user can select and edit.
//
// The text is laid out in one font and colour inside the text rectangle
// (TextRect(), in the view's coordinates): its left-top corner is where the
// first line starts, and with word wrap on (the default) lines break at
// word boundaries within its width. The rectangle's bottom does not limit
// the text; what lies outside the view is not seen. A multi-line view that
// is edited scrolls its text vertically to keep the caret in the view; a
// single-line one (the editor of a BTextControl) never wraps and scrolls
// horizontally to keep the caret inside the text rectangle. A multi-line
// view with word wrap off scrolls sideways too: the caret stays within the
// text rectangle's width and the view's right side, and the wheel's
// horizontal turns (or Shift with the vertical ones) move along the lines.
//
// Editing follows bekit::TextBuffer (TextBuffer.h), which holds the text
// and the selection; the view turns keys and the mouse into its actions and
// draws the result. Keys: the arrows move by character (never into a
// UTF-8 sequence nor between the parts of a composed character), Up and
// Down by line, Home and End to the ends of the line (with Command: of the
// text), Shift extends the selection, Command with the arrows moves by
// words; Backspace and Delete remove the selection or one character;
// Command+A, C, X and V select all, copy, cut and paste (the B_SELECT_ALL,
// B_COPY, B_CUT and B_PASTE messages do the same); Command+Z undoes the
// last edit, and again brings it back (TextBuffer::Undo). The mouse: a click puts
// the caret at the nearest character boundary, a drag selects, a double
// click selects a word (and a drag after it extends by words), a triple
// click the line, Shift+click extends the selection.
//
// A view that is not editable takes no edit but can still be selected and
// copied from; one that is not selectable shows no caret and no selection
// and ignores clicks and caret keys. The caret (a steady line) and the
// selection are drawn while the view is the focus.
//
// Clipboard: the display server's (the system clipboard) when a display is
// running, otherwise one kept in the process.
//
// The byte limit (SetMaxBytes) holds for every change: typed text that
// would pass it is refused whole character by whole character (a character
// that would cross the limit is refused, a paste takes the characters that
// fit), programmatic SetText and Insert are cut the same way, and lowering
// the limit cuts the text.
//
// Cut, Copy, Paste take no BClipboard: bekit has one text clipboard and the
// view uses it. Text has one font and colour (no text runs).
//
// A view outside a window or in a hidden one lays its text out only when
// it must: when it is drawn, or when a caller asks where the text stands
// (lines, heights, points and offsets, scrolling, a scroll bar's range);
// until then a change of the text or of its rectangle only notes that the
// scrolling is to be bounded again (_EnsureLayout does it), so the answers
// are those of laying out at once. Attached to a shown window, or its
// window shown, it catches up. A window that is never shown never lays the
// text out.
#pragma once

#include <View.h>

#include <memory>
#include <string>

namespace bekit {
class Painter;
class TextBuffer;
class TextClipboard;
class TextLayout;
struct EditResult;
struct TextViewAccess;

// The clipboard the text views use.
TextClipboard& SystemClipboard();
}

class BTextView : public BView {
public:
	BTextView(BRect frame, const char* name, BRect textRect,
		uint32 resizingMode, uint32 flags);
	BTextView(BRect frame, const char* name, BRect textRect,
		const BFont* font, const rgb_color* color, uint32 resizingMode,
		uint32 flags);
	~BTextView() override;

	// Hooks.
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;
	void WindowActivated(bool active) override;
	// Into a shown window: the text is laid out if that was left for later.
	void AttachedToWindow() override;
	void MessageReceived(BMessage* message) override;

	// Text. SetText leaves the caret at the start.
	void SetText(const char* text);
	void SetText(const char* text, int32 length);
	const char* Text() const;
	int32 TextLength() const;
	void GetText(int32 offset, int32 length, char* buffer) const;
	uint8 ByteAt(int32 offset) const;
	// At the start of the selection, or at `offset`.
	void Insert(const char* text);
	void Insert(const char* text, int32 length);
	void Insert(int32 offset, const char* text, int32 length);
	// The selection, or [start, finish).
	void Delete();
	void Delete(int32 start, int32 finish);

	// Selection.
	virtual void Select(int32 start, int32 finish);
	void SelectAll();
	void GetSelection(int32* start, int32* finish) const;

	// Clipboard, as the user's Command+X/C/V.
	void Cut();
	void Copy();
	void Paste();
	// The user's last edit undone, or brought back (see Command+Z; the
	// B_UNDO message does the same). With undo turned off (SetDoesUndo
	// false) neither Command+Z, B_UNDO nor Undo change anything. Undo is
	// on from the start here (the platform starts with it off; programs
	// turn it on with SetDoesUndo(true)).
	void Undo();
	bool CanUndo() const;
	void SetDoesUndo(bool undo) { fDoesUndo = undo; }
	bool DoesUndo() const { return fDoesUndo; }

	// Lines and places.
	int32 CountLines() const;
	int32 CurrentLine() const;
	float LineHeight(int32 lineNumber = 0) const;
	// Height of the lines from startLine to endLine, both included.
	float TextHeight(int32 startLine, int32 endLine) const;
	// Where the caret before `offset` stands, in view coordinates (the top
	// of its line), and the line's height.
	BPoint PointAt(int32 offset, float* height = nullptr) const;
	// The character boundary nearest to a point of the view.
	int32 OffsetAt(BPoint point) const;
	void ScrollToOffset(int32 offset);
	void ScrollToSelection();
	// Scrolls the text inside the text rectangle (to where there is text
	// to show); scroll bars that target the view move it this way, and
	// follow it.
	void ScrollTo(BPoint where) override;
	using BView::ScrollTo;
	void FrameResized(float newWidth, float newHeight) override;

	// Layout.
	void SetTextRect(BRect rect);
	BRect TextRect() const { return fTextRect; }
	void SetWordWrap(bool wrap);
	bool DoesWordWrap() const { return fWordWrap; }
	// Font (the parts that `mode` names) and text colour for all the text.
	void SetFontAndColor(const BFont* font, uint32 mode = B_FONT_ALL,
		const rgb_color* color = nullptr);
	void GetFontAndColor(int32 offset, BFont* font,
		rgb_color* color = nullptr) const;

	// Behaviour.
	void MakeEditable(bool editable = true);
	bool IsEditable() const;
	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const;
	void SetMaxBytes(int32 max);
	int32 MaxBytes() const;

protected:
	// An editable multi-line view types tabs; others leave Tab to the
	// window's navigation.
	bool _TakesTab() const override;
	// bekit: a single line (no wrap, Return and Tab not taken, line breaks
	// in typed text become spaces, horizontal scrolling). For the editor of
	// BTextControl.
	void _SetSingleLine(bool singleLine);
	// Called after the user changed the text (typing, deleting, cut,
	// paste), once per action; programmatic changes do not call it.
	virtual void _UserEdited();
	bool _IsSingleLine() const;
	// bekit: how many times the text has changed (by any means).
	uint32 _ChangeCount() const;
	// The bars' range is the text's height (and, when lines do not wrap,
	// its width) beyond what the view shows.
	void _FixupScrollBar(BScrollBar* bar) override;
	BPoint _ScrollOrigin() const override;
	// bekit: lays the text out if a change left that for later.
	void _SettleLayout() override;

private:
	bool fDoesUndo = true;
	friend struct bekit::TextViewAccess;

	class Navigator;

	// How far the text is scrolled inside the text rectangle.
	BPoint _TextScroll() const;
	// The editing model.
	const bekit::TextBuffer& _Buffer() const { return *fBuffer; }

	void _Init(BRect textRect, const BFont* font, const rgb_color* color);
	// Lays the buffer's text out again (after the text, the font, the wrap
	// or the text rectangle changed).
	void _UpdateLayout();
	// Takes what a buffer action did: layout, scrolling, redraw.
	void _Apply(const bekit::EditResult& result);
	// Keeps `offset` in view by scrolling the text.
	void _ScrollToShow(int32 offset);
	// Bounds scrolling to where there is text to show; in a hidden window
	// only notes that this is to be done.
	void _ClampScroll();
	// The one entry of every geometry call: bounds the scrolling now when
	// a change left it for later (which lays the text out).
	void _EnsureLayout() const;
	// How wide the text may show before it scrolls sideways.
	float _VisibleWidth() const;
	BPoint _TextOrigin() const;
	int32 _OffsetAtPoint(BPoint point) const;
	uint32 _CurrentModifiers() const;
	bool _ShowsCaretAndSelection() const;

	void _DrawSelection(bekit::Painter* painter, int32 start, int32 end);
	void _DrawCaret(bekit::Painter* painter, int32 offset);

	std::unique_ptr<bekit::TextBuffer> fBuffer;
	std::unique_ptr<bekit::TextLayout> fLayout;
	std::unique_ptr<Navigator> fNavigator;
	BRect fTextRect;
	BFont fTextFont;
	rgb_color fTextColor;
	bool fWordWrap = true;
	bool fSingleLine = false;
	bool fTracking = false;
	// The scrolling waits to be bounded (a hidden window); fSettling while
	// it is.
	mutable bool fClampPending = false;
	bool fSettling = false;
	BPoint fScroll;
};
