// BTextView: the buffer (TextBuffer) holds text and selection, the layout
// (TextLayout) knows where every character stands; the view keeps the two
// in step (the layout is laid out again after every change of the text),
// turns input into buffer actions through a navigator that asks the layout,
// and draws layout, selection and caret.
//
// Coordinates: the text's own coordinates have (0, 0) at the left-top of
// its first line; that point lies at the text rectangle's left-top minus
// the scroll offset in the view.
//
// In this file, in order, each part under its "#pragma mark" line: the
// shared clipboard and the navigator (what the keys ask of the layout);
// construction; the hooks (drawing the text, the selection and the caret,
// the mouse, the keys, the focus and activation, the edit commands that
// come as messages); the text (setting, reading, inserting, deleting);
// the selection (and cut, copy, paste, undo); lines and places (line
// counts and heights, points and offsets, scrolling to show a place);
// the layout (laid out again after changes, the text rectangle, word
// wrap, font and colour); behaviour (editable, selectable, the length
// limit, a single line).
#include <TextView.h>

#include <ScrollBar.h>

#include <AppDefs.h>
#include <ControlLook.h>
#include <DisplayServer.h>
#include <Message.h>
#include <Painter.h>
#include <TextBuffer.h>
#include <TextLayout.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace bekit {

namespace {

// The display's clipboard while a display runs, else one of the process.
class SharedClipboard : public TextClipboard {
public:
	// The text goes to the display first. The in-process copy below is written just when no
	// display runs or the display does not answer B_OK, so a successful system copy leaves fText
	// as it was.
	void SetText(const std::string& text) override
	{
		if (DisplayServer* display = DisplayServer::Running()) {
			if (display->SetClipboardText(text.c_str()) == B_OK)
				return;
		}
		std::lock_guard<std::mutex> guard(fLock);
		fText = text;
		fHasText = true;
	}

	bool GetText(std::string* text) override
	{
		if (DisplayServer* display = DisplayServer::Running()) {
			if (display->GetClipboardText(text) == B_OK)
				return true;
		}
		std::lock_guard<std::mutex> guard(fLock);
		// fHasText tells "nothing was kept here yet" from a kept empty string: the first returns
		// false and leaves *text alone, the second returns true with an empty text.
		if (!fHasText)
			return false;
		*text = fText;
		return true;
	}

private:
	std::mutex fLock;
	std::string fText;
	bool fHasText = false;
};

}  // namespace

TextClipboard&
SystemClipboard()
{
	// A function-local static is built on the first call and then shared by every view in the
	// process; the language makes that first construction thread-safe.
	static SharedClipboard clipboard;
	return clipboard;
}

}  // namespace bekit

// Steps as the layout sets the text: over whole user-perceived characters,
// along the laid-out (wrapped) lines.
class BTextView::Navigator : public bekit::TextNavigator {
public:
	explicit Navigator(const bekit::TextLayout& layout) : fLayout(layout) {}

	int32 NextCharacter(const std::string& text, int32 offset) const override
	{
		// The offsets of the layout mean something just for the text it was last given. While the
		// buffer is ahead of it, the base navigator, which works from the string alone, answers
		// instead; the other steps below do the same.
		if (!_InStep(text))
			return TextNavigator::NextCharacter(text, offset);
		return fLayout.NextOffset(offset);
	}

	int32 PreviousCharacter(const std::string& text,
		int32 offset) const override
	{
		if (!_InStep(text))
			return TextNavigator::PreviousCharacter(text, offset);
		return fLayout.PreviousOffset(offset);
	}

	int32 LineStart(const std::string& text, int32 offset) const override
	{
		if (!_InStep(text))
			return TextNavigator::LineStart(text, offset);
		return fLayout.LineAt(fLayout.LineForOffset(offset)).start;
	}

