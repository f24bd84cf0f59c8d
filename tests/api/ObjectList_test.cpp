// BObjectList as programs keep their objects in one: owning lists delete
// what they hold (and only that), sorting, searching and the typed calls.
#include <ObjectList.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks which objects a BObjectList deletes and which it hands back, then its indexes, sorting
// and searching. Each Counted adds one to a counter outside itself when it is destroyed, so the
// tests can follow ownership step by step. The counter is declared before the list and the
// objects, since they still write to it while they go.
struct Counted {
	Counted(int value, int* deleted) : value(value), deleted(deleted) {}
	~Counted() { (*deleted)++; }
	int value;
	int* deleted;
};

int
CompareValues(const Counted* a, const Counted* b)
{
	// The sign gives the order: 2 against 9 is -7, so 2 comes first, and equal values give 0.
	return a->value - b->value;
}

std::vector<int>
Values(const BObjectList<Counted>& list)
{
	std::vector<int> values;
	for (int32 i = 0; i < list.CountItems(); i++)
		values.push_back(list.ItemAt(i)->value);
	return values;
}

Counted*
FindSeven(Counted* item, void*)
{
	// A non-null result ends EachElement and becomes what it returns; null lets it go on.
	return item->value == 7 ? item : nullptr;
}

}  // namespace

TEST(ObjectList, AnOwningListDeletesWhatItHolds)
{
	int deleted = 0;
	{
		// The 20 is a block size for the list's storage, not a limit; true makes the list own its
		// items.
		BObjectList<Counted> list(20, true);
		EXPECT_TRUE(list.Owning());
		for (int i = 0; i < 4; i++)
			list.AddItem(new Counted(i, &deleted));
		// Taking an item out by index hands it back undeleted, even from an owning list.
		Counted* kept = list.RemoveItemAt(0);
		EXPECT_EQ(deleted, 0);
		delete kept;
		EXPECT_EQ(deleted, 1);
		EXPECT_TRUE(list.RemoveItem(list.ItemAt(0)));  // deleted
		EXPECT_EQ(deleted, 2);
		Counted* other = list.ItemAt(0);
		EXPECT_TRUE(list.RemoveItem(other, false));  // handed back
		EXPECT_EQ(deleted, 2);
		delete other;
		EXPECT_EQ(deleted, 3);
		list.ReplaceItem(0, new Counted(9, &deleted));  // the old one goes
		EXPECT_EQ(deleted, 4);
		EXPECT_EQ(Values(list), std::vector<int>{9});
	}
	// The fifth is the 9 put in last, deleted with the list.
	EXPECT_EQ(deleted, 5);

	deleted = 0;
	// These live on the stack, so a list that deleted them would destroy them twice.
	Counted a(1, &deleted), b(2, &deleted);
	{
		BObjectList<Counted> notOwning;
		notOwning.AddItem(&a);
		notOwning.AddItem(&b);
		notOwning.MakeEmpty();
		EXPECT_TRUE(notOwning.IsEmpty());
		// Leaves one item in, so that the list's destructor is tested and not just MakeEmpty.
		notOwning.AddItem(&a);
	}
	EXPECT_EQ(deleted, 0);
}

TEST(ObjectList, OrderIndexesAndBounds)
{
	int deleted = 0;
	BObjectList<Counted> list(10, true);
	Counted* five = new Counted(5, &deleted);
	EXPECT_TRUE(list.AddItem(five));
	EXPECT_TRUE(list.AddItem(new Counted(1, &deleted), 0));
	// Two items allow indexes 0 to 2, so 5 is refused. The item is in the list already; a second
	// entry would have it deleted twice.
	EXPECT_FALSE(list.AddItem(five, 5));
	EXPECT_TRUE(list.AddItem(new Counted(7, &deleted)));
	EXPECT_EQ(Values(list), (std::vector<int>{1, 5, 7}));
	EXPECT_EQ(list.IndexOf(five), 1);
	EXPECT_TRUE(list.HasItem(five));
	EXPECT_EQ(list.FirstItem()->value, 1);
	EXPECT_EQ(list.LastItem()->value, 7);
	EXPECT_EQ(list.ItemAt(-1), nullptr);
	EXPECT_EQ(list.ItemAt(3), nullptr);
	EXPECT_EQ(list.RemoveItemAt(3), nullptr);
	EXPECT_TRUE(list.SwapItems(0, 2));
	EXPECT_EQ(Values(list), (std::vector<int>{7, 5, 1}));
	// The item is taken out and put in so that it ends up at index 2: 7, 5, 1 becomes 5, 1, 7.
	EXPECT_TRUE(list.MoveItem(0, 2));
	EXPECT_EQ(Values(list), (std::vector<int>{5, 1, 7}));
	EXPECT_FALSE(list.SwapItems(0, 3));
	EXPECT_EQ(list.EachElement(FindSeven, nullptr)->value, 7);
	EXPECT_EQ(list.CountItems(), 3);
	list.MakeEmpty();
	EXPECT_EQ(deleted, 3);
}

TEST(ObjectList, SortsSearchesAndInsertsInOrder)
{
	int deleted = 0;
	BObjectList<Counted> list(20, true);
	for (int value : {4, 2, 9, 2, 7})
		list.AddItem(new Counted(value, &deleted));
	// The first of the two 2s, remembered by address because their values cannot tell them apart.
	Counted* firstTwo = list.ItemAt(1);
	list.SortItems(CompareValues);
	EXPECT_EQ(Values(list), (std::vector<int>{2, 2, 4, 7, 9}));
	EXPECT_EQ(list.ItemAt(0), firstTwo);  // equal items keep their order

	Counted key(7, &deleted);
	ASSERT_NE(list.BinarySearch(key, CompareValues), nullptr);
	EXPECT_EQ(list.BinarySearch(key, CompareValues)->value, 7);
	EXPECT_EQ(list.BinarySearchIndex(key, CompareValues), 3);
	// Now between 4 and 7 in the sorted list, but equal to nothing in it.
	key.value = 5;
	EXPECT_EQ(list.BinarySearch(key, CompareValues), nullptr);
	EXPECT_EQ(list.BinarySearchIndex(key, CompareValues), -1);
	// Needs a list already sorted by the same function; 5 lands at index 3, between 4 and 7.
	list.BinaryInsert(new Counted(5, &deleted), CompareValues);
	EXPECT_EQ(Values(list), (std::vector<int>{2, 2, 4, 5, 7, 9}));
	Counted* duplicate = new Counted(4, &deleted);
	// A refused item stays the caller's, so the test deletes it.
	EXPECT_FALSE(list.BinaryInsertUnique(duplicate, CompareValues));
	delete duplicate;
	key.value = 0;
	// Just the duplicate is gone: the list still holds its six items and the key is still alive.
	EXPECT_EQ(deleted, 1);
}
