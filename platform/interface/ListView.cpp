// The list view (its model is in ListView.h).
//
// In this file, in order (search for the name):
//   the rows: AddItem ... SortItems, and their sizes (_RowSizesChanged);
//   the selection: SetListType, Select ... CurrentSelection, the selection
//     and invocation messages (SetSelectionMessage ... _SendNotice) and the
//     bookkeeping behind them (_SetSelected, _DeselectAllBut, _Changed);
//   the layout: _UpdateItem, _Layout ... IndexOf(BPoint), invalidating rows
//     (InvalidateItem, _RowsChanged);
//   drawing (AttachedToWindow, Draw, DrawItem);
//   scrolling and the scroll bars (ScrollToSelection ... _EnabledBar);
//   the user: the mouse (MouseDown), the keys (_KeySelect, KeyDown), the
//     focus (MakeFocus, _HighlightScrollView) and the wheel
//     (MessageReceived).
#include "ListView.h"

#include <AppDefs.h>
#include <Message.h>
#include <Painter.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Window.h>

#include <algorithm>
#include <limits>
#include <cmath>

namespace {

// Pixel rows of a row of that height.
float
row_pixels(float height)
{
	// A height of 13.2 takes 14 pixel rows. NaN, zero and negative heights take none, so the
	// values in fTops never decrease, which the binary searches over them need.
	return std::isnan(height) || height <= 0 ? 0 : std::ceil(height);
}

// The small scroll step along a horizontal bar.
constexpr float kHorizontalStep = 10;
// The small step along a vertical bar when there is no first row.
constexpr float kDefaultRowStep = 14;

}  // namespace

BListView::BListView(BRect frame, const char* name, list_view_type type,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fItems(20),
	fListType(type)
{
}

BListView::~BListView()
{
	// The rows are the caller's; only the messages are the list's own.
	delete fSelectionMessage;
	delete fInvocationMessage;
}

// #pragma mark - rows

bool
BListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}

bool
BListView::AddItem(BListItem* item, int32 index)
{
	if (item == nullptr || index < 0 || index > CountItems())
		return false;
	item->Deselect();
	if (!fItems.AddItem(item, index))
		return false;
	// This runs before the height is read below, since Update may give the row a new height and
	// width.
	_UpdateItem(item);
	if (fLayoutValid) {
		// Appending (the common case) costs no rebuild of the table.
		float height = item->Height();
		fHeights.insert(fHeights.begin() + index, height);
		// fTops has one entry more than there are rows, so the new slot sits at index + 1.
		// Inserting a 20 pixel row at 1 between two rows of 14 turns 0, 14, 28 into 0, 14, 34, 48.
		fTops.insert(fTops.begin() + index + 1, 0);
		for (size_t i = index + 1; i < fTops.size(); i++)
			fTops[i] = fTops[i - 1] + row_pixels(fHeights[i - 1]);
		fContentWidth = std::max(fContentWidth, item->Width());
	}
	_RowsChanged(index);
	return true;
}

bool
BListView::AddList(BList* items)
{
	return AddList(items, CountItems());
}

bool
BListView::AddList(BList* items, int32 index)
{
	if (items == nullptr || index < 0 || index > CountItems())
		return false;
	// The entries are all checked before the first is touched, so a null among them leaves both
	// the list and the rows unchanged.
	for (int32 i = 0; i < items->CountItems(); i++) {
		if (items->ItemAt(i) == nullptr)
			return false;
	}
	for (int32 i = 0; i < items->CountItems(); i++)
		static_cast<BListItem*>(items->ItemAt(i))->Deselect();
	if (!fItems.AddList(items, index))
		return false;
	for (int32 i = 0; i < items->CountItems(); i++)
		_UpdateItem(static_cast<BListItem*>(items->ItemAt(i)));
	fLayoutValid = false;
	_RowsChanged(index);
	return true;
}