	int32 LineEnd(const std::string& text, int32 offset) const override
	{
		if (!_InStep(text))
			return TextNavigator::LineEnd(text, offset);
		int32 line = fLayout.LineForOffset(offset);
		bekit::TextLayout::Line info = fLayout.LineAt(line);
		// The last line has no following line that could own its end offset, so the end itself is
		// a valid caret place there. On earlier lines info.end already belongs to the next line.
		if (line + 1 >= fLayout.CountLines())
			return info.end;
		// Before the line feed, or before the character the line breaks
		// after (its end is where the next line starts).
		return std::max(info.start, fLayout.PreviousOffset(info.end));
	}

	int32 VerticalMove(const std::string& text, int32 offset, int32 lines,
		float* goal) const override
	{
		if (!_InStep(text))
			return TextNavigator::VerticalMove(text, offset, lines, goal);
		// A negative *goal means no column is remembered yet. It is then taken from the caret and
		// handed back, so that repeated Up and Down steps keep aiming at the same x across shorter
		// lines.
		if (*goal < 0)
			*goal = fLayout.CaretAt(offset).x;
		int32 line = fLayout.LineForOffset(offset) + lines;
		// Moving above the first line lands at the start of the text, moving below the last one at
		// its end, instead of leaving the caret where it was.
		if (line < 0)
			return 0;
		int32 count = fLayout.CountLines();
		if (line >= count)
			return static_cast<int32>(text.size());
		bekit::TextLayout::Line info = fLayout.LineAt(line);
		int32 target = fLayout.OffsetAt(
			{*goal, info.top + fLayout.LineHeight() / 2});
		if (line + 1 < count && target >= info.end)
			target = std::max(info.start, fLayout.PreviousOffset(info.end));
		return target;
	}

	void WordAt(const std::string& text, int32 offset, int32* start,
		int32* end) const override
	{
		if (!_InStep(text)) {
			TextNavigator::WordAt(text, offset, start, end);
			return;
		}
		fLayout.WordAt(offset, start, end);
	}

private:
	bool _InStep(const std::string& text) const
	{
		// Compares lengths, not contents: a cheap test made on every step. It relies on the layout
		// being set again after each change, as _UpdateLayout does.
		return fLayout.Text().size() == text.size();
	}

	// A reference into the view's fLayout, which is created once in _Init and never replaced.
	// fNavigator is declared after fLayout in the class, so it is destroyed first and the
	// reference does not dangle.
	const bekit::TextLayout& fLayout;
};

// #pragma mark - construction

BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags)
{
	_Init(textRect, nullptr, nullptr);
}

BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	const BFont* font, const rgb_color* color, uint32 resizingMode,
	uint32 flags)
	:
	BView(frame, name, resizingMode, flags)
{
	_Init(textRect, font, color);
}

// Defaulted here and not in the header because the unique_ptr members need the complete types of
// the buffer, the layout and the navigator to delete them.
BTextView::~BTextView() = default;

void
BTextView::_Init(BRect textRect, const BFont* font, const rgb_color* color)
{
	fBuffer = std::make_unique<bekit::TextBuffer>();
	fTextFont = font != nullptr ? *font : *be_plain_font;
	fTextColor = color != nullptr ? *color : bekit::ControlLook::PanelText();
	fTextRect = textRect;
	// The layout must exist before the navigator, which binds to it on the next line.
	fLayout = std::make_unique<bekit::TextLayout>(bekit::text_font(fTextFont));
	fNavigator = std::make_unique<Navigator>(*fLayout);
	// The view's own drawing font is kept equal to the text font, so that the measuring calls
	// inherited from BView agree with the text.
	BView::SetFont(&fTextFont);
	// A width of -1 turns wrapping off in the layout; the same value is used wherever the wrap
	// width is set.
	fLayout->SetWrapWidth(fWordWrap ? fTextRect.Width() : -1);
}

// #pragma mark - hooks

