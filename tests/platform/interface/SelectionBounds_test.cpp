// The list keeps track of where its selected rows are, so that selecting
// and reading the selection do not walk the whole list: the answers must
// stay right as rows are added, removed, moved and sorted around the
// selection.
#include <ListItem.h>
#include <ListView.h>
#include <StringItem.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Asks for the first, second and further selected row until the list answers with a negative
// index. The rows are expected in list order, not in the order they were selected.
std::vector<int32>
selected(BListView& list)
{
	std::vector<int32> indices;
	for (int32 n = 0, i; (i = list.CurrentSelection(n)) >= 0; n++)
		indices.push_back(i);
	return indices;
}

// The steps run on a new list of ten rows, "row 0" to "row 9"; expected holds the indices selected
// afterwards, in ascending order.
struct BoundsCase {
	const char* name;
	list_view_type type;
	std::function<void(BListView&)> steps;
	std::vector<int32> expected;
};

// The sort passes pointers to the item pointers, hence the extra dereference. Negating the
// comparison gives descending order, so "row 0" moves from index 0 to 9. One-digit numbers keep
// text order and numeric order the same.
int
byText(const void* a, const void* b)
{
	const BStringItem* x = *static_cast<BStringItem* const*>(a);
	const BStringItem* y = *static_cast<BStringItem* const*>(b);
	return -std::string(x->Text()).compare(y->Text());
}

}  // namespace

TEST(SelectionBounds, CurrentSelectionFollowsTheRowsAroundIt)
{
	const BoundsCase cases[] = {
		{"select then reselect", B_SINGLE_SELECTION_LIST,
			[](BListView& l) { l.Select(7); l.Select(2); }, {2}},
		{"rows added above", B_SINGLE_SELECTION_LIST,
			[](BListView& l) {
				// Two rows inserted at the top push the selection from 5 to 7.
				l.Select(5);
				l.AddItem(new BStringItem("new"), 0);
				l.AddItem(new BStringItem("new"), 0);
			}, {7}},
		{"rows removed above", B_SINGLE_SELECTION_LIST,
			[](BListView& l) {
				l.Select(5);
				// The cast picks the overload that takes an index, as a plain 0 could also mean a
				// null item pointer. RemoveItem hands the row back, so it is deleted here.
				delete l.RemoveItem(static_cast<int32>(0));
				// The earlier selection has slid from 5 to 4 by now, and selecting row 1 must
				// clear it at its new place.
				l.Select(1);
			}, {1}},
		{"the selected row moved to the end", B_SINGLE_SELECTION_LIST,
			[](BListView& l) { l.Select(3); l.MoveItem(3, 9); }, {9}},
		{"the selected row moved to the top, then another selected",
			B_SINGLE_SELECTION_LIST,
			[](BListView& l) { l.Select(8); l.MoveItem(8, 0); l.Select(4); },
			{4}},
		{"sorted backwards", B_SINGLE_SELECTION_LIST,
			[](BListView& l) { l.Select(0); l.SortItems(byText); }, {9}},
		{"extended at both ends", B_MULTIPLE_SELECTION_LIST,
			[](BListView& l) { l.Select(4); l.Select(1, true); l.Select(8, true); },
			{1, 4, 8}},
		{"extended, then one row only", B_MULTIPLE_SELECTION_LIST,
			[](BListView& l) { l.Select(1); l.Select(8, true); l.Select(5); },
			{5}},
		{"extended, one deselected", B_MULTIPLE_SELECTION_LIST,
			[](BListView& l) { l.Select(1); l.Select(8, true); l.Deselect(1); },
			{8}},
		{"all deselected, then one", B_MULTIPLE_SELECTION_LIST,
			[](BListView& l) {
				l.Select(0, 9);
				l.DeselectAll();
				// Extending keeps whatever is still selected, so any row that DeselectAll had
				// missed would show up beside 6.
				l.Select(6, true);
			}, {6}},
		{"emptied", B_SINGLE_SELECTION_LIST,
			[](BListView& l) {
				l.Select(6);
				// MakeEmpty drops the rows without deleting them, so their pointers are collected
				// first and freed afterwards.
				BList gone;
				for (int32 i = 0; i < l.CountItems(); i++)
					gone.AddItem(l.ItemAt(i));
				l.MakeEmpty();
				for (int32 i = 0; i < gone.CountItems(); i++)
					delete static_cast<BListItem*>(gone.ItemAt(i));
			}, {}},
	};
	for (const BoundsCase& c : cases) {
		SCOPED_TRACE(c.name);
		BListView list(BRect(0, 0, 100, 100), "list", c.type);
		for (int i = 0; i < 10; i++)
			list.AddItem(new BStringItem(("row " + std::to_string(i)).c_str()));
		c.steps(list);
		EXPECT_EQ(selected(list), c.expected);
		// Asks every row on its own as well, which catches a row whose selected state disagrees
		// with what CurrentSelection reports.
		for (int32 i = 0; i < list.CountItems(); i++) {
			bool inExpected = false;
			for (int32 e : c.expected)
				inExpected = inExpected || e == i;
			EXPECT_EQ(list.IsItemSelected(i), inExpected) << "row " << i;
		}
		// The list does not delete its rows, so they are taken from the top until RemoveItem
		// returns null; after the emptied case that happens at once.
		while (BListItem* item = list.RemoveItem(static_cast<int32>(0)))
			delete item;
	}
}
