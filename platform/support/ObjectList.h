// BObjectList<T>: an ordered list of pointers to T, the typed form of BList.
//
// An owning list deletes its items when it is destroyed, when it is made
// empty and when an item is removed by RemoveItem(item) or replaced by
// ReplaceItem (unless told not to); RemoveItemAt and RemoveItems hand the
// items back without deleting them. Indexes out of range give nullptr or
// false, never a crash. The sorting and searching calls take a comparison
// returning <0, 0 or >0, as strcmp does.
#pragma once

#include <List.h>
#include <SupportDefs.h>

#include <algorithm>
#include <vector>

template <class T>
class BObjectList {
public:
	typedef int (*CompareFunction)(const T*, const T*);
	typedef int (*CompareFunctionWithState)(const T*, const T*, void* state);
	typedef T* (*EachFunction)(T*, void*);
	typedef const T* (*ConstEachFunction)(const T*, void*);

	explicit BObjectList(int32 itemsPerBlock = 20, bool owning = false)
		:
		fOwning(owning)
	{
		if (itemsPerBlock > 0)
			fItems.reserve(static_cast<size_t>(itemsPerBlock));
	}

	// A copy shares the items, so it never owns them.
	BObjectList(const BObjectList& other)
		:
		fItems(other.fItems),
		fOwning(false)
	{
	}

	BObjectList& operator=(const BObjectList& other)
	{
		if (this != &other) {
			_DeleteItems();
			fItems = other.fItems;
			fOwning = false;
		}
		return *this;
	}

	virtual ~BObjectList() { _DeleteItems(); }

	bool Owning() const { return fOwning; }
	void SetOwning(bool owning) { fOwning = owning; }

	bool AddItem(T* item)
	{
		fItems.push_back(item);
		return true;
	}

	bool AddItem(T* item, int32 index)
	{
		if (index < 0 || index > CountItems())
			return false;
		fItems.insert(fItems.begin() + index, item);
		return true;
	}

	// Adds the other list's items (pointers, not copies) at the end.
	bool AddList(const BObjectList* list)
	{
		if (list == nullptr)
			return false;
		if (list == this) {
			std::vector<T*> copy = fItems;
			fItems.insert(fItems.end(), copy.begin(), copy.end());
		} else {
			fItems.insert(fItems.end(), list->fItems.begin(), list->fItems.end());
		}
		return true;
	}

	bool AddList(const BObjectList* list, int32 index)
	{
		if (list == nullptr || index < 0 || index > CountItems())
			return false;
		std::vector<T*> copy = list->fItems;
		fItems.insert(fItems.begin() + index, copy.begin(), copy.end());
		return true;
	}

	// Removes the first occurrence of the item; an owning list deletes it
	// unless deleteIfOwning is false.
	bool RemoveItem(T* item, bool deleteIfOwning = true)
	{
		auto found = std::find(fItems.begin(), fItems.end(), item);
		if (found == fItems.end())
			return false;
		fItems.erase(found);
		if (fOwning && deleteIfOwning)
			delete item;
		return true;
	}

	// Removes the item at the index and hands it back (never deleted).
	T* RemoveItemAt(int32 index)
	{
		if (index < 0 || index >= CountItems())
			return nullptr;
		T* item = fItems[index];
		fItems.erase(fItems.begin() + index);
		return item;
	}

	// Removes `count` items from the index on (clipped to the list),
	// deleting them when the list owns them and deleteIfOwning is true.
	bool RemoveItems(int32 index, int32 count, bool deleteIfOwning = true)
	{
		if (index < 0 || index > CountItems() || count < 0)
			return false;
		int32 end = std::min(CountItems(), index + count);
		if (fOwning && deleteIfOwning) {
			for (int32 i = index; i < end; i++)
				delete fItems[i];
		}
		fItems.erase(fItems.begin() + index, fItems.begin() + end);
		return true;
	}

	// Puts `item` at the index; an owning list deletes the one it replaces.
	bool ReplaceItem(int32 index, T* item)
	{
		if (index < 0 || index >= CountItems())
			return false;
		T* old = fItems[index];
		fItems[index] = item;
		if (fOwning && old != item)
			delete old;
		return true;
	}

	// Puts `item` at the index and hands the old one back.
	T* SwapWithItem(int32 index, T* item)
	{
		if (index < 0 || index >= CountItems())
			return nullptr;
		T* old = fItems[index];
		fItems[index] = item;
		return old;
	}