BListItem*
BListView::RemoveItem(int32 index)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr)
		return nullptr;
	fItems.RemoveItem(index);
	item->Deselect();
	item->fUnmeasured = false;
	if (fLayoutValid && index < static_cast<int32>(fHeights.size())) {
		float width = item->Width();
		fHeights.erase(fHeights.begin() + index);
		fTops.erase(fTops.begin() + index + 1);
		for (size_t i = index + 1; i < fTops.size(); i++)
			fTops[i] = fTops[i - 1] + row_pixels(fHeights[i - 1]);
		if (width >= fContentWidth)
			fLayoutValid = false;  // the widest row may have gone
	} else {
		fLayoutValid = false;
	}
	if (fAnchor >= CountItems())
		fAnchor = -1;
	if (fCursor >= CountItems())
		fCursor = -1;
	_RowsChanged(index);
	return item;
}

bool
BListView::RemoveItem(BListItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	return RemoveItem(index) != nullptr;
}

bool
BListView::RemoveItems(int32 index, int32 count)
{
	// count is compared with what is left after index, because index + count could overflow.
	if (index < 0 || count < 0 || index > CountItems()
		|| count > CountItems() - index)
		return false;
	// Each removal moves the following rows up, so the same index is removed count times.
	for (int32 i = 0; i < count; i++)
		RemoveItem(index);
	return true;
}

void
BListView::MakeEmpty()
{
	for (int32 i = 0; i < CountItems(); i++) {
		ItemAt(i)->Deselect();
		ItemAt(i)->fUnmeasured = false;
	}
	fRowsUnmeasured = false;
	fItems.MakeEmpty();
	fAnchor = fCursor = -1;
	fLayoutValid = false;
	_RowsChanged(0);
}

BListItem*
BListView::ItemAt(int32 index) const
{
	return static_cast<BListItem*>(fItems.ItemAt(index));
}

int32
BListView::IndexOf(BListItem* item) const
{
	if (item == nullptr)
		return -1;
	return fItems.IndexOf(item);
}

const BListItem**
BListView::Items() const
{
	return static_cast<const BListItem**>(fItems.Items());
}

bool
BListView::MoveItem(int32 from, int32 to)
{
	if (!fItems.MoveItem(from, to))
		return false;
	fLayoutValid = false;
	// Rows above the smaller index keep their places and need no redraw.
	_RowsChanged(std::min(from, to));
	return true;
}

bool
BListView::SwapItems(int32 a, int32 b)
{
	if (!fItems.SwapItems(a, b))
		return false;
	fLayoutValid = false;
	_RowsChanged(std::min(a, b));
	return true;
}

void
BListView::SortItems(int (*compare)(const void*, const void*))
{
	fItems.SortItems(compare);
	fLayoutValid = false;
	_RowsChanged(0);
}

void
BListView::_RowSizesChanged()
{
	fLayoutValid = false;
	_RowsChanged(0);
}

// #pragma mark - selection

void
BListView::SetListType(list_view_type type)
{
	fListType = type;
	if (type == B_SINGLE_SELECTION_LIST) {
		// Going to single selection keeps the first selected row and drops the others, with one
		// notice if there were any.
		int32 first = CurrentSelection(0);
		if (first >= 0 && _DeselectAllBut(first))
			_Changed();
	}
}

// A missing or disabled row leaves the current selection untouched, even without extend. Clearing
// comes first because _DeselectAllBut also narrows the selection bounds, which _SetSelected then
// sets to take in the new row.
void
BListView::Select(int32 index, bool extend)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr || !item->IsEnabled())
		return;
	bool changed = false;
	if (!extend || fListType == B_SINGLE_SELECTION_LIST)
		changed = _DeselectAllBut(index);
	// _SetSelected stands to the left of the || so that it still runs when changed is already
	// true.
	changed = _SetSelected(index, true) || changed;
	if (changed)
		_Changed();
}

// Select(7, -3) on five rows is swapped and clamped to 0 to 4. A range wholly outside the list
// does nothing, not even deselect. Disabled rows inside the range keep the state they had.
void
BListView::Select(int32 from, int32 to, bool extend)
{
	if (fListType == B_SINGLE_SELECTION_LIST) {
		Select(from, false);
		return;
	}
	if (from > to)
		std::swap(from, to);
	from = std::max<int32>(from, 0);
	to = std::min<int32>(to, CountItems() - 1);
	if (from > to)
		return;
	bool changed = false;
	if (!extend) {
		for (int32 i = 0; i < CountItems(); i++) {
			if (i < from || i > to)
				changed = _SetSelected(i, false) || changed;
		}
	}
	for (int32 i = from; i <= to; i++) {
		if (ItemAt(i)->IsEnabled())
			changed = _SetSelected(i, true) || changed;
	}
	if (changed)
		_Changed();
}