void
BTextView::Draw(BRect)
{
	// One painter for the whole pass: the view's own drawing calls would
	// set it up afresh (and drop the clip taken here).
	bekit::Painter* painter = _Painter();
	if (painter == nullptr)
		return;
	// Paired with the Restore at the end, so the clip set for a single line does not outlast this
	// pass.
	painter->Save();
	if (fSingleLine) {
		// Scrolled text stays inside the text rectangle's columns.
		BRect clip = Bounds();
		clip.left = std::max(clip.left, fTextRect.left);
		clip.right = std::min(clip.right, fTextRect.right);
		painter->ClipToRect(clip);
	}

	bool active = _ShowsCaretAndSelection();
	// The selection is filled before the text is drawn over it with B_OP_OVER; the other order
	// would cover the glyphs.
	if (active && fBuffer->HasSelection())
		_DrawSelection(painter, fBuffer->SelectionStart(), fBuffer->SelectionEnd());

	painter->SetHighColor(fTextColor);
	painter->SetDrawingMode(B_OP_OVER);
	painter->DrawLayout(*fLayout, _TextOrigin());

	// Caret and selection exclude each other. A view that can be selected but not edited shows its
	// selection and no caret.
	if (active && !fBuffer->HasSelection() && fBuffer->IsEditable())
		_DrawCaret(painter, fBuffer->Caret());
	painter->Restore();
}

void
BTextView::_DrawSelection(bekit::Painter* painter, int32 start, int32 end)
{
	BPoint origin = _TextOrigin();
	float lineHeight = fLayout->LineHeight();
	int32 lastLine = fLayout->CountLines() - 1;
	int32 first = fLayout->LineForOffset(start);
	int32 last = fLayout->LineForOffset(end);
	painter->SetHighColor(bekit::ControlLook::TextSelectionColor());
	painter->SetDrawingMode(B_OP_COPY);
	for (int32 index = first; index <= last; index++) {
		bekit::TextLayout::Line line = fLayout->LineAt(index);
		int32 from = std::max(start, line.start);
		int32 to = std::min(end, line.end);
		// A selection that ends exactly at a line's start reaches that line with nothing to fill.
		if (to <= from)
			continue;
		// The start of a line is taken as x 0 without asking for its caret.
		float left = from == line.start ? 0 : fLayout->CaretAt(from).x;
		float right;
		// When the selection covers the line's end, CaretAt(to) would answer for the start of the
		// next line, since that offset belongs there. The line's own width is used instead, except
		// on the last line, which has no successor.
		if (to >= line.end && index < lastLine)
			right = line.width;  // through the line's break
		else
			right = fLayout->CaretAt(to).x;
		if (right <= left)
			continue;
		painter->FillRect(BRect(std::floor(origin.x + left), origin.y + line.top,
			std::ceil(origin.x + right) - 1,
			origin.y + line.top + lineHeight - 1));
	}
}

void
BTextView::_DrawCaret(bekit::Painter* painter, int32 offset)
{
	BPoint origin = _TextOrigin();
	bekit::TextPoint caret = fLayout->CaretAt(offset);
	// Floored to a whole pixel column, like the left edge of the selection, so the one-pixel line
	// is not spread over two columns.
	float x = std::floor(origin.x + caret.x);
	// A caret at the right end of the text rectangle stays inside it.
	if (fSingleLine)
		x = std::min(x, std::floor(fTextRect.right));
	float top = origin.y + caret.y;
	painter->SetHighColor(bekit::ControlLook::CaretColor());
	painter->SetDrawingMode(B_OP_COPY);
	painter->SetPenSize(1);
	painter->StrokeLine(BPoint(x, top),
		BPoint(x, top + fLayout->LineHeight() - 1));
}

bool
BTextView::_ShowsCaretAndSelection() const
{
	return fBuffer->IsSelectable() && IsFocus() && Window() != nullptr
		&& Window()->IsActive();
}

uint32
BTextView::_CurrentModifiers() const
{
	BWindow* window = Window();
	BMessage* message = window != nullptr ? window->CurrentMessage() : nullptr;
	// Outside the handling of a window message no modifiers count as held.
	if (message == nullptr)
		return 0;
	return static_cast<uint32>(message->GetInt32("modifiers", 0));
}

