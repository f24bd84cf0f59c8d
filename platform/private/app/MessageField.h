// The fields of a BMessage as it holds them, shared by the message
// (Message.cpp) and the reader and writer of its flattened format
// (MessageFormat.cpp, docs/message-format.md).
//
// A field keeps its values in one byte buffer: numbers and bools packed
// back to back in host order, every other type (strings, refs, nested
// messages, raw data) as concatenated values with one start offset each.
// A string or ref value keeps its terminating NUL, so Find* can hand out
// pointers into the buffer; a nested message is kept in its flattened form
// and unflattened when it is asked for.
#pragma once

#include "MessageFormat.h"

#include <Message.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace bekit {

// A buffer of trivially copyable values that holds up to N of them in
// place and only goes to the heap beyond: most fields hold one number or a
// short string, and a message read from bytes then costs no allocation per
// field.
template<typename T, size_t N>
class SmallBuffer {
public:
	SmallBuffer() = default;
	SmallBuffer(const SmallBuffer& other) { append(other.data(), other.fSize); }
	SmallBuffer(SmallBuffer&& other) noexcept { _Take(other); }
	~SmallBuffer() { std::free(fHeap); }

	SmallBuffer& operator=(const SmallBuffer& other)
	{
		if (this != &other) {
			fSize = 0;
			append(other.data(), other.fSize);
		}
		return *this;
	}

	SmallBuffer& operator=(SmallBuffer&& other) noexcept
	{
		if (this != &other) {
			std::free(fHeap);
			_Take(other);
		}
		return *this;
	}

	T* data() { return fHeap != nullptr ? fHeap : fLocal; }
	const T* data() const { return fHeap != nullptr ? fHeap : fLocal; }
	size_t size() const { return fSize; }
	bool empty() const { return fSize == 0; }
	const T& operator[](size_t index) const { return data()[index]; }
	T& operator[](size_t index) { return data()[index]; }

	void reserve(size_t count)
	{
		if (count > _Capacity())
			_Grow(count);
	}

	// New values are left as they are; the caller fills them.
	void resize(size_t count)
	{
		reserve(count);
		fSize = count;
	}

	// `values` must not point into this buffer.
	void append(const T* values, size_t count)
	{
		if (fSize + count > _Capacity())
			_Grow(std::max(fSize + count, 2 * _Capacity()));
		if (count > 0)
			memcpy(data() + fSize, values, count * sizeof(T));
		fSize += count;
	}

	void push_back(T value) { append(&value, 1); }

	void erase(size_t position, size_t count)
	{
		T* base = data();
		memmove(base + position, base + position + count,
			(fSize - position - count) * sizeof(T));
		fSize -= count;
	}

	// `values` must not point into this buffer.
	void insert(size_t position, const T* values, size_t count)
	{
		if (fSize + count > _Capacity())
			_Grow(std::max(fSize + count, 2 * _Capacity()));
		T* base = data();
		memmove(base + position + count, base + position,
			(fSize - position) * sizeof(T));
		if (count > 0)
			memcpy(base + position, values, count * sizeof(T));
		fSize += count;
	}

private:
	size_t _Capacity() const { return fHeap != nullptr ? fCapacity : N; }

	void _Grow(size_t capacity)
	{
		T* heap = static_cast<T*>(std::malloc(capacity * sizeof(T)));
		if (heap == nullptr)
			throw std::bad_alloc();
		if (fSize > 0)
			memcpy(heap, data(), fSize * sizeof(T));
		std::free(fHeap);
		fHeap = heap;
		fCapacity = capacity;
	}

	void _Take(SmallBuffer& other)
	{
		fHeap = other.fHeap;
		fSize = other.fSize;
		fCapacity = other.fCapacity;
		if (fHeap == nullptr && fSize > 0)
			memcpy(fLocal, other.fLocal, fSize * sizeof(T));
		other.fHeap = nullptr;
		other.fSize = 0;
		other.fCapacity = 0;
	}

	T* fHeap = nullptr;
	size_t fSize = 0;
	size_t fCapacity = 0;
	T fLocal[N];
};


// An open-addressing table of entry indices, keyed by the name of each
// entry as `nameOf(index)` gives it, so it holds no copy of the names and
// survives the entries moving in memory.
class IndexTable {
public:
	static constexpr uint32 kNone = UINT32_MAX;

	template<typename NameOf>
	uint32 Find(std::string_view name, NameOf nameOf) const
	{
		if (fSlots.empty())
			return kNone;
		size_t mask = fSlots.size() - 1;
		for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
			uint32 slot = fSlots[i];
			if (slot == kNone || nameOf(slot) == name)
				return slot;
		}
	}

	// Adds entry `index`, the last of `count`; rebuilds from entries
	// 0..count-1 when the table grows.
	template<typename NameOf>
	void Add(uint32 index, size_t count, NameOf nameOf)
	{
		if (2 * count > fSlots.size()) {
			Build(count, nameOf);
			return;
		}
		_Put(index, nameOf);
	}

	template<typename NameOf>
	void Build(size_t count, NameOf nameOf)
	{
		// At most a quarter full when built, at most half before it grows.
		size_t size = 16;
		while (size < 4 * count)
			size *= 2;
		fSlots.assign(size, kNone);
		for (size_t i = 0; i < count; i++)
			_Put(static_cast<uint32>(i), nameOf);
	}

	static size_t Hash(std::string_view name)
	{
		return std::hash<std::string_view>()(name);
	}