void
BListView::Deselect(int32 index)
{
	if (_SetSelected(index, false))
		_Changed();
}

void
BListView::DeselectAll()
{
	if (_DeselectAllBut(-1))
		_Changed();
}

void
BListView::DeselectExcept(int32 from, int32 to)
{
	if (from > to)
		std::swap(from, to);
	bool changed = false;
	for (int32 i = 0; i < CountItems(); i++) {
		if (i < from || i > to)
			changed = _SetSelected(i, false) || changed;
	}
	if (changed)
		_Changed();
}

bool
BListView::IsItemSelected(int32 index) const
{
	BListItem* item = ItemAt(index);
	return item != nullptr && item->IsSelected();
}

int32
BListView::CurrentSelection(int32 n) const
{
	if (n < 0)
		return -1;
	const int32 last = std::min(fSelectionHigh, CountItems() - 1);
	// n counts down only on selected rows: with 2, 5 and 7 selected, n = 1 passes 2 and returns 5.
	for (int32 i = std::max<int32>(fSelectionLow, 0); i <= last; i++) {
		if (ItemAt(i)->IsSelected() && n-- == 0)
			return i;
	}
	return -1;
}

void
BListView::SelectionChanged()
{
}

void
BListView::SetSelectionMessage(BMessage* message)
{
	// The list owns its message, so setting the same one again must not reach the delete.
	if (message == fSelectionMessage)
		return;
	delete fSelectionMessage;
	fSelectionMessage = message;
}

void
BListView::SetInvocationMessage(BMessage* message)
{
	if (message == fInvocationMessage)
		return;
	delete fInvocationMessage;
	fInvocationMessage = message;
}

uint32
BListView::SelectionCommand() const
{
	return fSelectionMessage != nullptr ? fSelectionMessage->what : 0;
}

uint32
BListView::InvocationCommand() const
{
	return fInvocationMessage != nullptr ? fInvocationMessage->what : 0;
}

status_t
BListView::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = fInvocationMessage;
	if (message == nullptr)
		return B_BAD_VALUE;
	return _SendNotice(message);
}

// Works on a copy, so the stored message gathers no fields from one notice to the next. One
// "index" value is added for each selected row, in ascending order, and none when nothing is
// selected.
status_t
BListView::_SendNotice(const BMessage* message)
{
	BWindow* window = Window();
	if (window == nullptr)
		return B_NO_INIT;
	BMessage notice(*message);
	notice.AddInt64("when", system_time());
	const int32 last = std::min(fSelectionHigh, CountItems() - 1);
	for (int32 i = std::max<int32>(fSelectionLow, 0); i <= last; i++) {
		if (ItemAt(i)->IsSelected())
			notice.AddInt32("index", i);
	}
	return window->PostMessage(&notice);
}

// Returns true only when the state flipped, which lets callers send one notice for real changes.
// fSelectionLow and fSelectionHigh enclose the selected rows but may be too wide: selecting 3 and
// 8 gives 3 to 8, and deselecting 8 leaves that as it is. A row selected without passing through
// here can lie outside the bounds and be missed by the loops that use them.
bool
BListView::_SetSelected(int32 index, bool selected)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr || item->IsSelected() == selected)
		return false;
	if (selected) {
		item->Select();
		// A low bound above the high one, such as 0 and -1, marks an empty range.
		if (fSelectionLow > fSelectionHigh) {
			fSelectionLow = fSelectionHigh = index;
		} else {
			fSelectionLow = std::min(fSelectionLow, index);
			fSelectionHigh = std::max(fSelectionHigh, index);
		}
	} else {
		item->Deselect();
	}
	InvalidateItem(index);
	return true;
}

// The row at keep is spared, not selected; -1 spares none. Afterwards the bounds are exact again,
// either that one row or the empty range.
bool
BListView::_DeselectAllBut(int32 keep)
{
	bool changed = false;
	const int32 last = std::min(fSelectionHigh, CountItems() - 1);
	for (int32 i = std::max<int32>(fSelectionLow, 0); i <= last; i++) {
		if (i != keep)
			changed = _SetSelected(i, false) || changed;
	}
	// Only `keep` can still be selected now.
	BListItem* kept = ItemAt(keep);
	if (kept != nullptr && kept->IsSelected()) {
		fSelectionLow = fSelectionHigh = keep;
	} else {
		fSelectionLow = 0;
		fSelectionHigh = -1;
	}
	return changed;
}

