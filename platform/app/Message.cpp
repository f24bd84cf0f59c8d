// BMessage stores each field as one byte buffer: numbers and bools packed
// back to back in host order, every other type (strings, refs, nested
// messages, raw data) as concatenated values with one start offset each.
// A string or ref value keeps its terminating NUL, so Find* can hand out
// pointers into the buffer; a nested message is kept in its flattened form
// and unflattened when it is asked for.
//
// Flatten writes the format of docs/message-format.md. Unflatten parses
// into a fresh field list and only replaces the message's content when the
// whole input, nested messages included, has been checked: every length
// and count is compared with the bytes that remain before anything is
// read or allocated, and nesting is bounded by kMaxMessageDepth. Add* and
// Replace* apply the same per-value rules as Unflatten, so whatever a
// message holds flattens into bytes that unflatten again.
#include <Message.h>

#include "MessageFormat.h"
#include "Reply.h"

#include <Handler.h>
#include <HandlerAccess.h>
#include <Looper.h>
#include <LooperAccess.h>
#include <Messenger.h>

#include <Application.h>
#include <DataIO.h>
#include <EntryRef.h>
#include <Flattenable.h>
#include <Messenger.h>
#include <String.h>

#include "RemoteTarget.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <cstdlib>
#include <functional>
#include <new>
#include <unistd.h>
#include <unordered_set>

using bekit::TypeInfo;
using bekit::ValueKind;

namespace {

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

}	// namespace

struct BMessage::Field {
	std::string name;
	type_code type = 0;
	const TypeInfo* info = nullptr;
	bool fixedSize = false;
	uint32 itemSize = 0;		// bytes of each value when fixedSize
	SmallBuffer<uint8, 16> data;
	SmallBuffer<uint32, 2> offsets;	// start of each value unless packed

	bool Packed() const { return info->kind == ValueKind::kFixed; }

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

struct BMessage::NameIndex : IndexTable {
};

namespace {

typedef std::vector<BMessage::Field> FieldList;

// The largest flattened message: its total size is a 32-bit field.
const uint64 kMaxFlattenedSize = UINT32_MAX;

status_t parse_message(const uint8* buffer, size_t size, int depth,
	uint32* whatOut, FieldList* fieldsOut);

// Checks one value against the rules of its type. `depth` is the depth of
// the message that holds the value.
status_t
check_value(const TypeInfo& info, const uint8* value, size_t size, int depth)
{
	switch (info.kind) {
		case ValueKind::kFixed:
			if (size != info.size)
				return B_BAD_VALUE;
			if (info.code == B_BOOL_TYPE && value[0] > 1)
				return B_BAD_VALUE;
			return B_OK;
		case ValueKind::kString:
		case ValueKind::kRef:
			if (size == 0 || value[size - 1] != '\0'
				|| memchr(value, '\0', size - 1) != nullptr)
				return B_BAD_VALUE;
			// An empty path is the default entry_ref.
			if (info.kind == ValueKind::kRef && size > 1 && value[0] != '/')
				return B_BAD_VALUE;
			return B_OK;
		case ValueKind::kMessage:
			return parse_message(value, size, depth + 1, nullptr, nullptr);
		case ValueKind::kRaw:
			return B_OK;
		case ValueKind::kMessenger:
			if (size <= bekit::kMessengerFixedSize || value[size - 1] != '\0'
				|| memchr(value + bekit::kMessengerFixedSize, '\0',
					size - bekit::kMessengerFixedSize - 1) != nullptr)
				return B_BAD_VALUE;
			return B_OK;
	}
	return B_BAD_TYPE;
}

// Reads forward through a buffer; every read is checked against what is
// left.
struct Reader {
	const uint8* pos;
	size_t left;

	bool Take(size_t count, const uint8** out)
	{
		if (count > left)
			return false;
		*out = pos;
		pos += count;
		left -= count;
		return true;
	}

