// BList: a vector of untyped pointers. Indices out of range are refused
// (false or nullptr), never clamped into a write.
#include <List.h>

#include <algorithm>
#include <cstdlib>

BList::BList(int32 blockSize)
	:
	fBlockSize(blockSize > 0 ? blockSize : 20)
{
}

BList::BList(const BList& other) = default;

BList::~BList() = default;

BList&
BList::operator=(const BList& other) = default;

bool
BList::AddItem(void* item)
{
	if (fItems.size() == fItems.capacity()) {
		// A short list starts with room for a few items and doubles up to
		// one block, so that the many small lists a program keeps (such as
		// one per row) do not each hold a whole block. Past a block the
		// room grows in whole blocks, and by at least half of what the list
		// holds, so that a long list is not copied once per block.
		size_t size = fItems.size();
		size_t block = static_cast<size_t>(fBlockSize);
		size_t room;
		if (size < block)
			room = std::min(block, std::max<size_t>(4, size * 2));
		else
			room = (size + std::max(block, size / 2) + block - 1) / block * block;
		fItems.reserve(room);
	}
	fItems.push_back(item);
	return true;
}

bool
BList::AddItem(void* item, int32 index)
{
	if (index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	return true;
}

bool
BList::AddList(const BList* list)
{
	if (list == nullptr)
		return false;
	return AddList(list, CountItems());
}

bool
BList::AddList(const BList* list, int32 index)
{
	if (list == nullptr || index < 0 || index > CountItems())
		return false;
	// Copy first: the list may be this one.
	std::vector<void*> items = list->fItems;
	fItems.insert(fItems.begin() + index, items.begin(), items.end());
	return true;
}

bool
BList::RemoveItem(void* item)
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	if (found == fItems.end())
		return false;
	fItems.erase(found);
	return true;
}

void*
BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	void* item = fItems[index];
	fItems.erase(fItems.begin() + index);
	return item;
}

bool
BList::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || index >= CountItems() || count < 0)
		return false;
	count = std::min(count, CountItems() - index);
	fItems.erase(fItems.begin() + index, fItems.begin() + index + count);
	return true;
}

bool
BList::ReplaceItem(int32 index, void* item)
{
	if (index < 0 || index >= CountItems())
		return false;
	fItems[index] = item;
	return true;
}

bool
BList::MoveItem(int32 fromIndex, int32 toIndex)
{
	int32 count = CountItems();
	if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count)
		return false;
	if (fromIndex < toIndex) {
		std::rotate(fItems.begin() + fromIndex, fItems.begin() + fromIndex + 1,
			fItems.begin() + toIndex + 1);
	} else if (fromIndex > toIndex) {
		std::rotate(fItems.begin() + toIndex, fItems.begin() + fromIndex,
			fItems.begin() + fromIndex + 1);
	}
	return true;
}

bool
BList::SwapItems(int32 indexA, int32 indexB)
{
	int32 count = CountItems();
	if (indexA < 0 || indexA >= count || indexB < 0 || indexB >= count)
		return false;
	std::swap(fItems[indexA], fItems[indexB]);
	return true;
}

void
BList::MakeEmpty()
{
	fItems.clear();
}

void*
BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return fItems[index];
}

void*
BList::FirstItem() const
{
	return fItems.empty() ? nullptr : fItems.front();
}

void*
BList::LastItem() const
{
	return fItems.empty() ? nullptr : fItems.back();
}

void*
BList::Items() const
{
	return fItems.empty() ? nullptr : const_cast<void**>(fItems.data());
}

bool
BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}

int32
BList::IndexOf(void* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	if (found == fItems.end())
		return -1;
	return static_cast<int32>(found - fItems.begin());
}

void
BList::SortItems(int (*compare)(const void*, const void*))
{
	// As on the original system, the function is handed pointers to the
	// list's slots (so it dereferences once to get the items).
	if (compare == nullptr || fItems.size() < 2)
		return;
	std::qsort(fItems.data(), fItems.size(), sizeof(void*), compare);
}

void
BList::DoForEach(bool (*func)(void* item))
{
	if (func == nullptr)
		return;
	for (int32 i = 0; i < CountItems(); i++) {
		if (func(fItems[i]))
			break;
	}
}

void
BList::DoForEach(bool (*func)(void* item, void* arg), void* arg)
{
	if (func == nullptr)
		return;
	for (int32 i = 0; i < CountItems(); i++) {
		if (func(fItems[i], arg))
			break;
	}
}