void
BListView::_Changed()
{
	// The hook runs first, so if it alters the selection the message reports the altered one.
	SelectionChanged();
	if (fSelectionMessage != nullptr)
		_SendNotice(fSelectionMessage);
}

// #pragma mark - geometry

void
BListView::_UpdateItem(BListItem* item)
{
	if (Window() == nullptr)
		return;
	if (_DefersMeasuring()) {
		item->fUnmeasured = true;
		fRowsUnmeasured = true;
		fLayoutValid = false;
		return;
	}
	item->fUnmeasured = false;
	BFont font;
	GetFont(&font);
	item->Update(this, &font);
}

bool
BListView::_DefersMeasuring() const
{
	return !fSettling && _LayoutDeferred();
}

void
BListView::_SettleLayout()
{
	if (fSettling || Window() == nullptr || (!fRowsUnmeasured && !fBarsPending))
		return;
	fSettling = true;
	if (fRowsUnmeasured) {
		fRowsUnmeasured = false;
		BFont font;
		GetFont(&font);
		for (int32 i = 0; i < CountItems(); i++) {
			BListItem* item = ItemAt(i);
			if (item->fUnmeasured) {
				item->fUnmeasured = false;
				item->Update(this, &font);
			}
		}
		fLayoutValid = false;
	}
	fBarsPending = false;
	_FixupScrollBars();
	fSettling = false;
}

void
BListView::_Layout() const
{
	// Asked for geometry while rows wait to be measured: they are measured
	// now (a list outside a window lays out the sizes its rows have).
	if (fRowsUnmeasured && !fSettling && Window() != nullptr)
		const_cast<BListView*>(this)->_SettleLayout();
	if (fLayoutValid)
		return;
	int32 count = CountItems();
	fHeights.resize(count);
	fTops.resize(count + 1);
	fTops[0] = 0;
	fContentWidth = 0;
	for (int32 i = 0; i < count; i++) {
		BListItem* item = ItemAt(i);
		fHeights[i] = item->Height();
		fTops[i + 1] = fTops[i] + row_pixels(fHeights[i]);
		fContentWidth = std::max(fContentWidth, item->Width());
	}
	fLayoutValid = true;
}

float
BListView::_ContentHeight() const
{
	_Layout();
	return fTops.back();
}

int32
BListView::_IndexAtY(float y) const
{
	_Layout();
	if (std::isnan(y) || y < 0 || y >= fTops.back())
		return -1;
	// The last row starting at or above y; rows of no height start where
	// the next one does, so this is the row that covers y.
	auto it = std::upper_bound(fTops.begin(), fTops.end(), y);
	// With tops 0, 14, 28 and 42, y = 14 finds the 28 at position 2 and gives row 1.
	return static_cast<int32>(it - fTops.begin()) - 1;
}

BRect
BListView::ItemFrame(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return BRect();
	_Layout();
	float right = std::max(Bounds().right, fContentWidth);
	// BRect edges are inclusive, hence the - 1: tops 14 and 28 give a frame from 14 to 27. A row
	// of no height ends above its own top, so its frame is not valid, and callers test for that.
	return BRect(0, fTops[index], right, fTops[index + 1] - 1);
}

int32
BListView::IndexOf(BPoint point) const
{
	// Only y counts, so a point to the right of a row's content still hits that row.
	return _IndexAtY(point.y);
}

void
BListView::InvalidateItem(int32 index)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr)
		return;
	if (fLayoutValid && index < static_cast<int32>(fHeights.size())
		&& (fHeights[index] != item->Height()
			|| item->Width() > fContentWidth)) {
		// The row changed its size: the rows below move.
		fLayoutValid = false;
		_RowsChanged(index);
		return;
	}
	if (Window() == nullptr)
		return;
	if (fRowsUnmeasured) {
		// Not laid out yet: where the row is stays unknown until it is.
		Invalidate();
		return;
	}
	BRect frame = ItemFrame(index);
	if (frame.IsValid())
		Invalidate(frame);
}