	bool U32(uint32* value)
	{
		const uint8* p;
		if (!Take(4, &p))
			return false;
		*value = bekit::read_le32(p);
		return true;
	}
};

// Parses (fieldsOut != nullptr) or only checks one flattened message of
// exactly `size` bytes.
status_t
parse_message(const uint8* buffer, size_t size, int depth, uint32* whatOut,
	FieldList* fieldsOut)
{
	using namespace bekit;

	if (depth > kMaxMessageDepth)
		return B_BAD_DATA;
	if (buffer == nullptr || size < kMessageHeaderSize + kMessageChecksumSize)
		return B_BAD_DATA;
	if (memcmp(buffer, kMessageMagic, sizeof(kMessageMagic)) != 0)
		return B_BAD_DATA;
	if (read_le16(buffer + 4) != kMessageFormatVersion)
		return B_BAD_DATA;
	if (read_le16(buffer + 6) != 0)
		return B_BAD_DATA;
	if (read_le32(buffer + 8) != size)
		return B_BAD_DATA;
	if (crc32(buffer, size - kMessageChecksumSize)
			!= read_le32(buffer + size - kMessageChecksumSize))
		return B_BAD_DATA;

	uint32 what = read_le32(buffer + 12);
	uint32 fieldCount = read_le32(buffer + 16);
	Reader reader{buffer + kMessageHeaderSize,
		size - kMessageHeaderSize - kMessageChecksumSize};
	if (fieldCount > reader.left / kMinFieldSize)
		return B_BAD_DATA;

	FieldList fields;
	if (fieldsOut != nullptr)
		fields.reserve(fieldCount);
	// Names are views into the buffer; a table finds a repeated one when
	// there are many.
	std::vector<std::string_view> names;
	names.reserve(fieldCount);
	IndexTable table;
	auto nameOf = [&names](uint32 index) { return names[index]; };

	for (uint32 i = 0; i < fieldCount; i++) {
		uint32 nameLength;
		const uint8* name;
		uint32 type;
		uint32 flags;
		uint32 count;
		if (!reader.U32(&nameLength) || !reader.Take(nameLength, &name)
			|| !reader.U32(&type) || !reader.U32(&flags)
			|| !reader.U32(&count))
			return B_BAD_DATA;
		if (memchr(name, '\0', nameLength) != nullptr)
			return B_BAD_DATA;
		std::string_view nameView(reinterpret_cast<const char*>(name),
			nameLength);
		if (fieldCount > kIndexedFields) {
			if (table.Find(nameView, nameOf) != IndexTable::kNone)
				return B_BAD_DATA;
			names.push_back(nameView);
			table.Add(i, names.size(), nameOf);
		} else {
			for (std::string_view seen : names) {
				if (seen == nameView)
					return B_BAD_DATA;
			}
			names.push_back(nameView);
		}

		const TypeInfo* info = find_type_info(type);
		if (info == nullptr)
			return B_BAD_TYPE;
		if ((flags & ~kFieldFixedSize) != 0)
			return B_BAD_DATA;
		bool fixedSize = (flags & kFieldFixedSize) != 0;
		if (info->kind == ValueKind::kFixed ? !fixedSize
				: (fixedSize && info->kind != ValueKind::kRaw))
			return B_BAD_DATA;
		if (count == 0 || count > static_cast<uint32>(INT32_MAX))
			return B_BAD_DATA;

		// Room for every field was reserved: the pointer stays valid.
		BMessage::Field* field = nullptr;
		if (fieldsOut != nullptr) {
			field = &fields.emplace_back();
			field->name.assign(nameView);
			field->type = type;
			field->info = info;
			field->fixedSize = fixedSize;
		}

		if (info->kind == ValueKind::kFixed) {
			const uint8* values;
			if (static_cast<uint64>(count) * info->size > reader.left
				|| !reader.Take(static_cast<size_t>(count) * info->size, &values))
				return B_BAD_DATA;
			if (info->code == B_BOOL_TYPE) {
				for (uint32 v = 0; v < count; v++) {
					if (values[v] > 1)
						return B_BAD_DATA;
				}
			}
			if (field) {
				field->itemSize = info->size;
				field->data.resize(static_cast<size_t>(count) * info->size);
				copy_swapped_to_le(field->data.data(), values, count,
					*info);
			}
		} else {
			// Each value costs at least its 4-byte size.
			if (count > reader.left / 4)
				return B_BAD_DATA;
			if (field)
				field->offsets.reserve(count);
			uint32 firstSize = 0;
			for (uint32 v = 0; v < count; v++) {
				uint32 valueSize;
				const uint8* value;
				if (!reader.U32(&valueSize) || !reader.Take(valueSize, &value))
					return B_BAD_DATA;
				// A fixed-size raw field: every value as long as the first.
				if (v == 0)
					firstSize = valueSize;
				else if (fixedSize && valueSize != firstSize)
					return B_BAD_DATA;
				if (v == 0 && field)
					field->itemSize = valueSize;
				status_t status = check_value(*info, value, valueSize, depth);
				if (status != B_OK)
					return B_BAD_DATA;
				if (field)
					field->Append(value, valueSize);
			}
		}
	}
	if (reader.left != 0)
		return B_BAD_DATA;

	if (whatOut != nullptr)
		*whatOut = what;
	if (fieldsOut != nullptr)
		fieldsOut->swap(fields);
	return B_OK;
}

uint64
flattened_size(const FieldList& fields)
{
	uint64 size = bekit::kMessageHeaderSize + bekit::kMessageChecksumSize;
	for (const BMessage::Field& field : fields)
		size += field.FlattenedSize();
	return size;
}

void
write_message(uint8* out, uint32 what, const FieldList& fields, uint32 total)
{
	using namespace bekit;

	memcpy(out, kMessageMagic, sizeof(kMessageMagic));
	write_le16(out + 4, kMessageFormatVersion);
	write_le16(out + 6, 0);
	write_le32(out + 8, total);
	write_le32(out + 12, what);
	write_le32(out + 16, static_cast<uint32>(fields.size()));
	uint8* p = out + kMessageHeaderSize;
	for (const BMessage::Field& entry : fields) {
		const BMessage::Field* field = &entry;
		write_le32(p, static_cast<uint32>(field->name.size()));
		p += 4;
		if (!field->name.empty())
			memcpy(p, field->name.data(), field->name.size());
		p += field->name.size();
		write_le32(p, field->type);
		write_le32(p + 4, field->fixedSize ? kFieldFixedSize : 0);
		write_le32(p + 8, static_cast<uint32>(field->Count()));
		p += 12;
		if (field->Packed()) {
			copy_swapped_to_le(p, field->data.data(), field->Count(),
				*field->info);
			p += field->data.size();
		} else {
			for (int32 i = 0; i < field->Count(); i++) {
				const uint8* value;
				size_t size;
				field->ValueAt(i, &value, &size);
				write_le32(p, static_cast<uint32>(size));
				p += 4;
				if (size > 0)
					memcpy(p, value, size);
				p += size;
			}
		}
	}
	write_le32(p, crc32(out, static_cast<size_t>(p - out)));
}

}	// namespace

// #pragma mark - construction

BMessage::BMessage()
	:
	what(0)
{
}

BMessage::BMessage(uint32 what)
	:
	what(what)
{
}

BMessage::BMessage(const BMessage& other)
	:
	what(other.what),
	fFields(other.fFields),
	fIndex(other.fIndex ? std::make_unique<NameIndex>(*other.fIndex) : nullptr),
	fDelivered(other.fDelivered),
	fRemote(other.fRemote),
	fIsReply(other.fIsReply),
	fSourceTeam(other.fSourceTeam),
	fReplyState(other.fReplyState)
{
}

BMessage::~BMessage() = default;

BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this == &other)
		return *this;
	std::vector<Field> fields(other.fFields);
	std::unique_ptr<NameIndex> index = other.fIndex
		? std::make_unique<NameIndex>(*other.fIndex) : nullptr;
	fFields.swap(fields);
	fIndex = std::move(index);
	what = other.what;
	fDelivered = other.fDelivered;
	fRemote = other.fRemote;
	fIsReply = other.fIsReply;
	fSourceTeam = other.fSourceTeam;
	fReplyState = other.fReplyState;
	return *this;
}

void
BMessage::_SetDelivery(bool remote, team_id sourceTeam)
{
	fDelivered = true;
	fRemote = remote;
	fSourceTeam = sourceTeam;
}