void
BTextView::MouseDown(BPoint where)
{
	if (!fBuffer->IsSelectable())
		return;
	BWindow* window = Window();
	BMessage* message = window != nullptr ? window->CurrentMessage() : nullptr;
	int32 clicks = 1;
	// The click count is read just from a mouse-down message; a call made during any other
	// message, or without one, counts as a single click.
	if (message != nullptr && message->what == B_MOUSE_DOWN)
		clicks = message->GetInt32("clicks", 1);
	bool extend = (_CurrentModifiers() & B_SHIFT_KEY) != 0;
	// The focus is taken before the press is applied. MakeFocus is virtual and clears fTracking
	// when the view did not get the focus, so fTracking is set after it.
	if (!IsFocus())
		MakeFocus(true);
	fTracking = true;
	_Apply(fBuffer->MousePress(_OffsetAtPoint(where), clicks, extend,
		*fNavigator));
}

void
BTextView::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!fTracking)
		return;
	BWindow* window = Window();
	BMessage* message = window != nullptr ? window->CurrentMessage() : nullptr;
	// A mouse-moved message without a "buttons" field reads as no button held and ends the drag
	// too.
	if (message != nullptr && message->what == B_MOUSE_MOVED
		&& message->GetInt32("buttons", 0) == 0) {
		fTracking = false;  // the release went elsewhere
		return;
	}
	_Apply(fBuffer->MouseDrag(_OffsetAtPoint(where), *fNavigator));
}

void
BTextView::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	// Tracking ends first, then one last drag step takes the selection to the release point, which
	// may differ from the last reported move.
	fTracking = false;
	_Apply(fBuffer->MouseDrag(_OffsetAtPoint(where), *fNavigator));
}

void
BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	// Command+Z is the undo key; without undo it is not the view's.
	if (!fDoesUndo && numBytes == 1 && (bytes[0] == 'z' || bytes[0] == 'Z')
		&& (_CurrentModifiers() & B_COMMAND_KEY) != 0) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	bekit::EditResult result = fBuffer->KeyDown(bytes, numBytes,
		_CurrentModifiers(), *fNavigator, bekit::SystemClipboard());
	if (!result.handled) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	_Apply(result);
}

void
BTextView::MakeFocus(bool focus)
{
	// Called on the view that loses the focus after the window has moved
	// it, so whether anything changed is not known here: redraw.
	BView::MakeFocus(focus);
	// Asks for the focus again after the base call instead of trusting the argument. A drag in
	// progress ends with the focus, so later moves do not go on changing the selection.
	if (!IsFocus())
		fTracking = false;
	Invalidate();
}

void
BTextView::WindowActivated(bool active)
{
	BView::WindowActivated(active);
	// Caret and selection depend on the window being active, so the focus view has to be drawn
	// again; other views look the same either way.
	if (IsFocus())
		Invalidate();
}

void
BTextView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_CUT:
			Cut();
			break;
		case B_COPY:
			Copy();
			break;
		case B_PASTE:
			Paste();
			break;
		case B_SELECT_ALL:
			_Apply(fBuffer->SelectAllByUser());
			break;
		case B_UNDO:
			Undo();
			break;
		case B_MOUSE_WHEEL_CHANGED:
		{
			// Lines that do not wrap scroll sideways with the wheel's
			// horizontal turns (or Shift and the vertical ones).
			float dx = 0, dy = 0;
			message->FindFloat("be:wheel_delta_x", &dx);
			message->FindFloat("be:wheel_delta_y", &dy);
			if ((_CurrentModifiers() & B_SHIFT_KEY) != 0 && dx == 0)
				dx = dy;
			if (!fSingleLine && !fWordWrap && dx != 0 && !std::isnan(dx)) {
				_EnsureLayout();
				BPoint before = fScroll;
				fScroll.x += dx * 3 * fLayout->LineHeight();
				_ClampScroll();
				if (fScroll != before)
					Invalidate();
				break;
			}
			BView::MessageReceived(message);
			break;
		}
		default:
			BView::MessageReceived(message);
			break;
	}
}

