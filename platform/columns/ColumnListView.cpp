/*
 * Manages the columns, sort keys and rows of a multi-column list and keeps its header in step.
 * Column changes meet in one method that repaints and gives every row the columns' total width,
 * while setting, adding or changing a sort key ends in another that redraws the header and sorts.
 * A sort first works out the order here and then has BListView apply it through a table of ranks.
 * Column positions are not stored but summed from the widths on each query.
 */
#include "ColumnListView.h"

#include "CLVContainerView.h"
#include "CLVEasyItem.h"
#include "ColumnHeaderView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The order a sort has decided, for the comparison function that
// BListView::SortItems takes (a plain function, so the order is handed to
// it through this pointer for the length of one sort on this thread).
thread_local const std::unordered_map<const void*, size_t>* tSortRank
	= nullptr;

// The arguments point to elements that are themselves item pointers, hence the extra dereference.
// Different rows have different ranks, so the outcome does not depend on whether BListView's sort
// is stable. The table must hold every row, since at() throws for a missing one.
int
compareByRank(const void* a, const void* b)
{
	size_t rankA = tSortRank->at(*static_cast<void* const*>(a));
	size_t rankB = tSortRank->at(*static_cast<void* const*>(b));
	return rankA < rankB ? -1 : (rankA > rankB ? 1 : 0);
}

// 'B' (66) becomes 66 - 65 + 97 = 98, 'b'. Bytes of 128 and above pass through, which leaves
// multi-byte UTF-8 intact.
unsigned char
foldAscii(unsigned char byte)
{
	return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
}

}  // namespace

// fHeaderHeight is computed from fLabelFont, so fLabelFont must stay declared before it. The
// caller's resizing mode goes to the container, since the list itself always follows all sides of
// its parent.
ColumnListView::ColumnListView(BRect frame, CLVContainerView** containerView,
	const char* name, uint32 resizingMode, uint32 flags, list_view_type type,
	bool hierarchical, bool horizontal, bool vertical,
	bool scroll_view_corner, border_style border, const BFont* labelFont)
	:
	BListView(frame, name, type, B_FOLLOW_ALL_SIDES, flags),
	fContainer(nullptr),
	fLabelFont(labelFont != nullptr ? *labelFont : *be_plain_font),
	fHeaderHeight(HeaderHeightFor(fLabelFont)),
	fHierarchical(hierarchical)
{
	fContainer = new CLVContainerView(this, resizingMode,
		B_WILL_DRAW | B_FRAME_EVENTS, horizontal, vertical,
		scroll_view_corner, border);
	if (containerView != nullptr)
		*containerView = fContainer;
}

ColumnListView::~ColumnListView()
{
	// Deleted on its own (not through the container): the container and
	// the header must not reach for it any more.
	if (fContainer != nullptr)
		fContainer->_ListGone();
	if (fHeader != nullptr)
		fHeader->_ListGone();
	for (CLVColumn* column : fColumns) {
		// The link is cut first, so that a column being destroyed no longer refers to the list
		// whose fColumns is being walked.
		column->fList = nullptr;
		delete column;
	}
}

float
ColumnListView::HeaderHeightFor(const BFont& labelFont)
{
	font_height height;
	labelFont.GetHeight(&height);
	// The sum is rounded, not each part: 9.3 + 2.4 + 0.5 = 12.2 becomes 13, and the padding makes
	// it 17.
	return std::ceil(height.ascent + height.descent + height.leading)
		+ kHeaderPadding;
}

BView*
ColumnListView::HeaderView() const
{
	return fHeader;
}

void
ColumnListView::_ContainerGone()
{
	// Stops the list's destructor from calling back into a container that is already going away.
	fContainer = nullptr;
}

bool
ColumnListView::AddColumn(CLVColumn* column)
{
	if (column == nullptr || column->fList != nullptr)
		return false;
	column->fList = this;
	// A mode other than CLV_NO_SORT goes together with an entry in fSortKeys, and a newly added
	// column has no entry.
	column->fSortMode = CLV_NO_SORT;
	fColumns.push_back(column);
	_ColumnsChanged();
	return true;
}