void
BMessage::_SetReply(std::shared_ptr<bekit::ReplyState> state, bool isReply)
{
	fReplyState = std::move(state);
	fIsReply = isReply;
}

// #pragma mark - replies

bool
BMessage::IsSourceWaiting() const
{
	return fReplyState && fReplyState->IsSourceWaiting();
}

status_t
BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	return SendReply(&reply, replyTo);
}

status_t
BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
	if (reply == nullptr)
		return B_BAD_VALUE;
	if (!fReplyState)
		return B_BAD_REPLY;
	const bekit::Address& to = fReplyState->ReturnTo();
	bekit::Envelope envelope;
	envelope.isReply = true;
	if (replyTo != nullptr) {
		if (replyTo->Looper() == nullptr)
			return B_BAD_HANDLER;
		status_t status = bekit::OwnAddress(!bekit::IsOwnProcess(to),
			&envelope.returnAddress);
		if (status != B_OK)
			return status;
		envelope.returnAddress.looperToken
			= bekit::LooperAccess::Token(*replyTo->Looper());
		envelope.returnAddress.handlerToken
			= bekit::HandlerAccess::Token(*replyTo);
		envelope.hasReturn = true;
	}
	if (!fReplyState->ClaimReply())
		return B_DUPLICATE_REPLY;
	return bekit::SendToAddress(to, *reply, envelope, timeout);
}

status_t
BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
	BMessage reply(command);
	return SendReply(&reply, replyToReply);
}

status_t
BMessage::SendReply(BMessage* reply, BMessage* replyToReply,
	bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	if (reply == nullptr || replyToReply == nullptr)
		return B_BAD_VALUE;
	if (!fReplyState)
		return B_BAD_REPLY;
	const bekit::Address to = fReplyState->ReturnTo();
	bekit::ReplyWaiter waiter;
	status_t status = waiter.InitCheck();
	if (status != B_OK)
		return status;
	bekit::Envelope envelope;
	envelope.isReply = true;
	envelope.hasReturn = true;
	envelope.waiting = true;
	status = bekit::OwnAddress(!bekit::IsOwnProcess(to),
		&envelope.returnAddress);
	if (status != B_OK)
		return status;
	envelope.returnAddress.replyId = waiter.Id();
	if (!fReplyState->ClaimReply())
		return B_DUPLICATE_REPLY;
	status = bekit::SendToAddress(to, *reply, envelope, sendTimeout);
	if (status != B_OK)
		return status;
	return waiter.Wait(replyTimeout, to, replyToReply);
}

BMessenger
BMessage::ReturnAddress() const
{
	BMessenger messenger;
	if (fReplyState) {
		messenger.fAddress = std::make_shared<const bekit::Address>(
			fReplyState->ReturnTo());
		messenger.fTeam = fReplyState->ReturnTo().pid;
	}
	return messenger;
}

// #pragma mark - field information

BMessage::Field*
BMessage::_FindField(const char* name)
{
	if (name == nullptr)
		return nullptr;
	if (fIndex) {
		uint32 found = fIndex->Find(name, [this](uint32 index) {
			return std::string_view(fFields[index].name);
		});
		return found != IndexTable::kNone ? &fFields[found] : nullptr;
	}
	for (Field& field : fFields) {
		if (field.name == name)
			return &field;
	}
	return nullptr;
}

void
BMessage::_IndexFields()
{
	// Kept only for messages with many fields, and rebuilt whenever fields
	// move, so lookups (from any thread, on a const message) only read it.
	if (fFields.size() <= kIndexedFields) {
		fIndex.reset();
		return;
	}
	if (!fIndex)
		fIndex = std::make_unique<NameIndex>();
	fIndex->Build(fFields.size(), [this](uint32 index) {
		return std::string_view(fFields[index].name);
	});
}

const BMessage::Field*
BMessage::_FindField(const char* name) const
{
	return const_cast<BMessage*>(this)->_FindField(name);
}

status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	if (typeRequested == B_ANY_TYPE) {
		if (static_cast<size_t>(index) >= fFields.size())
			return fFields.empty() ? B_BAD_TYPE : B_BAD_INDEX;
		const Field& field = fFields[index];
		if (nameFound != nullptr)
			*nameFound = const_cast<char*>(field.name.c_str());
		if (typeFound != nullptr)
			*typeFound = field.type;
		if (countFound != nullptr)
			*countFound = field.Count();
		return B_OK;
	}
	int32 seen = 0;
	for (const Field& entry : fFields) {
		const Field* field = &entry;
		if (typeRequested != B_ANY_TYPE && field->type != typeRequested)
			continue;
		if (seen++ == index) {
			if (nameFound != nullptr)
				*nameFound = const_cast<char*>(field->name.c_str());
			if (typeFound != nullptr)
				*typeFound = field->type;
			if (countFound != nullptr)
				*countFound = field->Count();
			return B_OK;
		}
	}
	return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	int32* countFound) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	if (countFound != nullptr)
		*countFound = field->Count();
	return B_OK;
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	bool* fixedSize) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	if (fixedSize != nullptr)
		*fixedSize = field->fixedSize;
	return B_OK;
}

int32
BMessage::CountNames(type_code type) const
{
	if (type == B_ANY_TYPE)
		return static_cast<int32>(fFields.size());
	int32 count = 0;
	for (const Field& field : fFields) {
		if (field.type == type)
			count++;
	}
	return count;
}

bool
BMessage::IsEmpty() const
{
	return fFields.empty();
}

status_t
BMessage::MakeEmpty()
{
	fFields.clear();
	fIndex.reset();
	return B_OK;
}

bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	return _FindValue(name, type, index, nullptr, nullptr) == B_OK;
}

status_t
BMessage::Rename(const char* oldName, const char* newName)
{
	if (oldName == nullptr || newName == nullptr)
		return B_BAD_VALUE;
	Field* field = _FindField(oldName);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	Field* existing = _FindField(newName);
	if (existing != nullptr && existing != field)
		return B_NAME_IN_USE;
	field->name = newName;
	_IndexFields();
	return B_OK;
}