void
BListView::_RowsChanged(int32 fromIndex)
{
	// Rows moved: any row may be a selected one now.
	fSelectionLow = 0;
	fSelectionHigh = std::numeric_limits<int32>::max();
	if (Window() != nullptr && fRowsUnmeasured) {
		// Rows wait to be measured (a hidden window): all of it is redrawn
		// once shown, without laying the rows out now.
		Invalidate();
	} else if (Window() != nullptr) {
		// Everything from the first changed row down may look different.
		BRect bounds = Bounds();
		float top = bounds.top;
		BRect from = ItemFrame(fromIndex);
		if (from.IsValid())
			top = std::max(top, from.top);
		else if (fromIndex >= CountItems())
			top = std::max(top, _ContentHeight());
		if (top <= bounds.bottom)
			Invalidate(BRect(bounds.left, top, bounds.right, bounds.bottom));
	}
	_FixupScrollBars();
}

// #pragma mark - drawing

void
BListView::AttachedToWindow()
{
	BView::AttachedToWindow();
	// Every row is sized now, or marked again while the window is hidden.
	fRowsUnmeasured = false;
	for (int32 i = 0; i < CountItems(); i++)
		_UpdateItem(ItemAt(i));
	fLayoutValid = false;
	_FixupScrollBars();
}

void
BListView::Draw(BRect updateRect)
{
	// A resize always ends in a redraw; without B_FRAME_EVENTS (no
	// FrameResized) the bars learn of the new size here.
	BRect bounds = Bounds();
	if (bounds.Width() != fBarsWidth || bounds.Height() != fBarsHeight)
		_FixupScrollBars();
	BRect area = updateRect & bounds;
	int32 count = CountItems();
	if (!area.IsValid() || count == 0)
		return;
	_Layout();
	// The update rectangle bounds the area being redrawn, which may be
	// several rectangles (two rows whose selection changed): rows between
	// them that meet none of those are left alone.
	std::vector<BRect> clip;
	bool clipped = false;
	if (bekit::Painter* painter = _Painter()) {
		clip = painter->ClipRects();
		clipped = true;
	}
	int32 first = std::max<int32>(0, static_cast<int32>(std::upper_bound(
		fTops.begin(), fTops.end(), std::floor(area.top)) - fTops.begin()) - 1);
	for (int32 i = first; i < count && fTops[i] <= area.bottom; i++) {
		if (fTops[i + 1] <= fTops[i])
			continue;  // a row of no height
		BRect frame = ItemFrame(i);
		if (clipped) {
			BRect inWindow = _ConvertToWindow(frame);
			bool meets = false;
			for (const BRect& rect : clip)
				meets = meets || rect.Intersects(inWindow);
			if (!meets)
				continue;
		}
		// Every row starts from the list's own colours: what one row's
		// drawing set does not carry over to the next.
		rgb_color high = HighColor();
		rgb_color low = LowColor();
		DrawItem(ItemAt(i), frame, true);
		SetHighColor(high);
		SetLowColor(low);
	}
}

void
BListView::DrawItem(BListItem* item, BRect itemRect, bool complete)
{
	item->DrawItem(this, itemRect, complete);
}

// #pragma mark - scrolling

void
BListView::ScrollToSelection()
{
	int32 index = CurrentSelection(0);
	if (index >= 0)
		_ScrollToItem(index);
}

void
BListView::_ScrollToItem(int32 index)
{
	BRect frame = ItemFrame(index);
	if (!frame.IsValid())
		return;
	BRect bounds = Bounds();
	// Scrolls no further than needed: for a row at 140 to 153 below a 100 pixel view, the new top
	// is min(140, 153 - 99) = 54. For a row taller than the view the minimum picks its top edge,
	// so its beginning is shown.
	if (frame.top < bounds.top)
		ScrollTo(bounds.left, frame.top);
	else if (frame.bottom > bounds.bottom)
		ScrollTo(bounds.left, std::min(frame.top,
			frame.bottom - bounds.Height()));
}

void
BListView::FrameResized(float /*newWidth*/, float /*newHeight*/)
{
	_FixupScrollBars();
}

void
BListView::ScrollTo(BPoint where)
{
	_SettleLayout();
	BView::ScrollTo(where);
}

