/*
 * Draws the column labels above a list and turns mouse input into column resizes or label clicks.
 * A press starts either a resize or a label press, and later moves and the release act on
 * whichever is under way. Column positions, sort state and label font are read from the list
 * whenever they are needed. List and header point at each other, and the one destroyed first
 * clears the other's pointer.
 */
#include "ColumnHeaderView.h"

#include "CLVEasyItem.h"
#include "ColumnListView.h"
#include "TextTruncation.h"

#include <ControlLook.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace bekit {

ColumnHeaderView::ColumnHeaderView(BRect frame, ColumnListView* list)
	:
	BView(frame, nullptr, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW),
	fList(list)
{
	SetViewColor(ControlLook::PanelBackground());
	// Registering lets the list repaint, scroll and detach this view.
	if (fList != nullptr)
		fList->_SetHeaderView(this);
}

ColumnHeaderView::~ColumnHeaderView()
{
	if (fList != nullptr)
		fList->_SetHeaderView(nullptr);
}

void
ColumnHeaderView::_ListGone()
{
	fList = nullptr;
	fPressed = -1;
	fResizing = -1;
}

BRect
ColumnHeaderView::LabelFrame(int32 column) const
{
	// A default BRect is invalid (its right is less than its left), which tells callers there is
	// no such cell.
	if (fList == nullptr || fList->ColumnAt(column) == nullptr)
		return BRect();
	BRect bounds = Bounds();
	// The list's x coordinates fit here unchanged because the list scrolls this view to its own
	// left edge.
	return BRect(fList->ColumnLeft(column), 0, fList->ColumnRight(column),
		bounds.bottom - bounds.top);
}

BRect
ColumnHeaderView::SortIndicatorFrame(int32 column) const
{
	CLVColumn* target = fList != nullptr ? fList->ColumnAt(column) : nullptr;
	if (target == nullptr || target->SortMode() == CLV_NO_SORT)
		return BRect();
	BRect cell = LabelFrame(column);
	// Adding 1 turns the inclusive right edge into a boundary, and subtracting 1 turns the result
	// back into the last pixel covered. The frame then spans exactly kIndicatorWidth pixels.
	float right = cell.right + 1 - kIndicatorInset - 1;
	float top = std::floor(cell.top
		+ (cell.Height() + 1 - kIndicatorHeight) / 2);
	return BRect(right - kIndicatorWidth + 1, top, right,
		top + kIndicatorHeight - 1);
}

std::string
ColumnHeaderView::ShownLabel(int32 column, float* x) const
{
	CLVColumn* target = fList != nullptr ? fList->ColumnAt(column) : nullptr;
	if (target == nullptr)
		return std::string();
	float left = fList->ColumnLeft(column) + CLVEasyItem::kTextInset;
	float right = fList->ColumnRight(column) + 1 - CLVEasyItem::kTextInset;
	// A sorted column gives up room for the indicator, so its label may be shortened sooner. The
	// start of the label does not move.
	if (target->SortMode() != CLV_NO_SORT) {
		right = fList->ColumnRight(column) + 1 - kIndicatorInset
			- kIndicatorWidth - kIndicatorGap;
	}
	if (x != nullptr)
		*x = left;
	return TruncateWithEllipsis(fList->LabelFont(), target->Label(),
		right - left);
}

void
ColumnHeaderView::Draw(BRect updateRect)
{
	SetDrawingMode(B_OP_COPY);
	SetLowColor(ControlLook::PanelBackground());
	SetHighColor(ControlLook::PanelBackground());
	FillRect(updateRect);
	BRect bounds = Bounds();
	if (fList != nullptr) {
		for (int32 i = 0; i < fList->CountColumns(); i++) {
			BRect cell = LabelFrame(i);
			if (cell.right >= updateRect.left && cell.left <= updateRect.right)
				_DrawCell(i);
		}
	}
	// The space after the last column: a raised empty cell.
	float end = fList != nullptr ? fList->DataWidth() : bounds.left;
	// If the view is scrolled beyond the last column, the empty cell begins at the visible left
	// edge. Without a list it fills the whole header.
	if (end <= bounds.right) {
		ControlLook::DrawHeaderEnd(this, bounds, std::max(end, bounds.left));
	}
}