bool
BTextView::_TakesTab() const
{
	return !fSingleLine && fBuffer->IsEditable();
}

void
BTextView::_UserEdited()
{
}

// #pragma mark - text

void
BTextView::SetText(const char* text)
{
	SetText(text, -1);
}

void
BTextView::SetText(const char* text, int32 length)
{
	fBuffer->SetText(text, length);
	// Set back before the layout is renewed, so the clamp in _UpdateLayout starts from the top.
	// Nothing here calls _UserEdited, since the change is the program's.
	fScroll = BPoint(0, 0);
	_UpdateLayout();
	Invalidate();
}

const char*
BTextView::Text() const
{
	// The pointer leads into the buffer's own string: it stays owned by the view and must not be
	// used after the next change of the text.
	return fBuffer->Text().c_str();
}

int32
BTextView::TextLength() const
{
	return fBuffer->Length();
}

void
BTextView::GetText(int32 offset, int32 length, char* buffer) const
{
	if (buffer == nullptr)
		return;
	const std::string& text = fBuffer->Text();
	// The offset is clamped first because the length's limit depends on it. With 10 bytes of text,
	// offset 8 and length 5 copy 2 bytes. The caller's buffer needs room for one byte more than is
	// copied, for the terminator.
	offset = std::clamp(offset, (int32)0, fBuffer->Length());
	length = std::clamp(length, (int32)0, fBuffer->Length() - offset);
	memcpy(buffer, text.data() + offset, length);
	buffer[length] = '\0';
}

uint8
BTextView::ByteAt(int32 offset) const
{
	// Out of range reads as 0, so a caller can walk forward until it meets 0.
	if (offset < 0 || offset >= fBuffer->Length())
		return 0;
	return static_cast<uint8>(fBuffer->Text()[offset]);
}

void
BTextView::Insert(const char* text)
{
	Insert(fBuffer->SelectionStart(), text, -1);
}

void
BTextView::Insert(const char* text, int32 length)
{
	Insert(fBuffer->SelectionStart(), text, length);
}

void
BTextView::Insert(int32 offset, const char* text, int32 length)
{
	// An insertion of which nothing was taken, for example at the byte limit, leaves layout and
	// screen alone. A successful one does not scroll to the caret and does not call _UserEdited.
	if (fBuffer->Insert(text, length, offset) > 0) {
		_UpdateLayout();
		Invalidate();
	}
}

void
BTextView::Delete()
{
	Delete(fBuffer->SelectionStart(), fBuffer->SelectionEnd());
}

void
BTextView::Delete(int32 start, int32 finish)
{
	if (fBuffer->Delete(start, finish) > 0) {
		_UpdateLayout();
		Invalidate();
	}
}

// #pragma mark - selection

void
BTextView::Select(int32 start, int32 finish)
{
	// The state is compared before and after, since the buffer may settle on other offsets than
	// those asked for. The caret counts separately: the same range can have it at either end.
	int32 oldStart, oldEnd;
	fBuffer->GetSelection(&oldStart, &oldEnd);
	int32 oldCaret = fBuffer->Caret();
	fBuffer->Select(start, finish);
	if (oldStart != fBuffer->SelectionStart()
		|| oldEnd != fBuffer->SelectionEnd() || oldCaret != fBuffer->Caret())
		Invalidate();
}

void
BTextView::SelectAll()
{
	// Goes through the virtual Select, so a subclass that overrides it sees this change too.
	Select(0, fBuffer->Length());
}

void
BTextView::GetSelection(int32* start, int32* finish) const
{
	fBuffer->GetSelection(start, finish);
}

void
BTextView::Cut()
{
	_Apply(fBuffer->Cut(bekit::SystemClipboard()));
}

void
BTextView::Copy()
{
	_Apply(fBuffer->Copy(bekit::SystemClipboard()));
}

void
BTextView::Paste()
{
	_Apply(fBuffer->Paste(bekit::SystemClipboard()));
}