void
BListView::_FixupScrollBars()
{
	if (fRowsUnmeasured && Window() != nullptr) {
		fBarsPending = true;
		return;
	}
	fBarsPending = false;
	fBarsWidth = Bounds().Width();
	fBarsHeight = Bounds().Height();
	std::vector<BScrollBar*> bars = _ScrollBars();
	for (BScrollBar* bar : bars)
		_FixupScrollBar(bar);
}

void
BListView::_FixupScrollBar(BScrollBar* bar)
{
	if (fRowsUnmeasured && Window() != nullptr) {
		fBarsPending = true;
		return;
	}
	_Layout();
	BRect bounds = Bounds();
	if (bar->Orientation() == B_VERTICAL) {
		float content = fTops.back();
		float visible = bounds.Height() + 1;
		float step = !fHeights.empty() && row_pixels(fHeights[0]) > 0
			? row_pixels(fHeights[0]) : kDefaultRowStep;
		bar->SetProportion(content > 0 ? std::min(1.0f, visible / content)
			: 1.0f);
		bar->SetSteps(step, std::max(step, visible - step));
		bar->SetRange(0, std::max(0.0f, content - visible));
	} else {
		float content = fContentWidth + 1;
		float visible = bounds.Width() + 1;
		bar->SetProportion(std::min(1.0f, visible / content));
		bar->SetSteps(kHorizontalStep, std::max(kHorizontalStep,
			visible - kHorizontalStep));
		bar->SetRange(0, std::max(0.0f, content - visible));
	}
	// The bar takes the list's position, or pulls the list into its range.
	float position = bar->Orientation() == B_VERTICAL ? Bounds().top
		: Bounds().left;
	bar->SetValue(position);
	if (bar->Value() != position)
		bar->ValueChanged(bar->Value());
}

BScrollBar*
BListView::_EnabledBar(orientation direction) const
{
	for (BScrollBar* bar : _ScrollBars()) {
		if (bar->Orientation() == direction && bar->IsEnabled())
			return bar;
	}
	return nullptr;
}

// #pragma mark - the user

int32
BListView::_Modifiers() const
{
	// The modifiers belong to the message the window is handling, so outside of one the result is
	// 0.
	BMessage* message = Window() != nullptr ? Window()->CurrentMessage()
		: nullptr;
	return message != nullptr ? message->GetInt32("modifiers", 0) : 0;
}

void
BListView::MouseDown(BPoint where)
{
	BMessage* message = Window() != nullptr ? Window()->CurrentMessage()
		: nullptr;
	int32 modifiers = _Modifiers();
	// A message without a count is taken as a single click. Only a count of exactly 2 invokes, so
	// a third click does not fire again.
	int32 clicks = message != nullptr ? message->GetInt32("clicks", 1) : 1;
	if (!IsFocus())
		MakeFocus(true);

	int32 index = IndexOf(where);
	if (index < 0) {
		// Below the rows: nothing stays selected.
		DeselectAll();
		fAnchor = fCursor = -1;
		return;
	}

	bool multiple = fListType == B_MULTIPLE_SELECTION_LIST;
	bool shift = (modifiers & B_SHIFT_KEY) != 0;
	bool command = (modifiers & B_COMMAND_KEY) != 0;
	// fAnchor stays put on a Shift click: from anchor 2, a click on 6 selects 2 to 6, and a
	// following one on 4 selects 2 to 4. With Command held as well, the rows outside the range
	// stay selected.
	if (multiple && shift && fAnchor >= 0 && fAnchor < CountItems()) {
		Select(fAnchor, index, command);
	} else if (multiple && command) {
		if (IsItemSelected(index))
			Deselect(index);
		else
			Select(index, true);
		fAnchor = index;
	} else {
		Select(index);
		fAnchor = index;
	}
	fCursor = index;

	// The selection hooks may have changed the rows; invoke only the row
	// that was double-clicked and is still selected.
	if (clicks == 2 && ItemAt(index) != nullptr && IsItemSelected(index))
		Invoke();
}

// direction must be 1 or -1; with 0 the loop would never leave a disabled row.
int32
BListView::_EnabledRowFrom(int32 index, int32 direction) const
{
	for (int32 i = index; i >= 0 && i < CountItems(); i += direction) {
		if (ItemAt(i)->IsEnabled())
			return i;
	}
	return -1;
}