namespace {

void
print_what(uint32 what)
{
	char text[5];
	bool printable = true;
	for (int i = 0; i < 4; i++) {
		text[i] = static_cast<char>((what >> (24 - 8 * i)) & 0xFF);
		if (text[i] < 0x20 || text[i] > 0x7E)
			printable = false;
	}
	text[4] = '\0';
	if (printable)
		printf("'%s' (%" PRIu32 ")", text, what);
	else
		printf("0x%08" PRIx32, what);
}

void
print_message(const BMessage& message, int indent);

void
print_value(const TypeInfo& info, const uint8* value, size_t size, int indent)
{
	switch (info.code) {
		case B_BOOL_TYPE:
			printf("%s", value[0] ? "true" : "false");
			return;
		case B_INT8_TYPE: {
			int8 v;
			memcpy(&v, value, 1);
			printf("%d", v);
			return;
		}
		case B_CHAR_TYPE:
		case B_UINT8_TYPE:
			printf("%u", value[0]);
			return;
		case B_INT16_TYPE: {
			int16 v;
			memcpy(&v, value, 2);
			printf("%d", v);
			return;
		}
		case B_UINT16_TYPE: {
			uint16 v;
			memcpy(&v, value, 2);
			printf("%u", v);
			return;
		}
		case B_INT32_TYPE: {
			int32 v;
			memcpy(&v, value, 4);
			printf("%" PRId32, v);
			return;
		}
		case B_UINT32_TYPE: {
			uint32 v;
			memcpy(&v, value, 4);
			printf("%" PRIu32, v);
			return;
		}
		case B_INT64_TYPE: {
			int64 v;
			memcpy(&v, value, 8);
			printf("%" PRId64, v);
			return;
		}
		case B_UINT64_TYPE: {
			uint64 v;
			memcpy(&v, value, 8);
			printf("%" PRIu64, v);
			return;
		}
		case B_FLOAT_TYPE: {
			float v;
			memcpy(&v, value, 4);
			printf("%.9g", static_cast<double>(v));
			return;
		}
		case B_DOUBLE_TYPE: {
			double v;
			memcpy(&v, value, 8);
			printf("%.17g", v);
			return;
		}
		default:
			break;
	}
	switch (info.kind) {
		case ValueKind::kString:
		case ValueKind::kRef:
			printf("\"%s\"", reinterpret_cast<const char*>(value));
			return;
		case ValueKind::kMessage: {
			BMessage nested;
			if (nested.Unflatten(reinterpret_cast<const char*>(value),
					static_cast<ssize_t>(size)) == B_OK)
				print_message(nested, indent);
			else
				printf("(unreadable message)");
			return;
		}
		default:
			printf("%zu bytes:", size);
			for (size_t i = 0; i < size && i < 32; i++)
				printf(" %02x", value[i]);
			if (size > 32)
				printf(" ...");
			return;
	}
}

void
print_message(const BMessage& message, int indent)
{
	printf("BMessage(");
	print_what(message.what);
	printf(") {\n");
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		const TypeInfo* info = bekit::find_type_info(type);
		for (int32 j = 0; j < count; j++) {
			const void* value;
			ssize_t size;
			if (message.FindData(name, type, j, &value, &size) != B_OK)
				continue;
			printf("%*s%s[%" PRId32 "] (%s): ", (indent + 1) * 4, "", name, j,
				info != nullptr ? info->name : "?");
			if (info != nullptr) {
				print_value(*info, static_cast<const uint8*>(value),
					static_cast<size_t>(size), indent + 1);
			}
			printf("\n");
		}
	}
	printf("%*s}", indent * 4, "");
}

}	// namespace

void
BMessage::PrintToStream() const
{
	print_message(*this, 0);
	printf("\n");
	fflush(stdout);
}

// #pragma mark - flattening

ssize_t
BMessage::FlattenedSize() const
{
	uint64 size = flattened_size(fFields);
	if (size > kMaxFlattenedSize)
		return B_NO_MEMORY;
	return static_cast<ssize_t>(size);
}

status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	ssize_t needed = FlattenedSize();
	if (needed < 0)
		return static_cast<status_t>(needed);
	if (size < needed)
		return B_BAD_VALUE;
	write_message(reinterpret_cast<uint8*>(buffer), what, fFields,
		static_cast<uint32>(needed));
	return B_OK;
}

std::vector<char>
BMessage::Flatten() const
{
	ssize_t needed = FlattenedSize();
	if (needed < 0)
		return {};
	std::vector<char> buffer(static_cast<size_t>(needed));
	write_message(reinterpret_cast<uint8*>(buffer.data()), what, fFields,
		static_cast<uint32>(needed));
	return buffer;
}

bool
BMessage::IsSystem() const
{
	auto upper = [](uint32 byte) { return byte >= 'A' && byte <= 'Z'; };
	return (what >> 24) == '_' && upper((what >> 16) & 0xff)
		&& upper((what >> 8) & 0xff) && upper(what & 0xff);
}

status_t
BMessage::Unflatten(const char* buffer)
{
	// The header, read first, gives the message's size; reading stops there.
	// A buffer that does not start with a message header is refused before
	// anything past the magic is read.
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (memcmp(buffer, bekit::kMessageMagic, sizeof(bekit::kMessageMagic)) != 0) {
		Unflatten(buffer, 0);
		return B_BAD_VALUE;
	}
	const uint8* header = reinterpret_cast<const uint8*>(buffer);
	uint32 total = uint32(header[8]) | uint32(header[9]) << 8
		| uint32(header[10]) << 16 | uint32(header[11]) << 24;
	if (total > static_cast<uint32>(INT32_MAX)) {
		Unflatten(buffer, 0);
		return B_BAD_VALUE;
	}
	return Unflatten(buffer, static_cast<ssize_t>(total));
}

status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (size != nullptr)
		*size = 0;
	if (stream == nullptr)
		return B_BAD_VALUE;
	std::vector<char> bytes = Flatten();
	size_t written = 0;
	status_t status = stream->WriteExactly(bytes.data(), bytes.size(),
		&written);
	if (size != nullptr)
		*size = static_cast<ssize_t>(written);
	return status;
}

