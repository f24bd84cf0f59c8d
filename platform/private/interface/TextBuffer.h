// TextBuffer: the editing model behind BTextView, with no drawing in it.
//
// The buffer holds UTF-8 text and a selection given by two byte offsets:
// the anchor, where a selection started, and the caret, the end that moves.
// Both always lie on character boundaries, and the text is always valid
// UTF-8: what comes in is cleaned first (invalid bytes become U+FFFD, a
// sequence cut short at the end of the input is dropped, a NUL byte ends
// the input), exactly as the text layouts clean what they are given, so
// offsets into the buffer and into its layout agree.
//
// Two kinds of change. The programmatic ones (SetText, Insert, Delete,
// Select) do what they are told whatever the view's state, except that the
// byte limit holds for every change. The user's ones (typing, Backspace,
// Delete, cut, paste, caret moves, clicks) go through the KeyDown, Type and
// mouse helpers, which honour the flags: a view that is not editable takes
// no edit; one that is not selectable takes no caret move and no selection.
//
// The byte limit (SetMaxBytes). The text never grows past it. Inserted text
// that does not fit is cut to its longest beginning made of whole
// characters that fits, after the selection it replaces is counted out; so
// a typed character that would cross the limit is refused whole (nothing
// changes, the selection stays), and a paste takes the characters that fit
// and drops the rest. Lowering the limit below the current length cuts the
// text at the last character boundary within it.
//
// Where a step goes (the next character, the ends of a line, the line
// above) depends on how the text is laid out, so those questions go to a
// TextNavigator. The default one steps over code points and breaks lines at
// line feeds only; a view gives one that follows its laid-out lines and
// steps over whole user-perceived characters.
#pragma once

#include <SupportDefs.h>

#include <optional>
#include <string>

namespace bekit {

// Where the clipboard's text lives. A view uses the display server's
// clipboard when a display is running and an in-process one otherwise
// (SystemClipboard() in TextView.h); tests give a MemoryClipboard.
class TextClipboard {
public:
	virtual ~TextClipboard() = default;
	virtual void SetText(const std::string& text) = 0;
	// False when the clipboard holds no text.
	virtual bool GetText(std::string* text) = 0;
};

class MemoryClipboard : public TextClipboard {
public:
	void SetText(const std::string& text) override;
	bool GetText(std::string* text) override;

private:
	std::string fText;
	bool fHasText = false;
};

class TextNavigator {
public:
	virtual ~TextNavigator() = default;

	// The character boundary after / before `offset` (the same offset at the
	// end / the start). `offset` is a boundary of `text`.
	virtual int32 NextCharacter(const std::string& text, int32 offset) const;
	virtual int32 PreviousCharacter(const std::string& text,
		int32 offset) const;
	// The first offset of the line that holds `offset`, and the last caret
	// position on it (before its line break).
	virtual int32 LineStart(const std::string& text, int32 offset) const;
	virtual int32 LineEnd(const std::string& text, int32 offset) const;
	// The offset `lines` lines below `offset` (above for a negative count)
	// nearest to the horizontal position *goal; a negative *goal is first
	// set to where `offset` stands. With no such line the text's start (up)
	// or end (down).
	virtual int32 VerticalMove(const std::string& text, int32 offset,
		int32 lines, float* goal) const;
	// The word around `offset` for a double click; an empty range or the
	// one character at `offset` when it is in no word.
	virtual void WordAt(const std::string& text, int32 offset, int32* start,
		int32* end) const;
};

// What a user action did.
struct EditResult {
	bool handled = false;           // the action was the buffer's to take
	bool textChanged = false;
	bool selectionChanged = false;  // the caret or the selection moved
	bool refused = false;           // text was refused, wholly or in part
};

class TextBuffer {
public:
	TextBuffer();

	// Text. SetText replaces everything and leaves the caret at the start.
	void SetText(const char* text, int32 length = -1);
	const std::string& Text() const { return fText; }
	int32 Length() const { return static_cast<int32>(fText.size()); }
	// Inserts at `offset` (taken to the character boundary at or before it);
	// caret and anchor at or after the offset move along. Returns the bytes
	// inserted.
	int32 Insert(const char* text, int32 length, int32 offset);
	// Deletes [start, end), widened to whole characters; the selection
	// follows. Returns the bytes deleted.
	int32 Delete(int32 start, int32 end);
	// How many times the text has changed, for views that need to know
	// whether an action edited it.
	uint32 ChangeCount() const { return fChangeCount; }