// Takes the nearest enabled row from index on, or looks the other way when there is none. If rows
// 3 and 4 of five are disabled, Down from 2 asks for 3, finds nothing ahead and lands on 2 again.
// When all rows are disabled nothing changes.
void
BListView::_KeySelect(int32 index, int32 direction, bool extend)
{
	int32 count = CountItems();
	if (count == 0)
		return;
	index = std::clamp<int32>(index, 0, count - 1);
	int32 row = _EnabledRowFrom(index, direction);
	if (row < 0)
		row = _EnabledRowFrom(index, -direction);
	if (row < 0)
		return;
	if (extend && fListType == B_MULTIPLE_SELECTION_LIST && fAnchor >= 0
		&& fAnchor < count) {
		Select(fAnchor, row);
	} else {
		Select(row);
		fAnchor = row;
	}
	fCursor = row;
	_ScrollToItem(row);
}

void
BListView::KeyDown(const char* bytes, int32 numBytes)
{
	if (bytes == nullptr || numBytes < 1) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	int32 count = CountItems();
	bool extend = (_Modifiers() & B_SHIFT_KEY) != 0;
	// The cursor is the moving end of a Shift range: with anchor 2 and cursor 5, Shift and Down
	// must go on from 5, not from the first selected row, 2. A cursor that is no longer selected
	// is ignored.
	int32 current = fCursor >= 0 && IsItemSelected(fCursor) ? fCursor
		: CurrentSelection(0);
	float page = Bounds().Height() + 1;

	switch (bytes[0]) {
		case B_UP_ARROW:
			if (current < 0)
				_KeySelect(count - 1, -1, false);
			else
				_KeySelect(current - 1, -1, extend);
			break;
		case B_DOWN_ARROW:
			if (current < 0)
				_KeySelect(0, 1, false);
			else
				_KeySelect(current + 1, 1, extend);
			break;
		case B_HOME:
			_KeySelect(0, 1, extend);
			break;
		case B_END:
			_KeySelect(count - 1, -1, extend);
			break;
		case B_PAGE_UP:
		{
			float from = current >= 0 ? ItemFrame(current).top
				: Bounds().top;
			// With 14 pixel rows and a 100 pixel view, a row at 280 looks up y = 180 and goes to
			// row 12. Above the content the lookup gives -1, which becomes the first row.
			int32 index = _IndexAtY(from - page);
			_KeySelect(index < 0 ? 0 : index, -1, extend);
			break;
		}
		case B_PAGE_DOWN:
		{
			float from = current >= 0 ? ItemFrame(current).top
				: Bounds().top;
			// Here -1 means that the page reaches past the content, so the last row is taken.
			int32 index = _IndexAtY(from + page);
			_KeySelect(index < 0 ? count - 1 : index, 1, extend);
			break;
		}
		case B_RETURN:
			// With nothing to invoke the window may use the key (its
			// default button).
			if (CurrentSelection(0) >= 0 && fInvocationMessage != nullptr)
				Invoke();
			else
				BView::KeyDown(bytes, numBytes);
			break;
		default:
			BView::KeyDown(bytes, numBytes);
			break;
	}
}

void
BListView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	// The highlight follows IsFocus(), read after the base call, rather than the argument, so it
	// shows the focus the view really has.
	_HighlightScrollView(IsFocus());
}

void
BListView::_HighlightScrollView(bool highlighted)
{
	BScrollView* scrollView = dynamic_cast<BScrollView*>(Parent());
	// A scroll view may be the parent while scrolling some other view; its border is then left
	// alone.
	if (scrollView != nullptr && scrollView->Target() == this)
		scrollView->SetBorderHighlighted(highlighted);
}

void
BListView::MessageReceived(BMessage* message)
{
	if (message->what == B_MOUSE_WHEEL_CHANGED) {
		// The wheel moves the vertical bar if it is enabled, otherwise the horizontal one. With
		// neither, the message goes on to BView.
		BScrollBar* bar = _EnabledBar(B_VERTICAL);
		if (bar == nullptr)
			bar = _EnabledBar(B_HORIZONTAL);
		if (bar != nullptr) {
			bar->MessageReceived(message);
			return;
		}
	}
	BView::MessageReceived(message);
}
