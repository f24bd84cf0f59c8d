// BList: an ordered list of untyped pointers. It never owns what it holds.
#pragma once

#include <SupportDefs.h>

#include <vector>

// Copying a list copies the pointers only, so both lists then refer to the same items. Removing an
// item or destroying the list does not free it.
class BList {
public:
	explicit BList(int32 blockSize = 20);
	BList(const BList& other);
	~BList();
	BList& operator=(const BList& other);

	bool AddItem(void* item);
	bool AddItem(void* item, int32 index);
	bool AddList(const BList* list);
	bool AddList(const BList* list, int32 index);
	bool RemoveItem(void* item);
	void* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count);
	bool ReplaceItem(int32 index, void* item);
	bool MoveItem(int32 fromIndex, int32 toIndex);
	bool SwapItems(int32 indexA, int32 indexB);
	void MakeEmpty();

	void* ItemAt(int32 index) const;
	void* FirstItem() const;
	void* LastItem() const;
	// Points at the first slot, or is nullptr for an empty list; adding items may move the slots
	// and leave it dangling.
	void* Items() const;
	bool HasItem(void* item) const;
	int32 IndexOf(void* item) const;
	int32 CountItems() const { return static_cast<int32>(fItems.size()); }
	bool IsEmpty() const { return fItems.empty(); }
	int32 BlockSize() const { return fBlockSize; }

	void SortItems(int (*compare)(const void*, const void*));
	// The walk stops as soon as func returns true.
	void DoForEach(bool (*func)(void* item));
	void DoForEach(bool (*func)(void* item, void* arg), void* arg);

private:
	std::vector<void*> fItems;
	// Always positive, since AddItem divides by it.
	int32 fBlockSize;
};