bool
ColumnListView::RemoveColumn(CLVColumn* column)
{
	auto found = std::find(fColumns.begin(), fColumns.end(), column);
	if (column == nullptr || found == fColumns.end())
		return false;
	// Sort keys are pointers, not indices, so they survive when later columns move down by one.
	// Row texts do not move: after column 1 is removed, the old column 2 shows the texts stored at
	// index 1.
	fColumns.erase(found);
	column->fList = nullptr;
	int32 key = _KeyIndexOf(column);
	if (key >= 0) {
		fSortKeys.erase(fSortKeys.begin() + key);
		column->fSortMode = CLV_NO_SORT;
	}
	_ColumnsChanged();
	// The remaining columns now show other row texts; re-sort by them.
	if (key >= 0 || !fSortKeys.empty())
		_SortKeysChanged();
	return true;
}

CLVColumn*
ColumnListView::ColumnAt(int32 index) const
{
	if (index < 0 || index >= CountColumns())
		return nullptr;
	return fColumns[index];
}

int32
ColumnListView::IndexOfColumn(CLVColumn* column) const
{
	auto found = std::find(fColumns.begin(), fColumns.end(), column);
	if (column == nullptr || found == fColumns.end())
		return -1;
	return static_cast<int32>(found - fColumns.begin());
}

float
ColumnListView::ColumnLeft(int32 index) const
{
	// Widths of 50, 80 and 30 put column 2 at 130, and any index of 3 or more gives 160. A
	// negative index gives 0.
	float left = 0;
	for (int32 i = 0; i < index && i < CountColumns(); i++)
		left += fColumns[i]->Width();
	return left;
}

float
ColumnListView::ColumnRight(int32 index) const
{
	CLVColumn* column = ColumnAt(index);
	// An unknown index yields an empty span, with its right edge one less than its left.
	if (column == nullptr)
		return ColumnLeft(index) - 1;
	return ColumnLeft(index) + column->Width() - 1;
}

float
ColumnListView::DataWidth() const
{
	return ColumnLeft(CountColumns());
}

int32
ColumnListView::ColumnIndexAt(float x) const
{
	float left = 0;
	for (int32 i = 0; i < CountColumns(); i++) {
		float next = left + fColumns[i]->Width();
		// The half-open test leaves no gap between columns: with a first width of 50, x = 49.5
		// still belongs to column 0 although ColumnRight(0) is 49.
		if (x >= left && x < next)
			return i;
		left = next;
	}
	return -1;
}

int32
ColumnListView::ResizeEdgeAt(float x) const
{
	int32 best = -1;
	float bestDistance = kResizeSlop;
	float edge = 0;
	for (int32 i = 0; i < CountColumns(); i++) {
		// The edge is the boundary after the column's last pixel.
		edge += fColumns[i]->Width();
		float distance = std::fabs(x - edge);
		// On a tie the later column wins: with edges at 50 and 54 and both columns resizable, x =
		// 52 is 2 from each and picks the second. A distance of exactly kResizeSlop still counts.
		if (fColumns[i]->IsResizable() && distance <= bestDistance) {
			best = i;
			bestDistance = distance;
		}
	}
	return best;
}

void
ColumnListView::_ColumnWidthChanged(CLVColumn*)
{
	_ColumnsChanged();
}

void
ColumnListView::_ColumnsChanged()
{
	Invalidate();
	if (fHeader != nullptr)
		fHeader->Invalidate();
	// Rows are as wide as the columns together, which is how far the list
	// scrolls sideways.
	float width = _RowWidth();
	for (int32 i = 0; i < CountItems(); i++)
		ItemAt(i)->SetWidth(width);
	// Called once, after all the widths are final.
	_RowSizesChanged();
}

// Without columns DataWidth() is 0, and the clamp gives 0 rather than -1.
float
ColumnListView::_RowWidth() const
{
	// A row's width, as a rectangle's, is one less than its pixels.
	return std::max(DataWidth() - 1, 0.0f);
}

// #pragma mark - sorting