status_t
BMessage::Unflatten(BDataIO* stream)
{
	// The header gives the size. The rest is read as it comes, in pieces,
	// so a header claiming more than the stream holds costs no more
	// memory than what the stream gave.
	constexpr size_t kPiece = 64 * 1024;
	if (stream == nullptr)
		return B_BAD_VALUE;
	std::vector<char> bytes(bekit::kMessageHeaderSize);
	size_t got = 0;
	status_t status = stream->ReadExactly(bytes.data(), bytes.size(), &got);
	uint32 total = 0;
	if (status == B_OK) {
		const uint8* header = reinterpret_cast<const uint8*>(bytes.data());
		total = bekit::read_le32(header + 8);
		if (memcmp(header, bekit::kMessageMagic, sizeof(bekit::kMessageMagic))
				!= 0 || total < bekit::kMessageHeaderSize
			|| total > static_cast<uint32>(INT32_MAX))
			status = B_BAD_VALUE;
	}
	while (status == B_OK && bytes.size() < total) {
		size_t at = bytes.size();
		bytes.resize(at + std::min<size_t>(kPiece, total - at));
		status = stream->ReadExactly(bytes.data() + at, bytes.size() - at);
	}
	if (status == B_PARTIAL_READ)
		status = B_BAD_VALUE;
	if (status != B_OK) {
		Unflatten(bytes.data(), 0);  // empty, as a refused message is
		return status;
	}
	return Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
}

status_t
BMessage::Unflatten(const char* buffer, ssize_t size)
{
	uint32 newWhat = 0;
	FieldList fields;
	status_t status = B_BAD_VALUE;
	if (buffer != nullptr && size >= 0) {
		status = parse_message(reinterpret_cast<const uint8*>(buffer),
			static_cast<size_t>(size), 1, &newWhat, &fields);
	}
	if (status != B_OK) {
		fFields.clear();
		fIndex.reset();
		what = 0;
		return status;
	}
	// `buffer` may belong to one of our own fields: it is read completely
	// before the old fields go.
	fFields.swap(fields);
	_IndexFields();
	what = newWhat;
	return B_OK;
}

// #pragma mark - adding

status_t
BMessage::AddDataAllowingEmpty(const char* name, type_code type,
	const void* data, ssize_t numBytes, bool isFixedSize)
{
	if (name == nullptr || numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	const TypeInfo* info = bekit::find_type_info(type);
	if (info == nullptr)
		return B_BAD_TYPE;
	static const uint8 kNothing = 0;
	const uint8* value = data != nullptr
		? static_cast<const uint8*>(data) : &kNothing;
	size_t size = static_cast<size_t>(numBytes);

	Field* field = _FindField(name);
	if (field != nullptr) {
		if (field->type != type)
			return B_BAD_TYPE;
		if (field->fixedSize && size != field->itemSize)
			return B_BAD_VALUE;
		if (field->Count() == INT32_MAX)
			return B_NO_MEMORY;
		if (field->data.size() + size > UINT32_MAX)
			return B_NO_MEMORY;
	} else if (size > UINT32_MAX)
		return B_NO_MEMORY;

	if (check_value(*info, value, size, 1) != B_OK)
		return B_BAD_VALUE;

	if (field == nullptr) {
		// The value may point into another field, which moves when the
		// list grows (only then: a scan each time would make adding
		// quadratic).
		std::vector<uint8> copy;
		if (fFields.size() == fFields.capacity()) {
			for (const Field& other : fFields) {
				if (other.Overlaps(value)) {
					copy.assign(value, value + size);
					value = copy.data();
					break;
				}
			}
		}
		field = &fFields.emplace_back();
		field->name = name;
		field->type = type;
		field->info = info;
		field->fixedSize = info->kind == ValueKind::kFixed
			|| (info->kind == ValueKind::kRaw && isFixedSize);
		field->itemSize = static_cast<uint32>(size);
		field->Append(value, size);
		if (fIndex) {
			fIndex->Add(static_cast<uint32>(fFields.size() - 1), fFields.size(),
				[this](uint32 index) { return std::string_view(fFields[index].name); });
		} else if (fFields.size() > kIndexedFields)
			_IndexFields();
		return B_OK;
	}
	field->Append(value, size);
	return B_OK;
}

status_t
BMessage::AddBool(const char* name, bool value)
{
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, 1);
}