void
BTextView::Undo()
{
	if (fDoesUndo)
		_Apply(fBuffer->Undo());
}

bool
BTextView::CanUndo() const
{
	return fDoesUndo && fBuffer->CanUndo();
}

// #pragma mark - lines and places

int32
BTextView::CountLines() const
{
	_EnsureLayout();
	return fLayout->CountLines();
}

int32
BTextView::CurrentLine() const
{
	_EnsureLayout();
	return fLayout->LineForOffset(fBuffer->Caret());
}

float
BTextView::LineHeight(int32) const
{
	_EnsureLayout();
	return fLayout->LineHeight();
}

float
BTextView::TextHeight(int32 startLine, int32 endLine) const
{
	_EnsureLayout();
	int32 count = fLayout->CountLines();
	startLine = std::clamp(startLine, (int32)0, count - 1);
	endLine = std::clamp(endLine, startLine, count - 1);
	return (endLine - startLine + 1) * fLayout->LineHeight();
}

BPoint
BTextView::PointAt(int32 offset, float* height) const
{
	if (height != nullptr)
		*height = fLayout->LineHeight();
	BPoint origin = _TextOrigin();
	bekit::TextPoint caret = fLayout->CaretAt(offset);
	return BPoint(origin.x + caret.x, origin.y + caret.y);
}

int32
BTextView::OffsetAt(BPoint point) const
{
	return _OffsetAtPoint(point);
}

int32
BTextView::_OffsetAtPoint(BPoint point) const
{
	BPoint origin = _TextOrigin();
	// The reverse of PointAt: the text origin is subtracted, since the layout knows nothing of the
	// text rectangle or the scrolling.
	return fLayout->OffsetAt({point.x - origin.x, point.y - origin.y});
}

BPoint
BTextView::_TextOrigin() const
{
	_EnsureLayout();
	return BPoint(fTextRect.left - fScroll.x, fTextRect.top - fScroll.y);
}

BPoint
BTextView::_ScrollOrigin() const
{
	_EnsureLayout();
	return fScroll;
}

BPoint
BTextView::_TextScroll() const
{
	_EnsureLayout();
	return fScroll;
}

void
BTextView::ScrollToOffset(int32 offset)
{
	_EnsureLayout();
	BPoint before = fScroll;
	_ScrollToShow(offset);
	if (fScroll != before)
		Invalidate();
}

void
BTextView::ScrollTo(BPoint where)
{
	// std::clamp returns NaN unchanged, and every later position would be computed from it.
	if (std::isnan(where.x) || std::isnan(where.y))
		return;
	BPoint before = fScroll;
	fScroll = where;
	_ClampScroll();
	// Compared after clamping, so asking for a place past the end while already there does not
	// redraw.
	if (fScroll != before)
		Invalidate();
}

void
BTextView::FrameResized(float /*newWidth*/, float /*newHeight*/)
{
	_EnsureLayout();
	BPoint before = fScroll;
	_ClampScroll();
	if (fScroll != before)
		Invalidate();
}

void
BTextView::_FixupScrollBar(BScrollBar* bar)
{
	// The text waits to be laid out: the bars are fitted when it is (a bar
	// asked for its range has it done first).
	if (fClampPending)
		return;
	float content, visible, position, step;
	if (bar->Orientation() == B_VERTICAL) {
		content = fSingleLine ? 0 : fLayout->Height();
		visible = Bounds().bottom - fTextRect.top + 1;
		position = fScroll.y;
		step = fLayout->LineHeight();
	} else {
		content = fSingleLine || !fWordWrap ? std::ceil(fLayout->Width()) : 0;
		visible = _VisibleWidth();
		position = fScroll.x;
		step = fLayout->LineHeight();
	}
	visible = std::max(visible, 1.0f);
	bar->SetProportion(content > 0 ? std::min(1.0f, visible / content) : 1.0f);
	bar->SetSteps(step, std::max(step, visible - step));
	bar->SetRange(0, std::max(0.0f, content - visible));
	bar->SetValue(position);
}