	bool SwapItems(int32 a, int32 b)
	{
		if (a < 0 || b < 0 || a >= CountItems() || b >= CountItems())
			return false;
		std::swap(fItems[a], fItems[b]);
		return true;
	}

	bool MoveItem(int32 from, int32 to)
	{
		if (from < 0 || to < 0 || from >= CountItems() || to >= CountItems())
			return false;
		T* item = fItems[from];
		fItems.erase(fItems.begin() + from);
		fItems.insert(fItems.begin() + to, item);
		return true;
	}

	T* ItemAt(int32 index) const
	{
		if (index < 0 || index >= CountItems())
			return nullptr;
		return fItems[index];
	}
	T* ItemAtFast(int32 index) const { return fItems[index]; }
	T* FirstItem() const { return fItems.empty() ? nullptr : fItems.front(); }
	T* LastItem() const { return fItems.empty() ? nullptr : fItems.back(); }

	int32 IndexOf(const T* item) const
	{
		auto found = std::find(fItems.begin(), fItems.end(), item);
		return found == fItems.end() ? -1 : int32(found - fItems.begin());
	}
	bool HasItem(const T* item) const { return IndexOf(item) >= 0; }
	bool IsEmpty() const { return fItems.empty(); }
	int32 CountItems() const { return static_cast<int32>(fItems.size()); }

	void MakeEmpty(bool deleteIfOwning = true)
	{
		if (deleteIfOwning)
			_DeleteItems();
		fItems.clear();
	}

	// Calls func on each item in order until it returns non-null; that
	// item is returned (nullptr when every call returned nullptr).
	T* EachElement(EachFunction func, void* data)
	{
		for (int32 i = 0; i < CountItems(); i++) {
			if (T* result = func(fItems[i], data))
				return result;
		}
		return nullptr;
	}

	const T* EachElement(ConstEachFunction func, void* data) const
	{
		for (int32 i = 0; i < CountItems(); i++) {
			if (const T* result = func(fItems[i], data))
				return result;
		}
		return nullptr;
	}

	// A stable sort: items that compare equal keep their order.
	void SortItems(CompareFunction compare)
	{
		std::stable_sort(fItems.begin(), fItems.end(),
			[compare](const T* a, const T* b) { return compare(a, b) < 0; });
	}

	void SortItems(CompareFunctionWithState compare, void* state)
	{
		std::stable_sort(fItems.begin(), fItems.end(),
			[compare, state](const T* a, const T* b) {
				return compare(a, b, state) < 0;
			});
	}

	// For a list sorted by `compare`: an item equal to `key`, or nullptr.
	T* BinarySearch(const T& key, CompareFunction compare) const
	{
		int32 index = _LowerBound(key, compare);
		if (index < CountItems() && compare(fItems[index], &key) == 0)
			return fItems[index];
		return nullptr;
	}

	int32 BinarySearchIndex(const T& key, CompareFunction compare) const
	{
		int32 index = _LowerBound(key, compare);
		if (index < CountItems() && compare(fItems[index], &key) == 0)
			return index;
		return -1;
	}

	// Inserts the item where it keeps the list sorted (after its equals).
	bool BinaryInsert(T* item, CompareFunction compare)
	{
		auto at = std::upper_bound(fItems.begin(), fItems.end(), item,
			[compare](const T* a, const T* b) { return compare(a, b) < 0; });
		fItems.insert(at, item);
		return true;
	}

	// BinaryInsert unless an equal item is there already.
	bool BinaryInsertUnique(T* item, CompareFunction compare)
	{
		if (BinarySearch(*item, compare) != nullptr)
			return false;
		return BinaryInsert(item, compare);
	}

private:
	int32 _LowerBound(const T& key, CompareFunction compare) const
	{
		auto at = std::lower_bound(fItems.begin(), fItems.end(), &key,
			[compare](const T* a, const T* b) { return compare(a, b) < 0; });
		return static_cast<int32>(at - fItems.begin());
	}

	void _DeleteItems()
	{
		if (!fOwning)
			return;
		std::vector<T*> items;
		items.swap(fItems);
		for (T* item : items)
			delete item;
	}

	std::vector<T*> fItems;
	bool fOwning;
};