status_t
BMessage::AddInt8(const char* name, int8 value)
{
	return AddData(name, B_INT8_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt16(const char* name, int16 value)
{
	return AddData(name, B_INT16_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt32(const char* name, int32 value)
{
	return AddData(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt64(const char* name, int64 value)
{
	return AddData(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddFloat(const char* name, float value)
{
	return AddData(name, B_FLOAT_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddDouble(const char* name, double value)
{
	return AddData(name, B_DOUBLE_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddString(const char* name, const char* value)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	return AddData(name, B_STRING_TYPE, value, strlen(value) + 1, false);
}

status_t
BMessage::AddString(const char* name, const BString& value)
{
	return AddString(name, value.String());
}

status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	// The default entry_ref (no path) is stored as the empty path.
	const char* path = ref->path() != nullptr ? ref->path() : "";
	return AddData(name, B_REF_TYPE, path, strlen(path) + 1, false);
}

status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	ssize_t size = message->FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	std::vector<char> flat = message->Flatten();
	return AddData(name, B_MESSAGE_TYPE, flat.data(), size, false);
}

// #pragma mark - removing

status_t
BMessage::RemoveData(const char* name, int32 index)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	field->Remove(index);
	if (field->Count() == 0) {
		fFields.erase(fFields.begin() + (field - fFields.data()));
		_IndexFields();
	}
	return B_OK;
}

status_t
BMessage::RemoveName(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	fFields.erase(fFields.begin() + (field - fFields.data()));
	_IndexFields();
	return B_OK;
}

// #pragma mark - finding

status_t
BMessage::_FindValue(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && type != field->type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	const uint8* value;
	size_t size;
	field->ValueAt(index, &value, &size);
	if (data != nullptr)
		*data = value;
	if (numBytes != nullptr)
		*numBytes = static_cast<ssize_t>(size);
	return B_OK;
}

status_t
BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

status_t
BMessage::FindData(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (data == nullptr)
		return B_BAD_VALUE;
	status_t status = _FindValue(name, type, index, data, numBytes);
	if (status != B_OK) {
		*data = nullptr;
		if (numBytes != nullptr)
			*numBytes = 0;
	}
	return status;
}

namespace {

template<typename T>
status_t
find_fixed(const BMessage& message, const char* name, type_code type,
	int32 index, T* value)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message.FindData(name, type, index, &data, &size);
	if (status != B_OK) {
		*value = T();
		return status;
	}
	memcpy(value, data, sizeof(T));
	return B_OK;
}

}	// namespace

status_t
BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t
BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	uint8 byte;
	if (value == nullptr)
		return B_BAD_VALUE;
	status_t status = find_fixed(*this, name, B_BOOL_TYPE, index, &byte);
	*value = status == B_OK && byte != 0;
	return status;
}

status_t
BMessage::FindInt8(const char* name, int8* value) const
{
	return find_fixed(*this, name, B_INT8_TYPE, 0, value);
}

status_t
BMessage::FindInt8(const char* name, int32 index, int8* value) const
{
	return find_fixed(*this, name, B_INT8_TYPE, index, value);
}

status_t
BMessage::FindInt16(const char* name, int16* value) const
{
	return find_fixed(*this, name, B_INT16_TYPE, 0, value);
}

status_t
BMessage::FindInt16(const char* name, int32 index, int16* value) const
{
	return find_fixed(*this, name, B_INT16_TYPE, index, value);
}

status_t
BMessage::FindInt32(const char* name, int32* value) const
{
	return find_fixed(*this, name, B_INT32_TYPE, 0, value);
}

status_t
BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	return find_fixed(*this, name, B_INT32_TYPE, index, value);
}

status_t
BMessage::FindInt64(const char* name, int64* value) const
{
	return find_fixed(*this, name, B_INT64_TYPE, 0, value);
}

status_t
BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
	return find_fixed(*this, name, B_INT64_TYPE, index, value);
}

status_t
BMessage::FindFloat(const char* name, float* value) const
{
	return find_fixed(*this, name, B_FLOAT_TYPE, 0, value);
}

status_t
BMessage::FindFloat(const char* name, int32 index, float* value) const
{
	return find_fixed(*this, name, B_FLOAT_TYPE, index, value);
}

status_t
BMessage::FindDouble(const char* name, double* value) const
{
	return find_fixed(*this, name, B_DOUBLE_TYPE, 0, value);
}

status_t
BMessage::FindDouble(const char* name, int32 index, double* value) const
{
	return find_fixed(*this, name, B_DOUBLE_TYPE, index, value);
}

status_t
BMessage::FindString(const char* name, const char** value) const
{
	return FindString(name, 0, value);
}

status_t
BMessage::FindString(const char* name, int32 index, const char** value) const
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
	*value = status == B_OK ? static_cast<const char*>(data) : nullptr;
	return status;
}

status_t
BMessage::FindString(const char* name, BString* value) const
{
	return FindString(name, 0, value);
}

status_t
BMessage::FindString(const char* name, int32 index, BString* value) const
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const char* text;
	status_t status = FindString(name, index, &text);
	value->SetTo(status == B_OK ? text : nullptr);
	return status;
}

status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	entry_ref found;
	if (size > 1)
		status = found.set_path(static_cast<const char*>(data));
	if (status == B_OK)
		*ref = found;
	return status;
}

status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	BMessage found;
	status = found.Unflatten(static_cast<const char*>(data), size);
	if (status == B_OK)
		*message = found;
	return status;
}

// #pragma mark - replacing

status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index,
	const void* data, ssize_t numBytes)
{
	if (name == nullptr || numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != field->type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	static const uint8 kNothing = 0;
	const uint8* value = data != nullptr
		? static_cast<const uint8*>(data) : &kNothing;
	size_t size = static_cast<size_t>(numBytes);
	if (field->fixedSize && size != field->itemSize)
		return B_BAD_VALUE;
	if (check_value(*field->info, value, size, 1) != B_OK)
		return B_BAD_VALUE;
	const uint8* old;
	size_t oldSize;
	field->ValueAt(index, &old, &oldSize);
	if (field->data.size() - oldSize + size > UINT32_MAX)
		return B_NO_MEMORY;
	field->Replace(index, value, size);
	return B_OK;
}

status_t
BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	uint8 byte = value ? 1 : 0;
	return ReplaceData(name, B_BOOL_TYPE, index, &byte, 1);
}