void
BTextView::ScrollToSelection()
{
	ScrollToOffset(fBuffer->Caret());
}

void
BTextView::_ScrollToShow(int32 offset)
{
	_EnsureLayout();
	bekit::TextPoint caret = fLayout->CaretAt(offset);
	if (fSingleLine || !fWordWrap) {
		// Lines that do not wrap may run past the right side: the caret's
		// column comes into the text rectangle's width.
		float visible = _VisibleWidth();
		if (caret.x - fScroll.x > visible)
			fScroll.x = caret.x - visible;
		if (caret.x < fScroll.x)
			fScroll.x = caret.x;
	}
	if (!fSingleLine) {
		// The caret's line inside the view's bounds.
		BRect bounds = Bounds();
		float lineHeight = fLayout->LineHeight();
		float lowest = fTextRect.top + caret.y + lineHeight - 1 - bounds.bottom;
		float highest = fTextRect.top + caret.y - bounds.top;
		if (fScroll.y < lowest)
			fScroll.y = lowest;
		// Back up, the line goes where the text rectangle starts (the
		// first line to where it stands unscrolled).
		if (fScroll.y > highest)
			fScroll.y = caret.y + std::min(0.0f, fTextRect.top - bounds.top);
		fScroll.y = std::max(fScroll.y, 0.0f);
	}
	_UpdateScrollBars();
}

float
BTextView::_VisibleWidth() const
{
	// A single line has its text rectangle; the lines of a view that does
	// not wrap also end where the view does.
	float right = fTextRect.right;
	// The caret at the farthest column then stands one pixel inside the view's right side, where
	// it can still be seen.
	if (!fSingleLine)
		right = std::min(right, Bounds().right - 1);
	return std::max(right - fTextRect.left, 0.0f);
}

void
BTextView::_SettleLayout()
{
	_EnsureLayout();
}

void
BTextView::_EnsureLayout() const
{
	if (!fClampPending)
		return;
	fClampPending = false;
	BTextView* self = const_cast<BTextView*>(this);
	self->fSettling = true;
	self->_ClampScroll();
	self->fSettling = false;
}

void
BTextView::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (!_LayoutDeferred())
		_EnsureLayout();
}

void
BTextView::_ClampScroll()
{
	if (!fSettling && (Window() == nullptr || _LayoutDeferred())) {
		// Drawn in full once shown; bounded when first asked.
		fClampPending = true;
		Invalidate();
		return;
	}
	fClampPending = false;
	if (fSingleLine || !fWordWrap) {
		float widest = std::max(std::ceil(fLayout->Width()) - _VisibleWidth(),
			0.0f);
		fScroll.x = std::clamp(fScroll.x, 0.0f, widest);
	} else
		fScroll.x = 0;
	if (fSingleLine) {
		fScroll.y = 0;
	} else {
		BRect bounds = Bounds();
		float room = bounds.bottom - fTextRect.top + 1;
		float highest = std::max(fLayout->Height() - room, 0.0f);
		fScroll.y = std::clamp(fScroll.y, 0.0f, highest);
	}
	_UpdateScrollBars();
}

// #pragma mark - layout

void
BTextView::_UpdateLayout()
{
	// The layout comes first because the clamp reads its new width and height. Redrawing is left
	// to the callers.
	fLayout->SetText(fBuffer->Text().data(), fBuffer->Length());
	_ClampScroll();
}

// The order matters: the layout is renewed before the caret's place is asked of it, scrolling
// follows, and _UserEdited comes last, so an override finds text, layout and scroll position
// already in agreement.
void
BTextView::_Apply(const bekit::EditResult& result)
{
	if (!result.handled)
		return;
	BPoint before = fScroll;
	if (result.textChanged)
		_UpdateLayout();
	// An action that changed nothing, such as a copy, does not pull the view back to the caret.
	if (result.textChanged || result.selectionChanged)
		_ScrollToShow(fBuffer->Caret());
	if (result.textChanged || result.selectionChanged || fScroll != before)
		Invalidate();
	if (result.textChanged)
		_UserEdited();
}