int32
ColumnListView::_KeyIndexOf(CLVColumn* column) const
{
	auto found = std::find(fSortKeys.begin(), fSortKeys.end(), column);
	return found == fSortKeys.end()
		? -1 : static_cast<int32>(found - fSortKeys.begin());
}

bool
ColumnListView::_CanBeKey(int32 column) const
{
	CLVColumn* target = ColumnAt(column);
	return target != nullptr && target->IsSortKeyable();
}

bool
ColumnListView::SetSortKey(int32 column, CLVSortMode mode)
{
	if (!_CanBeKey(column))
		return false;
	// The old keys' modes are reset while fSortKeys still lists them; otherwise their labels would
	// go on showing an indicator.
	for (CLVColumn* key : fSortKeys)
		key->fSortMode = CLV_NO_SORT;
	fSortKeys.clear();
	// With CLV_NO_SORT the list ends up without keys and the rows stay in their present order.
	if (mode != CLV_NO_SORT) {
		fSortKeys.push_back(fColumns[column]);
		fColumns[column]->fSortMode = mode;
	}
	_SortKeysChanged();
	return true;
}

bool
ColumnListView::AddSortKey(int32 column, CLVSortMode mode)
{
	if (!_CanBeKey(column))
		return false;
	// CLV_NO_SORT would break the rule that every key has a direction, so this becomes a removal.
	if (mode == CLV_NO_SORT)
		return SetSortMode(column, mode);
	CLVColumn* target = fColumns[column];
	if (_KeyIndexOf(target) < 0)
		fSortKeys.push_back(target);
	target->fSortMode = mode;
	_SortKeysChanged();
	return true;
}

bool
ColumnListView::SetSortMode(int32 column, CLVSortMode mode)
{
	if (!_CanBeKey(column))
		return false;
	CLVColumn* target = fColumns[column];
	int32 key = _KeyIndexOf(target);
	// Taking out a column that is not a key succeeds, but giving a direction to one is refused.
	if (mode == CLV_NO_SORT) {
		if (key >= 0)
			fSortKeys.erase(fSortKeys.begin() + key);
	} else if (key < 0)
		return false;
	target->fSortMode = mode;
	_SortKeysChanged();
	return true;
}

void
ColumnListView::ClearSortKeys()
{
	for (CLVColumn* key : fSortKeys)
		key->fSortMode = CLV_NO_SORT;
	// Unlike the other key changes this does not sort: the rows stay as they are and only the
	// indicators need redrawing.
	fSortKeys.clear();
	if (fHeader != nullptr)
		fHeader->Invalidate();
}

int32
ColumnListView::SortKeyAt(int32 n) const
{
	if (n < 0 || n >= CountSortKeys())
		return -1;
	return IndexOfColumn(fSortKeys[n]);
}

void
ColumnListView::LabelClicked(int32 column, uint32 modifiers)
{
	if (!_CanBeKey(column))
		return;
	CLVColumn* target = fColumns[column];
	auto reversed = [](CLVSortMode mode) {
		return mode == CLV_SORT_ASCENDING
			? CLV_SORT_DESCENDING : CLV_SORT_ASCENDING;
	};
	int32 key = _KeyIndexOf(target);
	// With keys A and B, both ascending, a Shift click on B makes B descending and keeps A first.
	// A plain click on B makes it the only key, ascending, because only the first key is reversed
	// without Shift.
	if ((modifiers & B_SHIFT_KEY) != 0) {
		if (key < 0)
			AddSortKey(column, CLV_SORT_ASCENDING);
		else
			SetSortMode(column, reversed(target->fSortMode));
	} else if (key == 0)
		SetSortMode(column, reversed(target->fSortMode));
	else
		SetSortKey(column, CLV_SORT_ASCENDING);
}

void
ColumnListView::_SortKeysChanged()
{
	if (fHeader != nullptr)
		fHeader->Invalidate();
	SortItems();
}

const char*
ColumnListView::SortText(const BListItem* item, int32 column)
{
	const CLVEasyItem* row = dynamic_cast<const CLVEasyItem*>(item);
	return row != nullptr ? row->GetColumnContentText(column) : "";
}