	// Selection. Offsets are clamped and taken to character boundaries.
	void Select(int32 start, int32 end);
	void SelectAll();
	void GetSelection(int32* start, int32* end) const;
	int32 SelectionStart() const;
	int32 SelectionEnd() const;
	bool HasSelection() const { return fAnchor != fCaret; }
	std::string SelectedText() const;
	int32 Caret() const { return fCaret; }
	int32 Anchor() const { return fAnchor; }

	// The byte limit; a negative value or one past the int32 range means
	// none.
	void SetMaxBytes(int32 maxBytes);
	int32 MaxBytes() const { return fMaxBytes; }

	void SetEditable(bool editable) { fEditable = editable; }
	bool IsEditable() const { return fEditable; }
	void SetSelectable(bool selectable);
	bool IsSelectable() const { return fSelectable; }
	// A single-line buffer does not take Return or Tab, has no lines to move
	// between, and turns line breaks in typed or pasted text into spaces.
	void SetSingleLine(bool singleLine) { fSingleLine = singleLine; }
	bool IsSingleLine() const { return fSingleLine; }

	// User actions.
	// A key press as B_KEY_DOWN carries it (the bytes of one character or a
	// key's byte, the modifiers). Command+A/C/X/V select all, copy, cut and
	// paste, Command+Z undoes; with Command held the arrows move by words and Home/End go to
	// the ends of the text.
	EditResult KeyDown(const char* bytes, int32 length, uint32 modifiers,
		const TextNavigator& navigator, TextClipboard& clipboard);
	// Typed (or pasted) text replacing the selection, under the byte limit.
	EditResult Type(const char* text, int32 length = -1);
	EditResult Backspace(const TextNavigator& navigator);
	EditResult DeleteForward(const TextNavigator& navigator);
	EditResult Copy(TextClipboard& clipboard) const;
	EditResult Cut(TextClipboard& clipboard);
	EditResult Paste(TextClipboard& clipboard);
	EditResult SelectAllByUser();
	// Undoes the user's last edit: the text and the selection before it
	// come back. Undo right after an Undo brings the edit back again (one
	// level, as the classic text view has it). A run of typed characters,
	// of Backspaces or of Deletes, each step where the last one left the
	// caret, is one edit; a cut, a paste, typing over a selection each are
	// one. Programmatic changes (SetText, Insert, Delete, a lower byte
	// limit) forget what could be undone. Command+Z is Undo.
	EditResult Undo();
	bool CanUndo() const;
	// Puts the caret at `offset` (keeping the anchor when extending).
	EditResult MoveCaret(int32 offset, bool extend);
	// Mouse: a press at `offset` with `clicks` (2: word, 3 or more: all),
	// Shift extending; a drag to `offset` while the button is held extends
	// from where the press started, by words after a double click.
	EditResult MousePress(int32 offset, int32 clicks, bool extend,
		const TextNavigator& navigator);
	EditResult MouseDrag(int32 offset, const TextNavigator& navigator);

	// The horizontal position that up and down keep to; negative when the
	// next vertical move should take it from the caret.
	float GoalX() const { return fGoalX; }

private:
	enum class UndoKind : uint8 { kOther, kTyping, kBackspace, kDeleteForward };
	struct UndoState {
		std::string text;
		int32 anchor;
		int32 caret;
	};

	EditResult _Type(const char* text, int32 length, UndoKind kind);
	// Before a user edit replaces text: keeps the state to come back to,
	// unless the edit continues the last run. After it: notes where the
	// run stands.
	void _RecordUndo(UndoKind kind);
	void _EndUndoStep();
	void _ForgetUndo();
	int32 _Boundary(int32 offset) const;
	int32 _BoundaryUp(int32 offset) const;
	// The longest beginning of `text` made of whole characters that fits in
	// `room` bytes.
	static size_t _FittingLength(const std::string& text, size_t room);
	std::string _Clean(const char* text, int32 length, bool userInput) const;
	void _Replace(int32 start, int32 end, const std::string& text);
	EditResult _SetSelection(int32 anchor, int32 caret);
	int32 _WordMove(int32 offset, int32 direction) const;

	std::string fText;
	int32 fAnchor = 0;
	int32 fCaret = 0;
	int32 fMaxBytes;
	bool fEditable = true;
	bool fSelectable = true;
	bool fSingleLine = false;
	uint32 fChangeCount = 0;
	float fGoalX = -1;
	std::optional<UndoState> fUndo;
	UndoKind fUndoKind = UndoKind::kOther;
	uint32 fUndoChangeCount = 0;
	int32 fUndoCaret = 0;
	// The unit a drag selects by (after a double click: words), and the
	// range the press selected.
	int32 fDragClicks = 1;
	int32 fPressStart = 0;
	int32 fPressEnd = 0;
};

}  // namespace bekit