void
BTextView::SetTextRect(BRect rect)
{
	if (rect == fTextRect)
		return;
	fTextRect = rect;
	fLayout->SetWrapWidth(fWordWrap && !fSingleLine ? fTextRect.Width() : -1);
	_ClampScroll();
	Invalidate();
}

void
BTextView::SetWordWrap(bool wrap)
{
	if (wrap == fWordWrap)
		return;
	fWordWrap = wrap;
	fLayout->SetWrapWidth(fWordWrap && !fSingleLine ? fTextRect.Width() : -1);
	_ClampScroll();
	// Changed line breaks move the caret's line, so a view in use follows it; an unfocused one
	// keeps its clamped position.
	if (IsFocus())
		_ScrollToShow(fBuffer->Caret());
	Invalidate();
}

void
BTextView::SetFontAndColor(const BFont* font, uint32 mode,
	const rgb_color* color)
{
	if (font != nullptr) {
		// The changes are made on a copy and compared, so setting the font already in use costs no
		// new layout.
		BFont changed = fTextFont;
		if ((mode & B_FONT_FAMILY_AND_STYLE) != 0)
			changed.SetFamilyAndStyle(font->Family(), font->Style());
		if ((mode & B_FONT_SIZE) != 0)
			changed.SetSize(font->Size());
		if (changed != fTextFont) {
			fTextFont = changed;
			BView::SetFont(&fTextFont);
			fLayout->SetFont(bekit::text_font(fTextFont));
			_ClampScroll();
			Invalidate();
		}
	}
	// The colour is taken whatever the mode says. It does not affect where characters stand, so a
	// redraw is enough.
	if (color != nullptr && *color != fTextColor) {
		fTextColor = *color;
		Invalidate();
	}
}

void
BTextView::GetFontAndColor(int32, BFont* font, rgb_color* color) const
{
	// The offset is ignored because the whole text shares one font and colour.
	if (font != nullptr)
		*font = fTextFont;
	if (color != nullptr)
		*color = fTextColor;
}

// #pragma mark - behaviour

void
BTextView::MakeEditable(bool editable)
{
	if (editable == fBuffer->IsEditable())
		return;
	fBuffer->SetEditable(editable);
	Invalidate();
}

bool
BTextView::IsEditable() const
{
	return fBuffer->IsEditable();
}

void
BTextView::MakeSelectable(bool selectable)
{
	if (selectable == fBuffer->IsSelectable())
		return;
	fBuffer->SetSelectable(selectable);
	// A drag begun while the text could be selected must not go on afterwards.
	if (!selectable)
		fTracking = false;
	Invalidate();
}

bool
BTextView::IsSelectable() const
{
	return fBuffer->IsSelectable();
}

void
BTextView::SetMaxBytes(int32 max)
{
	// The change count shows whether the new limit cut the text; layout and redraw are needed just
	// in that case.
	uint32 before = fBuffer->ChangeCount();
	fBuffer->SetMaxBytes(max);
	if (fBuffer->ChangeCount() != before) {
		_UpdateLayout();
		Invalidate();
	}
}

int32
BTextView::MaxBytes() const
{
	return fBuffer->MaxBytes();
}

void
BTextView::_SetSingleLine(bool singleLine)
{
	if (singleLine == fSingleLine)
		return;
	fSingleLine = singleLine;
	fBuffer->SetSingleLine(singleLine);
	fLayout->SetWrapWidth(fWordWrap && !fSingleLine ? fTextRect.Width() : -1);
	// The two modes scroll along different axes, so the old position has no meaning in the new
	// one.
	fScroll = BPoint(0, 0);
	_ClampScroll();
	Invalidate();
}

bool
BTextView::_IsSingleLine() const
{
	return fSingleLine;
}

uint32
BTextView::_ChangeCount() const
{
	return fBuffer->ChangeCount();
}