void
ColumnHeaderView::_DrawCell(int32 column)
{
	CLVColumn* target = fList->ColumnAt(column);
	BRect cell = LabelFrame(column);
	bool pressed = column == fPressed && fPressedInside;
	SetFont(&fList->LabelFont());
	float x = 0;
	std::string label = ShownLabel(column, &x);
	ControlLook::DrawHeaderCell(this, cell, label.c_str(),
		BPoint(x, CLVEasyItem::BaselineFor(fList->LabelFont(), cell)),
		SortIndicatorFrame(column), target->SortMode() == CLV_SORT_ASCENDING,
		fList->SortKeyAt(0) == column, pressed ? ControlLook::kPressed : 0);
}

// Reads the modifiers from the message the window is handling. With no window, message or field
// the result is 0, so the click counts as one without Shift.
uint32
ColumnHeaderView::_CurrentModifiers() const
{
	BWindow* window = Window();
	BMessage* message = window != nullptr ? window->CurrentMessage() : nullptr;
	int32 modifiers = 0;
	if (message == nullptr
		|| message->FindInt32("modifiers", &modifiers) != B_OK)
		return 0;
	return static_cast<uint32>(modifiers);
}

void
ColumnHeaderView::MouseDown(BPoint where)
{
	if (fList == nullptr)
		return;
	// Edges are tested before labels because the grab zone overlaps them: if column 0 is 100 wide
	// and resizable and no other edge is nearer, presses at 98 and at 102 both resize it.
	int32 edge = fList->ResizeEdgeAt(where.x);
	if (edge >= 0) {
		fResizing = edge;
		fGrabX = where.x;
		// Widths are computed from the values at the press, not step by step, so the column does
		// not jump to the pointer. A width of 100 grabbed at 98 and dragged to 118 asks for 120.
		fStartWidth = fList->ColumnAt(edge)->Width();
		return;
	}
	int32 column = fList->ColumnIndexAt(where.x);
	CLVColumn* target = fList->ColumnAt(column);
	if (target == nullptr || !target->IsSortKeyable())
		return;
	fPressed = column;
	fPressedInside = true;
	// Taken at the press, so letting go of Shift before the mouse button does not change what the
	// click does.
	fPressModifiers = _CurrentModifiers();
	Invalidate(LabelFrame(column));
}

void
ColumnHeaderView::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fList == nullptr)
		return;
	if (fResizing >= 0) {
		// The column may have left the list while the mouse was held.
		if (CLVColumn* column = fList->ColumnAt(fResizing))
			column->SetWidth(fStartWidth + where.x - fGrabX);
		return;
	}
	if (fPressed < 0)
		return;
	// ColumnIndexAt looks at x only, so the bounds test is what notices a pointer above or below
	// the header.
	bool inside = Bounds().Contains(where)
		&& fList->ColumnIndexAt(where.x) == fPressed;
	if (inside != fPressedInside) {
		fPressedInside = inside;
		Invalidate(LabelFrame(fPressed));
	}
}

void
ColumnHeaderView::MouseUp(BPoint where)
{
	if (fList == nullptr)
		return;
	if (fResizing >= 0) {
		CLVColumn* column = fList->ColumnAt(fResizing);
		fResizing = -1;
		if (column != nullptr)
			column->SetWidth(fStartWidth + where.x - fGrabX);
		return;
	}
	if (fPressed < 0)
		return;
	int32 column = fPressed;
	// The press is ended before LabelClicked, which re-sorts the rows and redraws the header. A
	// release outside the label just ends it.
	fPressed = -1;
	fPressedInside = false;
	Invalidate(LabelFrame(column));
	if (Bounds().Contains(where) && fList->ColumnIndexAt(where.x) == column)
		fList->LabelClicked(column, fPressModifiers);
}

}  // namespace bekit