private:
	template<typename NameOf>
	void _Put(uint32 index, NameOf nameOf)
	{
		size_t mask = fSlots.size() - 1;
		size_t i = Hash(nameOf(index)) & mask;
		while (fSlots[i] != kNone)
			i = (i + 1) & mask;
		fSlots[i] = index;
	}

	std::vector<uint32> fSlots;
};

// Below this many fields a scan of the names is faster than a table.
constexpr size_t kIndexedFields = 12;

}	// namespace bekit

struct BMessage::Field {
	std::string name;
	type_code type = 0;
	const bekit::TypeInfo* info = nullptr;
	bool fixedSize = false;
	uint32 itemSize = 0;		// bytes of each value when fixedSize
	bekit::SmallBuffer<uint8, 16> data;
	bekit::SmallBuffer<uint32, 2> offsets;	// start of each value unless packed

	bool Packed() const { return info->kind == bekit::ValueKind::kFixed; }

	int32 Count() const
	{
		if (Packed())
			return static_cast<int32>(data.size() / info->size);
		return static_cast<int32>(offsets.size());
	}

	void ValueAt(int32 index, const uint8** value, size_t* size) const
	{
		static const uint8 kEmpty = 0;
		size_t start;
		size_t end;
		if (Packed()) {
			start = static_cast<size_t>(index) * info->size;
			end = start + info->size;
		} else {
			start = offsets[index];
			end = static_cast<size_t>(index) + 1 < offsets.size()
				? offsets[index + 1] : data.size();
		}
		*value = end > start ? data.data() + start : &kEmpty;
		*size = end - start;
	}

	bool Overlaps(const void* value) const
	{
		const uint8* p = static_cast<const uint8*>(value);
		return !data.empty() && p >= data.data() && p < data.data() + data.size();
	}

	// Values may point into this field's own buffer.
	void Append(const uint8* value, size_t size)
	{
		std::vector<uint8> copy;
		if (Overlaps(value)) {
			copy.assign(value, value + size);
			value = copy.data();
		}
		if (!Packed())
			offsets.push_back(static_cast<uint32>(data.size()));
		data.append(value, size);
	}

	void Replace(int32 index, const uint8* value, size_t size)
	{
		std::vector<uint8> copy;
		if (Overlaps(value)) {
			copy.assign(value, value + size);
			value = copy.data();
		}
		const uint8* old;
		size_t oldSize;
		ValueAt(index, &old, &oldSize);
		size_t start = Packed() ? static_cast<size_t>(index) * info->size
			: offsets[index];
		if (oldSize == size) {
			if (size > 0)
				memcpy(data.data() + start, value, size);
			return;
		}
		data.erase(start, oldSize);
		data.insert(start, value, size);
		int64 delta = static_cast<int64>(size) - static_cast<int64>(oldSize);
		for (size_t i = static_cast<size_t>(index) + 1; i < offsets.size(); i++)
			offsets[i] = static_cast<uint32>(offsets[i] + delta);
	}

	void Remove(int32 index)
	{
		const uint8* old;
		size_t oldSize;
		ValueAt(index, &old, &oldSize);
		size_t start = Packed() ? static_cast<size_t>(index) * info->size
			: offsets[index];
		data.erase(start, oldSize);
		if (!Packed()) {
			offsets.erase(static_cast<size_t>(index), 1);
			for (size_t i = static_cast<size_t>(index); i < offsets.size(); i++)
				offsets[i] = static_cast<uint32>(offsets[i] - oldSize);
		}
	}

	// Bytes of this field in the flattened form.
	uint64 FlattenedSize() const
	{
		uint64 size = bekit::kFieldHeaderSize + name.size() + data.size();
		if (!Packed())
			size += 4 * static_cast<uint64>(offsets.size());
		return size;
	}
};

namespace bekit {

typedef std::vector<BMessage::Field> FieldList;

// The largest flattened message: its total size is a 32-bit field.
inline constexpr uint64 kMaxFlattenedSize = UINT32_MAX;

// Checks one value against the rules of its type. `depth` is the depth of
// the message that holds the value.
status_t check_value(const TypeInfo& info, const uint8* value, size_t size,
	int depth);

// Reads a flattened message of exactly `size` bytes at nesting `depth`
// (1 for the outermost), checking every length and count against the
// bytes that remain before anything is read or allocated. B_BAD_VALUE for
// anything malformed; the outputs are only set on success.
status_t parse_message(const uint8* buffer, size_t size, int depth,
	uint32* whatOut, FieldList* fieldsOut);

// The bytes the fields flatten into, header and checksum included.
uint64 flattened_size(const FieldList& fields);

// Writes the message into `out`, which holds `total` bytes
// (flattened_size).
void write_message(uint8* out, uint32 what, const FieldList& fields,
	uint32 total);

}	// namespace bekit