status_t
BMessage::ReplaceInt8(const char* name, int32 index, int8 value)
{
	return ReplaceData(name, B_INT8_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt16(const char* name, int32 index, int16 value)
{
	return ReplaceData(name, B_INT16_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
	return ReplaceData(name, B_INT32_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt64(const char* name, int32 index, int64 value)
{
	return ReplaceData(name, B_INT64_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceFloat(const char* name, int32 index, float value)
{
	return ReplaceData(name, B_FLOAT_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceDouble(const char* name, int32 index, double value)
{
	return ReplaceData(name, B_DOUBLE_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const char* value)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	return ReplaceData(name, B_STRING_TYPE, index, value, strlen(value) + 1);
}

status_t
BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	const char* path = ref->path() != nullptr ? ref->path() : "";
	return ReplaceData(name, B_REF_TYPE, index, path, strlen(path) + 1);
}

status_t
BMessage::ReplaceMessage(const char* name, int32 index,
	const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	ssize_t size = message->FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	std::vector<char> flat = message->Flatten();
	return ReplaceData(name, B_MESSAGE_TYPE, index, flat.data(), size);
}

// #pragma mark - getters with defaults

bool
BMessage::GetBool(const char* name, bool defaultValue) const
{
	bool value;
	return FindBool(name, &value) == B_OK ? value : defaultValue;
}

int32
BMessage::GetInt32(const char* name, int32 defaultValue) const
{
	int32 value;
	return FindInt32(name, &value) == B_OK ? value : defaultValue;
}

const char*
BMessage::GetString(const char* name, const char* defaultValue) const
{
	const char* value;
	return FindString(name, &value) == B_OK ? value : defaultValue;
}

// #pragma mark - the rest of the classic API

status_t
BMessage::AddData(const char* name, type_code type, const void* data,
	ssize_t numBytes, bool isFixedSize, int32 /*count*/)
{
	if (numBytes == 0)
		return B_BAD_VALUE;
	return AddDataAllowingEmpty(name, type, data, numBytes, isFixedSize);
}

namespace {

// Points and rects are kept as floats in field order: x, y and left, top,
// right, bottom.
void
point_to_floats(BPoint point, float out[2])
{
	out[0] = point.x;
	out[1] = point.y;
}

void
rect_to_floats(BRect rect, float out[4])
{
	out[0] = rect.left;
	out[1] = rect.top;
	out[2] = rect.right;
	out[3] = rect.bottom;
}

uint64
pointer_to_number(const void* pointer)
{
	return static_cast<uint64>(reinterpret_cast<uintptr_t>(pointer));
}

}	// namespace

status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	float values[2];
	point_to_floats(point, values);
	return AddData(name, B_POINT_TYPE, values, sizeof(values));
}

status_t
BMessage::AddRect(const char* name, BRect rect)
{
	float values[4];
	rect_to_floats(rect, values);
	return AddData(name, B_RECT_TYPE, values, sizeof(values));
}

status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	uint64 number = pointer_to_number(pointer);
	return AddData(name, B_POINTER_TYPE, &number, sizeof(number));
}

status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}

status_t
BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	if (point == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_POINT_TYPE, index, &data, &size);
	float values[2] = {0.0f, 0.0f};
	if (status == B_OK)
		memcpy(values, data, sizeof(values));
	point->Set(values[0], values[1]);
	return status;
}

status_t
BMessage::FindRect(const char* name, BRect* rect) const
{
	return FindRect(name, 0, rect);
}

status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	if (rect == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_RECT_TYPE, index, &data, &size);
	if (status != B_OK) {
		*rect = BRect();
		return status;
	}
	float values[4];
	memcpy(values, data, sizeof(values));
	rect->Set(values[0], values[1], values[2], values[3]);
	return B_OK;
}

status_t
BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}

status_t
BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	if (pointer == nullptr)
		return B_BAD_VALUE;
	uint64 number;
	status_t status = find_fixed(*this, name, B_POINTER_TYPE, index, &number);
	*pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(number));
	return status;
}

status_t
BMessage::ReplacePoint(const char* name, BPoint point)
{
	return ReplacePoint(name, 0, point);
}

status_t
BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	float values[2];
	point_to_floats(point, values);
	return ReplaceData(name, B_POINT_TYPE, index, values, sizeof(values));
}

status_t
BMessage::ReplaceRect(const char* name, BRect rect)
{
	return ReplaceRect(name, 0, rect);
}

status_t
BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
	float values[4];
	rect_to_floats(rect, values);
	return ReplaceData(name, B_RECT_TYPE, index, values, sizeof(values));
}

status_t
BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}

status_t
BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	uint64 number = pointer_to_number(pointer);
	return ReplaceData(name, B_POINTER_TYPE, index, &number, sizeof(number));
}

status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data,
	ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

status_t
BMessage::ReplaceInt8(const char* name, int8 value)
{
	return ReplaceInt8(name, 0, value);
}

status_t
BMessage::ReplaceInt16(const char* name, int16 value)
{
	return ReplaceInt16(name, 0, value);
}

status_t
BMessage::ReplaceInt64(const char* name, int64 value)
{
	return ReplaceInt64(name, 0, value);
}

status_t
BMessage::ReplaceFloat(const char* name, float value)
{
	return ReplaceFloat(name, 0, value);
}

status_t
BMessage::ReplaceDouble(const char* name, double value)
{
	return ReplaceDouble(name, 0, value);
}

status_t
BMessage::ReplaceString(const char* name, const BString& value)
{
	return ReplaceString(name, 0, value.String());
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const BString& value)
{
	return ReplaceString(name, index, value.String());
}

status_t
BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}

status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

bool
BMessage::HasBool(const char* name, int32 index) const
{
	return HasData(name, B_BOOL_TYPE, index);
}

bool
BMessage::HasInt8(const char* name, int32 index) const
{
	return HasData(name, B_INT8_TYPE, index);
}

bool
BMessage::HasInt16(const char* name, int32 index) const
{
	return HasData(name, B_INT16_TYPE, index);
}

bool
BMessage::HasInt32(const char* name, int32 index) const
{
	return HasData(name, B_INT32_TYPE, index);
}

bool
BMessage::HasInt64(const char* name, int32 index) const
{
	return HasData(name, B_INT64_TYPE, index);
}

bool
BMessage::HasFloat(const char* name, int32 index) const
{
	return HasData(name, B_FLOAT_TYPE, index);
}

bool
BMessage::HasDouble(const char* name, int32 index) const
{
	return HasData(name, B_DOUBLE_TYPE, index);
}

bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}

bool
BMessage::HasRef(const char* name, int32 index) const
{
	return HasData(name, B_REF_TYPE, index);
}

bool
BMessage::HasMessage(const char* name, int32 index) const
{
	return HasData(name, B_MESSAGE_TYPE, index);
}

bool
BMessage::HasPoint(const char* name, int32 index) const
{
	return HasData(name, B_POINT_TYPE, index);
}

bool
BMessage::HasRect(const char* name, int32 index) const
{
	return HasData(name, B_RECT_TYPE, index);
}

bool
BMessage::HasPointer(const char* name, int32 index) const
{
	return HasData(name, B_POINTER_TYPE, index);
}

bool
BMessage::GetBool(const char* name, int32 index, bool defaultValue) const
{
	bool value;
	return FindBool(name, index, &value) == B_OK ? value : defaultValue;
}

int8
BMessage::GetInt8(const char* name, int8 defaultValue) const
{
	return GetInt8(name, 0, defaultValue);
}

int8
BMessage::GetInt8(const char* name, int32 index, int8 defaultValue) const
{
	int8 value;
	return FindInt8(name, index, &value) == B_OK ? value : defaultValue;
}

