#include "CLVEasyItem.h"

#include "ColumnListView.h"
#include "TextTruncation.h"

#include <ControlLook.h>
#include <View.h>

#include <algorithm>
#include <cmath>

CLVEasyItem::CLVEasyItem(uint32 level, bool superitem, bool expanded,
	float minHeight)
	:
	BListItem(level, expanded),
	fSuperItem(superitem),
	fMinHeight(minHeight)
{
}

CLVEasyItem::~CLVEasyItem()
{
}

void
CLVEasyItem::SetColumnContent(int column, const char* text, bool truncate,
	bool rightJustify)
{
	if (column < 0)
		return;
	if (static_cast<size_t>(column) >= fColumns.size()) {
		// Exactly as many columns as set so far: a row filled column by
		// column keeps no spare room.
		fColumns.reserve(column + 1);
		fColumns.resize(column + 1);
	}
	Content& content = fColumns[column];
	content.text = text != nullptr ? text : "";
	content.truncate = truncate;
	content.rightJustify = rightJustify;
}

const CLVEasyItem::Content*
CLVEasyItem::_ContentAt(int column) const
{
	if (column < 0 || static_cast<size_t>(column) >= fColumns.size())
		return nullptr;
	return &fColumns[column];
}

const char*
CLVEasyItem::GetColumnContentText(int column) const
{
	const Content* content = _ContentAt(column);
	return content != nullptr ? content->text.c_str() : "";
}

bool
CLVEasyItem::ColumnTruncates(int column) const
{
	const Content* content = _ContentAt(column);
	return content != nullptr && content->truncate;
}

bool
CLVEasyItem::ColumnRightJustified(int column) const
{
	const Content* content = _ContentAt(column);
	return content != nullptr && content->rightJustify;
}

bool
CLVEasyItem::ColumnTextPlacement(int column, const BFont& font, float left,
	float right, std::string* text, float* x) const
{
	const Content* content = _ContentAt(column);
	if (content == nullptr || content->text.empty())
		return false;
	float innerLeft = left + kTextInset;
	// The inner right edge is the boundary after the last pixel text may
	// cover.
	float innerRight = right + 1 - kTextInset;
	float width = innerRight - innerLeft;
	if (width <= 0)
		return false;
	std::string shown = content->truncate
		? bekit::TruncateWithEllipsis(font, content->text.c_str(), width)
		: bekit::CutToWidth(font, content->text.c_str(), width);
	if (shown.empty())
		return false;
	float start = innerLeft;
	if (content->rightJustify)
		start = innerRight - font.StringWidth(shown.c_str());
	if (text != nullptr)
		*text = std::move(shown);
	if (x != nullptr)
		*x = start;
	return true;
}

float
CLVEasyItem::BaselineFor(const BFont& font, BRect rowFrame)
{
	font_height height;
	font.GetHeight(&height);
	float rowHeight = std::floor(rowFrame.bottom) - std::floor(rowFrame.top)
		+ 1;
	float line = std::ceil(height.ascent + height.descent + height.leading)
		+ kVerticalPadding;
	float extra = std::max(rowHeight - line, 0.0f);
	return std::floor(rowFrame.bottom) - kVerticalPadding
		- std::floor(extra / 2);
}

void
CLVEasyItem::Update(BView* owner, const BFont* font)
{
	BListItem::Update(owner, font);
	if (Height() < fMinHeight)
		SetHeight(std::ceil(fMinHeight));
	if (ColumnListView* list = dynamic_cast<ColumnListView*>(owner))
		SetWidth(std::max(list->DataWidth() - 1, 0.0f));
}

void
CLVEasyItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	if (owner == nullptr)
		return;
	bekit::ControlLook::DrawRowBackground(owner, frame,
		(IsSelected() ? bekit::ControlLook::kOn : 0)
			| (IsEnabled() ? 0 : bekit::ControlLook::kDisabled),
		complete);

	BFont font;
	owner->GetFont(&font);
	float baseline = BaselineFor(font, frame);
	ColumnListView* list = dynamic_cast<ColumnListView*>(owner);
	int columns = list != nullptr ? list->CountColumns() : 1;
	for (int i = 0; i < columns; i++) {
		float left = list != nullptr ? list->ColumnLeft(i) : frame.left;
		float right = list != nullptr ? list->ColumnRight(i) : frame.right;
		if (right < frame.left || left > frame.right)
			continue;
		std::string text;
		float x;
		if (ColumnTextPlacement(i, font, left, right, &text, &x))
			owner->DrawString(text.c_str(), BPoint(x, baseline));
	}
}
