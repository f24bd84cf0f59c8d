/*
 * Keeps a row's column texts in one packed block and draws them as a list row. Each column is a
 * flags byte, its text and a NUL, in column order, so finding a column means walking over those
 * before it. Both setters build a new block and swap it in together with its size and column
 * count, which have to stay in step; the readers go through _ContentAt. Update settles the row's
 * height and width, and DrawItem asks ColumnTextPlacement and BaselineFor where each text goes.
 */
#include "CLVEasyItem.h"

#include "ColumnListView.h"
#include "TextTruncation.h"

#include <ControlLook.h>
#include <View.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

namespace {

// Bits of a column's flags byte; they combine, so a column with both holds 3.
constexpr char kTruncates = 1;
constexpr char kRightJustified = 2;

// The end of the column that starts at `at`: its flags byte, text and NUL.
size_t
ColumnEnd(const char* contents, size_t at)
{
	// For the text "ab" at 0 this gives 0 + 1 + 2 + 1 = 4: the next column's flags byte, or the
	// block's size after the last column.
	return at + 1 + strlen(contents + at + 1) + 1;
}

}  // namespace

// The text may point into the present block, as one from GetColumnContentText does: it is copied
// before the old block is released. Pointers handed out earlier dangle once the new block is in
// place.
void
CLVEasyItem::SetColumnContent(int column, const char* text, bool truncate,
	bool rightJustify)
{
	// The count, column + 1, must fit a uint16, so 65534 is the highest index taken.
	if (column < 0 || column >= std::numeric_limits<uint16>::max())
		return;
	if (text == nullptr)
		text = "";
	// The block is rebuilt: the columns before this one, this one, then the
	// rest. Columns up to this one that had no text get an empty one.
	const char* old = fContents.get();
	size_t before = 0;
	int index = 0;
	for (; index < column && index < fColumnCount; index++)
		before = ColumnEnd(old, before);
	// For a new column `after` stays equal to `before` and no old bytes are dropped; for an
	// existing one it skips the entry being replaced.
	size_t after = before;
	if (index < fColumnCount)
		after = ColumnEnd(old, before);
	// Two zero bytes make one empty column: no flags and a NUL. Setting column 2 of an empty item
	// to "x" takes 4 bytes of padding and a size of 4 + 1 + 1 + 1 = 7.
	size_t padding = static_cast<size_t>(column - index) * 2;
	size_t length = strlen(text);
	size_t size = before + padding + 1 + length + 1 + (fContentsSize - after);
	if (size > std::numeric_limits<uint32>::max())
		return;

	std::unique_ptr<char[]> contents(new char[size]);
	char* out = contents.get();
	if (before > 0)
		memcpy(out, old, before);
	out += before;
	memset(out, 0, padding);
	out += padding;
	*out++ = static_cast<char>((truncate ? kTruncates : 0)
		| (rightJustify ? kRightJustified : 0));
	memcpy(out, text, length + 1);
	out += length + 1;
	if (fContentsSize > after)
		memcpy(out, old + after, fContentsSize - after);

	fContents = std::move(contents);
	fContentsSize = static_cast<uint32>(size);
	fColumnCount = std::max<uint16>(fColumnCount,
		static_cast<uint16>(column + 1));
}

// Replaces the first `count` columns, all with the same flags, and keeps those beyond: with 3
// columns and a count of 2, `after` lands on column 2 and the column count stays 3. A null entry
// becomes an empty text.
void
CLVEasyItem::SetColumnContents(const char* const texts[], int count,
	bool truncate, bool rightJustify)
{
	if (count < 0 || count >= std::numeric_limits<uint16>::max()
		|| (count > 0 && texts == nullptr) || count == 0)
		return;
	// The columns kept start where the first `count` columns end.
	const char* old = fContents.get();
	size_t after = 0;
	for (int index = 0; index < count && index < fColumnCount; index++)
		after = ColumnEnd(old, after);
	size_t size = fContentsSize - after;
	for (int i = 0; i < count; i++)
		size += 1 + (texts[i] != nullptr ? strlen(texts[i]) : 0) + 1;
	if (size > std::numeric_limits<uint32>::max())
		return;

	std::unique_ptr<char[]> contents(new char[size]);
	char* out = contents.get();
	const char flags = static_cast<char>((truncate ? kTruncates : 0)
		| (rightJustify ? kRightJustified : 0));
	for (int i = 0; i < count; i++) {
		const char* text = texts[i] != nullptr ? texts[i] : "";
		size_t length = strlen(text);
		*out++ = flags;
		memcpy(out, text, length + 1);
		out += length + 1;
	}
	if (fContentsSize > after)
		memcpy(out, old + after, fContentsSize - after);

	fContents = std::move(contents);
	fContentsSize = static_cast<uint32>(size);
	fColumnCount = std::max<uint16>(fColumnCount, static_cast<uint16>(count));
}

// The text handed back points into the block, so it lasts only until the columns next change. On
// false, `content` is left unset.
bool
CLVEasyItem::_ContentAt(int column, Content* content) const
{
	if (column < 0 || column >= fColumnCount)
		return false;
	size_t at = 0;
	for (int i = 0; i < column; i++)
		at = ColumnEnd(fContents.get(), at);
	char flags = fContents[at];
	content->text = fContents.get() + at + 1;
	content->truncate = (flags & kTruncates) != 0;
	content->rightJustify = (flags & kRightJustified) != 0;
	return true;
}

const char*
CLVEasyItem::GetColumnContentText(int column) const
{
	Content content;
	return _ContentAt(column, &content) ? content.text : "";
}

bool
CLVEasyItem::ColumnTruncates(int column) const
{
	Content content;
	return _ContentAt(column, &content) && content.truncate;
}

bool
CLVEasyItem::ColumnRightJustified(int column) const
{
	Content content;
	return _ContentAt(column, &content) && content.rightJustify;
}

bool
CLVEasyItem::ColumnTextPlacement(int column, const BFont& font, float left,
	float right, std::string* text, float* x) const
{
	Content content;
	if (!_ContentAt(column, &content) || content.text[0] == '\0')
		return false;
	float innerLeft = left + kTextInset;
	// The inner right edge is the boundary after the last pixel text may
	// cover.
	float innerRight = right + 1 - kTextInset;
	// `right` is the column's last pixel: for a column from 0 to 99 the width is 100 - 2 *
	// kTextInset.
	float width = innerRight - innerLeft;
	if (width <= 0)
		return false;
	std::string shown = content.truncate
		? bekit::TruncateWithEllipsis(font, content.text, width)
		: bekit::CutToWidth(font, content.text, width);
	if (shown.empty())
		return false;
	float start = innerLeft;
	// Measured on the shortened text, so that what is drawn ends at the inner right edge.
	if (content.rightJustify)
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
	// Half the spare height goes below the line, rounded down: 5 spare pixels raise the baseline
	// by 2. A row lower than the line has none to share.
	float extra = std::max(rowHeight - line, 0.0f);
	return std::floor(rowFrame.bottom) - kVerticalPadding
		- std::floor(extra / 2);
}

void
CLVEasyItem::Update(BView* owner, const BFont* font)
{
	// The base class goes first, since the minimum is tested against the height it leaves.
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
	// Outside a ColumnListView the row shows column 0 alone, across the whole frame.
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