int16
BMessage::GetInt16(const char* name, int16 defaultValue) const
{
	return GetInt16(name, 0, defaultValue);
}

int16
BMessage::GetInt16(const char* name, int32 index, int16 defaultValue) const
{
	int16 value;
	return FindInt16(name, index, &value) == B_OK ? value : defaultValue;
}

int32
BMessage::GetInt32(const char* name, int32 index, int32 defaultValue) const
{
	int32 value;
	return FindInt32(name, index, &value) == B_OK ? value : defaultValue;
}

int64
BMessage::GetInt64(const char* name, int64 defaultValue) const
{
	return GetInt64(name, 0, defaultValue);
}

int64
BMessage::GetInt64(const char* name, int32 index, int64 defaultValue) const
{
	int64 value;
	return FindInt64(name, index, &value) == B_OK ? value : defaultValue;
}

float
BMessage::GetFloat(const char* name, float defaultValue) const
{
	return GetFloat(name, 0, defaultValue);
}

float
BMessage::GetFloat(const char* name, int32 index, float defaultValue) const
{
	float value;
	return FindFloat(name, index, &value) == B_OK ? value : defaultValue;
}

double
BMessage::GetDouble(const char* name, double defaultValue) const
{
	return GetDouble(name, 0, defaultValue);
}

double
BMessage::GetDouble(const char* name, int32 index, double defaultValue) const
{
	double value;
	return FindDouble(name, index, &value) == B_OK ? value : defaultValue;
}

const char*
BMessage::GetString(const char* name, int32 index,
	const char* defaultValue) const
{
	const char* value;
	return FindString(name, index, &value) == B_OK ? value : defaultValue;
}

BPoint
BMessage::GetPoint(const char* name, const BPoint& defaultValue) const
{
	return GetPoint(name, 0, defaultValue);
}

BPoint
BMessage::GetPoint(const char* name, int32 index,
	const BPoint& defaultValue) const
{
	BPoint value;
	return FindPoint(name, index, &value) == B_OK ? value : defaultValue;
}

BRect
BMessage::GetRect(const char* name, const BRect& defaultValue) const
{
	return GetRect(name, 0, defaultValue);
}

BRect
BMessage::GetRect(const char* name, int32 index,
	const BRect& defaultValue) const
{
	BRect value;
	return FindRect(name, index, &value) == B_OK ? value : defaultValue;
}

void*
BMessage::GetPointer(const char* name, const void* defaultValue) const
{
	return GetPointer(name, 0, defaultValue);
}

void*
BMessage::GetPointer(const char* name, int32 index,
	const void* defaultValue) const
{
	void* value;
	return FindPointer(name, index, &value) == B_OK
		? value : const_cast<void*>(defaultValue);
}

// #pragma mark - messengers

status_t
BMessage::AddMessenger(const char* name, const BMessenger& messenger)
{
	std::vector<uint8> value = messenger._Flattened();
	return AddData(name, B_MESSENGER_TYPE, value.data(),
		static_cast<ssize_t>(value.size()), false);
}

status_t
BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}

status_t
BMessage::FindMessenger(const char* name, int32 index,
	BMessenger* messenger) const
{
	if (messenger == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSENGER_TYPE, index, &data, &size);
	if (status != B_OK) {
		*messenger = BMessenger();
		return status;
	}
	*messenger = BMessenger::_Unflattened(static_cast<const uint8*>(data),
		static_cast<size_t>(size));
	return B_OK;
}

status_t
BMessage::ReplaceMessenger(const char* name, const BMessenger& messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}

status_t
BMessage::ReplaceMessenger(const char* name, int32 index,
	const BMessenger& messenger)
{
	BMessage encoded;
	status_t status = encoded.AddMessenger("m", messenger);
	const void* data;
	ssize_t size;
	if (status == B_OK)
		status = encoded.FindData("m", B_MESSENGER_TYPE, &data, &size);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_MESSENGER_TYPE, index, data, size);
}

bool
BMessage::HasMessenger(const char* name, int32 index) const
{
	return HasData(name, B_MESSENGER_TYPE, index);
}

// #pragma mark - flattenable objects

namespace {

status_t
flatten_object(const BFlattenable* object, std::vector<char>* bytes)
{
	if (object == nullptr)
		return B_BAD_VALUE;
	ssize_t size = object->FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	bytes->resize(static_cast<size_t>(size));
	return object->Flatten(bytes->data(), size);
}

}	// namespace

status_t
BMessage::AddFlat(const char* name, const BFlattenable* object,
	int32 /*count*/)
{
	std::vector<char> bytes;
	status_t status = flatten_object(object, &bytes);
	if (status != B_OK)
		return status;
	return AddDataAllowingEmpty(name, object->TypeCode(), bytes.data(),
		static_cast<ssize_t>(bytes.size()), object->IsFixedSize());
}

status_t
BMessage::FindFlat(const char* name, BFlattenable* object) const
{
	return FindFlat(name, 0, object);
}

status_t
BMessage::FindFlat(const char* name, int32 index, BFlattenable* object) const
{
	if (object == nullptr)
		return B_BAD_VALUE;
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (!object->AllowsTypeCode(field->type))
		return B_BAD_TYPE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, field->type, index, &data, &size);
	if (status != B_OK)
		return status;
	return object->Unflatten(field->type, data, size);
}

status_t
BMessage::ReplaceFlat(const char* name, const BFlattenable* object)
{
	return ReplaceFlat(name, 0, object);
}

status_t
BMessage::ReplaceFlat(const char* name, int32 index,
	const BFlattenable* object)
{
	std::vector<char> bytes;
	status_t status = flatten_object(object, &bytes);
	if (status != B_OK)
		return status;
	return ReplaceData(name, object->TypeCode(), index, bytes.data(),
		static_cast<ssize_t>(bytes.size()));
}

bool
BMessage::HasFlat(const char* name, const BFlattenable* object) const
{
	return HasFlat(name, 0, object);
}

bool
BMessage::HasFlat(const char* name, int32 index,
	const BFlattenable* object) const
{
	return object != nullptr && HasData(name, object->TypeCode(), index);
}
