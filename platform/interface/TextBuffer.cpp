/*
 * Edits a UTF-8 string that carries a selection and one saved undo state, and reports what each
 * user action did in an EditResult. KeyDown turns a key into one of the other actions, and the
 * typing and deleting actions replace bytes through _Replace. They save the undo state before the
 * change and close the step after it, whereas SetText, and an Insert or Delete that changes
 * something, discard it. Offsets count bytes and are moved to code point boundaries before they
 * are stored. The selection lies between fAnchor and fCaret, which may be in either order.
 */
#include "TextBuffer.h"

#include <InterfaceDefs.h>
#include <TextEngine.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bekit {

namespace {

// The largest int32 stands for no limit, so the room calculations need no special case and lengths
// still fit the int32 offsets.
constexpr int32 kNoLimit = std::numeric_limits<int32>::max();

bool
is_continuation(char byte)
{
	// A UTF-8 continuation byte has the top bits 10. In C3 A9, the first byte masks to 0xc0 and
	// the second to 0x80, so only the second matches.
	return (static_cast<uint8>(byte) & 0xc0) == 0x80;
}

// Letters, digits and the underscore of ASCII, and every other script's
// characters, make words for the default navigator and for moving by words.
bool
is_word_byte(char byte)
{
	uint8 c = static_cast<uint8>(byte);
	// Every byte from 0x80 up counts, lead and continuation alike, so a scan by bytes cannot stop
	// inside a multibyte character.
	return c >= 0x80 || c == '_' || (c >= '0' && c <= '9')
		|| (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int32
next_code_point(const std::string& text, int32 offset)
{
	int32 length = static_cast<int32>(text.size());
	// At the end the offset comes back as the length, which is how DeleteForward notices that
	// there is nothing to delete.
	if (offset >= length)
		return length;
	offset++;
	while (offset < length && is_continuation(text[offset]))
		offset++;
	return offset;
}

int32
previous_code_point(const std::string& text, int32 offset)
{
	if (offset <= 0)
		return 0;
	offset--;
	while (offset > 0 && is_continuation(text[offset]))
		offset--;
	return offset;
}

}  // namespace

// #pragma mark - MemoryClipboard

void
MemoryClipboard::SetText(const std::string& text)
{
	fText = text;
	fHasText = true;
}

bool
MemoryClipboard::GetText(std::string* text)
{
	if (!fHasText)
		return false;
	*text = fText;
	return true;
}

// #pragma mark - TextNavigator

int32
TextNavigator::NextCharacter(const std::string& text, int32 offset) const
{
	return next_code_point(text, offset);
}

int32
TextNavigator::PreviousCharacter(const std::string& text, int32 offset) const
{
	return previous_code_point(text, offset);
}

int32
TextNavigator::LineStart(const std::string& text, int32 offset) const
{
	if (offset <= 0)
		return 0;
	// The search begins one byte before the offset, because a newline at the offset ends this line
	// and does not start it. In "ab\ncd", offset 2 gives 0 and offset 3 gives 3.
	size_t found = text.rfind('\n', static_cast<size_t>(offset) - 1);
	return found == std::string::npos ? 0 : static_cast<int32>(found) + 1;
}

int32
TextNavigator::LineEnd(const std::string& text, int32 offset) const
{
	// A newline at the offset itself is the answer, so an empty line starts and ends at the same
	// place. The last line ends at the text's length.
	size_t found = text.find('\n', static_cast<size_t>(std::max(offset, 0)));
	return found == std::string::npos ? static_cast<int32>(text.size())
		: static_cast<int32>(found);
}

int32
TextNavigator::VerticalMove(const std::string& text, int32 offset,
	int32 lines, float* goal) const
{
	// Columns count code points.
	int32 start = LineStart(text, offset);
	// A negative goal means that no column is remembered yet. The column counted here goes back to
	// the caller, so a caret that passes from column 5 through a line of 2 characters returns to
	// column 5 on the next long line.
	if (*goal < 0) {
		int32 column = 0;
		for (int32 at = start; at < offset; at = next_code_point(text, at))
			column++;
		*goal = static_cast<float>(column);
	}
	for (; lines < 0; lines++) {
		// Moving up from the first line goes to the start of the text, whatever the goal is.
		if (start == 0)
			return 0;
		// start - 1 is the newline that ends the previous line, so LineStart finds where that line
		// begins.
		start = LineStart(text, start - 1);
	}
	for (; lines > 0; lines--) {
		int32 end = LineEnd(text, start);
		// Moving down from the last line goes to the end of the text.
		if (end >= static_cast<int32>(text.size()))
			return static_cast<int32>(text.size());
		start = end + 1;
	}
	int32 end = LineEnd(text, start);
	int32 at = start;
	// A line shorter than the goal stops the walk at its end, without changing the goal.
	for (int32 column = 0; column < static_cast<int32>(*goal) && at < end;
			column++)
		at = next_code_point(text, at);
	return at;
}

void
TextNavigator::WordAt(const std::string& text, int32 offset, int32* start,
	int32* end) const
{
	int32 length = static_cast<int32>(text.size());
	offset = std::clamp(offset, (int32)0, length);
	// Off a word the range is the single character at the offset, and at the end of the text it is
	// empty.
	if (offset == length || !is_word_byte(text[offset])) {
		*start = offset;
		*end = next_code_point(text, offset);
		return;
	}
	int32 from = offset;
	while (from > 0 && is_word_byte(text[from - 1]))
		from--;
	int32 to = offset;
	while (to < length && is_word_byte(text[to]))
		to++;
	*start = from;
	*end = to;
}

// #pragma mark - TextBuffer

TextBuffer::TextBuffer()
	:
	fMaxBytes(kNoLimit)
{
}

int32
TextBuffer::_Boundary(int32 offset) const
{
	offset = std::clamp(offset, (int32)0, Length());
	// Moves back to the start of the code point. With the two bytes of one character at 0 and 1,
	// offset 1 becomes 0 here and 2 in _BoundaryUp. The length itself is a boundary and is not
	// looked up.
	while (offset > 0 && offset < Length() && is_continuation(fText[offset]))
		offset--;
	return offset;
}

int32
TextBuffer::_BoundaryUp(int32 offset) const
{
	offset = std::clamp(offset, (int32)0, Length());
	while (offset < Length() && is_continuation(fText[offset]))
		offset++;
	return offset;
}

size_t
TextBuffer::_FittingLength(const std::string& text, size_t room)
{
	if (text.size() <= room)
		return text.size();
	size_t length = room;
	// text[length] is the first byte that would be cut off; if it is a continuation byte, the cut
	// splits a character. For the bytes 61 C3 A9 and room 2, the length drops to 1, leaving out
	// the whole second character.
	while (length > 0 && is_continuation(text[length]))
		length--;
	return length;
}

std::string
TextBuffer::_Clean(const char* text, int32 length, bool userInput) const
{
	std::string clean = TextEngine::Sanitize(text, length);
	// Only user input is flattened to one line. SetText and Insert pass false, so line breaks from
	// the program stay even in single-line mode.
	if (userInput && fSingleLine) {
		std::string flat;
		flat.reserve(clean.size());
		for (size_t i = 0; i < clean.size(); i++) {
			// Skipping the \r leaves the \n to become the space: "a\r\nb" gives "a b", while
			// "a\n\nb" gives two spaces.
			if (clean[i] == '\r' && i + 1 < clean.size() && clean[i + 1] == '\n')
				continue;  // \r\n makes one space
			flat += clean[i] == '\n' || clean[i] == '\r' ? ' ' : clean[i];
		}
		clean.swap(flat);
	}
	return clean;
}

void
TextBuffer::_Replace(int32 start, int32 end, const std::string& text)
{
	// Expects ordered offsets on code point boundaries and leaves the selection alone, so each
	// caller must correct fAnchor and fCaret afterwards.
	fText.replace(start, end - start, text);
	// _RecordUndo compares this count to see whether the text changed between two steps.
	fChangeCount++;
}

void
TextBuffer::SetText(const char* text, int32 length)
{
	std::string clean = _Clean(text, length, false);
	clean.resize(_FittingLength(clean, fMaxBytes));
	fText.swap(clean);
	fChangeCount++;
	fAnchor = fCaret = 0;
	// -1 makes the next vertical move measure its column afresh.
	fGoalX = -1;
	_ForgetUndo();
}

int32
TextBuffer::Insert(const char* text, int32 length, int32 offset)
{
	std::string clean = _Clean(text, length, false);
	// Cannot go negative: each path that changes the text or the limit keeps the length within
	// fMaxBytes.
	size_t room = static_cast<size_t>(fMaxBytes - Length());
	clean.resize(_FittingLength(clean, room));
	if (clean.empty())
		return 0;
	offset = _Boundary(offset);
	int32 inserted = static_cast<int32>(clean.size());
	_ForgetUndo();
	_Replace(offset, offset, clean);
	// A position at the insertion point moves too: a caret at 3 goes to 5 when 2 bytes are
	// inserted at 3, and a selection starting there keeps the same characters.
	if (fAnchor >= offset)
		fAnchor += inserted;
	if (fCaret >= offset)
		fCaret += inserted;
	fGoalX = -1;
	return inserted;
}

int32
TextBuffer::Delete(int32 start, int32 end)
{
	if (start > end)
		std::swap(start, end);
	// The range is widened to whole characters: the start goes down and the end goes up.
	start = _Boundary(start);
	end = _BoundaryUp(end);
	if (start >= end)
		return 0;
	_ForgetUndo();
	_Replace(start, end, std::string());
	int32 deleted = end - start;
	// Deleting 2 to 5 moves a position at 7 to 4, pulls one at 4 back to 2 and leaves one at 1.
	auto follow = [&](int32& position) {
		if (position >= end)
			position -= deleted;
		else if (position > start)
			position = start;
	};
	follow(fAnchor);
	follow(fCaret);
	fGoalX = -1;
	return deleted;
}

void
TextBuffer::Select(int32 start, int32 end)
{
	// After the swap the caret is always at the later end.
	if (start > end)
		std::swap(start, end);
	_SetSelection(_Boundary(start), _Boundary(end));
}

void
TextBuffer::SelectAll()
{
	_SetSelection(0, Length());
}

void
TextBuffer::GetSelection(int32* start, int32* end) const
{
	if (start != nullptr)
		*start = SelectionStart();
	if (end != nullptr)
		*end = SelectionEnd();
}

int32
TextBuffer::SelectionStart() const
{
	return std::min(fAnchor, fCaret);
}

int32
TextBuffer::SelectionEnd() const
{
	return std::max(fAnchor, fCaret);
}

std::string
TextBuffer::SelectedText() const
{
	return fText.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void
TextBuffer::SetMaxBytes(int32 maxBytes)
{
	fMaxBytes = maxBytes < 0 ? kNoLimit : maxBytes;
	// Text over the new limit loses whole characters from its end, and Delete then drops the undo
	// state. Otherwise that state is kept, and Undo checks its size against the limit.
	if (Length() > fMaxBytes) {
		int32 cut = static_cast<int32>(_FittingLength(fText, fMaxBytes));
		Delete(cut, Length());
	}
}

void
TextBuffer::SetSelectable(bool selectable)
{
	fSelectable = selectable;
}

EditResult
TextBuffer::_SetSelection(int32 anchor, int32 caret)
{
	EditResult result;
	result.handled = true;
	result.selectionChanged = anchor != fAnchor || caret != fCaret;
	fAnchor = anchor;
	fCaret = caret;
	// Every selection change forgets the goal column; KeyDown puts it back after a vertical move.
	fGoalX = -1;
	return result;
}

int32
TextBuffer::_WordMove(int32 offset, int32 direction) const
{
	// Going left lands on the start of a word, going right on its end. In "foo, bar", left from 8
	// gives 5 and then 0; right from 0 gives 3 and then 8.
	if (direction < 0) {
		while (offset > 0 && !is_word_byte(fText[offset - 1]))
			offset--;
		while (offset > 0 && is_word_byte(fText[offset - 1]))
			offset--;
	} else {
		while (offset < Length() && !is_word_byte(fText[offset]))
			offset++;
		while (offset < Length() && is_word_byte(fText[offset]))
			offset++;
	}
	return _Boundary(offset);
}

// #pragma mark - user actions

EditResult
TextBuffer::KeyDown(const char* bytes, int32 length, uint32 modifiers,
	const TextNavigator& navigator, TextClipboard& clipboard)
{
	if (bytes == nullptr || length <= 0)
		return EditResult();
	bool shift = (modifiers & B_SHIFT_KEY) != 0;
	bool command = (modifiers & B_COMMAND_KEY) != 0;
	uint8 key = static_cast<uint8>(bytes[0]);

	// Named keys are matched before the Command shortcuts below, so that Command with an arrow,
	// Home or End still moves the caret.
	if (length == 1) {
		switch (key) {
			case B_LEFT_ARROW:
			case B_RIGHT_ARROW:
			{
				if (!fSelectable)
					return EditResult();
				bool left = key == B_LEFT_ARROW;
				// Without Shift, an arrow only collapses the selection to the side it points to,
				// and goes no further.
				if (HasSelection() && !shift)
					return MoveCaret(left ? SelectionStart() : SelectionEnd(), false);
				int32 target;
				if (command)
					target = _WordMove(fCaret, left ? -1 : 1);
				else if (left)
					target = navigator.PreviousCharacter(fText, fCaret);
				else
					target = navigator.NextCharacter(fText, fCaret);
				return MoveCaret(target, shift);
			}
			case B_UP_ARROW:
			case B_DOWN_ARROW:
			{
				if (!fSelectable || fSingleLine)
					return EditResult();
				bool up = key == B_UP_ARROW;
				int32 from = fCaret;
				if (HasSelection() && !shift)
					from = up ? SelectionStart() : SelectionEnd();
				float goal = fGoalX;
				int32 target = navigator.VerticalMove(fText, from, up ? -1 : 1,
					&goal);
				EditResult result = MoveCaret(target, shift);
				// MoveCaret has just reset fGoalX through _SetSelection, so the goal must be
				// stored after it.
				fGoalX = goal;
				return result;
			}
			case B_HOME:
			case B_END:
			{
				if (!fSelectable)
					return EditResult();
				bool home = key == B_HOME;
				int32 target;
				if (command || fSingleLine)
					target = home ? 0 : Length();
				else if (home)
					target = navigator.LineStart(fText, fCaret);
				else
					target = navigator.LineEnd(fText, fCaret);
				return MoveCaret(target, shift);
			}
			case B_BACKSPACE:
				return Backspace(navigator);
			case B_DELETE:
				return DeleteForward(navigator);
			case B_RETURN:
				if (fSingleLine)
					return EditResult();
				return Type("\n", 1);
			case B_TAB:
				if (fSingleLine)
					return EditResult();
				return Type("\t", 1);
			default:
				break;
		}
	}

	// Any Command combination not listed returns here, so its letter is not typed into the text.
	if (command) {
		if (length != 1 || (modifiers & (B_CONTROL_KEY | B_OPTION_KEY)) != 0)
			return EditResult();
		// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61).
		switch (key | 0x20) {  // either case
			case 'a':
				return SelectAllByUser();
			case 'c':
				return Copy(clipboard);
			case 'x':
				return Cut(clipboard);
			case 'v':
				return Paste(clipboard);
			case 'z':
				return Undo();
			default:
				return EditResult();
		}
	}
	// Shortcuts with the other modifiers, and the bytes of keys that type
	// no character, are not text.
	if ((modifiers & (B_CONTROL_KEY | B_OPTION_KEY)) != 0 || key < 0x20
		|| key == 0x7f)
		return EditResult();
	return Type(bytes, length);
}

EditResult
TextBuffer::Type(const char* text, int32 length)
{
	return _Type(text, length, UndoKind::kTyping);
}

EditResult
TextBuffer::_Type(const char* text, int32 length, UndoKind kind)
{
	if (!fEditable)
		return EditResult();
	EditResult result;
	result.handled = true;
	std::string clean = _Clean(text, length, true);
	if (clean.empty())
		return result;
	int32 start = SelectionStart();
	int32 end = SelectionEnd();
	// The selected bytes are about to go, so they count as room: a full buffer of 10 bytes with 4
	// selected accepts 4. If only part of the input fits, that part goes in and the result is also
	// marked refused.
	size_t room = static_cast<size_t>(fMaxBytes - (Length() - (end - start)));
	size_t fitting = _FittingLength(clean, room);
	result.refused = fitting < clean.size();
	if (fitting == 0)
		return result;  // the selection stays as it was
	clean.resize(fitting);
	// Must come before _Replace, since it saves the text and selection as they are now.
	// _EndUndoStep must come after _SetSelection, since it notes where the caret ended up.
	_RecordUndo(kind);
	_Replace(start, end, clean);
	int32 caret = start + static_cast<int32>(fitting);
	EditResult moved = _SetSelection(caret, caret);
	_EndUndoStep();
	result.textChanged = true;
	result.selectionChanged = moved.selectionChanged;
	return result;
}

EditResult
TextBuffer::Backspace(const TextNavigator& navigator)
{
	if (!fEditable)
		return EditResult();
	EditResult result;
	result.handled = true;
	int32 start = SelectionStart();
	int32 end = SelectionEnd();
	if (start == end)
		start = navigator.PreviousCharacter(fText, fCaret);
	// At the start of the text there is nothing to remove; the key still counts as handled, and no
	// undo state is recorded.
	if (start == end)
		return result;
	_RecordUndo(UndoKind::kBackspace);
	_Replace(start, end, std::string());
	result.textChanged = true;
	result.selectionChanged = _SetSelection(start, start).selectionChanged;
	_EndUndoStep();
	return result;
}

EditResult
TextBuffer::DeleteForward(const TextNavigator& navigator)
{
	if (!fEditable)
		return EditResult();
	EditResult result;
	result.handled = true;
	int32 start = SelectionStart();
	int32 end = SelectionEnd();
	if (start == end)
		end = navigator.NextCharacter(fText, fCaret);
	if (start == end)
		return result;
	_RecordUndo(UndoKind::kDeleteForward);
	_Replace(start, end, std::string());
	result.textChanged = true;
	result.selectionChanged = _SetSelection(start, start).selectionChanged;
	_EndUndoStep();
	return result;
}

EditResult
TextBuffer::Copy(TextClipboard& clipboard) const
{
	// Editing need not be allowed, so read-only text can still be copied. Without a selection the
	// clipboard is not touched.
	if (!fSelectable)
		return EditResult();
	EditResult result;
	result.handled = true;
	if (HasSelection())
		clipboard.SetText(SelectedText());
	return result;
}

EditResult
TextBuffer::Cut(TextClipboard& clipboard)
{
	if (!fSelectable || !fEditable)
		return EditResult();
	EditResult result;
	result.handled = true;
	if (!HasSelection())
		return result;
	// The text has to reach the clipboard before _Replace removes it.
	clipboard.SetText(SelectedText());
	int32 start = SelectionStart();
	_RecordUndo(UndoKind::kOther);
	_Replace(start, SelectionEnd(), std::string());
	_SetSelection(start, start);
	_EndUndoStep();
	result.textChanged = true;
	result.selectionChanged = true;
	return result;
}

EditResult
TextBuffer::Paste(TextClipboard& clipboard)
{
	if (!fEditable)
		return EditResult();
	std::string text;
	if (!clipboard.GetText(&text)) {
		EditResult result;
		result.handled = true;
		return result;
	}
	// Pasted text is cleaned, limited and put in place of the selection just as typed text is, but
	// kOther makes it an undo step of its own.
	return _Type(text.data(), static_cast<int32>(text.size()),
		UndoKind::kOther);
}

bool
TextBuffer::CanUndo() const
{
	return fUndo.has_value();
}

EditResult
TextBuffer::Undo()
{
	if (!fEditable)
		return EditResult();
	EditResult result;
	result.handled = true;
	if (!fUndo.has_value())
		return result;
	if (static_cast<int64>(fUndo->text.size()) > fMaxBytes) {
		// The limit was lowered since: the old text no longer fits.
		result.refused = true;
		return result;
	}
	// The state before the last edit comes back, and the state it replaces
	// becomes what the next Undo brings back.
	UndoState current{fText, fAnchor, fCaret};
	// fUndo may be overwritten only once its text, anchor and caret have been taken out.
	fText = std::move(fUndo->text);
	fAnchor = fUndo->anchor;
	fCaret = fUndo->caret;
	fUndo = std::move(current);
	// kOther keeps the next typed character from joining the run that was just undone.
	fUndoKind = UndoKind::kOther;
	fChangeCount++;
	fGoalX = -1;
	result.textChanged = true;
	result.selectionChanged = true;
	return result;
}

void
TextBuffer::_RecordUndo(UndoKind kind)
{
	// A run of typing, or of Backspace or Delete, is one edit as long as
	// nothing else happened between its steps and the caret stayed where
	// the last one left it; a step over a selection begins a new one.
	bool continues = fUndo.has_value() && kind != UndoKind::kOther
		&& kind == fUndoKind && fChangeCount == fUndoChangeCount
		&& fCaret == fUndoCaret && !HasSelection();
	// While a run continues, the state from before its first step is kept, so typing "abc" and
	// undoing once removes all three letters.
	if (!continues)
		fUndo = UndoState{fText, fAnchor, fCaret};
	fUndoKind = kind;
}

void
TextBuffer::_EndUndoStep()
{
	fUndoChangeCount = fChangeCount;
	fUndoCaret = fCaret;
}

void
TextBuffer::_ForgetUndo()
{
	fUndo.reset();
	fUndoKind = UndoKind::kOther;
}

EditResult
TextBuffer::SelectAllByUser()
{
	if (!fSelectable)
		return EditResult();
	return _SetSelection(0, Length());
}

EditResult
TextBuffer::MoveCaret(int32 offset, bool extend)
{
	if (!fSelectable)
		return EditResult();
	offset = _Boundary(offset);
	// Extending keeps the anchor and moves only the caret; otherwise both go to the offset and the
	// selection collapses.
	return _SetSelection(extend ? fAnchor : offset, offset);
}

EditResult
TextBuffer::MousePress(int32 offset, int32 clicks, bool extend,
	const TextNavigator& navigator)
{
	if (!fSelectable)
		return EditResult();
	offset = _Boundary(offset);
	// Remembered for MouseDrag, which extends by characters, words or lines accordingly. A count
	// below 1 is taken as a single click.
	fDragClicks = std::max(clicks, (int32)1);
	int32 start = offset, end = offset;
	if (fDragClicks == 2) {
		navigator.WordAt(fText, offset, &start, &end);
	} else if (fDragClicks >= 3) {
		start = navigator.LineStart(fText, offset);
		end = navigator.LineEnd(fText, offset);
	} else if (extend) {
		// The old anchor becomes the fixed end for the drag: with the anchor at 2, an extending
		// press at 6 and a drag to 9 select 2 to 9.
		fPressStart = fPressEnd = fAnchor;
		return _SetSelection(fAnchor, offset);
	}
	start = _Boundary(start);
	end = _BoundaryUp(end);
	fPressStart = start;
	fPressEnd = end;
	return _SetSelection(start, end);
}

EditResult
TextBuffer::MouseDrag(int32 offset, const TextNavigator& navigator)
{
	if (!fSelectable)
		return EditResult();
	offset = _Boundary(offset);
	// fPressStart stays fixed while the pointer may go to either side of it.
	if (fDragClicks <= 1)
		return _SetSelection(fPressStart, offset);
	int32 start, end;
	if (fDragClicks == 2) {
		navigator.WordAt(fText, offset, &start, &end);
	} else {
		start = navigator.LineStart(fText, offset);
		end = navigator.LineEnd(fText, offset);
	}
	start = _Boundary(start);
	end = _BoundaryUp(end);
	// The range of the press stays selected; the caret goes to the far end
	// of the unit under the pointer.
	if (start < fPressStart)
		return _SetSelection(fPressEnd, start);
	// After a double click on a word at 4 to 7, dragging to a word at 8 to 11 selects 4 to 11.
	// Dragging to one at 0 to 3 takes the branch above, with the anchor at 7 and the caret at 0.
	return _SetSelection(fPressStart, std::max(end, fPressEnd));
}

}  // namespace bekit
