// BList: order, out-of-range refusals, moves and sorting. The list never
// owns the items; tests use addresses of locals.
#include <List.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs BList through its edits, lookups, sorting and iteration. Each item's value equals its index
// here, so an address names an item and can be printed as one digit. list_of builds a list from
// such indices and contents turns a list back into digits, which lets the tests state an expected
// order as a short string. The array is shared by the tests, so they move the pointers and leave
// the values alone.
int gItems[6] = {0, 1, 2, 3, 4, 5};

BList
list_of(std::initializer_list<int> indices)
{
	BList list;
	for (int i : indices)
		list.AddItem(&gItems[i]);
	return list;
}

// Values run from 0 to 5, so each item gives one character and a position in the string is an
// index in the list. An empty list gives "".
std::string
contents(const BList& list)
{
	std::string out;
	for (int32 i = 0; i < list.CountItems(); i++)
		out += std::to_string(*static_cast<int*>(list.ItemAt(i)));
	return out;
}

}	// namespace

TEST(ListTest, Operations)
{
	struct Case {
		const char* label;
		std::function<bool(BList&)> op;
		bool result;
		const char* after;
	};
	// Every case starts from "123". An insert index may equal the count, 3, but not pass it.
	// RemoveItems(1, 5) is cut to the two items that exist, while a start of 3 is refused.
	// MoveItem(0, 2) takes out the 1 and puts it back at index 2, giving "231". The int32 casts
	// choose removal by index over removal by item. A refused operation must leave the list
	// untouched.
	const Case cases[] = {
		{"append", [](BList& l) { return l.AddItem(&gItems[5]); }, true, "1235"},
		{"insert at front", [](BList& l) { return l.AddItem(&gItems[0], 0); }, true, "0123"},
		{"insert at end", [](BList& l) { return l.AddItem(&gItems[0], 3); }, true, "1230"},
		{"insert past end", [](BList& l) { return l.AddItem(&gItems[0], 4); }, false, "123"},
		{"insert negative", [](BList& l) { return l.AddItem(&gItems[0], -1); }, false, "123"},
		{"remove item", [](BList& l) { return l.RemoveItem(&gItems[2]); }, true, "13"},
		{"remove absent item", [](BList& l) { return l.RemoveItem(&gItems[5]); }, false, "123"},
		{"remove index", [](BList& l) { return l.RemoveItem(int32(0)) == &gItems[1]; }, true, "23"},
		{"remove bad index", [](BList& l) { return l.RemoveItem(int32(3)) != nullptr; }, false, "123"},
		{"remove range", [](BList& l) { return l.RemoveItems(1, 5); }, true, "1"},
		{"remove range out of list", [](BList& l) { return l.RemoveItems(3, 1); }, false, "123"},
		{"replace", [](BList& l) { return l.ReplaceItem(1, &gItems[5]); }, true, "153"},
		{"replace bad index", [](BList& l) { return l.ReplaceItem(3, &gItems[5]); }, false, "123"},
		{"move forward", [](BList& l) { return l.MoveItem(0, 2); }, true, "231"},
		{"move back", [](BList& l) { return l.MoveItem(2, 0); }, true, "312"},
		{"move out of range", [](BList& l) { return l.MoveItem(0, 3); }, false, "123"},
		{"swap", [](BList& l) { return l.SwapItems(0, 2); }, true, "321"},
		{"swap bad index", [](BList& l) { return l.SwapItems(-1, 2); }, false, "123"},
		{"add list", [](BList& l) { BList o = list_of({4, 5}); return l.AddList(&o, 1); },
			true, "14523"},
		{"add itself", [](BList& l) { return l.AddList(&l); }, true, "123123"},
		{"add list past end", [](BList& l) { BList o = list_of({4}); return l.AddList(&o, 9); },
			false, "123"},
		{"add no list", [](BList& l) { return l.AddList(nullptr); }, false, "123"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		BList list = list_of({1, 2, 3});
		EXPECT_EQ(test.op(list), test.result);
		EXPECT_EQ(contents(list), test.after);
	}
}

TEST(ListTest, Access)
{
	BList list = list_of({3, 1, 4});
	EXPECT_EQ(list.ItemAt(0), &gItems[3]);
	EXPECT_EQ(list.ItemAt(3), nullptr);
	EXPECT_EQ(list.ItemAt(-1), nullptr);
	EXPECT_EQ(list.FirstItem(), &gItems[3]);
	EXPECT_EQ(list.LastItem(), &gItems[4]);
	EXPECT_EQ(list.IndexOf(&gItems[4]), 2);
	EXPECT_EQ(list.IndexOf(&gItems[0]), -1);
	EXPECT_TRUE(list.HasItem(&gItems[1]));
	EXPECT_EQ(static_cast<void**>(list.Items())[1], &gItems[1]);

	// Copied before MakeEmpty, so "314" below proves the copy has its own array of pointers.
	BList copy(list);
	list.MakeEmpty();
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(list.FirstItem(), nullptr);
	EXPECT_EQ(list.LastItem(), nullptr);
	EXPECT_EQ(list.Items(), nullptr);
	EXPECT_EQ(contents(copy), "314");
}

TEST(ListTest, SortHandsTheFunctionPointersToSlots)
{
	BList list = list_of({3, 1, 5, 0, 4});
	// The comparison gets the addresses of two slots, not the items, hence the double dereference.
	// Subtraction cannot overflow with values from 0 to 5.
	list.SortItems([](const void* a, const void* b) {
		int left = **static_cast<int* const*>(a);
		int right = **static_cast<int* const*>(b);
		return left - right;
	});
	EXPECT_EQ(contents(list), "01345");
}

TEST(ListTest, DoForEachStopsWhenAsked)
{
	BList list = list_of({1, 2, 3, 4});
	int sum = 0;
	list.DoForEach([](void* item, void* arg) {
		int value = *static_cast<int*>(item);
		*static_cast<int*>(arg) += value;
		// Returning true ends the walk. The value is added first, so the sum is 1 + 2 = 3; a full
		// walk would give 10.
		return value == 2;
	}, &sum);
	EXPECT_EQ(sum, 3);
}