int
ColumnListView::CompareTexts(const char* a, const char* b)
{
	const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
	const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
	for (;; left++, right++) {
		unsigned char l = foldAscii(*left);
		unsigned char r = foldAscii(*right);
		// Equal bytes that are 0 mean both texts ended together. A text that is the start of
		// another sorts before it, as its NUL is less than any other byte: "app" against "apple"
		// gives 0 - 108.
		if (l != r || l == 0)
			return static_cast<int>(l) - static_cast<int>(r);
	}
}

void
ColumnListView::SortItems()
{
	int32 count = CountItems();
	if (fSortKeys.empty() || count < 2)
		return;

	struct Key {
		int32 column;
		bool descending;
		CLVCompareFuncPtr compare;
	};
	// Column indices and comparison functions are looked up once per sort instead of in every
	// comparison. A null compare falls back to the texts.
	std::vector<Key> keys;
	for (CLVColumn* column : fSortKeys) {
		keys.push_back({IndexOfColumn(column),
			column->fSortMode == CLV_SORT_DESCENDING,
			column->fCompare != nullptr ? column->fCompare : fCompare});
	}
	std::vector<BListItem*> order;
	order.reserve(count);
	for (int32 i = 0; i < count; i++)
		order.push_back(ItemAt(i));
	std::stable_sort(order.begin(), order.end(),
		[&keys](const BListItem* a, const BListItem* b) {
			for (const Key& key : keys) {
				int result = key.compare != nullptr
					? key.compare(a, b, key.column)
					: CompareTexts(SortText(a, key.column),
						SortText(b, key.column));
				// Descending flips the test instead of reversing the finished order, so rows equal
				// in every key keep their order in both directions.
				if (result != 0)
					return key.descending ? result > 0 : result < 0;
			}
			return false;
		});

	// Rows c, a, b sorted to a, b, c get the ranks a = 0, b = 1, c = 2, and BListView then sorts
	// by these numbers.
	std::unordered_map<const void*, size_t> rank;
	rank.reserve(count);
	for (size_t i = 0; i < order.size(); i++)
		rank.emplace(order[i], i);
	const std::unordered_map<const void*, size_t>* previous = tSortRank;
	// The pointer refers to a local table, so it must be put back before returning. Restoring the
	// previous value rather than null lets a sort nested inside another on this thread finish
	// without disturbing the outer one.
	tSortRank = &rank;
	BListView::SortItems(compareByRank);
	tSortRank = previous;
}

// #pragma mark - rows

bool
ColumnListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}

bool
ColumnListView::AddItem(BListItem* item, int32 index)
{
	if (!BListView::AddItem(item, index))
		return false;
	// Not every BListItem sizes itself to the columns as CLVEasyItem does, so the width is set
	// here for any row. A refused item is left alone.
	item->SetWidth(_RowWidth());
	return true;
}

bool
ColumnListView::AddList(BList* items)
{
	return AddList(items, CountItems());
}

bool
ColumnListView::AddList(BList* items, int32 index)
{
	if (!BListView::AddList(items, index))
		return false;
	float width = _RowWidth();
	// The cast is unchecked, so the caller's list must hold BListItem pointers.
	for (int32 i = 0; i < items->CountItems(); i++)
		static_cast<BListItem*>(items->ItemAt(i))->SetWidth(width);
	return true;
}

BListItem*
ColumnListView::RemoveItem(int32 index)
{
	return BListView::RemoveItem(index);
}

bool
ColumnListView::RemoveItem(BListItem* item)
{
	return BListView::RemoveItem(item);
}

bool
ColumnListView::RemoveItems(int32 index, int32 count)
{
	return BListView::RemoveItems(index, count);
}

void
ColumnListView::MakeEmpty()
{
	BListView::MakeEmpty();
}

void
ColumnListView::ScrollTo(BPoint where)
{
	BListView::ScrollTo(where);
	// Bounds() is read after the list has scrolled, so the header follows the position actually
	// reached, not the one asked for. Its y stays 0, which keeps the labels in place when the rows
	// scroll vertically.
	if (fHeader != nullptr)
		fHeader->ScrollTo(BPoint(Bounds().left, 0));
}
